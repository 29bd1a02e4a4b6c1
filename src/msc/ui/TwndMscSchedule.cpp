/*
 * Edits task templates in one main list and, for the selected template, its timetable and its
 * bound readers and persons in three side lists. FillSchedules loads the main list through the two
 * filters, and scheduleSelected then fills the side lists. The timetable is not a table of rows
 * here but one text in a hidden cell of the schedule row: fillTimetable splits it into lines, and
 * saveTimetable joins the lines and writes them back as a whole. Readers and persons are separate
 * link rows, handled by the same two methods with the entity name as the key. Writes that pass the
 * old values along reload the list when they are refused.
 */
#include "msc/ui/TwndMscSchedule.h"

#include "base/Dialogs.h"
#include "base/OkCancelQuestion.h"
#include "msc/MscSchedules.h"
#include "msc/MscTexts.h"
#include "msc/ui/MscFilterField.h"
#include "msc/ui/MscListView.h"
#include "msc/ui/MscReport.h"
#include "msc/ui/MscWidgets.h"
#include "msc/ui/TwndMainMsc.h"
#include "msc/ui/TwndMscChooseGr.h"
#include "msc/ui/TwndMscScheduleProp.h"
#include "msc/ui/TwndMscTimetblProp.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Columns of the schedule list after the caption: the two duration texts, "вкл", the two
// durations in minutes and the timetable (hidden).
enum { ColDuration = 1, ColExpire, ColAuto, ColDurationMin, ColExpireMin, ColTimetable };
// Timetable list: name, days, times, then hidden kind, days and times.
enum { ColKind = 3, ColDays, ColTimes };

// Puts a list under its two buttons. They were created as children of the page, and adding them to
// the layout of box makes them its children instead.
QWidget *withButtons(QTreeWidget *list, QPushButton *add, QPushButton *del, QWidget *parent) {
    auto *box = new QWidget(parent);
    auto *row = new QHBoxLayout;
    row->addWidget(add);
    row->addWidget(del);
    row->addStretch();
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(row);
    layout->addWidget(list);
    return box;
}

} // namespace

TwndMscSchedule::TwndMscSchedule(TwndMainMsc &main, QWidget *parent) : MscPage(main, parent) {
    lvSchedule = MakeMscList({QStringLiteral("Описание задачи"),
                              QStringLiteral("Длительность"),
                              QStringLiteral("Просрочка"),
                              QStringLiteral("Авт"),
                              {},
                              {},
                              {}},
                             this);
    // These columns hold the raw values that the edit handlers read back: minutes as plain
    // numbers, and the timetable as stored.
    for (int c : {ColDurationMin, ColExpireMin, ColTimetable})
        lvSchedule->setColumnHidden(c, true);
    // The description takes the spare width. The last section must not stretch as well, since the
    // final columns are hidden.
    lvSchedule->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    lvSchedule->header()->setStretchLastSection(false);
    lvTimetbl = MakeMscList({QStringLiteral("Периодичность"),
                             QStringLiteral("Дни"),
                             QStringLiteral("Время"),
                             {},
                             {},
                             {}},
                            this);
    // The visible cells are for reading; these three carry the kind, days and times that are
    // edited and saved.
    for (int c : {ColKind, ColDays, ColTimes})
        lvTimetbl->setColumnHidden(c, true);
    lvReaders = MakeMscList({QStringLiteral("Считыватели")}, this);
    lvPersons = MakeMscList({QStringLiteral("Сотрудники")}, this);

    btAddSchedule =
        MscButton("+ Расп", this, QStringLiteral("Добавить шаблон задачи в расписание"));
    btDelSchedule = MscButton("- Расп", this);
    btAddPlan = MscButton("+ План", this);
    btDelPlan = MscButton("- План", this);
    btAddReader = MscButton("+ Счт", this);
    btDelReader = MscButton("- Счт", this);
    btAddPerson = MscButton("+ Сотр", this);
    btDelPerson = MscButton("- Сотр", this);
    edReader = new MscFilterField(QStringLiteral("Считыватели"), QStringLiteral("reader"), this);
    edPerson = new MscFilterField(QStringLiteral("Сотрудники"), QStringLiteral("person"), this);

    auto *toolbar = new QHBoxLayout;
    toolbar->addWidget(btAddSchedule);
    toolbar->addWidget(btDelSchedule);
    toolbar->addSpacing(16);
    toolbar->addWidget(new QLabel(QStringLiteral("Считыватель"), this));
    toolbar->addWidget(edReader);
    toolbar->addWidget(new QLabel(QStringLiteral("Сотрудник"), this));
    toolbar->addWidget(edPerson);
    toolbar->addStretch();

    auto *side = new QSplitter(Qt::Vertical, this);
    side->addWidget(withButtons(lvTimetbl, btAddPlan, btDelPlan, side));
    side->addWidget(withButtons(lvReaders, btAddReader, btDelReader, side));
    side->addWidget(withButtons(lvPersons, btAddPerson, btDelPerson, side));
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(lvSchedule);
    split->addWidget(side);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(toolbar);
    layout->addWidget(split, 1);

    connect(lvSchedule, &QTreeWidget::currentItemChanged, this, [this] { scheduleSelected(); });
    connect(lvSchedule, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { editSchedule(item); });
    connect(lvTimetbl, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { editPlan(item); });
    connect(btAddSchedule, &QPushButton::clicked, this, &TwndMscSchedule::btAddScheduleClick);
    connect(btDelSchedule, &QPushButton::clicked, this, &TwndMscSchedule::btDelScheduleClick);
    connect(btAddPlan, &QPushButton::clicked, this, &TwndMscSchedule::btAddPlanClick);
    connect(btDelPlan, &QPushButton::clicked, this, &TwndMscSchedule::btDelPlanClick);
    // The entity word is more than a label: addLink and deleteLink build the link table and column
    // names from it.
    connect(btAddReader, &QPushButton::clicked, this, [this] { addLink("reader"); });
    connect(btDelReader, &QPushButton::clicked, this, [this] { deleteLink("reader"); });
    connect(btAddPerson, &QPushButton::clicked, this, [this] { addLink("person"); });
    connect(btDelPerson, &QPushButton::clicked, this, [this] { deleteLink("person"); });
    for (MscFilterField *field : {edReader, edPerson})
        connect(field, &MscFilterField::changed, this, &TwndMscSchedule::FillSchedules);
}

