/*
 * Generates candidate tasks for a period from the schedules, lets the user adjust them and creates
 * the tasks. Expand reads the schedules that match the filters into rows_, Generate turns rows_
 * and the period into candidates_, and render copies candidates_ into lvTasks. Row i of lvTasks
 * stands for candidates_[i], and the handlers depend on that match. Two flags guard the flow:
 * filling_ mutes the handlers while code changes the widgets, and creating_ freezes the candidates
 * while btCreateClick walks through them.
 */
#include "msc/ui/TwndMscScheduleTaskCreator.h"

#include "base/Dialogs.h"
#include "base/Errors.h"
#include "base/OkCancelQuestion.h"
#include "msc/MscSettings.h"
#include "msc/MscTexts.h"
#include "msc/ui/MscFilterField.h"
#include "msc/ui/MscListView.h"
#include "msc/ui/TwndMainMsc.h"
#include "msc/ui/TwndMscChooseGr.h"
#include "msc/ui/TwndMscTaskNewProp.h"
#include "uikit/ListColumns.h"
#include "uikit/MainWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The captions are UTF-8 literals, so they are converted explicitly; the parent owns the new
// button.
QPushButton *button(const char *caption, QWidget *parent) {
    return new QPushButton(QString::fromUtf8(caption), parent);
}

} // namespace

// The order of the steps matters: the create methods make the widgets that periodBar, taskSplitter
// and createBottomPanel then place. The saved period is set before connectControls, and the
// closing Expand does the first fill once everything exists.
TwndMscScheduleTaskCreator::TwndMscScheduleTaskCreator(TwndMainMsc &main,
                                                       const MscFilterField &reader,
                                                       const MscFilterField &person,
                                                       QWidget *parent)
    : QDialog(parent), main_(main) {
    setWindowTitle(QStringLiteral("Создание задач на период времени "));
    resize(1200, 600);
    createPeriodControls(reader, person);
    createLists();
    QHBoxLayout *toolbar = periodBar();
    QSplitter *split = taskSplitter();
    createBottomPanel();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(toolbar);
    layout->addWidget(split, 1);
    layout->addWidget(lvSchedules, 1);
    layout->addWidget(pnlBottom);

    const GeneratorPeriod period =
        ReadGeneratorPeriod(main_.iniPath(), QDateTime::currentDateTime());
    setPeriod(period.begin, period.end);
    connectControls();
    CentreOnMainWindow(this);
    Expand();
}

void TwndMscScheduleTaskCreator::createPeriodControls(const MscFilterField &reader,
                                                      const MscFilterField &person) {
    btBack = button("<<<", this);
    btForward = button(">>>", this);
    btToday = button("сегодня", this);
    dtBegDate = new QDateEdit(this);
    dtEndDate = new QDateEdit(this);
    for (QDateEdit *d : {dtBegDate, dtEndDate}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }
    dtBegTime = new QTimeEdit(this);
    dtEndTime = new QTimeEdit(this);
    edReader = new MscFilterField(QStringLiteral("Считыватели"), QStringLiteral("reader"), this);
    edPerson = new MscFilterField(QStringLiteral("Сотрудники"), QStringLiteral("person"), this);
    for (MscFilterField *field : {edReader, edPerson}) {
        field->msc = &main_.dmMsc();
        field->limit = main_.settings.LimitListSize;
    }
    // The dialog starts from the filters passed in by the caller. They are copied before the
    // changed signals are connected, so the copying does not start an Expand.
    edReader->copyFrom(reader);
    edPerson->copyFrom(person);
}

void TwndMscScheduleTaskCreator::createLists() {
    lvTasks = new QTreeWidget(this);
    lvTasks->setHeaderLabels({QStringLiteral("Дата"), QStringLiteral("Время"),
                              QStringLiteral("Считыватель"), QStringLiteral("Описание"),
                              QStringLiteral("Длительность"), QStringLiteral("Просрочка")});
    lvTasks->setRootIsDecorated(false);
    ListColumns::attach(lvTasks, QStringLiteral("Генератор задач"));
    lvPersons = new QTreeWidget(this);
    lvPersons->setHeaderLabels({QStringLiteral("Сотрудники")});
    lvPersons->setRootIsDecorated(false);
    ListColumns::attach(lvPersons);
    btAddPerson = button("+ Сотр", this);
    btDelPerson = button("- Сотр", this);
    btCreate = button("Создать задачи", this);
    btClose = button("Закрыть", this);
    btStop = button("Стоп!", this);
    // Shown only while btCreateClick is running.
    btStop->hide();
    cbAll = new QCheckBox(QStringLiteral("Отметить все"), this);
    // This box only pushes its state to the rows when clicked; ticking a single row does not
    // change it.
    cbAll->setChecked(true);
}

