// Writes a stored report's exchange files (BASE.fri, BASE.frf, BASE.fr3) as the property
// dialog's "Экспорт" does, for moving reports between plants from a shell.
#include "base/Errors.h"
#include "gravoltctl/Command.h"
#include "gravoltctl/DbArgs.h"
#include "reports/HeadlessSession.h"
#include "reports/ReportAdmin.h"

#include <QTextStream>

namespace {

constexpr const char *kUsage =
    "--db DBNAME [--user U --password P] (--id N | --name NAME) --out BASE";

int exportReport(const QStringList &args) {
    const auto a = ParseDbCommandArgs("export-report", kUsage, args,
                                      {"--db", "--user", "--id", "--name", "--out"});
    if (!a)
        return 2;
    QTextStream err(stderr);
    if (!NamesOneItem(*a) || a->out.isEmpty() || !a->plain.isEmpty()) {
        err << "export-report: need one of --id and --name, and --out\nusage: gravoltctl "
            << "export-report " << kUsage << '\n';
        return 2;
    }
    try {
        HeadlessSession run(a->database);
        int idrep = a->id;
        if (idrep == 0) {
            const QList<ReportListRow> reports = ReadReportAdminList();
            const ReportListRow *found = FindReportByName(reports, a->name);
            if (!found) {
                err << "export-report: report \"" << a->name << "\" not found\n";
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
        if (!ExportReport(props, a->out))
            return 1;
        QTextStream(stdout) << a->out << ".fri, .frf, .fr3: " << props.name << '\n';
    } catch (const Error &e) {
        err << "export-report: " << e.text() << '\n';
        return 1;
    }
    return 0;
}

} // namespace

GRAVOLTCTL_COMMAND(exportReport, "export-report", kUsage, exportReport);