int TwndMscSchedule::limit() const { return main_.settings.LimitListSize; }

void TwndMscSchedule::Activate() {
    // The filter fields get their database module here and not in the constructor, and the list
    // limit is renewed on each activation.
    for (MscFilterField *field : {edReader, edPerson}) {
        field->msc = &main_.dmMsc();
        field->limit = limit();
    }
    FillSchedules();
}

void TwndMscSchedule::Print() {
    TdmMsc &msc = main_.dmMsc();
    // Uses the filters of the list on screen, so the report covers the same selection, but passes
    // no row limit.
    main_.PrintMscReport(
        QStringLiteral("schedule"),
        ScheduleReportInfo(edReader->filter, edReader->text(), edPerson->filter, edPerson->text()),
        {ScheduleReportSql(msc, edReader->filter, edPerson->filter), {}});
}

void TwndMscSchedule::FillSchedules() {
    TdmMsc &msc = main_.dmMsc();
    FillList(lvSchedule, msc, limit(), ScheduleListSql(msc, edReader->filter, edPerson->filter), {},
             ScheduleFormatter());
    // Called explicitly so that the side lists match even when the fill raised no change of the
    // current row, for instance when nothing was found.
    scheduleSelected();
}

// Brings the three side lists in line with the selected schedule. Without a valid id they are
// emptied, so no lines of an earlier schedule stay on screen.
void TwndMscSchedule::scheduleSelected() {
    TdmMsc &msc = main_.dmMsc();
    const int id = SelectedId(lvSchedule);
    if (id <= 0) {
        lvReaders->clear();
        lvPersons->clear();
        lvTimetbl->clear();
        return;
    }
    FillList(lvReaders, msc, limit(), BoundEntitiesSql(msc, QStringLiteral("reader"), id));
    FillList(lvPersons, msc, limit(), BoundEntitiesSql(msc, QStringLiteral("person"), id));
    // Needs no query of its own: the text came with the schedule row, which is why saveTimetable
    // has to keep that cell current.
    fillTimetable(CellOf(lvSchedule->currentItem(), ColTimetable));
}

// Splits a stored timetable into rows. Each entry is written twice, indented for display in
// columns 0 to 2 and bare in the hidden columns 3 to 5, where the texts are read for editing and
// saving.
void TwndMscSchedule::fillTimetable(const QString &text) {
    lvTimetbl->clear();
    for (const TimetableEntry &e : MatchTimetable(text)) {
        auto *item = new QTreeWidgetItem(lvTimetbl);
        const QString indent = QLatin1String(kCellIndent);
        item->setText(0, indent + TimetableKindName(e.kind));
        item->setText(1, indent + e.daysText);
        item->setText(2, indent + e.timesText);
        item->setText(ColKind, e.kind);
        item->setText(ColDays, e.daysText);
        item->setText(ColTimes, e.timesText);
    }
    // Makes the first line current, so the delete button has a row to work on right after a fill.
    if (lvTimetbl->topLevelItemCount() > 0)
        SelectRow(lvTimetbl, lvTimetbl->topLevelItem(0));
}

