// Writes a stored trend as a trend file, as the trend editor's "Экспорт" does.
#include "base/Errors.h"
#include "gravoltctl/Command.h"
#include "gravoltctl/DbArgs.h"
#include "reports/HeadlessSession.h"
#include "trends/TrendAdmin.h"

#include <QTextStream>

namespace {

constexpr const char *kUsage =
    "--db DBNAME [--user U --password P] (--id N | --name NAME) --out FILE.trd";

int exportTrend(const QStringList &args) {
    const auto a = ParseDbCommandArgs("export-trend", kUsage, args,
                                      {"--db", "--user", "--id", "--name", "--out"});
    if (!a)
        return 2;
    QTextStream err(stderr);
    if (!NamesOneItem(*a) || a->out.isEmpty() || !a->plain.isEmpty()) {
        err << "export-trend: need one of --id and --name, and --out\nusage: gravoltctl "
            << "export-trend " << kUsage << '\n';
        return 2;
    }
    try {
        HeadlessSession run(a->database);
        qint32 id = a->id;
        if (id == 0) {
            const QList<TrendListRow> trends = ReadTrendList();
            const TrendListRow *found = FindTrendByName(trends, a->name);
            if (!found) {
                err << "export-trend: trend \"" << a->name << "\" not found\n";
                return 1;
            }
            id = found->id;
        }
        TrendDraft draft;
        if (!LoadTrendDraft(id, draft) || !ExportTrendDraft(draft, a->out))
            return 1;
        QTextStream(stdout) << a->out << ": " << draft.name << '\n';
    } catch (const Error &e) {
        err << "export-trend: " << e.text() << '\n';
        return 1;
    }
    return 0;
}

} // namespace

GRAVOLTCTL_COMMAND(exportTrend, "export-trend", kUsage, exportTrend);
