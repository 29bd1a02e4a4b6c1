/*
 * Lists the tasks of a period, filtered by reader, person and status, and shows the selected one
 * in a side panel from where it can be cancelled or deleted. A changed filter leads to FillTasks,
 * which queries the database, refills the list and calls TaskSelected; that loads the assigned
 * persons and hands the row to showDetails. The list is also the page's data store: hidden columns
 * keep status code, reader id and time stamps, and the details and the edit dialog read them from
 * there. Methods that alter a row must therefore update the hidden cells along with the visible
 * ones. filling_ silences the selection signal while rows are added or removed, after which
 * TaskSelected is called once by hand.
 */
#include "msc/ui/TwndMscTask.h"

#include "base/Dialogs.h"
#include "base/OkCancelQuestion.h"
#include "msc/MscTexts.h"
#include "msc/ui/MscFilterField.h"
#include "msc/ui/MscListView.h"
#include "msc/ui/MscPeriodBar.h"
#include "msc/ui/MscWidgets.h"
#include "msc/ui/TwndMainMsc.h"
#include "msc/ui/TwndMscScheduleTaskCreator.h"
#include "msc/ui/TwndMscTaskNewProp.h"
#include "uikit/FlowLayout.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// List columns: the start as caption, then the cells of TaskCell.
int col(TaskCell cell) { return int(cell) + 1; }

// Background and text colour travel together so that the text stays readable on each status
// colour.
struct StatusColours {
    QColor background, text;
};

// The default covers -1, which stands for no selected task, and gives a plain white panel.
StatusColours statusColours(int status) {
    switch (status) {
    case TaskOpen:
        return {QColor(0x80, 0xFF, 0xFF), Qt::black};
    case TaskDone:
        return {QColor(0x00, 0xFF, 0x00), Qt::black};
    case TaskDoneLate:
        return {QColor(0xFF, 0xC8, 0x51), Qt::black};
    case TaskOverdue:
        return {QColor(0xFF, 0x00, 0x00), Qt::white};
    case TaskCancelled:
        return {QColor(0x80, 0x80, 0x80), Qt::white};
    default:
        return {Qt::white, Qt::black};
    }
}

QLineEdit *readOnly(QWidget *parent) {
    auto *field = new QLineEdit(parent);
    field->setReadOnly(true);
    return field;
}

// Turns a stored stamp into the form shown to the user. Text that does not parse, such as the
// empty cell of a missing date, becomes an empty string.
QString shownStamp(const QString &stamp) {
    const auto moment = ParseStampText(stamp.trimmed());
    return moment ? TaskTimeText(*moment) : QString();
}

// Reads a date back from a hidden cell for the edit dialog; text that does not parse gives an
// invalid QDateTime.
QDateTime stampOf(const QTreeWidgetItem *item, TaskCell cell) {
    return ParseStampText(CellOf(item, col(cell))).value_or(QDateTime());
}

} // namespace

// The create methods must run before filterBar and detailsPanel, which lay out the widgets they
// made. Signals are connected last, so setting up the controls cannot start a query before
// Activate has prepared the page.
TwndMscTask::TwndMscTask(TwndMainMsc &main, QWidget *parent) : MscPage(main, parent) {
    createFilterControls();
    QAction *find = createTaskList();
    createDetailControls();
    FlowLayout *toolbar = filterBar();
    QWidget *details = detailsPanel();
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(lvTask);
    split->addWidget(details);
    // Spare width is shared 3 to 1 between the list and the details.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(toolbar);
    layout->addWidget(split, 1);

    connectControls(find);
    // With no item the details start empty, and the buttons and labels that belong to a task are
    // hidden.
    showDetails(nullptr);
}

void TwndMscTask::createFilterControls() {
    period = new MscPeriodBar(this);
    edReader = new MscFilterField(QStringLiteral("Считыватели"), QStringLiteral("reader"), this);
    edPerson = new MscFilterField(QStringLiteral("Сотрудники"), QStringLiteral("person"), this);
    cbStatus = new QComboBox(this);
    cbStatus->addItems(TaskStatusFilterItems());
    // Filling an empty combo box selects its first item; -1 clears that, so the box starts blank.
    // filters() treats both states as no status filter.
    cbStatus->setCurrentIndex(-1);
    cbStatus->setMinimumWidth(190);
    btNewTask = MscButton("+ Здч", this, QStringLiteral("Создать задачу"));
    btCreateTasks = MscButton("+ По расп", this, QStringLiteral("Создать задачи по расписанию"));
}

