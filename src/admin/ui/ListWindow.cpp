/*
 * Builds a dialog around a flat list and turns its buttons and double-clicks into calls of the
 * virtual newClick, deleteClick and editClick, which derived windows supply. Each row stores its
 * id and version in user data roles of column 0; setRow writes them and the look-up methods read
 * them back, independent of the visible texts. The list starts empty, and the derived class fills
 * it through addRow.
 */
#include "admin/ui/ListWindow.h"

#include "uikit/ListColumns.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TListWindow::TListWindow(const QString &caption, const QStringList &columns, QWidget *parent)
    : QDialog(parent) {
    setWindowTitle(caption);
    list = new QTreeWidget(this);
    list->setRootIsDecorated(false);
    list->setAllColumnsShowFocus(true);
    list->setHeaderLabels(columns);
    ListColumns::attach(list, caption);
    btNew = new QPushButton(QString::fromUtf8("новый"), this);
    btDelete = new QPushButton(QString::fromUtf8("удалить"), this);
    btClose = new QPushButton(QString::fromUtf8("Закрыть"), this);
    connect(btNew, &QPushButton::clicked, this, [this] { newClick(); });
    connect(btDelete, &QPushButton::clicked, this, [this] { deleteClick(); });
    connect(btClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(list, &QTreeWidget::itemDoubleClicked, this, [this] { editClick(); });
    // Derived windows insert buttons by index, so the order of these items matters to them.
    buttons = new QHBoxLayout;
    buttons->addWidget(btNew);
    buttons->addWidget(btDelete);
    buttons->addStretch();
    buttons->addWidget(btClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(list);
    layout->addLayout(buttons);
    resize(720, 460);
}

QTreeWidgetItem *TListWindow::rowOf(int id) const {
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->data(0, Qt::UserRole).toInt() == id)
            return list->topLevelItem(i);
    return nullptr;
}

int TListWindow::currentId() const {
    QTreeWidgetItem *item = list->currentItem();
    return item ? item->data(0, Qt::UserRole).toInt() : 0;
}

QVariant TListWindow::currentVersion() const {
    QTreeWidgetItem *item = list->currentItem();
    return item ? item->data(0, Qt::UserRole + 1) : QVariant();
}

// Serves new rows and existing ones alike; columns beyond the end of texts keep what they showed.
void TListWindow::setRow(QTreeWidgetItem *item, int id, const QStringList &texts,
                         const QVariant &version) {
    item->setData(0, Qt::UserRole, id);
    item->setData(0, Qt::UserRole + 1, version);
    for (int i = 0; i < texts.size(); ++i)
        item->setText(i, texts[i]);
}

QTreeWidgetItem *TListWindow::addRow(int id, const QStringList &texts, const QVariant &version) {
    auto *item = new QTreeWidgetItem(list);
    setRow(item, id, texts, version);
    return item;
}

// Null is accepted, so the result of a search can be passed on unchecked.
void TListWindow::focusRow(QTreeWidgetItem *item) {
    if (!item)
        return;
    list->setCurrentItem(item);
    list->scrollToItem(item);
    list->setFocus();
}

void TListWindow::removeCurrentRow() {
    const int index = list->indexOfTopLevelItem(list->currentItem());
    // takeTopLevelItem only detaches the item, which leaves deleting it to the caller.
    delete list->takeTopLevelItem(index);
    const int count = list->topLevelItemCount();
    // With five rows, removing index 1 selects the new row 1; removing the last, index 4, leaves
    // four rows and selects qMin(4, 3) = 3.
    if (count > 0)
        list->setCurrentItem(list->topLevelItem(qMin(index, count - 1)));
}
