/*
 * Tests the main maintenance window and what its pages share: the choice of the first page, list
 * filling, settings, schedules, the task generator and the filter fields. Each test changes the
 * session or the ini file where needed, logs in and then works with the widgets, checking the
 * result in the database. Answers to message boxes are queued in the order in which the boxes will
 * appear, and handlers for modal windows are set before the call that opens them. The generator
 * tests write their period to the ini file before the dialog is built, since it reads the period
 * from there.
 */
#include "tests/msc/ui/MscWindows.h"
#include "tests/support/WidgetTests.h"

#include "base/Contrast.h"
#include "base/IniFile.h"
#include "db/Fb.h"
#include "msc/ui/MscDurationFields.h"
#include "msc/ui/MscFilterField.h"
#include "msc/ui/MscListView.h"
#include "msc/ui/TwndMainMsc.h"
#include "msc/ui/TwndMscChooseGr.h"
#include "msc/ui/TwndMscSchedule.h"
#include "msc/ui/TwndMscScheduleProp.h"
#include "msc/ui/TwndMscScheduleTaskCreator.h"
#include "msc/ui/TwndMscSettings.h"
#include "msc/ui/TwndMscTask.h"
#include "msc/ui/TwndMscTimetblProp.h"
#include "session/Session.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>

namespace {

// The variable exists for the sake of its initializer, which registers the environment before main
// runs the tests. GoogleTest takes ownership of the object, so it is not deleted here.
[[maybe_unused]] testing::Environment *const environment =
    testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment("test_msc_ui"));

} // namespace

TEST_F(MscWindows, ButtonsAndTheFirstPageFollowRightsAndConnection) {
    session().UserRights = {};
    // Built by hand because login() expects success, and without rights the login must be refused
    // and leave no window.
    view = CreateMscModeView([this] { return ini; }, nullptr);
    EXPECT_FALSE(view->OnLogin());
    EXPECT_EQ(static_cast<MscModeView *>(view.get())->view(), nullptr);

    session().UserRights = {Right::Maintenance};
    TwndMainMsc &main = login();
    EXPECT_TRUE(main.Connected);
    EXPECT_EQ(main.CurrentPage, TwndMainMsc::Tasks);
    // isVisibleTo answers whether the button would be seen if the main window were shown, which it
    // is not in this test.
    EXPECT_TRUE(main.bt[TwndMainMsc::Schedules]->isVisibleTo(&main));
    EXPECT_FALSE(main.bt[TwndMainMsc::Settings]->isVisibleTo(&main));
    EXPECT_NE(dynamic_cast<TwndMscTask *>(main.pnlContainer->currentWidget()), nullptr);
    view->OnLogout();

    // The default alias "msc" names an extra database the plant does not have.
    IniFile(ini).writeString("msc.main", "alias", "msc");
    // The changed alias is read at the next login, which needs a new view.
    view.reset();
    TwndMainMsc &lost = login();
    EXPECT_FALSE(lost.Connected);
    // The current page and the widget on display are separate things: Tasks stays chosen while the
    // container shows the connection error in its place.
    EXPECT_EQ(lost.CurrentPage, TwndMainMsc::Tasks);
    EXPECT_EQ(lost.pnlContainer->currentWidget(), lost.pnlConnectionError);
    EXPECT_EQ(lost.lbConnectionError->text(), "Дополнительная база данных не найдена: msc");
    view->OnLogout();

    session().UserRights = {Right::Administration, Right::Maintenance};
    view.reset();
    TwndMainMsc &admin = login();
    // The Settings page opens for an administrator even without a database.
    EXPECT_EQ(admin.CurrentPage, TwndMainMsc::Settings);
    EXPECT_TRUE(admin.bt[TwndMainMsc::Settings]->isVisibleTo(&admin));
    admin.ShowPage(TwndMainMsc::Schedules);
    // Schedules needs the database, so choosing it brings the error panel back.
    EXPECT_EQ(admin.pnlContainer->currentWidget(), admin.pnlConnectionError);
}

