/*
 * Moves a trend draft between the database, trend files and the editor, parsing the body on the
 * way in and formatting it on the way out. Errors thrown while reading or writing end here as a
 * log entry or a message and a false result, so callers test the return value. Import finishes by
 * saving, and the export of the whole list loads and exports one draft after another.
 */
#include "trends/TrendAdmin.h"

#include "base/Dialogs.h"
#include "base/ErrorLog.h"
#include "base/Errors.h"
#include "db/DataMod.h"
#include "db/RowGuard.h"
#include "trends/TrendBody.h"
#include "trends/TrendFile.h"
#include "trends/TrendView.h"

#include <QDir>

// The template goes through the same parser as a stored body, so new and loaded drafts have the
// same form.
TrendDraft NewTrendDraft() {
    return {-1, QStringLiteral("Новый тренд"), {}, ParseTrendBody(NewTrendBody()), {}};
}

bool LoadTrendDraft(qint32 id, TrendDraft &draft) {
    try {
        // The row is read completely before the draft is assigned, so a throw here cannot leave it
        // half filled.
        TrendDefinition row = ReadTrendDefinition(dm().Query, id);
        draft = {id, row.name, row.extraDb, std::move(row.trend), row.updated};
        return true;
    } catch (const Error &e) {
        LogError(e.text());
        Dialogs::error(QStringLiteral("Ошибка запроса свойств тренда!"));
        return false;
    }
}

bool SaveTrendDraft(TrendDraft &draft) {
    draft.name = draft.name.trimmed();
    draft.extraDb = draft.extraDb.trimmed();
    if (draft.name.isEmpty())
        return false;
    try {
        draft.id = WriteTrendRow(
            draft.id, {draft.name, draft.extraDb, FormatTrendBody(draft.trend)}, draft.updated);
        return true;
    } catch (const RowConflict &e) {
        Dialogs::warning(e.text());
        // When the row was changed meanwhile, the stored version replaces the edits in the draft,
        // and the next save starts from its update time. After other conflicts the draft keeps the
        // edits.
        if (e.outcome() == RowWrite::Changed)
            LoadTrendDraft(draft.id, draft); // what the other user saved
        return false;
    } catch (const Error &e) {
        LogError(e.text());
        Dialogs::error(QStringLiteral("Ошибка записи свойств тренда!"), e);
        return false;
    }
}

bool ImportTrendDraft(const QString &path, TrendDraft &draft) {
    try {
        const TrendFile file = ReadTrendFile(path);
        // Parsing comes before the first assignment, so a damaged body leaves the draft untouched.
        TTrendRec trend = ParseTrendBody(file.body);
        draft.name = file.name;
        draft.extraDb = file.extraDb;
        draft.trend = std::move(trend);
    } catch (const Error &e) {
        // Saving the editor's content instead would store a trend the file never held.
        LogError(e.text());
        Dialogs::error(QStringLiteral("Ошибка загрузки описания тренда!"));
        return false;
    }
    // The draft keeps its id and update time, so a file imported into an existing trend replaces
    // that trend, and one imported into a new draft creates a row. If the save fails, the draft
    // already holds the file's content.
    return SaveTrendDraft(draft);
}

bool ExportTrendDraft(const TrendDraft &draft, const QString &path) {
    try {
        WriteTrendFile(path, {draft.name, draft.extraDb, FormatTrendBody(draft.trend)});
        return true;
    } catch (const Error &e) {
        LogError(e.text());
        Dialogs::error(QStringLiteral("Ошибка экспорта тренда!"), e);
        return false;
    }
}

bool ExportAllTrends(const QList<TrendListRow> &trends, const QString &folder, int *filesWritten) {
    if (filesWritten)
        *filesWritten = 0;
    const QString before = QDir::currentPath();
    if (!QDir::setCurrent(folder)) {
        Dialogs::error(QStringLiteral("Ошибка экспорта тренда!"));
        return false;
    }
    bool ok = true;
    for (qsizetype i = 0; ok && i < trends.size(); ++i) {
        TrendDraft draft;
        // A failed load skips the export, and the count rises after both succeed: a failure at the
        // third trend leaves 2.
        ok = LoadTrendDraft(trends[i].id, draft) &&
             ExportTrendDraft(draft, QDir(folder).filePath(TrendFileName(trends[i].id)));
        if (ok && filesWritten)
            ++*filesWritten;
    }
    // Failing to return is logged but does not change the result, since the files are already
    // written.
    if (!QDir::setCurrent(before))
        LogError(QStringLiteral("Cannot return to the folder %1").arg(before));
    return ok;
}

// The sign of delta gives the direction: index 0 with -1 returns false, and index 1 with +1
// exchanges the second and third series.
bool MoveTrendSeries(TTrendRec &trend, int index, int delta) {
    const int other = index + delta;
    if (index < 0 || other < 0 || index >= trend.series.size() || other >= trend.series.size())
        return false;
    trend.series.swapItemsAt(index, other);
    return true;
}

TTrendSeriesRec NewTrendSeries() { return {{}, 0, 1, QStringLiteral("SQL не определен!")}; }

// The result points into the given list, so it is valid only while that list exists and is not
// changed.
const TrendListRow *FindTrendByName(const QList<TrendListRow> &trends, const QString &name) {
    const QString wanted = name.trimmed();
    for (const TrendListRow &row : trends)
        if (row.name.trimmed() == wanted)
            return &row;
    return nullptr;
}
