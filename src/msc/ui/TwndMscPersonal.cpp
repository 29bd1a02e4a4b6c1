/*
 * Runs three dependent lists: the selected group decides which persons are shown, and the current
 * person decides which cards are. FillPersons reloads the middle list and then calls FillCards,
 * while a mere change of the current person runs FillCards alone. The button handlers write to the
 * database first and touch the lists after it has accepted the change. Where a write is refused on
 * a row that may be stale, they mostly reload from FillPersons instead of patching the row.
 */
#include "msc/ui/TwndMscPersonal.h"

#include "base/OkCancelQuestion.h"
#include "msc/MscPersons.h"
#include "msc/ui/MscGroupList.h"
#include "msc/ui/MscListView.h"
#include "msc/ui/MscWidgets.h"
#include "msc/ui/TwndMainMsc.h"
#include "msc/ui/TwndMscBindCard.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kPersonClash = QStringLiteral("Сотрудник с таким ФИО уже существует");

// The length comes from the NAME column of the person table, so the name prompt follows the schema
// and not a constant here.
int personNameLength(TdmMsc &msc) {
    return msc.TextLengths(QStringLiteral("person")).value(QStringLiteral("NAME"));
}

} // namespace

TwndMscPersonal::TwndMscPersonal(TwndMainMsc &main, QWidget *parent) : MscPage(main, parent) {
    groups = new MscGroupList(main, QStringLiteral("person"),
                              QStringLiteral("Добавить группу сотрудников"),
                              QStringLiteral("Удалить группу сотрудников"), this);
    lvPersons = MakeMscList({QStringLiteral("Сотрудники")}, this);
    lvCards = MakeMscList({QStringLiteral("Карты")}, this);
    btAddPerson = MscButton("+ сотр", this, QStringLiteral("Добавить нового сотрудника"));
    btDelPerson = MscButton("- сотр", this, QStringLiteral("Удалить сотрудника"));
    btPersonGroups = MscButton("гр сотр", this, QStringLiteral("Изменить группы сотрудника"));
    btNewCard = MscButton("+ кар нов", this,
                          QStringLiteral("Создать новую карту и привязать к сотруднику"));
    btUnbindCard = MscButton("- кар", this, QStringLiteral("Отвязать карту от сотрудника"));
    btBindCard =
        MscButton("+ кар ", this, QStringLiteral("Привязать существующую карту к сотруднику"));

    auto *toolbar = new QHBoxLayout;
    for (QPushButton *b : {groups->btAddGroup, groups->btDelGroup})
        toolbar->addWidget(b);
    toolbar->addSpacing(16);
    for (QPushButton *b : {btAddPerson, btDelPerson, btPersonGroups})
        toolbar->addWidget(b);
    toolbar->addSpacing(16);
    for (QPushButton *b : {btNewCard, btBindCard, btUnbindCard})
        toolbar->addWidget(b);
    toolbar->addStretch();
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(groups->lvGroups);
    split->addWidget(lvPersons);
    split->addWidget(lvCards);
    split->setStretchFactor(0, 1);
    split->setSizes({160, 700, 400});
    split->setStretchFactor(1, 2);
    split->setStretchFactor(2, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(toolbar);
    layout->addWidget(split, 1);

    connect(groups, &MscGroupList::groupChanged, this, &TwndMscPersonal::FillPersons);
    connect(lvPersons, &QTreeWidget::currentItemChanged, this, &TwndMscPersonal::FillCards);
    connect(lvPersons, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { editPerson(item); });
    connect(btAddPerson, &QPushButton::clicked, this, &TwndMscPersonal::btAddPersonClick);
    connect(btDelPerson, &QPushButton::clicked, this, &TwndMscPersonal::btDelPersonClick);
    connect(btPersonGroups, &QPushButton::clicked, this, &TwndMscPersonal::btPersonGroupsClick);
    connect(btNewCard, &QPushButton::clicked, this, &TwndMscPersonal::btNewCardClick);
    connect(btUnbindCard, &QPushButton::clicked, this, &TwndMscPersonal::btUnbindCardClick);
    connect(btBindCard, &QPushButton::clicked, this, &TwndMscPersonal::btBindCardClick);
}

int TwndMscPersonal::limit() const { return main_.settings.LimitListSize; }

void TwndMscPersonal::Activate() {
    groups->Fill();
    FillPersons();
}

// Reloads the persons of the selected group, then the cards of whichever person is current
// afterwards.
void TwndMscPersonal::FillPersons() {
    {
        // Refilling moves the current row, and each move would run FillCards with a query of its
        // own. The inner block ends the silence before the single explicit call below.
        const QSignalBlocker quiet(lvPersons);
        FillList(lvPersons, main_.dmMsc(), limit(),
                 PersonListSql(main_.dmMsc(), groups->selectedGroup()));
    }
    FillCards();
}

void TwndMscPersonal::FillCards() {
    // An id of 0 or less means that no person stands behind the selection, so the cards are
    // cleared without a query.
    const int person = SelectedId(lvPersons);
    if (person <= 0)
        lvCards->clear();
    else
        FillList(lvCards, main_.dmMsc(), limit(), CardListSql(main_.dmMsc(), person));
}

void TwndMscPersonal::btAddPersonClick() {
    // The new person is put into the selected group, so without a current group row there is
    // nothing to add to.
    if (!groups->lvGroups->currentItem())
        return;
    TdmMsc &msc = main_.dmMsc();
    // The lambda lets the prompt test a typed name against the database; an empty result ends the
    // handler before anything is written.
    const auto name =
        AskFreeName(QStringLiteral("Добавление сотрудника"), QStringLiteral("ФИО сотрудника"),
                    QStringLiteral("Новый сотрудник"), personNameLength(msc), kPersonClash,
                    [&](const QString &typed) { return PersonNameFree(msc, typed); });
    if (!name)
        return;
    const int id = AddPerson(msc, *name, groups->selectedGroup());
    if (id <= 0)
        return;
    {
        // Keeps a change of the current row from querying cards. A person added a moment ago has
        // none, so clearing the card list below is enough.
        const QSignalBlocker quiet(lvPersons);
        AppendRow(lvPersons, *name, id);
    }
    lvCards->clear();
}

// Renames the person of a double-clicked row. The name is read afresh, edited, and then written
// together with the value it replaces.
void TwndMscPersonal::editPerson(QTreeWidgetItem *item) {
    const int id = RowId(item);
    if (id <= 0)
        return;
    TdmMsc &msc = main_.dmMsc();
    // The name as the database holds it now, not as the list was filled.
    const auto current = CurrentName(msc, QStringLiteral("person"), id);
    // No current name means the person can't be read any more, so the list is reloaded instead of
    // opening the prompt.
    if (!current) {
        FillPersons();
        return;
    }
    // Unlike in btAddPersonClick, the check also receives the person's id, because the name
    // offered for editing already belongs to that row.
    const auto name =
        AskFreeName(QStringLiteral("Редактирование сотрудника"), QStringLiteral("ФИО сотрудника"),
                    *current, personNameLength(msc), kPersonClash,
                    [&](const QString &typed) { return PersonNameFree(msc, typed, id); });
    if (!name)
        return;
    // The name read above goes along with the new one. When the rename fails, the row isn't
    // patched but the whole list is read again.
    if (RenameRow(msc, QStringLiteral("person"), id, *current, *name))
        item->setText(0, QLatin1String(kCellIndent) + *name);
    else
        FillPersons();
}

void TwndMscPersonal::btDelPersonClick() {
    QTreeWidgetItem *item = lvPersons->currentItem();
    const int id = RowId(item);
    if (id <= 0)
        return;
    TdmMsc &msc = main_.dmMsc();
    // The card count is queried just before asking, so the question can tell how many cards the
    // person still holds.
    if (!AskOkCancel(DeletePersonQuestion(CellOf(item, 0), HeldCardCount(msc, id))))
        return;
    if (DeletePerson(msc, id, QDateTime::currentDateTime()))
        DeleteSelectedRow(lvPersons); // the card list follows the new selection
}

void TwndMscPersonal::btPersonGroupsClick() {
    QTreeWidgetItem *item = lvPersons->currentItem();
    const int id = RowId(item);
    if (id <= 0)
        return;
    TwndMscGroup dialog(main_.dmMsc(), QStringLiteral("Группы сотрудника ") + CellOf(item, 0), id,
                        MembershipOf(QStringLiteral("person")), groups->groups(), window());
    // The result of the dialog is not looked at: a refused change also closes it as rejected, and
    // the person may no longer belong to the group being shown. Reloading covers each outcome.
    dialog.exec();
    FillPersons();
}

void TwndMscPersonal::btNewCardClick() {
    const int person = SelectedId(lvPersons);
    if (person <= 0)
        return;
    TdmMsc &msc = main_.dmMsc();
    const auto code =
        AskFreeName(QStringLiteral("Создание карты"), QStringLiteral("Идентификационный номер"),
                    QStringLiteral("Новая карта"),
                    msc.TextLengths(QStringLiteral("card")).value(QStringLiteral("CODE")),
                    QStringLiteral("Карта с таким идентификационным номером уже существует"),
                    [&](const QString &typed) { return CardCodeFree(msc, typed); });
    if (!code)
        return;
    // On success the card is appended to the list of the current person without a query. A failed
    // insert reloads the persons, which refreshes the cards too.
    if (const int id = AddCard(msc, person, *code, QDateTime::currentDateTime()); id > 0)
        AppendRow(lvCards, *code, id);
    else
        FillPersons();
}

void TwndMscPersonal::btUnbindCardClick() {
    QTreeWidgetItem *item = lvCards->currentItem();
    const int id = RowId(item);
    // The id test comes first, so the question is asked only about a row that stands for a card.
    if (id <= 0 || !AskOkCancel(QStringLiteral("Отвязать карту ") + Quoted(CellOf(item, 0)) + u'?'))
        return;
    // The person goes along with the card, so the call knows whose binding the user meant to end.
    if (UnbindCard(main_.dmMsc(), id, RowId(lvPersons->currentItem()),
                   QDateTime::currentDateTime()))
        DeleteSelectedRow(lvCards);
    else
        FillPersons(); // the cards as another user left them
}

void TwndMscPersonal::btBindCardClick() {
    QTreeWidgetItem *item = lvPersons->currentItem();
    const int person = RowId(item);
    if (person <= 0)
        return;
    TwndMscBindCard dialog(main_.dmMsc(), person, window(),
                           QStringLiteral("Привязка карты к сотруднику ") + CellOf(item, 0));
    dialog.exec();
    FillPersons(); // the person may be gone meanwhile
}

void TwndMscPersonal::Print() {
    // The report depends on neither the selected group nor the list limit; the empty braces are
    // its parameter list.
    main_.PrintMscReport(QStringLiteral("person"), QString(), {PersonReportSql(main_.dmMsc()), {}});
}