// The list of tasks; returns its find-by-number action.
QAction *TwndMscTask::createTaskList() {
    lvTask = MakeMscList({QStringLiteral("Дата начала"), QStringLiteral("Считыватель"),
                          QStringLiteral("Описание задачи"), QStringLiteral("Статус")},
                         this);
    // Four columns have captions; the widening makes room for one column per TaskCell after the
    // start column. The extra ones carry raw values for the code.
    lvTask->setColumnCount(TaskCellCount + 1);
    // Hides the whole run of cells from TaskStatusCode to TaskBegin. This relies on their order in
    // TaskCell: a cell inserted between the two is hidden as well, one placed outside is not.
    for (int c = col(TaskStatusCode); c <= col(TaskBegin); ++c)
        lvTask->setColumnHidden(c, true);
    lvTask->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *find = new QAction(QStringLiteral("Найти задачу по номеру"), lvTask);
    find->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    find->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    lvTask->addAction(find); // the list's pop-up menu; Ctrl+F while the list has the focus
    return find;
}

void TwndMscTask::createDetailControls() {
    pnlStatus = new QLabel(this);
    // Without this the label would not paint the Window colour that paintStatus puts into its
    // palette.
    pnlStatus->setAutoFillBackground(true);
    pnlStatus->setMinimumHeight(28);
    QFont bold = pnlStatus->font();
    bold.setBold(true);
    pnlStatus->setFont(bold);
    edId = readOnly(this);
    edReaderName = readOnly(this);
    edCreated = readOnly(this);
    edBegin = readOnly(this);
    edEnd = readOnly(this);
    edExpire = readOnly(this);
    edPerformer = readOnly(this);
    edRegistered = readOnly(this);
    edDelay = readOnly(this);
    mmDescr = new QPlainTextEdit(this);
    mmDescr->setReadOnly(true);
    mmDescr->setMaximumHeight(70);
    lbPerformer = new QLabel(QStringLiteral("Исполнитель"), this);
    lbRegistered = new QLabel(QStringLiteral("Дата выполнения"), this);
    lbDelay = new QLabel(QStringLiteral("Время задержки выполнения, мин"), this);
    btCancelTask = MscButton("Отменить задачу", this);
    btDeleteTask = MscButton("Удалить задачу", this);
    lvPersons = MakeMscList({QStringLiteral("Назначенные сотрудники")}, this);
}

FlowLayout *TwndMscTask::filterBar() {
    auto *toolbar = new FlowLayout;
    toolbar->addWidget(btNewTask);
    toolbar->addWidget(btCreateTasks);
    period->addTo(FlowGroup(toolbar, this));
    for (auto [caption, field] : {std::pair<const char *, QWidget *>{"Считыватель", edReader},
                                  {"Сотрудник", edPerson},
                                  {"Статус задачи", cbStatus}}) {
        QHBoxLayout *group = FlowGroup(toolbar, this);
        group->addWidget(new QLabel(QString::fromUtf8(caption), this));
        group->addWidget(field);
    }
    return toolbar;
}

// The current task's fields, its buttons and its persons.
QWidget *TwndMscTask::detailsPanel() {
    auto *details = new QWidget(this);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Номер задачи"), edId);
    form->addRow(QStringLiteral("Считыватель"), edReaderName);
    form->addRow(QStringLiteral("Дата создания"), edCreated);
    form->addRow(QStringLiteral("Дата начала"), edBegin);
    form->addRow(QStringLiteral("Дата окончания"), edEnd);
    form->addRow(QStringLiteral("Дата просрочки"), edExpire);
    // These three rows use label members instead of plain text so that showDetails can hide a
    // caption together with its field.
    form->addRow(lbPerformer, edPerformer);
    form->addRow(lbRegistered, edRegistered);
    form->addRow(lbDelay, edDelay);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btCancelTask);
    buttons->addWidget(btDeleteTask);
    buttons->addStretch();
    auto *side = new QVBoxLayout(details);
    side->setContentsMargins(0, 0, 0, 0);
    side->addWidget(pnlStatus);
    side->addLayout(form);
    side->addWidget(new QLabel(QStringLiteral("Описание задачи"), details));
    side->addWidget(mmDescr);
    side->addLayout(buttons);
    // The stretch gives the spare height to the list of persons, while the fields above keep their
    // natural size.
    side->addWidget(lvPersons, 1);
    return details;
}

