// Writes a stored trend as a trend file, as the trend editor's "Экспорт" does.
#include "base/Errors.h"
#include "gravoltctl/Command.h"
#include "gravoltctl/ItemArgs.h"
#include "session/HeadlessSession.h"
#include "trends/TrendAdmin.h"

#include <QTextStream>

namespace {

constexpr const char *kUsage =
    "--db DBNAME [--user U --password P] (--id N | --name NAME) --out FILE.trd";

int exportTrend(const QStringList &args) {
    const auto parsed = ParseItemExportArgs("export-trend", "trend", kUsage, args);
    if (!parsed)
        return 2;
    const ItemArgs &a = *parsed;
    QTextStream err(stderr);
    try {
        HeadlessSession run(a.database);
        qint32 id = a.id;
        if (id == 0) {
            const QList<TrendListRow> trends = ReadTrendList();
            const TrendListRow *found = FindTrendByName(trends, a.name);
            if (!found) {
                err << "export-trend: trend \"" << a.name << "\" not found\n";
                return 1;
            }
            id = found->id;
        }
        TrendDraft draft;
        if (!LoadTrendDraft(id, draft) || !ExportTrendDraft(draft, a.output))
            return 1;
        QTextStream(stdout) << a.output << ": " << draft.name << '\n';
    } catch (const Error &e) {
        err << "export-trend: " << e.text() << '\n';
        return 1;
    }
    return 0;
}

} // namespace

GRAVOLTCTL_COMMAND(exportTrend, "export-trend", kUsage, exportTrend);