QHBoxLayout *TwndMscScheduleTaskCreator::periodBar() {
    auto *toolbar = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{btBack, btForward, btToday})
        toolbar->addWidget(w);
    toolbar->addSpacing(12);
    toolbar->addWidget(new QLabel(QStringLiteral("Период создания"), this));
    toolbar->addWidget(new QLabel(QStringLiteral("с"), this));
    toolbar->addWidget(dtBegDate);
    toolbar->addWidget(dtBegTime);
    toolbar->addWidget(new QLabel(QStringLiteral("по"), this));
    toolbar->addWidget(dtEndDate);
    toolbar->addWidget(dtEndTime);
    toolbar->addSpacing(12);
    toolbar->addWidget(new QLabel(QStringLiteral("Считыватель"), this));
    toolbar->addWidget(edReader);
    toolbar->addWidget(new QLabel(QStringLiteral("Сотрудник"), this));
    toolbar->addWidget(edPerson);
    toolbar->addStretch();
    // The layout has no parent yet; the constructor's addLayout takes ownership of it.
    return toolbar;
}

// The candidate tasks, and beside them the persons of the current one.
QSplitter *TwndMscScheduleTaskCreator::taskSplitter() {
    auto *side = new QWidget(this);
    auto *sideButtons = new QHBoxLayout;
    sideButtons->addWidget(btAddPerson);
    sideButtons->addWidget(btDelPerson);
    sideButtons->addStretch();
    auto *sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->addLayout(sideButtons);
    sideLayout->addWidget(lvPersons);
    auto *split = new QSplitter(this);
    split->addWidget(lvTasks);
    split->addWidget(side);
    // Extra width is shared 4 to 1 in favour of the task list.
    split->setStretchFactor(0, 4);
    split->setStretchFactor(1, 1);
    return split;
}

void TwndMscScheduleTaskCreator::createBottomPanel() {
    // The expanded schedules, for a look behind the candidates: a double-click on the bottom
    // panel shows or hides them.
    lvSchedules = new QTreeWidget(this);
    lvSchedules->setHeaderLabels({QStringLiteral("id"), QStringLiteral("descr"),
                                  QStringLiteral("reader_id"), QStringLiteral("rname"),
                                  QStringLiteral("timetbl"), QStringLiteral("duration"),
                                  QStringLiteral("expire"), QStringLiteral("persons")});
    lvSchedules->setRootIsDecorated(false);
    lvSchedules->hide();
    pnlBottom = new QWidget(this);
    // The dialog watches the panel through eventFilter, which spares a separate widget class for
    // one double-click.
    pnlBottom->installEventFilter(this);
    auto *bottom = new QHBoxLayout(pnlBottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addWidget(cbAll);
    bottom->addWidget(btStop);
    bottom->addStretch();
    bottom->addWidget(btCreate);
    bottom->addWidget(btClose);
}

void TwndMscScheduleTaskCreator::connectControls() {
    // The period does not affect rows_, so a new date or time needs only Generate. A filter change
    // alters which schedules are read and has to go through Expand.
    for (QDateEdit *d : {dtBegDate, dtEndDate})
        connect(d, &QDateEdit::dateChanged, this, [this] { Generate(); });
    for (QTimeEdit *t : {dtBegTime, dtEndTime})
        connect(t, &QTimeEdit::timeChanged, this, [this] { Generate(); });
    for (MscFilterField *field : {edReader, edPerson})
        connect(field, &MscFilterField::changed, this, &TwndMscScheduleTaskCreator::Expand);
    connect(btBack, &QPushButton::clicked, this, [this] { Navigate(-1); });
    connect(btForward, &QPushButton::clicked, this, [this] { Navigate(1); });
    connect(btToday, &QPushButton::clicked, this, [this] { Navigate(0); });
    connect(lvTasks, &QTreeWidget::currentItemChanged, this, [this] { showPersons(); });
    // Filling a row also raises itemChanged, partly before its check state is set. Without the
    // filling_ test, render would write Unchecked back into candidates_ and lose the ticks.
    connect(lvTasks, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item) {
        const int row = lvTasks->indexOfTopLevelItem(item);
        if (!filling_ && row >= 0 && row < candidates_.size())
            candidates_[row].checked = item->checkState(0) == Qt::Checked;
    });
    connect(lvTasks, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { editCandidate(lvTasks->indexOfTopLevelItem(item)); });
    // The ticks are changed in candidates_ and then drawn again, so the list and the data cannot
    // drift apart.
    connect(cbAll, &QCheckBox::clicked, this, [this](bool on) {
        for (TaskCandidate &c : candidates_)
            c.checked = on;
        render();
    });
    connect(btAddPerson, &QPushButton::clicked, this,
            &TwndMscScheduleTaskCreator::btAddPersonClick);
    connect(btDelPerson, &QPushButton::clicked, this,
            &TwndMscScheduleTaskCreator::btDelPersonClick);
    connect(btCreate, &QPushButton::clicked, this, &TwndMscScheduleTaskCreator::btCreateClick);
    connect(btStop, &QPushButton::clicked, this, &TwndMscScheduleTaskCreator::btStopClick);
    // QDialog::reject ends in done(), so this button saves the period just as Escape or closing
    // the window does.
    connect(btClose, &QPushButton::clicked, this, &QDialog::reject);
}

