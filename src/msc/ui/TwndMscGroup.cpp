/*
 * Shows a checklist of groups and, on confirmation, hands ApplyMembership two sets of group ids:
 * those held when the dialog opened and those ticked now. The constructor reads the first set from
 * the database before it makes the rows, since the check marks are drawn from it. Both sets hold
 * ids of listed groups alone, so their difference is what the user toggled.
 */
#include "msc/ui/TwndMscGroup.h"

#include "uikit/DialogButtons.h"

#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TwndMscGroup::TwndMscGroup(TdmMsc &msc, const QString &caption, int memberId,
                           const Membership &link, const QList<Group> &groups, QWidget *parent)
    : QDialog(parent), msc_(msc), memberId_(memberId), link_(link) {
    setWindowTitle(caption);
    setSizeGripEnabled(true);
    lvGroups = new QListWidget(this);
    btSet = new QPushButton(QStringLiteral("Установить"), this);
    btCancel = new QPushButton(QStringLiteral("Отмена"), this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lvGroups, 1);
    layout->addLayout(ButtonsAtRight({btSet, btCancel}));

    before_ = MemberGroups(msc_, link_, memberId_);
    for (const Group &g : groups) {
        auto *item = new QListWidgetItem(g.name.trimmed(), lvGroups);
        item->setData(Qt::UserRole, g.id);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(before_.contains(g.id) ? Qt::Checked : Qt::Unchecked);
    }
    // Only the groups listed can change; a membership the list does not show stays.
    QSet<int> listed;
    for (const Group &g : groups)
        listed.insert(g.id);
    // With memberships {1, 2, 9} and groups 1, 2, 3 listed, before_ becomes {1, 2}. Left in, 9
    // would be absent from ticked() and look like a group the user had cleared.
    before_ &= listed;
    connect(btSet, &QPushButton::clicked, this, &TwndMscGroup::btSetClick);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(360, 320);
}

QSet<int> TwndMscGroup::ticked() const {
    QSet<int> ids;
    for (int i = 0; i < lvGroups->count(); ++i)
        if (lvGroups->item(i)->checkState() == Qt::Checked)
            ids.insert(lvGroups->item(i)->data(Qt::UserRole).toInt());
    return ids;
}

void TwndMscGroup::btSetClick() {
    // A refused change leaves the dialog; the window behind reads the groups again.
    if (ApplyMembership(msc_, link_, memberId_, before_, ticked()) == RowWrite::Written)
        accept();
    else
        reject();
}