TEST_F(MscWindows, FillListKeepsTheSelectionAndMarksTheLimit) {
    TwndMainMsc &main = login();
    QTreeWidget list;
    list.setColumnCount(3);
    const QString sql = "SELECT id, name, isgroup, deleted FROM msc_person ORDER BY id";
    // The id goes to the row and not to a column, so name becomes text 0 and isgroup text 1. The
    // query has six rows: with a limit of 3, three are shown and a fourth row tells that the list
    // was cut.
    FillList(&list, main.dmMsc(), 3, sql);
    EXPECT_EQ(captions(&list),
              (QStringList{"Слесари", "Электрики", "Иванов Иван Иванович", "ЛИМИТ-3"}));
    EXPECT_EQ(list.topLevelItem(3)->text(1), "");
    // The marker row has id 0, so it cannot be mistaken for a record.
    EXPECT_EQ(RowId(list.topLevelItem(3)), 0);
    // The three leading spaces are the list's own padding, not data; captions() trims them, this
    // direct read does not.
    EXPECT_EQ(list.topLevelItem(2)->text(1), "   0");

    QTreeWidget withAll;
    // "Все" counts towards the limit: it and two records make three, followed by the marker.
    FillList(&withAll, main.dmMsc(), 3, sql, {}, {}, true);
    EXPECT_EQ(captions(&withAll), (QStringList{"Все", "Слесари", "Электрики", "ЛИМИТ-3"}));

    FillList(&list, main.dmMsc(), 100, sql);
    ASSERT_TRUE(SelectRowById(&list, 4));
    // Filling again with the row still present keeps the selection by id.
    FillList(&list, main.dmMsc(), 100, sql);
    EXPECT_EQ(SelectedId(&list), 4);
    // Six records stay below the limit of 100, so no marker row is added.
    EXPECT_EQ(list.topLevelItemCount(), 6);
    exec("DELETE FROM msc_person WHERE id = 4");
    FillList(&list, main.dmMsc(), 100, sql);
    // The selected record is gone, and the selection falls back to the first row.
    EXPECT_EQ(SelectedId(&list), 1);
    EXPECT_EQ(list.topLevelItemCount(), 5);
}

TEST_F(MscWindows, SettingsPageSavesAndPurges) {
    session().UserRights = {Right::Administration, Right::Maintenance};
    TwndMainMsc &main = login();
    main.ShowPage(TwndMainMsc::Settings);
    auto *page = dynamic_cast<TwndMscSettings *>(main.page(TwndMainMsc::Settings));
    ASSERT_NE(page, nullptr);
    // The port is the 1 that SetUp wrote to the ini file.
    EXPECT_EQ(page->edDataServer->text(), "localhost:1/*");
    EXPECT_EQ(page->dtDel->dateTime(), QDateTime(QDate(2026, 2, 23), QTime(9, 0)));

    // Not a number, so saving must fall back to a valid limit instead of storing this text.
    page->edLimit->setText("12x");
    page->edSchema->setText("other");
    // setText does not emit textEdited, which Qt keeps for typing by the user, so the signal is
    // sent by hand to make the page notice the edit.
    emit page->edSchema->textEdited("other");
    page->btSave->click();
    EXPECT_EQ(IniFile(ini).readString("msc.main", "schema"), "other");
    // The default given here is 0, so 1000 really comes from the file.
    EXPECT_EQ(IniFile(ini).readInteger("msc.main", "limit_list_size", 0), 1000);
    EXPECT_FALSE(page->lbReconnect->isHidden());
    // Styling is applied when a widget is first shown. This one is not, so it is polished
    // explicitly before its colours are read.
    page->lbReconnect->ensurePolished();
    const QPalette warning = page->lbReconnect->palette();
    EXPECT_GE(ContrastRatio(warning.color(QPalette::WindowText).rgb(),
                            warning.color(QPalette::Window).rgb()),
              LegibleContrast);
    page->btResetClick();
    EXPECT_EQ(page->edAlias->text(), "msc");
    EXPECT_EQ(page->edDataServer->text(), "localhost:3040/*");

    // Earlier than any record, so the page reports this at once and asks no question.
    page->dtDel->setDate(QDate(2020, 1, 1));
    page->btDel->click();
    EXPECT_EQ(dialogs->messageTexts().last(), "Нет записей для удаления.");

    const int tasks = scalar("SELECT COUNT(*) FROM msc_task").toInt();
    // Midnight of 26 February as the bound: four tasks lie before it, and the journal entries are
    // counted below with the same date.
    page->dtDel->setDateTime(QDateTime(QDate(2026, 2, 26), QTime(0, 0)));
    dialogs->messageAnswers.enqueue(Dialogs::ResultCancel);
    page->btDel->click();
    EXPECT_EQ(dialogs->messageTexts().last(),
              "Будет удалено 4 задач и " +
                  scalar("SELECT COUNT(*) FROM msc_input WHERE dt < '2026-02-26'").toString() +
                  " записей журнала. Продолжить?");
    // The question was answered with Cancel, so the purge has removed nothing yet.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM msc_task").toInt(), tasks);
    dialogs->messageAnswers.enqueue(Dialogs::ResultOk);
    page->btDel->click();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM msc_task").toInt(), tasks - 4);
    // The button has its usual caption again and is ready for another purge.
    EXPECT_EQ(page->btDel->text(), "Удалить");
    EXPECT_TRUE(page->btDel->isEnabled());
}