TwndMscScheduleTaskCreator::~TwndMscScheduleTaskCreator() = default;

// The editors are the only store of the period; begin() and end() are built from them on each
// call.
QDateTime TwndMscScheduleTaskCreator::begin() const {
    return QDateTime(dtBegDate->date(), dtBegTime->time());
}

QDateTime TwndMscScheduleTaskCreator::end() const {
    return QDateTime(dtEndDate->date(), dtEndTime->time());
}

// Each of the four setters can emit a change signal, and Generate would then run on a half-set
// period. The filling_ flag holds that back, so a caller that wants new candidates has to call
// Generate afterwards. The earlier flag value is restored rather than cleared, which keeps the
// method usable inside another fill.
void TwndMscScheduleTaskCreator::setPeriod(const QDateTime &begin, const QDateTime &end) {
    const bool wasFilling = filling_;
    filling_ = true;
    dtBegDate->setDate(begin.date());
    dtBegTime->setTime(begin.time());
    dtEndDate->setDate(end.date());
    dtEndTime->setTime(end.time());
    filling_ = wasFilling;
}

// Reads the schedules anew with the current filters, mirrors them in lvSchedules and rebuilds the
// candidates. During creation rows_ is still replaced, but Generate returns at once, so the
// candidates being created stay as they are; the Generate at the end of btCreateClick then picks
// up the new rows.
void TwndMscScheduleTaskCreator::Expand() {
    ExpansionOptions options;
    options.reader = edReader->filter;
    options.person = edPerson->filter;
    options.limit = main_.settings.LimitListSize;
    rows_ = ExpandSchedules(main_.dmMsc(), options);
    lvSchedules->clear();
    for (const ScheduleReaderRow &r : rows_)
        new QTreeWidgetItem(lvSchedules,
                            {QString::number(r.scheduleId), r.descr, QString::number(r.readerId),
                             r.readerName, r.timetable, QString::number(r.duration),
                             QString::number(r.expire), PersonsText(r.persons)});
    Generate();
}

void TwndMscScheduleTaskCreator::Generate() {
    // During creation the candidates must not be replaced, because the loop in btCreateClick
    // addresses them by index.
    if (creating_ || filling_)
        return;
    // The start used here comes from GenerationBegin, which also takes the current time into
    // account, so it may differ from the editors. The existing keys and the candidates use the
    // same start and end, so that they cover the same span.
    const QDateTime from = GenerationBegin(begin(), QDateTime::currentDateTime());
    GenerateCandidates(candidates_, rows_, ReadExistingKeys(main_.dmMsc(), from, end()), from,
                       end(), edReader->filter);
    render();
}

// Moves the period by its own length and keeps that length. From 08:00 to 20:00 is 43200 seconds,
// so a step forward gives 20:00 to 08:00 of the next day. Direction 0 sets the start date to today
// but keeps its time of day: a two-day period starting at 08:00 becomes today 08:00 to 08:00 two
// days later.
void TwndMscScheduleTaskCreator::Navigate(int direction) {
    const qint64 d = begin().secsTo(end());
    QDateTime b = begin();
    if (direction == 0)
        b = QDateTime(QDate::currentDate(), b.time());
    else
        b = b.addSecs(direction * d);
    setPeriod(b, b.addSecs(d));
    Generate();
}