void TwndMscTask::connectControls(QAction *find) {
    connect(period, &MscPeriodBar::changed, this, &TwndMscTask::FillTasks);
    for (MscFilterField *field : {edReader, edPerson})
        connect(field, &MscFilterField::changed, this, &TwndMscTask::FillTasks);
    // currentIndexChanged also fires when the index is set by code, so a status chosen either way
    // repaints the box and refills the list.
    connect(cbStatus, &QComboBox::currentIndexChanged, this, [this] {
        paintStatusFilter();
        FillTasks();
    });
    // Refilling or removing rows moves the current item, and each move would otherwise query the
    // persons of a row that may be half filled or about to go.
    connect(lvTask, &QTreeWidget::currentItemChanged, this, [this] {
        if (!filling_)
            TaskSelected();
    });
    connect(lvTask, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { editTask(item); });
    connect(find, &QAction::triggered, this, &TwndMscTask::FindTask);
    connect(btNewTask, &QPushButton::clicked, this, &TwndMscTask::btNewTaskClick);
    connect(btCreateTasks, &QPushButton::clicked, this, &TwndMscTask::btCreateTasksClick);
    connect(btCancelTask, &QPushButton::clicked, this, &TwndMscTask::btCancelTaskClick);
    connect(btDeleteTask, &QPushButton::clicked, this, &TwndMscTask::btDeleteTaskClick);
}

// Read anew at each call, so a limit saved on the settings page applies from the next query on.
int TwndMscTask::limit() const { return main_.settings.LimitListSize; }

// The filter fields get their data module and limit at every activation, which is how a changed
// limit reaches them.
void TwndMscTask::Activate() {
    for (MscFilterField *field : {edReader, edPerson}) {
        field->msc = &main_.dmMsc();
        field->limit = limit();
    }
    FillTasks();
}

TaskFilters TwndMscTask::filters() const {
    TaskFilters f;
    f.from = period->from();
    f.to = period->to();
    f.reader = edReader->filter;
    f.person = edPerson->filter;
    // Item 0 stands for no filter, so the codes are shifted by one: item 1 gives status 0, item 3
    // gives status 2, and both item 0 and the blank box (-1) give -1.
    f.status = cbStatus->currentIndex() > 0 ? cbStatus->currentIndex() - 1 : -1;
    return f;
}

// Rebuilds the list from the database with the present filters and the record limit. The selection
// signal is muted meanwhile, so TaskSelected has to be called at the end to bring details and
// persons in line with the new rows.
void TwndMscTask::FillTasks() {
    const MscQuery query = TaskListQuery(main_.dmMsc(), filters());
    filling_ = true;
    FillList(lvTask, main_.dmMsc(), limit(), query.sql, query.params, TaskFormatter());
    filling_ = false;
    TaskSelected();
}

void TwndMscTask::paintStatusFilter() { PaintChosen(cbStatus, cbStatus->currentIndex() > 0); }

// Gives -1 when no row with a positive id is current, so a missing task never compares equal to an
// open one.
int TwndMscTask::selectedStatus() const {
    const QTreeWidgetItem *item = lvTask->currentItem();
    return RowId(item) > 0 ? CellOf(item, col(TaskStatusCode)).toInt() : -1;
}

// Colours come from the palette and the text from the status. The text carries the same indent as
// the list cells, which lets btCancelTaskClick copy it into the list.
void TwndMscTask::paintStatus(int status) {
    const StatusColours colours = statusColours(status);
    QPalette p = pnlStatus->palette();
    p.setColor(QPalette::Window, colours.background);
    p.setColor(QPalette::WindowText, colours.text);
    pnlStatus->setPalette(p);
    pnlStatus->setText(status < 0 ? QString()
                                  : QLatin1String(kCellIndent) + TaskStatusText(status));
}