TEST_F(MscWindows, SchedulesPageEditsSchedulesTimetablesAndLinks) {
    TwndMainMsc &main = login();
    main.ShowPage(TwndMainMsc::Schedules);
    auto *page = dynamic_cast<TwndMscSchedule *>(main.page(TwndMainMsc::Schedules));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(captions(page->lvSchedule).size(), 4);
    ASSERT_TRUE(SelectRowById(page->lvSchedule, 1));
    // The three lists beside the schedules show what belongs to the selected one, here schedule 1.
    EXPECT_EQ(captions(page->lvReaders), QStringList{"Дробилка №1"});
    EXPECT_EQ(captions(page->lvPersons), QStringList{"Слесари"});
    EXPECT_EQ(captions(page->lvTimetbl), QStringList{"Еженедельно"});

    // A new schedule: the dialog starts at 10 and 60 minutes and needs a description.
    OnNextModal([](QDialog *d) {
        auto *dialog = static_cast<TwndMscScheduleProp *>(d);
        EXPECT_FALSE(dialog->btOk->isEnabled());
        EXPECT_EQ(dialog->edDuration->mins->value(), 10);
        EXPECT_EQ(dialog->edExpire->hours->value(), 1);
        dialog->edDescr->setText("Чистка циклона");
        // Two hours and the initial 10 minutes make 130. The expiry stood at 60, less than the
        // duration, so it is raised to 130 as well.
        dialog->edDuration->hours->setValue(2); // expire follows up to the duration
        EXPECT_EQ(dialog->edExpire->hours->value(), 2);
        EXPECT_EQ(dialog->edExpire->mins->value(), 10);
        dialog->btOk->click();
    });
    page->btAddScheduleClick();
    const int id = SelectedId(page->lvSchedule);
    // The database stores both times in minutes, so 2 h 10 min comes back as 130.
    EXPECT_EQ(scalar("SELECT descr || '|' || duration || '|' || expire FROM msc_schedule WHERE "
                     "id = ?",
                     {id}),
              "Чистка циклона|130|130");

    // A timetable entry with a bad time stays in its dialog; a good one is stored.
    OnNextModal([this](QDialog *d) {
        auto *dialog = static_cast<TwndMscTimetblProp *>(d);
        // The second tab is the weekly plan; it gives the "w" at the start of the stored text and
        // the caption "Еженедельно" in the list.
        dialog->tabs->button(1)->click();
        dialog->edWeekDays->setText("1 7");
        // Hours end at 23, so 2400 is refused and OK must not close the dialog.
        dialog->mmTimes->setPlainText("2400");
        dialog->btOk->click();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialogs->messageTexts().last(), "Неправильный формат: \"2400\"");
        dialog->mmTimes->setPlainText("730");
        // Adds one more time after the last: 730 is followed by 0830. The typed 730 is stored as
        // it was written, without a leading zero.
        dialog->btNextClick();
        dialog->btOk->click();
    });
    page->btAddPlanClick();
    EXPECT_EQ(scalar("SELECT timetbl FROM msc_schedule WHERE id = ?", {id}).toString(),
              "w 1 7/730 0830;");
    EXPECT_EQ(captions(page->lvTimetbl), QStringList{"Еженедельно"});

    dialogs->messageAnswers.enqueue(Dialogs::ResultOk);
    page->btDelScheduleClick();
    EXPECT_EQ(dialogs->messageTexts().last(), "Удалить расписание \"Чистка циклона\"?");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM msc_schedule WHERE id = ?", {id}).toInt(), 0);
    EXPECT_EQ(captions(page->lvSchedule).size(), 4);

    // Filters reload the list.
    page->edReader->filter = {5, false};
    page->FillSchedules();
    EXPECT_EQ(captions(page->lvSchedule), QStringList{"Проверка электрооборудования"});
}

