// Writes a stored report's exchange files (BASE.fri, BASE.frf, BASE.fr3) as the property
// dialog's "Экспорт" does, for moving reports between plants from a shell.
#include "base/Errors.h"
#include "gravoltctl/Command.h"
#include "gravoltctl/ItemExport.h"
#include "reports/ReportAdmin.h"

#include <QTextStream>

namespace {

constexpr const char *kExportReportUsage =
    "--db DBNAME [--user U --password P] (--id N | --name NAME) --out BASE";

// Resolves --name for RunItemExport. The list is kept in a local because the pointer found refers
// to one of its rows. An empty result means that no report has that name.
std::optional<int> findReport(const QString &name) {
    const QList<ReportListRow> reports = ReadReportAdminList();
    if (const ReportListRow *found = FindReportByName(reports, name))
        return found->props.idrep;
    return std::nullopt;
}

// Does the export once the id is known, and its result is the exit code. The properties are read
// first because both the export and the printed name come from them.
int writeReport(int idrep, const QString &output) {
    ReportProperties props;
    try {
        props = ReadReportPropertiesOf(idrep);
    } catch (const Error &) {
        QTextStream(stderr) << "export-report: report " << idrep << " not found\n";
        return 1;
    }
    if (!ExportReport(props, output))
        return 1;
    QTextStream(stdout) << output << ".fri, .frf, .fr3: " << props.name << '\n';
    return 0;
}

// The argument handling is left to RunItemExport; this command supplies its wording, the lookup by
// name and the writer.
int exportReport(const QStringList &args) {
    return RunItemExport("export-report", "report", kExportReportUsage, args, findReport,
                         writeReport);
}

} // namespace

GRAVOLTCTL_COMMAND(exportReport, "export-report", kExportReportUsage, exportReport);