// Fills each field from the row's cells without a query. A row without a positive id counts as no
// task, and the fields are then emptied, so nothing of the former task stays on view.
void TwndMscTask::showDetails(const QTreeWidgetItem *item) {
    const int id = RowId(item);
    const int status = id > 0 ? CellOf(item, col(TaskStatusCode)).toInt() : -1;
    paintStatus(status);
    edId->setText(id > 0 ? QString::number(id) : QString());
    edReaderName->setText(id > 0 ? CellOf(item, col(TaskReaderName)) : QString());
    edCreated->setText(id > 0 ? shownStamp(CellOf(item, col(TaskCreated))) : QString());
    // Column 0 already holds the start in display form; the other dates are kept as stamps and
    // converted by shownStamp.
    edBegin->setText(id > 0 ? CellOf(item, 0) : QString());
    edEnd->setText(id > 0 ? shownStamp(CellOf(item, col(TaskEnd))) : QString());
    edExpire->setText(id > 0 ? shownStamp(CellOf(item, col(TaskExpire))) : QString());
    mmDescr->setPlainText(id > 0 ? CellOf(item, col(TaskDescr)) : QString());
    // Performer and completion date belong to both finished states, the delay to the late one
    // alone. The visibility of the rows below follows the same two conditions.
    const bool done = status == TaskDone || status == TaskDoneLate;
    edPerformer->setText(done ? CellOf(item, col(TaskPerson)) : QString());
    edRegistered->setText(done ? shownStamp(CellOf(item, col(TaskRegistered))) : QString());
    edDelay->setText(status == TaskDoneLate ? CellOf(item, col(TaskDelay)) : QString());
    for (QWidget *w : {static_cast<QWidget *>(lbPerformer), static_cast<QWidget *>(edPerformer),
                       static_cast<QWidget *>(lbRegistered), static_cast<QWidget *>(edRegistered)})
        w->setVisible(done);
    lbDelay->setVisible(status == TaskDoneLate);
    edDelay->setVisible(status == TaskDoneLate);
    btCancelTask->setVisible(status == TaskOpen);
    // Deleting is offered when the main window offers its settings button. isVisibleTo asks
    // whether the button would show along with the main window, so the answer does not depend on
    // that window being on screen yet.
    btDeleteTask->setVisible(id > 0 && main_.bt[TwndMainMsc::Settings]->isVisibleTo(&main_));
}

// Picks the first row when none is current, so that a list with tasks has one on display, then
// loads that task's persons and details.
void TwndMscTask::TaskSelected() {
    if (!lvTask->currentItem() && lvTask->topLevelItemCount() > 0)
        SelectRow(lvTask, lvTask->topLevelItem(0));
    const QTreeWidgetItem *item = lvTask->currentItem();
    const int id = RowId(item);
    if (id > 0)
        FillList(lvPersons, main_.dmMsc(), limit(), TaskPersonsSql(main_.dmMsc(), id));
    else
        lvPersons->clear();
    showDetails(item);
}