void TwndMscScheduleTaskCreator::render() {
    filling_ = true;
    // The position is taken before clear() drops the current item. It is clamped below: with row 7
    // current and only 5 rows left, row 4 gets selected. With no current row the first one is
    // used.
    const int selected = qMax(0, currentRow());
    lvTasks->clear();
    const QString indent = QLatin1String(kCellIndent);
    for (const TaskCandidate &c : candidates_) {
        auto *item = new QTreeWidgetItem(lvTasks);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, c.checked ? Qt::Checked : Qt::Unchecked);
        item->setText(0, c.start.toString(QStringLiteral("dd-MM-yyyy")));
        item->setText(1, indent + c.start.toString(QStringLiteral("hh:mm")));
        item->setText(2, indent + c.readerName.trimmed());
        item->setText(3, indent + c.descr.trimmed());
        item->setText(4, indent + FormatMinutes(c.duration));
        item->setText(5, indent + FormatMinutes(c.expire));
    }
    if (lvTasks->topLevelItemCount() > 0)
        SelectRow(lvTasks, lvTasks->topLevelItem(qMin(selected, lvTasks->topLevelItemCount() - 1)));
    filling_ = false;
    // Called explicitly so that the persons are also refreshed when the list is empty and no row
    // gets selected.
    showPersons();
}

// Returns -1 when no task is current; callers test for that before indexing candidates_.
int TwndMscScheduleTaskCreator::currentRow() const {
    return lvTasks->currentItem() ? lvTasks->indexOfTopLevelItem(lvTasks->currentItem()) : -1;
}

void TwndMscScheduleTaskCreator::showPersons() {
    lvPersons->clear();
    const int row = currentRow();
    // The upper bound keeps a row of an older, longer list from indexing past the end of
    // candidates_.
    if (row < 0 || row >= candidates_.size())
        return;
    for (const MscPerson &p : candidates_[row].persons) {
        auto *item = new QTreeWidgetItem(lvPersons, {QLatin1String(kCellIndent) + p.name});
        item->setData(0, Qt::UserRole, p.id);
    }
}

// Adds a person to the current candidate in memory only; the change takes effect when
// btCreateClick passes the candidate to CreateTask. A cancelled choice or one without a positive
// id is ignored.
void TwndMscScheduleTaskCreator::btAddPersonClick() {
    const int row = currentRow();
    if (creating_ || row < 0)
        return;
    MscFilter chosen;
    QString name;
    if (!ChooseMscEntity(main_.dmMsc(), main_.settings.LimitListSize, QStringLiteral("Сотрудники"),
                         QStringLiteral("person"), false, chosen, name, this) ||
        chosen.id <= 0)
        return;
    QList<MscPerson> &persons = candidates_[row].persons;
    // The same person is not added twice; the comparison is by id, as names may coincide.
    if (std::none_of(persons.begin(), persons.end(),
                     [&chosen](const MscPerson &p) { return p.id == chosen.id; }))
        persons << MscPerson{chosen.id, name.trimmed()};
    showPersons();
}

void TwndMscScheduleTaskCreator::btDelPersonClick() {
    const int row = currentRow();
    QTreeWidgetItem *item = lvPersons->currentItem();
    if (creating_ || row < 0 || !item)
        return;
    if (!AskOkCancel(QStringLiteral("Удалить сотрудника \"") + CellOf(item, 0) +
                         QStringLiteral("\"?"),
                     Dialogs::Kind::Confirmation))
        return;
    // Removal goes by position, which relies on lvPersons showing the persons in the order in
    // which showPersons adds them.
    candidates_[row].persons.removeAt(lvPersons->indexOfTopLevelItem(item));
    showPersons();
}