int TwndMscSchedule::descrLength() const {
    return main_.dmMsc().TextLengths(QStringLiteral("schedule")).value(QStringLiteral("DESCR"));
}

void TwndMscSchedule::btAddScheduleClick() {
    TwndMscScheduleProp dialog(QStringLiteral("Добавление шаблона задачи"), {}, true, descrLength(),
                               window());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const ScheduleFields f = dialog.fields();
    // The id 0 asks for a new row; a result of 0 or less means none was made, and the list is left
    // as it was.
    const int id = SaveSchedule(main_.dmMsc(), 0, f);
    if (id <= 0)
        return;
    QTreeWidgetItem *item = AppendRow(lvSchedule, f.descr, id);
    item->setText(ColDuration, QLatin1String(kCellIndent) + FormatMinutes(f.duration));
    item->setText(ColExpire, QLatin1String(kCellIndent) + FormatMinutes(f.expire));
    item->setText(ColAuto,
                  QLatin1String(kCellIndent) + (f.autotask ? QStringLiteral("вкл") : QString()));
    // The hidden minutes are filled as well, because editSchedule reads them back and not the
    // formatted texts.
    item->setText(ColDurationMin, QString::number(f.duration));
    item->setText(ColExpireMin, QString::number(f.expire));
    // The new row has an empty timetable cell, so the side lists show a schedule without times.
    scheduleSelected();
}

void TwndMscSchedule::editSchedule(QTreeWidgetItem *item) {
    const int id = RowId(item);
    if (id <= 0)
        return;
    // The state before the edit is rebuilt from the row: the minutes come from the hidden columns
    // and the flag from the "вкл" text. The comparison relies on CellOf dropping the indent with
    // which the cells are written.
    const ScheduleFields current{CellOf(item, 0), CellOf(item, ColAuto) == QStringLiteral("вкл"),
                                 CellOf(item, ColDurationMin).toInt(),
                                 CellOf(item, ColExpireMin).toInt()};
    TwndMscScheduleProp dialog(QStringLiteral("Редактирование шаблона задачи"), current, false,
                               descrLength(), window());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const ScheduleFields f = dialog.fields();
    // The old values go along with the new ones. Any result other than the same id counts as a
    // refusal, and the row is not patched.
    if (SaveSchedule(main_.dmMsc(), id, f, current) != id) {
        FillSchedules(); // show what the database holds now
        return;
    }
    const QString indent = QLatin1String(kCellIndent);
    item->setText(0, indent + f.descr.trimmed());
    item->setText(ColDuration, indent + FormatMinutes(f.duration));
    item->setText(ColExpire, indent + FormatMinutes(f.expire));
    item->setText(ColAuto, indent + (f.autotask ? QStringLiteral("вкл") : QString()));
    item->setText(ColDurationMin, indent + QString::number(f.duration));
    item->setText(ColExpireMin, indent + QString::number(f.expire));
    scheduleSelected();
}

void TwndMscSchedule::btDelScheduleClick() {
    QTreeWidgetItem *item = lvSchedule->currentItem();
    const int id = RowId(item);
    if (id <= 0 ||
        !AskOkCancel(QStringLiteral("Удалить расписание ") + Quoted(CellOf(item, 0)) + u'?'))
        return;
    if (!main_.dmMsc().DeleteById(QStringLiteral("schedule"), id))
        return;
    DeleteSelectedRow(lvSchedule);
    // Covers the case where deleting the last row leaves no schedule selected, so the side lists
    // are emptied too.
    scheduleSelected();
}

void TwndMscSchedule::btAddPlanClick() {
    // A timetable line is stored inside a schedule, so there must be one selected to receive it.
    if (SelectedId(lvSchedule) <= 0)
        return;
    TwndMscTimetblProp dialog(QStringLiteral("Добавление наступления задачи"), u'e', {}, {},
                              window());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Only the hidden cells are set, as saveTimetable reads nothing else. The row is temporary:
    // after the save the list is rebuilt from the stored text, which also gives it its visible
    // cells.
    auto *item = new QTreeWidgetItem(lvTimetbl);
    item->setText(ColKind, dialog.kind());
    item->setText(ColDays, dialog.days());
    item->setText(ColTimes, dialog.times());
    saveTimetable();
}

void TwndMscSchedule::editPlan(QTreeWidgetItem *item) {
    // saveTimetable writes into the current schedule row without testing it, so its callers have
    // to make sure there is one.
    if (!item || SelectedId(lvSchedule) <= 0)
        return;
    // front() needs a non-empty string, so a row must have its kind cell filled before it can be
    // edited.
    TwndMscTimetblProp dialog(QStringLiteral("Редактирование наступления задачи"),
                              item->text(ColKind).front(), item->text(ColDays),
                              item->text(ColTimes), window());
    if (dialog.exec() != QDialog::Accepted)
        return;
    item->setText(ColKind, dialog.kind());
    item->setText(ColDays, dialog.days());
    item->setText(ColTimes, dialog.times());
    // This has to stay the last step: the save rebuilds the list, and item is deleted with the old
    // rows.
    saveTimetable();
}

