// Writes a stored trend as a trend file, as the trend editor's "Экспорт" does.
#include "gravoltctl/Command.h"
#include "gravoltctl/ItemExport.h"
#include "trends/TrendAdmin.h"

#include <QTextStream>

namespace {

constexpr const char *kExportTrendUsage =
    "--db DBNAME [--user U --password P] (--id N | --name NAME) --out FILE.trd";

// Turns a trend's name into its id. The list must outlive the pointer found in it, so it is held
// in a local.
std::optional<int> findTrend(const QString &name) {
    const QList<TrendListRow> trends = ReadTrendList();
    if (const TrendListRow *found = FindTrendByName(trends, name))
        return found->id;
    return std::nullopt;
}

int writeTrend(int id, const QString &output) {
    TrendDraft draft;
    // The order matters: the draft is filled by the load, and the export runs only if that
    // succeeded. Either failure gives exit code 1.
    if (!LoadTrendDraft(id, draft) || !ExportTrendDraft(draft, output))
        return 1;
    QTextStream(stdout) << output << ": " << draft.name << '\n';
    return 0;
}

// Passes the lookup and the writer to RunItemExport, which takes the raw arguments.
int exportTrend(const QStringList &args) {
    return RunItemExport("export-trend", "trend", kExportTrendUsage, args, findTrend, writeTrend);
}

} // namespace

GRAVOLTCTL_COMMAND(exportTrend, "export-trend", kExportTrendUsage, exportTrend);