// Candidates hold duration and expire as minutes from the start, while the dialog works with
// points in time, so the values are converted both ways. A start of 09:00 with duration 90 and
// expire 120 opens as 10:30 and 11:00; moving the end to 10:00 stores a duration of 60. The
// persons and the tick are left alone.
void TwndMscScheduleTaskCreator::editCandidate(int row) {
    if (creating_ || row < 0 || row >= candidates_.size())
        return;
    // This reference is used again after the dialog closes, so candidates_ must not be rebuilt
    // while the dialog is open.
    TaskCandidate &c = candidates_[row];
    TwndMscTaskNewProp dialog(main_.dmMsc(), main_.settings.LimitListSize,
                              {c.readerId, c.readerName.trimmed(), c.descr.trimmed(), c.start,
                               c.start.addSecs(60LL * c.duration),
                               c.start.addSecs(60LL * c.expire)},
                              this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const TwndMscTaskNewProp::Values &v = dialog.values();
    c.start = v.start;
    c.readerId = v.readerId;
    c.readerName = v.readerName;
    c.descr = v.descr.trimmed();
    // Seconds are rounded to the nearest minute: a span of 90 seconds is 1.5 minutes and is stored
    // as 2.
    c.duration = int(qRound(v.start.secsTo(v.end) / 60.0));
    c.expire = int(qRound(v.start.secsTo(v.expire) / 60.0));
    render();
}

// Creates the ticked tasks one by one while the window stays responsive. The flag creating_ serves
// both as a lock against changes to the candidates and as the stop signal that btStopClick clears.
void TwndMscScheduleTaskCreator::btCreateClick() {
    if (creating_)
        return;
    const auto n = std::count_if(candidates_.begin(), candidates_.end(),
                                 [](const TaskCandidate &c) { return c.checked; });
    // Up to 500 tasks get a plain confirmation; from 501 on the question warns about the time it
    // will take.
    const bool asked =
        n <= 500
            ? AskOkCancel(QStringLiteral("Создать %1 задач?").arg(n), Dialogs::Kind::Confirmation)
            : AskOkCancel(QStringLiteral("Выбрано %1 задач! Создание займет продолжительное "
                                         "время. Продолжить?")
                              .arg(n),
                          Dialogs::Kind::Warning);
    if (!asked)
        return;
    int created = 0;
    const QDateTime now = QDateTime::currentDateTime();
    creating_ = true;
    btCreate->setEnabled(false);
    btClose->setEnabled(false);
    btStop->show();
    // The keys are read once, before the loop, so each CreateTask call is given the same list;
    // tasks created in this run do not appear in it.
    const std::vector<TaskKey> existing = ReadExistingKeys(main_.dmMsc(), begin(), end());
    for (int i = 0; i < candidates_.size(); ++i) {
        // Selecting the row shows the progress. The processEvents call repaints the window and
        // delivers a click on btStop, which otherwise would wait until the loop had ended.
        SelectRow(lvTasks, lvTasks->topLevelItem(i));
        QApplication::processEvents();
        const CreateOutcome outcome = CreateTask(main_.dmMsc(), candidates_[i], existing, now);
        created += outcome == CreateOutcome::Created;
        // A stop is honoured only after a row whose creation was tried. If it is confirmed while
        // row 3 is being shown, row 3 still goes to CreateTask: the loop ends there on Created or
        // Failed, and on another outcome it moves on to row 4. A failure alone does not end the
        // loop.
        const bool attempted =
            outcome == CreateOutcome::Created || outcome == CreateOutcome::Failed;
        if (attempted && !creating_)
            break;
    }
    // The flag has to be cleared before Generate, which does nothing while it is set. Generate
    // then reads the existing keys again, now with the new tasks among them.
    creating_ = false;
    btCreate->setEnabled(true);
    btClose->setEnabled(true);
    btStop->hide();
    Generate();
    Dialogs::info(QStringLiteral("Создано задач: %1").arg(created));
}

// The click arrives inside processEvents, so the creation loop waits while the question is open.
// Confirming only clears the flag; the loop ends itself later.
void TwndMscScheduleTaskCreator::btStopClick() {
    if (AskOkCancel(QStringLiteral("Остановить создание задач?"), Dialogs::Kind::Confirmation))
        creating_ = false;
}

bool TwndMscScheduleTaskCreator::eventFilter(QObject *watched, QEvent *event) {
    // The event is only observed here and still goes on to the base class.
    if (watched == pnlBottom && event->type() == QEvent::MouseButtonDblClick)
        lvSchedules->setVisible(lvSchedules->isHidden());
    return QDialog::eventFilter(watched, event);
}

// Closing in any way keeps the period for the next opening; not while creating.
void TwndMscScheduleTaskCreator::done(int result) {
    // The Close button is disabled during creation, but Escape and the window's close button still
    // lead here. Refusing them keeps the dialog open while the loop in btCreateClick is using it.
    if (creating_)
        return;
    // A failed write is reported but does not keep the dialog open. The period is saved as the
    // editors show it, without the adjustment that Generate makes to the start.
    try {
        WriteGeneratorPeriod(main_.iniPath(), {begin(), end()});
    } catch (const Error &e) {
        Dialogs::error(QStringLiteral("Ошибка записи файла настроек: ") + e.text());
    }
    QDialog::done(result);
}
