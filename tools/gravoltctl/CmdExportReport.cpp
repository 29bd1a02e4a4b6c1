// Writes a stored report's exchange files (BASE.fri, BASE.frf, BASE.fr3) as the property
// dialog's "Экспорт" does, for moving reports between plants from a shell.
#include "base/Errors.h"
#include "gravoltctl/Command.h"
#include "gravoltctl/ItemArgs.h"
#include "reports/ReportAdmin.h"
#include "session/HeadlessSession.h"

#include <QTextStream>

namespace {

constexpr const char *kUsage =
    "--db DBNAME [--user U --password P] (--id N | --name NAME) --out BASE";

int exportReport(const QStringList &args) {
    const auto parsed = ParseItemExportArgs("export-report", "report", kUsage, args);
    if (!parsed)
        return 2;
    const ItemArgs &a = *parsed;
    QTextStream err(stderr);
    try {
        HeadlessSession run(a.database);
        int idrep = a.id;
        if (idrep == 0) {
            const QList<ReportListRow> reports = ReadReportAdminList();
            const ReportListRow *found = FindReportByName(reports, a.name);
            if (!found) {
                err << "export-report: report \"" << a.name << "\" not found\n";
                return 1;
            }
            idrep = found->props.idrep;
        }
        ReportProperties props;
        try {
            props = ReadReportPropertiesOf(idrep);
        } catch (const Error &) {
            err << "export-report: report " << idrep << " not found\n";
            return 1;
        }
        if (!ExportReport(props, a.output))
            return 1;
        QTextStream(stdout) << a.output << ".fri, .frf, .fr3: " << props.name << '\n';
    } catch (const Error &e) {
        err << "export-report: " << e.text() << '\n';
        return 1;
    }
    return 0;
}

} // namespace

GRAVOLTCTL_COMMAND(exportReport, "export-report", kUsage, exportReport);