TEST_F(MscWindows, TaskGeneratorCreatesTheTickedCandidates) {
    TwndMainMsc &main = login();
    auto *tasks = dynamic_cast<TwndMscTask *>(main.page(TwndMainMsc::Tasks));
    ASSERT_NE(tasks, nullptr);
    // Counted from today, so the period lies in the future on whatever day the test runs.
    const QDateTime from(QDate::currentDate().addDays(10), QTime(0, 0));
    IniFile(ini).writeDateTime("msc.main", "taskcreator.dtbeg", from);
    IniFile(ini).writeDateTime("msc.main", "taskcreator.dtend", from.addDays(7));
    // Filter 1 is a group here, and it holds readers 3 and 4, which the candidates are checked
    // against.
    tasks->edReader->filter = {1, true};
    tasks->edReader->setText("Цех 1");

    TwndMscScheduleTaskCreator creator(main, *tasks->edReader, *tasks->edPerson, nullptr);
    EXPECT_EQ(creator.edReader->text(), "Цех 1");
    const int shown = creator.lvTasks->topLevelItemCount();
    ASSERT_GT(shown, 0);
    EXPECT_EQ(shown, creator.candidates().size());
    for (const TaskCandidate &c : creator.candidates())
        EXPECT_TRUE(c.readerId == 3 || c.readerId == 4);
    // The expanded schedules behind them: schedules 1 and 2 at their readers of "Цех 1".
    ASSERT_EQ(creator.lvSchedules->topLevelItemCount(), 2);
    // The persons of a schedule are given as id=name pairs separated by semicolons, with a group
    // already resolved into its members.
    EXPECT_EQ(creator.lvSchedules->topLevelItem(1)->text(7),
              "3=Иванов Иван Иванович;4=Петров Петр Петрович");
    // Unticking a row changes the candidate with the same index, so rows and candidates must stay
    // in the same order.
    creator.lvTasks->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(creator.candidates()[0].checked);

    dialogs->messageAnswers.enqueue(Dialogs::ResultOk);
    creator.btCreateClick();
    // One answer serves two messages: the first asks, the second just reports the number created.
    const QStringList texts = dialogs->messageTexts();
    EXPECT_EQ(texts[0], QString("Создать %1 задач?").arg(shown - 1));
    EXPECT_EQ(texts[1], QString("Создано задач: %1").arg(shown - 1));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM msc_task WHERE dt_begin >= ?", {from}).toInt(),
              shown - 1);
    // The created ones are tasks now; the unticked one is offered again.
    EXPECT_EQ(creator.lvTasks->topLevelItemCount(), 1);

    creator.Navigate(1);
    // One step moves the period by its own length, here 7 days.
    EXPECT_EQ(creator.dtBegDate->date(), from.date().addDays(7));
    // Closing stores the moved period, so the next generator starts from there.
    creator.reject();
    EXPECT_EQ(IniFile(ini).readDateTime("msc.main", "taskcreator.dtbeg", {}), from.addDays(7));
}

