/*
 * A dialog that lists stored items and leaves reading, editing, deleting and exporting to
 * functions given by the caller. showRows() fills the list and keeps each row's id and version on
 * its item, from where currentId(), listedIds() and deleteCurrent() take them. Errors are logged
 * and shown as the caller's failure text, while a row conflict during a deletion is shown in its
 * own words.
 */
#include "uikit/ItemListForm.h"

#include "base/Dialogs.h"
#include "base/ErrorLog.h"
#include "base/Errors.h"
#include "base/OkCancelQuestion.h"
#include "db/RowGuard.h"
#include "uikit/FolderSetting.h"
#include "uikit/ListColumns.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TItemListForm::TItemListForm(const QString &title, QSize size, QWidget *parent)
    : QDialog(parent), btNew(new QPushButton("новый")), btDelete(new QPushButton("удалить")),
      btExportAll(new QPushButton("Экспорт всех")), btClose(new QPushButton("Закрыть")),
      items(new QTreeWidget) {
    setWindowTitle(title);
    setSizeGripEnabled(true);
    resize(size);
    items->setHeaderLabels({QStringLiteral("ID"), QStringLiteral("Название"),
                            QStringLiteral("Доп.базы данных"), QStringLiteral("Дата изменения")});
    items->setRootIsDecorated(false);
    ListColumns::attach(items, title);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {btNew, btDelete, btExportAll})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(btClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(items, 1);
    layout->addLayout(buttons);
    connect(btClose, &QPushButton::clicked, this, &QDialog::accept);
}

void TItemListForm::connectActions(const std::function<void()> &onNew,
                                   const std::function<void()> &onEdit,
                                   const std::function<void()> &onDelete,
                                   const std::function<void()> &onExportAll) {
    connect(btNew, &QPushButton::clicked, this, onNew);
    connect(btDelete, &QPushButton::clicked, this, onDelete);
    connect(btExportAll, &QPushButton::clicked, this, onExportAll);
    // onEdit gets no arguments; the double-clicked row is the current one, so the caller can learn
    // it from currentId().
    connect(items, &QTreeWidget::itemDoubleClicked, this, onEdit);
}

void TItemListForm::showRows(const std::function<QList<Row>()> &read, const QString &failure,
                             int selectId) {
    // Cleared before reading, so a failed read leaves an empty list rather than outdated rows.
    items->clear();
    try {
        for (const Row &row : read()) {
            auto *item = new QTreeWidgetItem(
                items, {QString::number(row.id), row.name, row.extraDb,
                        row.updated.toString(QStringLiteral("yyyy.MM.dd - hh:mm:ss"))});
            // Id and version sit in two data roles of column 0, apart from the displayed texts;
            // the id is read back as a number without parsing the "ID" column.
            item->setData(0, Qt::UserRole, row.id);
            item->setData(0, Qt::UserRole + 1, row.version);
            // When no row has this id, nothing is selected here.
            if (row.id == selectId) {
                items->setCurrentItem(item);
                items->setFocus();
            }
        }
    } catch (const Error &e) {
        LogError(e.text());
        Dialogs::error(failure);
    }
}

std::optional<int> TItemListForm::currentId() const {
    QTreeWidgetItem *item = items->currentItem();
    // No current row is told apart from every id, 0 included.
    if (!item)
        return std::nullopt;
    return item->data(0, Qt::UserRole).toInt();
}

QList<int> TItemListForm::listedIds() const {
    QList<int> ids;
    for (int i = 0; i < items->topLevelItemCount(); ++i)
        ids << items->topLevelItem(i)->data(0, Qt::UserRole).toInt();
    return ids;
}

void TItemListForm::deleteCurrent(
    const QString &question, const std::function<void(int id, const QVariant &version)> &remove,
    const QString &failure, const std::function<void()> &reload) {
    QTreeWidgetItem *item = items->currentItem();
    if (!item)
        return;
    if (!AskOkCancel(question))
        return;
    try {
        // The version is the one read with the row, so remove can compare it with what is stored
        // now.
        remove(item->data(0, Qt::UserRole).toInt(), item->data(0, Qt::UserRole + 1));
    } catch (const RowConflict &e) {
        Dialogs::warning(e.text());
        // A changed row still exists, so the list is read again and the row is not taken out. The
        // return matters: reload() may clear the list and free item. Any other conflict goes on
        // below and drops the row, as after a successful deletion.
        if (e.outcome() == RowWrite::Changed) {
            reload();
            return;
        }
    } catch (const Error &e) {
        LogError(e.text());
        Dialogs::error(failure);
        return;
    }
    // The position has to be taken before the delete, which also takes the item out of the tree.
    const int row = items->indexOfTopLevelItem(item);
    delete item;
    const int count = items->topLevelItemCount();
    // The selection moves to the row that took the deleted one's place, or to the new last row:
    // deleting row 4 of 0 to 4 leaves four rows, and min(4, 3) selects row 3.
    if (count > 0)
        items->setCurrentItem(items->topLevelItem(std::min(row, count - 1)));
}

void TItemListForm::tellExportAll(const QString &folder, int files) {
    Dialogs::info(QStringLiteral("Экспортировано файлов: %1\nПапка: %2")
                      .arg(files)
                      .arg(QDir::toNativeSeparators(folder)));
}

QString TItemListForm::askExportAllPath(const QString &iniPath, const QString &section,
                                        const QString &caption, const QString &filter) {
    // The key is fixed, so the section decides which lists share a remembered folder. The result
    // is empty when the box is cancelled.
    return FolderSetting(iniPath, section, QStringLiteral("ExportAllDir"))
        .askSaveFile(caption, QStringLiteral("ExportAll"), filter);
}
