#include "trends/ui/TrendListForm.h"

#include "base/Dialogs.h"
#include "base/ErrorLog.h"
#include "base/Errors.h"
#include "trends/TrendAdmin.h"
#include "trends/ui/TrendPropForm.h"
#include "uikit/FolderSetting.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TTrendListForm::TTrendListForm(QString iniPath, QWidget *parent)
    : QDialog(parent), lvTrends(new QTreeWidget), btNew(new QPushButton("новый")),
      btDelete(new QPushButton("удалить")), btExportAll(new QPushButton("Экспорт всех")),
      btClose(new QPushButton("Закрыть")), iniPath_(std::move(iniPath)) {
    setWindowTitle(QStringLiteral("Тренды"));
    setSizeGripEnabled(true);
    resize(640, 420);
    lvTrends->setHeaderLabels({QStringLiteral("ID"), QStringLiteral("Название"),
                               QStringLiteral("Доп.базы данных"),
                               QStringLiteral("Дата изменения")});
    lvTrends->setRootIsDecorated(false);
    lvTrends->header()->resizeSection(0, 50);
    lvTrends->header()->resizeSection(1, 300);
    lvTrends->header()->resizeSection(2, 130);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {btNew, btDelete, btExportAll})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(btClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lvTrends, 1);
    layout->addLayout(buttons);
    connect(btNew, &QPushButton::clicked, this, &TTrendListForm::newTrend);
    connect(btDelete, &QPushButton::clicked, this, &TTrendListForm::deleteTrend);
    connect(btExportAll, &QPushButton::clicked, this, &TTrendListForm::exportAll);
    connect(btClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(lvTrends, &QTreeWidget::itemDoubleClicked, this, &TTrendListForm::editTrend);
    reload(-1);
}

void TTrendListForm::reload(qint32 selectId) {
    lvTrends->clear();
    try {
        for (const TrendListRow &row : ReadTrendList()) {
            auto *item = new QTreeWidgetItem(
                lvTrends, {QString::number(row.id), row.name, row.extraDb,
                           row.updated.toString(QStringLiteral("yyyy.MM.dd - hh:mm:ss"))});
            item->setData(0, Qt::UserRole, row.id);
        }
    } catch (const Error &e) {
        LogError(e.text());
        Dialogs::error(QStringLiteral("Ошибка запроса списка трендов!"));
    }
    select(selectId);
}

void TTrendListForm::select(qint32 id) {
    for (int i = 0; i < lvTrends->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = lvTrends->topLevelItem(i);
        if (item->data(0, Qt::UserRole).toInt() == id) {
            lvTrends->setCurrentItem(item);
            lvTrends->setFocus();
            return;
        }
    }
}

qint32 TTrendListForm::selectedId() const {
    QTreeWidgetItem *item = lvTrends->currentItem();
    return item ? item->data(0, Qt::UserRole).toInt() : -1;
}

void TTrendListForm::openEditor(qint32 id) {
    TTrendPropForm editor(
        id, iniPath_, [this](qint32 saved) { reload(saved); }, this);
    editor.exec();
}

void TTrendListForm::newTrend() { openEditor(-1); }

void TTrendListForm::editTrend() {
    if (selectedId() >= 0)
        openEditor(selectedId());
}

void TTrendListForm::deleteTrend() {
    QTreeWidgetItem *item = lvTrends->currentItem();
    if (!item)
        return;
    if (Dialogs::instance().message(QStringLiteral("Удалить тренд?"), Dialogs::Kind::Confirmation,
                                    Dialogs::Ok | Dialogs::Cancel) != Dialogs::ResultOk)
        return;
    try {
        DeleteTrendRow(item->data(0, Qt::UserRole).toInt());
    } catch (const Error &e) {
        LogError(e.text());
        Dialogs::error(QStringLiteral("Ошибка удаления тренда!"));
        return;
    }
    const int row = lvTrends->indexOfTopLevelItem(item);
    delete item;
    const int count = lvTrends->topLevelItemCount();
    if (count > 0)
        lvTrends->setCurrentItem(lvTrends->topLevelItem(std::min(row, count - 1)));
}

void TTrendListForm::exportAll() {
    const FolderSetting setting(iniPath_, QStringLiteral("Trends"), QStringLiteral("ExportAllDir"));
    const QString dir = setting.folder();
    const QString path = Dialogs::instance().saveFileName(
        QStringLiteral("Экспорт трендов"),
        dir.isEmpty() ? QStringLiteral("ExportAll") : dir + QStringLiteral("/ExportAll"),
        QStringLiteral("Файлы трендов (*.trd)"));
    if (path.isEmpty())
        return;
    setting.remember(path);
    QList<TrendListRow> rows;
    for (int i = 0; i < lvTrends->topLevelItemCount(); ++i)
        rows.append({lvTrends->topLevelItem(i)->data(0, Qt::UserRole).toInt(), {}, {}, {}});
    ExportAllTrends(rows, QFileInfo(path).absolutePath());
}

void ShowTrendListForm(QWidget *parent, const QString &iniPath) {
    TTrendListForm form(iniPath, parent);
    form.exec();
}
