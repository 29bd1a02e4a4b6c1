/*
 * A dialog with groups on the left and their members on the right, from which the user picks
 * either a group or a single item. Selecting a group refills the items through fillItems; a double
 * click or the choose button stores the result in chosen and chosenName and accepts.
 * ChooseMscEntity runs the dialog and copies the result out. The entity name selects the tables
 * and column names, so one dialog serves several kinds of records.
 */
#include "msc/ui/TwndMscChooseGr.h"

#include "msc/DataModMsc.h"
#include "msc/ui/MscListView.h"
#include "uikit/DialogButtons.h"
#include "uikit/ListColumns.h"
#include "uikit/MainWindow.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TwndMscChooseGr::TwndMscChooseGr(TdmMsc &msc, int limit, const QString &caption,
                                 const QString &entity, const MscFilter &preselected,
                                 bool groupsSelectable, QWidget *parent)
    : QDialog(parent), chosen(preselected), msc_(msc), limit_(limit), entity_(entity),
      groupsSelectable_(groupsSelectable) {
    setWindowTitle(caption);
    setSizeGripEnabled(true);
    resize(560, 420);
    lvGroups = new QTreeWidget(this);
    lvGroups->setHeaderLabels({QStringLiteral("Группы")});
    lvGroups->setRootIsDecorated(false);
    ListColumns::attach(lvGroups);
    lvItems = new QTreeWidget(this);
    lvItems->setHeaderLabels({caption});
    lvItems->setRootIsDecorated(false);
    ListColumns::attach(lvItems);
    btChoose = new QPushButton(QStringLiteral("Выбрать"), this);
    btCancel = new QPushButton(QStringLiteral("Отмена"), this);
    btChoose->setDefault(true);

    auto *lists = new QHBoxLayout;
    lists->addWidget(lvGroups, 2);
    lists->addWidget(lvItems, 3);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addLayout(ButtonsAtRight({btChoose, btCancel}));

    // The last argument adds the "Все" row, whose id of 0 makes fillItems list the items of every
    // group.
    FillList(lvGroups, msc_, limit_,
             QStringLiteral("SELECT id, name FROM %1 WHERE isgroup = 1 AND deleted = 0 "
                            "ORDER BY name")
                 .arg(msc_.Table(entity_)),
             {}, {}, true);
    // The group has to be selected before fillItems runs, because fillItems reads the selection to
    // decide what to list; an item can only be selected afterwards, once its row exists.
    if (preselected.isGroup)
        SelectRowById(lvGroups, preselected.id);
    fillItems();
    if (!preselected.isGroup)
        SelectRowById(lvItems, preselected.id);

    // Connected after the first fill, so that selecting the initial group above does not run the
    // item query an extra time.
    connect(lvGroups, &QTreeWidget::currentItemChanged, this, [this] { fillItems(); });
    connect(lvGroups, &QTreeWidget::itemDoubleClicked, this, [this] { chooseGroup(); });
    connect(lvItems, &QTreeWidget::itemDoubleClicked, this, [this] { chooseItem(); });
    connect(btChoose, &QPushButton::clicked, this, [this] {
        // The focus at the moment of the click decides: a group is taken only while the group list
        // holds it, and with the focus anywhere else, the button included, the item is taken.
        if (lvGroups->hasFocus())
            chooseGroup();
        else
            chooseItem();
    });
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    CentreOnMainWindow(this);
}

void TwndMscChooseGr::fillItems() {
    const int group = SelectedId(lvGroups);
    const QString table = msc_.Table(entity_);
    // Membership sits in a link table named after the entity. For an entity "person" that is
    // "persongroup", with the columns person_id and person_group_id. Without a group the query
    // reads the entity's own table and leaves out the rows that are groups themselves.
    const QString sql =
        group > 0 ? QStringLiteral("SELECT e.id, e.name FROM %1 e JOIN %2 g ON g.%3_id = e.id "
                                   "WHERE g.%3_group_id = %4 AND e.deleted = 0 ORDER BY e.name")
                        .arg(table, msc_.Table(entity_ + QStringLiteral("group")), entity_)
                        .arg(group)
                  : QStringLiteral("SELECT id, name FROM %1 WHERE isgroup = 0 AND deleted = 0 "
                                   "ORDER BY name")
                        .arg(table);
    FillList(lvItems, msc_, limit_, sql);
}

void TwndMscChooseGr::chooseGroup() {
    QTreeWidgetItem *item = lvGroups->currentItem();
    if (!groupsSelectable_ || !item)
        return;
    // There is no test of the id here, so choosing "Все" is a valid answer and yields id 0 with
    // the group flag set.
    chosen = {RowId(item), true};
    chosenName = CellOf(item, 0);
    accept();
}

void TwndMscChooseGr::chooseItem() {
    QTreeWidgetItem *item = lvItems->currentItem();
    // A row without an id, such as the "ЛИМИТ-" row, is not a record; choosing it does nothing and
    // the dialog stays open.
    if (!item || RowId(item) <= 0)
        return;
    chosen = {RowId(item), false};
    chosenName = CellOf(item, 0);
    accept();
}

// chosen works both ways: its incoming value preselects a row, and it is overwritten together with
// name only on acceptance. After a cancel both keep what the caller had.
bool ChooseMscEntity(TdmMsc &msc, int limit, const QString &caption, const QString &entity,
                     bool groupsSelectable, MscFilter &chosen, QString &name, QWidget *parent) {
    TwndMscChooseGr dialog(msc, limit, caption, entity, chosen, groupsSelectable, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    chosen = dialog.chosen;
    name = dialog.chosenName;
    return true;
}
