#pragma once

#include "db/FbDatabase.h"

#include <QString>

#include <utility>
#include <vector>

// Headless rendering: a definition file prepared against a plant database and exported to the
// format its output file's extension names. What `gravoltctl render-report` does.
namespace report {

struct RenderRequest {
    QString definition; // a ".frf" file
    fb::ConnectParams database;
    std::vector<std::pair<QString, QString>> variables; // name, expression
    QString output;
};

// Returns the number of pages written. Throws Error (ReportFormatError, PrepareError,
// FileError, DbError) with a text fit for the command line.
int RenderReport(const RenderRequest &request);

} // namespace report