TEST_F(MscWindows, TaskGeneratorAsksLongerFromFiveHundredAndOneTasks) {
    TwndMainMsc &main = login();
    auto *tasks = dynamic_cast<TwndMscTask *>(main.page(TwndMainMsc::Tasks));
    ASSERT_NE(tasks, nullptr);
    const QDateTime from(QDate::currentDate().addDays(10), QTime(0, 0));
    IniFile(ini).writeDateTime("msc.main", "taskcreator.dtbeg", from);
    IniFile(ini).writeDateTime("msc.main", "taskcreator.dtend", from.addDays(300));
    TwndMscScheduleTaskCreator creator(main, *tasks->edReader, *tasks->edPerson, nullptr);
    // At least 502 rows are needed so that 501 can be ticked without ticking the whole list.
    ASSERT_GT(creator.lvTasks->topLevelItemCount(), 501);
    // Candidates start ticked; this click clears them so that the loop can tick exactly 500.
    creator.cbAll->click();
    for (int i = 0; i < 500; ++i)
        creator.lvTasks->topLevelItem(i)->setCheckState(0, Qt::Checked);
    dialogs->messageAnswers.enqueue(Dialogs::ResultCancel);
    creator.btCreateClick();
    ASSERT_EQ(dialogs->records.size(), 1);
    EXPECT_EQ(dialogs->records[0].text, "Создать 500 задач?");
    EXPECT_EQ(dialogs->records[0].kind, Dialogs::Kind::Confirmation);

    // Index 500 is the 501st row. One more task turns the plain confirmation into the warning
    // about the time it will take.
    creator.lvTasks->topLevelItem(500)->setCheckState(0, Qt::Checked);
    dialogs->messageAnswers.enqueue(Dialogs::ResultCancel);
    creator.btCreateClick();
    ASSERT_EQ(dialogs->records.size(), 2);
    EXPECT_EQ(dialogs->records[1].text,
              "Выбрано 501 задач! Создание займет продолжительное время. Продолжить?");
    EXPECT_EQ(dialogs->records[1].kind, Dialogs::Kind::Warning);
    // Both questions were answered with Cancel, so no task was created.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM msc_task WHERE dt_begin >= ?", {from}).toInt(), 0);
}

TEST_F(MscWindows, TaskGeneratorStopsAfterTheNextInsertion) {
    TwndMainMsc &main = login();
    auto *tasks = dynamic_cast<TwndMscTask *>(main.page(TwndMainMsc::Tasks));
    ASSERT_NE(tasks, nullptr);
    const QDateTime from(QDate::currentDate().addDays(10), QTime(0, 0));
    IniFile(ini).writeDateTime("msc.main", "taskcreator.dtbeg", from);
    IniFile(ini).writeDateTime("msc.main", "taskcreator.dtend", from.addDays(3));
    TwndMscScheduleTaskCreator creator(main, *tasks->edReader, *tasks->edPerson, nullptr);
    // With more than two candidates, a result of one task shows that the run was really cut short.
    ASSERT_GT(creator.lvTasks->topLevelItemCount(), 2);
    dialogs->messageAnswers.enqueue(Dialogs::ResultOk); // create
    dialogs->messageAnswers.enqueue(Dialogs::ResultOk); // stop
    // btCreateClick returns when the run is over, so Stop has to be pressed from inside it. The
    // timer fires as soon as the run lets events through.
    QTimer::singleShot(0, &creator, [&creator] {
        EXPECT_FALSE(creator.btStop->isHidden());
        EXPECT_FALSE(creator.btClose->isEnabled());
        creator.btStop->click();
    });
    creator.btCreateClick();
    // The first message, the question whether to create, is skipped. One task was inserted before
    // the stop took effect, and it is kept and counted.
    EXPECT_EQ(dialogs->messageTexts().mid(1),
              (QStringList{"Остановить создание задач?", "Создано задач: 1"}));
    EXPECT_TRUE(creator.btStop->isHidden());
    EXPECT_TRUE(creator.btClose->isEnabled());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM msc_task WHERE dt_begin >= ?", {from}).toInt(), 1);
}

