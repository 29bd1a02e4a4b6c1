/*
 * Keeps a list of groups in step with the database while the user adds, renames and deletes them.
 * Each action asks the user first, then writes to the database, and touches the list after the
 * write has succeeded. Changes made to the list by code run with its signals blocked, and adding
 * and deleting then emit groupChanged() once by hand. Renaming emits nothing, as the same group
 * stays selected.
 */
#include "msc/ui/MscGroupList.h"

#include "base/OkCancelQuestion.h"
#include "msc/ui/MscListView.h"
#include "msc/ui/MscWidgets.h"
#include "msc/ui/TwndMainMsc.h"

#include <QPushButton>
#include <QTreeWidget>

namespace {
const QString kClash = QStringLiteral("Группа с таким именем уже существует");
}

MscGroupList::MscGroupList(TwndMainMsc &main, const QString &entity, const QString &addHint,
                           const QString &deleteHint, QWidget *parent)
    : QObject(parent), main_(main), entity_(entity) {
    lvGroups = MakeMscList({QStringLiteral("Группы")}, parent);
    btAddGroup = MscButton("+ гр", parent, addHint);
    btDelGroup = MscButton("- гр", parent, deleteHint);
    connect(lvGroups, &QTreeWidget::currentItemChanged, this, &MscGroupList::groupChanged);
    connect(lvGroups, &QTreeWidget::itemDoubleClicked, this, &MscGroupList::renameGroup);
    connect(btAddGroup, &QPushButton::clicked, this, &MscGroupList::btAddGroupClick);
    connect(btDelGroup, &QPushButton::clicked, this, &MscGroupList::btDelGroupClick);
}

void MscGroupList::Fill() {
    // Refilling can move the current row, which would otherwise emit groupChanged(). Callers that
    // need the members' list refreshed must do so themselves.
    const QSignalBlocker quiet(lvGroups);
    FillList(lvGroups, main_.dmMsc(), main_.settings.LimitListSize,
             GroupListSql(main_.dmMsc(), entity_), {}, {}, true);
}

int MscGroupList::selectedGroup() const { return SelectedId(lvGroups); }

QList<TwndMscGroup::Group> MscGroupList::groups() const {
    QList<TwndMscGroup::Group> list;
    // Rows without a positive id are passed over: "Все" and the row that tells the limit was
    // reached.
    for (int i = 0; i < lvGroups->topLevelItemCount(); ++i)
        if (const int id = RowId(lvGroups->topLevelItem(i)); id > 0)
            list.push_back({id, CellOf(lvGroups->topLevelItem(i), 0)});
    return list;
}

void MscGroupList::btAddGroupClick() {
    TdmMsc &msc = main_.dmMsc();
    const auto name = AskFreeName(
        QStringLiteral("Добавление группы"), QStringLiteral("Название группы"),
        QStringLiteral("Новая группа"), msc.TextLengths(entity_).value(QStringLiteral("NAME")),
        kClash, [&](const QString &typed) { return GroupNameFree(msc, entity_, typed); });
    if (!name)
        return;
    // An id of 0 or less means no group was added, so the list stays unchanged.
    const int id = AddGroup(msc, entity_, *name);
    if (id <= 0)
        return;
    {
        // AppendRow selects the new row; blocking keeps that from emitting a second
        // groupChanged().
        const QSignalBlocker quiet(lvGroups);
        AppendRow(lvGroups, *name, id);
    }
    emit groupChanged();
}

void MscGroupList::renameGroup() {
    QTreeWidgetItem *item = lvGroups->currentItem();
    const int id = RowId(item);
    if (id <= 0)
        return;
    TdmMsc &msc = main_.dmMsc();
    // The name is read from the database, as the list may be out of date. If none comes back, the
    // list is refilled instead of opening the dialog.
    const auto current = CurrentName(msc, entity_, id);
    if (!current) {
        Fill();
        return;
    }
    const auto name =
        AskFreeName(QStringLiteral("Редактирование группы"), QStringLiteral("Название группы"),
                    *current, msc.TextLengths(entity_).value(QStringLiteral("NAME")), kClash,
                    [&](const QString &typed) { return GroupNameFree(msc, entity_, typed, id); });
    if (!name)
        return;
    // CellOf trims the indent off, so it must be put back here for the row to line up with the
    // others. If the rename does not go through, a refill shows the stored names.
    if (RenameRow(msc, entity_, id, *current, *name))
        item->setText(0, QLatin1String(kCellIndent) + *name);
    else
        Fill();
}

void MscGroupList::btDelGroupClick() {
    QTreeWidgetItem *item = lvGroups->currentItem();
    const int id = RowId(item);
    // "Все" has id 0, so it is left alone without a question.
    if (id <= 0 || !AskOkCancel(QStringLiteral("Удалить группу ") + Quoted(CellOf(item, 0)) + u'?'))
        return;
    if (!main_.dmMsc().DeleteById(entity_, id))
        return;
    {
        // Removing the row selects a neighbour; the single signal below comes after the list has
        // settled.
        const QSignalBlocker quiet(lvGroups);
        DeleteSelectedRow(lvGroups);
    }
    emit groupChanged();
}
