#pragma once

#include "reports/engine/Report.h"

#include <QStringList>

#include <vector>

// Running a data source's SQL from the designer: checks it on the chosen connection and lists the
// fields the text editor offers.
namespace report::design {

struct QueryResult {
    QStringList fields; // as the query names them, upper case
    int rows = 0;
};

// Runs the source's SQL on its connection, found through the report's connection lookup.
// Parameters ":NAME" take the first row of the master source when it has such a field, else the
// report's variable NAME (its own or a global), else NULL. Throws Error with the reason.
QueryResult TestQuery(const Report &report, const std::vector<DataSource> &sources,
                      const DataSource &source);

// The fields of every source with SQL, in the order of `sources`; a source whose query fails
// lists its error instead.
struct SourceFields {
    QString source;
    QStringList fields;
    QString error;
};
std::vector<SourceFields> ListFields(const Report &report, const std::vector<DataSource> &sources);

} // namespace report::design