TEST_F(MscWindows, FilterFieldsToggleThroughTheChooser) {
    TwndMainMsc &main = login();
    auto *tasks = dynamic_cast<TwndMscTask *>(main.page(TwndMainMsc::Tasks));
    ASSERT_NE(tasks, nullptr);
    MscFilterField *field = tasks->edReader;
    int changes = 0;
    QObject::connect(field, &MscFilterField::changed, [&changes] { ++changes; });

    // A reader of the group "Цех 2".
    OnNextModal([](QDialog *d) {
        auto *chooser = static_cast<TwndMscChooseGr *>(d);
        EXPECT_EQ(d->windowTitle(), "Считыватели");
        EXPECT_EQ(captions(chooser->lvGroups), (QStringList{"Все", "Цех 1", "Цех 2"}));
        EXPECT_EQ(captions(chooser->lvItems).size(), 4); // the deleted reader is left out
        SelectRowById(chooser->lvGroups, 2);
        // Choosing a group narrows the items to its two readers, so row 1 below is the mixer, id
        // 5.
        EXPECT_EQ(captions(chooser->lvItems), (QStringList{"Котельная", "Смеситель"}));
        SelectRow(chooser->lvItems, chooser->lvItems->topLevelItem(1));
        emit chooser->lvItems->itemDoubleClicked(chooser->lvItems->topLevelItem(1), 0);
    });
    // Without a filter the call opens the chooser; with a reader set, the next call clears it and
    // asks nothing.
    field->ToggleFilter();
    EXPECT_EQ(field->filter.id, 5);
    EXPECT_FALSE(field->filter.isGroup);
    EXPECT_EQ(field->text(), "Смеситель");
    EXPECT_EQ(field->palette().color(QPalette::Base), QColor(Qt::yellow));

    field->ToggleFilter();
    EXPECT_EQ(field->filter.id, 0);
    EXPECT_EQ(field->text(), "Все");
    EXPECT_NE(field->palette().color(QPalette::Base), QColor(Qt::yellow));

    // The group list's "Все" chooses no filter, shown yellow; the next click asks again.
    OnNextModal([](QDialog *d) {
        auto *chooser = static_cast<TwndMscChooseGr *>(d);
        // Double-clicking in the group list picks the group itself. For "Все" this gives id 0 with
        // isGroup set, which differs from the cleared state, where the field is not yellow.
        emit chooser->lvGroups->itemDoubleClicked(chooser->lvGroups->topLevelItem(0), 0);
    });
    field->ToggleFilter();
    EXPECT_EQ(field->filter.id, 0);
    EXPECT_TRUE(field->filter.isGroup);
    EXPECT_EQ(field->text(), "Все");
    EXPECT_EQ(field->palette().color(QPalette::Base), QColor(Qt::yellow));
    // Cancelling the chooser leaves the field alone and sends no change.
    OnNextModal([](QDialog *d) { d->reject(); });
    field->ToggleFilter();
    // One change each for picking the reader, clearing it and picking "Все"; the cancelled chooser
    // adds none.
    EXPECT_EQ(changes, 3);
}

namespace {

// A 1024-pixel screen: the mode's pages fit the main window the user has, their filter rows
// wrapping, and the mode asks nothing wider of the window.
TEST_F(MscWindows, PagesFitANarrowWindow) {
    session().UserRights = {Right::Maintenance};
    TwndMainMsc &main = login();
    for (TwndMainMsc::Page page : {TwndMainMsc::Tasks, TwndMainMsc::Journal}) {
        main.ShowPage(page);
        // The limit of 1000 leaves 24 of the 1024 pixels for the window around the page. The page
        // number is printed on failure, as the loop checks two of them.
        EXPECT_LE(main.minimumSizeHint().width(), 1000) << page;
    }
    // The mode's panel sits inside the user's main window and would force that window wider if it
    // asked for more.
    EXPECT_LE(view->panel()->minimumSizeHint().width(), 1000);
    view->OnLogout();
}

} // namespace
