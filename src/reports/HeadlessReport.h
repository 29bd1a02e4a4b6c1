#pragma once

#include "db/FbDatabase.h"

#include <QList>
#include <QPair>
#include <QString>

// A report prepared without windows, as a scheduled job runs it: loaded as the report view
// loads it (cache, extra databases, global variables), its parameters at their saved or default
// state except those given, written to the format the output file's extension names.
struct HeadlessReportRequest {
    fb::ConnectParams database;
    int idrep = 0;                         // or, when 0, the report named
    QString name;                          // REPORTS.NAME as shown in the tree, "\" between folders
    QList<QPair<QString, QString>> params; // parameter name, value text (what GetValue gives)
    QList<QPair<QString, QString>> variables; // report variable name, expression
    QString output; // .pdf .xlsx .csv .html .rtf .txt, or .frp for the prepared report
};

// Returns the number of pages written. Throws Error with a message fit for the command line;
// the output file is then not written.
int RunHeadlessReport(const HeadlessReportRequest &request);