void TwndMscSchedule::btDelPlanClick() {
    QTreeWidgetItem *item = lvTimetbl->currentItem();
    if (!item || SelectedId(lvSchedule) <= 0)
        return;
    // The question reads as the kind, then days and times parted by a slash. The last two come
    // from the hidden cells, which carry no indent to strip.
    if (!AskOkCancel(QStringLiteral("Удалить время: ") + CellOf(item, 0) + u' ' +
                         item->text(ColDays) + u'/' + item->text(ColTimes) + u'?',
                     Dialogs::Kind::Information))
        return;
    // Deleting the item also takes it out of the tree, so the save below writes just the remaining
    // lines. Removing the last one saves an empty list of entries.
    delete item;
    saveTimetable();
}

// Saves the complete timetable of the current schedule from the hidden cells, in row order.
// Adding, editing and deleting a line all change the list first and then come here, so a single
// line is never written alone.
void TwndMscSchedule::saveTimetable() {
    QList<TimetableEntry> entries;
    for (int i = 0; i < lvTimetbl->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = lvTimetbl->topLevelItem(i);
        TimetableEntry e;
        e.kind = row->text(ColKind).front();
        e.daysText = row->text(ColDays);
        e.timesText = row->text(ColTimes);
        entries << e;
    }
    QTreeWidgetItem *schedule = lvSchedule->currentItem();
    // The text the schedule had before goes along with the new entries; an empty result means that
    // the save was refused.
    const auto text =
        SaveTimetable(main_.dmMsc(), RowId(schedule), CellOf(schedule, ColTimetable), entries);
    if (!text) {
        // Also discards the user's unsaved line, since reselecting the schedule fills the
        // timetable list anew.
        FillSchedules(); // the lines as the database holds them
        return;
    }
    // The cell must follow the database: the next save passes it as the old text, and returning to
    // this schedule shows its lines from it.
    schedule->setText(ColTimetable, QLatin1String(kCellIndent) + *text);
    // Fills from the returned text and not from the entries, so the lines show what was stored.
    fillTimetable(*text);
}

QTreeWidget *TwndMscSchedule::linkList(const QString &entity) const {
    // Anything other than "reader" means the persons, so a further entity would need a branch of
    // its own here.
    return entity == QStringLiteral("reader") ? lvReaders : lvPersons;
}

// Binds a chosen reader or person to the selected schedule and shows it in the matching side list.
void TwndMscSchedule::addLink(const QString &entity) {
    const int schedule = SelectedId(lvSchedule);
    if (schedule <= 0)
        return;
    const bool reader = entity == QStringLiteral("reader");
    MscFilter chosen;
    QString name;
    // Both a cancelled chooser and a choice without a positive id end here, before anything is
    // written.
    if (!ChooseMscEntity(main_.dmMsc(), limit(),
                         reader ? QStringLiteral("Считыватели") : QStringLiteral("Сотрудники"),
                         entity, true, chosen, name, window()) ||
        chosen.id <= 0)
        return;
    // For "reader" this writes to schedulereader with the columns schedule_id and reader_id. The
    // row is appended only once the insert has succeeded.
    if (main_.dmMsc().InsertLink(QStringLiteral("schedule") + entity, QStringLiteral("schedule_id"),
                                 entity + QStringLiteral("_id"), schedule, chosen.id))
        AppendRow(linkList(entity), name, chosen.id);
}

// Removes the binding only; the reader or person itself stays in its own table.
void TwndMscSchedule::deleteLink(const QString &entity) {
    const int schedule = SelectedId(lvSchedule);
    QTreeWidget *list = linkList(entity);
    QTreeWidgetItem *item = list->currentItem();
    // Both ends of the link are needed, so a missing schedule or a side row without an id stops it
    // before the question.
    if (schedule <= 0 || RowId(item) <= 0)
        return;
    const QString question = entity == QStringLiteral("reader")
                                 ? QStringLiteral("Удалить считыватель ")
                                 : QStringLiteral("Удалить сотрудника ");
    if (!AskOkCancel(question + Quoted(CellOf(item, 0)) + u'?'))
        return;
    // The argument order differs from InsertLink: here each column name is followed by its id,
    // while there both names come before both ids.
    if (main_.dmMsc().DeleteLink(QStringLiteral("schedule") + entity, QStringLiteral("schedule_id"),
                                 schedule, entity + QStringLiteral("_id"), RowId(item)))
        DeleteSelectedRow(list);
}
