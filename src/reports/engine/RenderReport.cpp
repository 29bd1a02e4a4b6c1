/*
 * Takes one request from definition file to exported file: load, set variables, connect, prepare,
 * disconnect, export. The output name is checked first, so an unknown extension fails before a
 * file or database is opened.
 */
#include "reports/engine/RenderReport.h"

#include "db/DataMod.h"
#include "reports/engine/Report.h"
#include "reports/engine/ReportExport.h"
#include "reports/engine/ReportFile.h"

#include <QStringList>

namespace report {

int RenderReport(const RenderRequest &request) {
    const auto format = ExportFormatForFile(request.output);
    if (!format)
        throw Error(QStringLiteral("%1: the extension names no export format (.pdf .rtf .csv "
                                   ".html .xlsx .txt)")
                        .arg(request.output));
    Report report(LoadDefinitionFile(request.definition));
    // Each value is an expression, not plain text; a literal text has to arrive quoted.
    for (const auto &[name, expression] : request.variables)
        report.setVariable(name, expression);

    Tdm dm;
    dm.connect(request.database);
    // Extra databases are read only when the definition names one ("ds" + alias).
    QStringList aliases;
    for (const DataSource &s : report.definition().dataSources)
        if (s.connection.startsWith(QLatin1String("ds"), Qt::CaseInsensitive))
            aliases << s.connection.mid(2);
    if (!aliases.isEmpty()) {
        dm.LoadExtraDatabases();
        dm.ConnectExtraDatabases(aliases.join(','), false);
    }
    // The lookup holds a reference to dm, so prepare must run while dm is alive and connected.
    report.setConnections([&dm](const QString &name) { return dm.findConnectionByName(name); });
    const PreparedReport prepared = report.prepare();
    dm.disconnect();
    ExportReport(prepared, *format, request.output);
    return int(prepared.pages.size());
}

} // namespace report