// Proposes a task that starts now, ends in 10 minutes and expires in an hour: at 14:00 the dialog
// opens with 14:10 and 15:00. After a successful insert the row is built by hand instead of by a
// new query, so it appears whatever the filters say until the next FillTasks.
void TwndMscTask::btNewTaskClick() {
    const QDateTime now = QDateTime::currentDateTime();
    TwndMscTaskNewProp::Values v;
    v.start = now;
    v.end = now.addSecs(10 * 60);
    v.expire = now.addSecs(60 * 60);
    TwndMscTaskNewProp dialog(main_.dmMsc(), limit(), v, window(),
                              QStringLiteral("Добавление новой задачи"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    v = dialog.values();
    // now, taken before the dialog opened, is also the creation time, and the same value goes into
    // the TaskCreated cell below. Without a positive id nothing was added and no row may appear.
    const int id = AddTask(main_.dmMsc(), {v.readerId, v.descr, v.start, v.end, v.expire}, now);
    if (id <= 0)
        return;
    const QString indent = QLatin1String(kCellIndent);
    // The new row has no status or reader cells yet, so the selection signal is held back;
    // TaskSelected runs once they are filled.
    filling_ = true;
    QTreeWidgetItem *item = AppendRow(lvTask, TaskTimeText(v.start), id);
    filling_ = false;
    item->setText(col(TaskReaderName), indent + v.readerName);
    item->setText(col(TaskDescr), indent + v.descr);
    item->setText(col(TaskStatusName), indent + TaskStatusText(TaskOpen));
    item->setText(col(TaskStatusCode), QStringLiteral("0"));
    // These cells hold StampText rather than the display form, because shownStamp and stampOf
    // parse them back.
    item->setText(col(TaskCreated), StampText(now));
    item->setText(col(TaskEnd), StampText(v.end));
    item->setText(col(TaskExpire), StampText(v.expire));
    item->setText(col(TaskReaderId), QString::number(v.readerId));
    item->setText(col(TaskBegin), StampText(v.start));
    TaskSelected();
}

void TwndMscTask::btCreateTasksClick() {
    TwndMscScheduleTaskCreator creator(main_, *edReader, *edPerson, window());
    creator.exec();
    // Runs whatever exec() returned: the generator has its own create button, so tasks may exist
    // even when the dialog was simply closed.
    FillTasks();
}

// Opens the dialog on an open task with a positive id and ignores the double click on others. The
// values come from the row's cells, hidden ones included, not from a fresh read of the database.
void TwndMscTask::editTask(QTreeWidgetItem *item) {
    const int id = RowId(item);
    if (id <= 0 || CellOf(item, col(TaskStatusCode)).toInt() != TaskOpen)
        return;
    TwndMscTaskNewProp::Values v;
    v.readerId = CellOf(item, col(TaskReaderId)).toInt();
    v.readerName = CellOf(item, col(TaskReaderName));
    v.descr = CellOf(item, col(TaskDescr));
    v.start = stampOf(item, TaskBegin);
    v.end = stampOf(item, TaskEnd);
    v.expire = stampOf(item, TaskExpire);
    // Keeps the values as they were before editing. v is overwritten by the dialog's result
    // further on, and UpdateOpenTask needs both sets to tell whether the stored task is still the
    // one the user saw.
    const TaskValues read{v.readerId, v.descr, v.start, v.end, v.expire};
    TwndMscTaskNewProp dialog(main_.dmMsc(), limit(), v, window());
    if (dialog.exec() != QDialog::Accepted)
        return;
    v = dialog.values();
    if (!UpdateOpenTask(main_.dmMsc(), id, read, {v.readerId, v.descr, v.start, v.end, v.expire})) {
        FillTasks(); // changed or closed meanwhile: show what the database holds
        return;
    }
    const QString indent = QLatin1String(kCellIndent);
    item->setText(0, indent + TaskTimeText(v.start));
    item->setText(col(TaskReaderName), indent + v.readerName);
    item->setText(col(TaskReaderId), QString::number(v.readerId));
    item->setText(col(TaskDescr), indent + v.descr);
    item->setText(col(TaskBegin), StampText(v.start));
    item->setText(col(TaskEnd), StampText(v.end));
    item->setText(col(TaskExpire), StampText(v.expire));
    // The persons are not reloaded, since the dialog's values do not include them.
    showDetails(item);
}

void TwndMscTask::btCancelTaskClick() {
    QTreeWidgetItem *item = lvTask->currentItem();
    const int id = RowId(item);
    // The status is tested before the question, so a task that is no longer open never brings up
    // the prompt.
    if (id <= 0 || selectedStatus() != TaskOpen ||
        !AskOkCancel(QStringLiteral("Отменить задачу №%1?").arg(id)))
        return;
    // A refused cancellation means the row on view may be out of date, so the list is read again.
    if (!CancelOpenTask(main_.dmMsc(), id)) {
        FillTasks();
        return;
    }
    // The order matters: showDetails reads the status code from the cell, so that is set first,
    // and the panel must be repainted before its text is copied into the visible status column.
    item->setText(col(TaskStatusCode), QString::number(TaskCancelled));
    paintStatus(TaskCancelled);
    item->setText(col(TaskStatusName), pnlStatus->text());
    showDetails(item);
}

void TwndMscTask::btDeleteTaskClick() {
    const int id = SelectedId(lvTask);
    if (id <= 0 || !AskOkCancel(QStringLiteral("Удалить задачу №%1?").arg(id)))
        return;
    // The database row goes first; if that fails, the list keeps its row and still matches the
    // stored tasks.
    if (!main_.dmMsc().DeleteById(QStringLiteral("task"), id))
        return;
    // Removing the row moves the selection. With the signal held back, the details are refreshed
    // once, for the row that is current after the removal.
    filling_ = true;
    DeleteSelectedRow(lvTask);
    filling_ = false;
    TaskSelected();
}

void TwndMscTask::FindTask() {
    const auto typed = Dialogs::instance().input(QStringLiteral("Поиск задачи по номеру"),
                                                 QStringLiteral("Номер задачи:"), QString());
    // A cancelled prompt gives 0, which like other numbers below 1 leaves the selection alone.
    const int number = typed ? TaskNumber(*typed) : 0;
    if (number > 0)
        SelectRowById(lvTask, number); // the selection shows its details
}

// One set of filters feeds both the report's heading and its query, so the two describe the same
// tasks. The report runs its own query and does not take the list's record limit.
void TwndMscTask::Print() {
    const TaskFilters f = filters();
    main_.PrintMscReport(
        QStringLiteral("task"),
        TaskReportInfo(f, edReader->text(), edPerson->text(), cbStatus->currentText()),
        TaskReportQuery(main_.dmMsc(), f));
}
