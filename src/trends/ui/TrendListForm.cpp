/*
 * Shows the stored trends as a list and starts creating, editing, deleting and exporting them. The
 * base class supplies the list and the common dialogue with the user, while the code here hands it
 * the trend-specific reads, writes and messages as callbacks. Changes come back into view through
 * reload().
 */
#include "trends/ui/TrendListForm.h"

#include "trends/TrendAdmin.h"
#include "trends/ui/TrendPropForm.h"

#include <QFileInfo>

TTrendListForm::TTrendListForm(QString iniPath, QWidget *parent)
    : TItemListForm(QStringLiteral("Тренды"), {640, 420}, parent), iniPath_(std::move(iniPath)) {
    connectActions([this] { newTrend(); }, [this] { editTrend(); }, [this] { deleteTrend(); },
                   [this] { exportAll(); });
    reload(-1);
}

void TTrendListForm::reload(qint32 selectId) {
    showRows(
        [] {
            QList<Row> rows;
            for (const TrendListRow &row : ReadTrendList())
                rows.append({row.id, row.name, row.extraDb, row.updated, row.version});
            return rows;
        },
        QStringLiteral("Ошибка запроса списка трендов!"), selectId);
}

qint32 TTrendListForm::selectedId() const { return currentId().value_or(-1); }

void TTrendListForm::openEditor(qint32 id) {
    // The callback reloads the list while the editor is still open and selects the saved trend.
    // exec() blocks, so the list outlives the editor that calls back into it.
    TTrendPropForm editor(
        id, iniPath_, [this](qint32 saved) { reload(saved); }, this);
    editor.exec();
}

// A negative id makes the editor start from a new draft instead of loading a row.
void TTrendListForm::newTrend() { openEditor(-1); }

void TTrendListForm::editTrend() {
    if (selectedId() >= 0)
        openEditor(selectedId());
}

void TTrendListForm::deleteTrend() {
    deleteCurrent(
        QStringLiteral("Удалить тренд?"),
        [](int id, const QVariant &version) { DeleteTrendRow(id, version); },
        QStringLiteral("Ошибка удаления тренда!"), [this] { reload(selectedId()); });
}

void TTrendListForm::exportAll() {
    const QString path =
        askExportAllPath(iniPath_, QStringLiteral("Trends"), QStringLiteral("Экспорт трендов"),
                         QStringLiteral("Файлы трендов (*.trd)"));
    if (path.isEmpty())
        return;
    // These rows carry just the id; their other fields stay empty.
    QList<TrendListRow> rows;
    for (const int id : listedIds())
        rows.append({id, {}, {}, {}});
    // Only the folder of the chosen path counts: "/out/x.trd" exports into "/out".
    const QString folder = QFileInfo(path).absolutePath();
    int files = 0;
    ExportAllTrends(rows, folder, &files);
    tellExportAll(folder, files);
}

void ShowTrendListForm(QWidget *parent, const QString &iniPath) {
    TTrendListForm form(iniPath, parent);
    form.exec();
}
