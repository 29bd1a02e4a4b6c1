/*
 * Drives the maintenance pages through their own widgets over a copy of the demo plant and checks
 * the widgets as well as the rows left in the database. A test logs in, takes a page from the main
 * window, acts on it and compares. Prompts and message boxes take their answers from the dialogs
 * queues, and modal windows are handled by OnNextModal; both must be prepared before the call that
 * opens the window, because that call does not return until the window is closed. The live-data
 * tests start a local HubServer and write its port to the ini file before login, so that the Hub
 * client finds it.
 */
#include "tests/msc/ui/MscWindows.h"
#include "tests/support/PlantStatements.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/WidgetTests.h"

#include "base/ProgramFolder.h"
#include "dataclient/hubTcpClient.h"
#include "msc/ui/MscFilterField.h"
#include "msc/ui/MscGroupList.h"
#include "msc/ui/MscListView.h"
#include "msc/ui/MscPeriodBar.h"
#include "msc/ui/MscReport.h"
#include "msc/ui/TwndMscBindCard.h"
#include "msc/ui/TwndMscChooseGr.h"
#include "msc/ui/TwndMscGroup.h"
#include "msc/ui/TwndMscInput.h"
#include "msc/ui/TwndMscPersonal.h"
#include "msc/ui/TwndMscReader.h"
#include "msc/ui/TwndMscReaderProp.h"
#include "msc/ui/TwndMscSchedule.h"
#include "msc/ui/TwndMscScheduleProp.h"
#include "msc/ui/TwndMscTask.h"
#include "msc/ui/TwndMscTaskNewProp.h"
#include "plantsim/HubServer.h"
#include "plantsim/TagStore.h"
#include "reports/engine/Report.h"
#include "reports/engine/ui/ReportPreview.h"

#include <QAction>
#include <QBrush>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

namespace {

// The demo records have fixed dates, so the tests name days of March 2026 and do not depend on the
// day they run.
QDate march(int day) { return QDate(2026, 3, day); }

// Waits by running the event loop, so timers, socket events and queued signals are handled in the
// meantime; a plain sleep would hold up the very change being awaited. The condition is called
// repeatedly and must bear that.
bool waitFor(const std::function<bool()> &done, int ms = 5000) {
    QElapsedTimer clock;
    clock.start();
    // processEvents returns as soon as nothing is pending, so 20 ms is the longest turn and not a
    // pause.
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked once more after the loop, so a condition met in the last turn before the deadline
    // still counts.
    return done();
}

// Reads neighbouring columns of one row: from 3 with count 4 gives columns 3, 4, 5 and 6. The text
// is trimmed because list cells can carry leading spaces as padding.
QStringList cells(const QTreeWidgetItem *item, int from, int count) {
    QStringList out;
    for (int c = from; c < from + count; ++c)
        out << item->text(c).trimmed();
    return out;
}

} // namespace

using MscPages = MscWindows;

TEST_F(MscPages, TasksPageDetailsStatusFilterAndFind) {
    TwndMainMsc &main = login();
    auto *page = dynamic_cast<TwndMscTask *>(main.page(TwndMainMsc::Tasks));
    ASSERT_NE(page, nullptr);
    // Setting the period reloads the list by itself; no separate fill call is needed before the
    // checks.
    page->period->setPeriod(march(2), march(2));
    EXPECT_EQ(captions(page->lvTask),
              (QStringList{"02.03.2026  09:00", "02.03.2026  11:30", "02.03.2026  21:00"}));
    // The test has chosen no row: after loading, the page selects one itself and fills the details
    // from it.
    EXPECT_EQ(SelectedId(page->lvTask), 13);
    EXPECT_EQ(page->pnlStatus->text(), "   Отменена");
    EXPECT_EQ(page->pnlStatus->palette().color(QPalette::Window), QColor(0x80, 0x80, 0x80));
    // isHidden reads the widget's own flag and so works in a window that is not on screen, where
    // isVisible would be false for its children too. The task is already cancelled, so there is
    // nothing left to cancel.
    EXPECT_TRUE(page->btCancelTask->isHidden());
    EXPECT_TRUE(page->btDeleteTask->isHidden()); // no administration right
    EXPECT_TRUE(page->lbPerformer->isHidden());
    EXPECT_EQ(captions(page->lvPersons),
              (QStringList{"Иванов Иван Иванович", "Петров Петр Петрович"}));

    // Task 3 was completed 20 minutes late by Иванов.
    page->period->setPeriod(QDate(2026, 2, 25), QDate(2026, 2, 25));
    ASSERT_EQ(SelectedId(page->lvTask), 3);
    EXPECT_EQ(page->pnlStatus->palette().color(QPalette::Window), QColor(0xFF, 0xC8, 0x51));
    EXPECT_FALSE(page->lbDelay->isHidden());
    // The delay runs from the task's end to its registration: 09:35 less 09:15 is 20 minutes.
    // Counted from the beginning at 09:00 it would be 35.
    EXPECT_EQ(page->edDelay->text(), "20");
    EXPECT_EQ(page->edPerformer->text(), "Иванов Иван Иванович");
    EXPECT_EQ(page->edRegistered->text(), "25.02.2026  09:35");
    EXPECT_EQ(page->edEnd->text(), "25.02.2026  09:15");
    EXPECT_EQ(page->edBegin->text(), "25.02.2026  09:00");

    // ">>>" moves a one-day period by a day; the status filter keeps the open ones.
    page->period->btForward->click();
    EXPECT_EQ(page->period->from(), QDate(2026, 2, 26));
    page->period->setPeriod(march(2), march(3));
    page->cbStatus->setCurrentIndex(1);
    // 2 March has tasks 13, 14 and 17. Task 13 is cancelled and drops out, and 3 March adds 15 and
    // 16.
    EXPECT_EQ(page->lvTask->topLevelItemCount(), 4); // 14, 17, 15, 16
    // Yellow marks a filter that is in force, as it does on the reader and person fields.
    EXPECT_EQ(page->cbStatus->palette().color(QPalette::Button), QColor(Qt::yellow));

    // The list's pop-up menu item, also on Ctrl+F.
    ASSERT_EQ(page->lvTask->actions().size(), 1);
    QAction *find = page->lvTask->actions().first();
    EXPECT_EQ(find->text(), "Найти задачу по номеру");
    EXPECT_EQ(find->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    // Task 16 is among the four rows shown, so the search can select it and the details follow.
    dialogs->inputAnswers.enqueue(QString("16"));
    find->trigger();
    EXPECT_EQ(SelectedId(page->lvTask), 16);
    EXPECT_EQ(page->edId->text(), "16");
    // Task 13 exists in the database, but the status filter keeps it out of the list. The search
    // covers the rows shown, so the selection stays where it was.
    dialogs->inputAnswers.enqueue(QString("13")); // cancelled: not in the list
    page->FindTask();
    EXPECT_EQ(SelectedId(page->lvTask), 16);
    // Input that is not a number leaves the selection alone as well.
    dialogs->inputAnswers.enqueue(QString("x"));
    page->FindTask();
    EXPECT_EQ(SelectedId(page->lvTask), 16);
    EXPECT_EQ(dialogs->records.last().caption, "Поиск задачи по номеру");
    EXPECT_EQ(dialogs->records.last().text, "Номер задачи:");
}

TEST_F(MscPages, TasksPageCancelsOpenTasksAndDeletesAsAdministrator) {
    // Rights are set before login because the view is built from them; this replaces the single
    // right given by SetUp.
    session().UserRights = {Right::Administration, Right::Maintenance};
    TwndMainMsc &main = login();
    // An administrator may be started on the Settings page, so the test brings up Tasks itself.
    main.ShowPage(TwndMainMsc::Tasks);
    auto *page = dynamic_cast<TwndMscTask *>(main.page(TwndMainMsc::Tasks));
    page->period->setPeriod(march(2), march(2));
    ASSERT_TRUE(SelectRowById(page->lvTask, 14));
    EXPECT_FALSE(page->btCancelTask->isHidden());
    EXPECT_FALSE(page->btDeleteTask->isHidden());

    // The first click is answered with Cancel and must leave the row untouched; the same click is
    // then repeated with OK.
    dialogs->messageAnswers.enqueue(Dialogs::ResultCancel);
    page->btCancelTask->click();
    EXPECT_EQ(dialogs->messageTexts().last(), "Отменить задачу №14?");
    EXPECT_EQ(scalar("SELECT status FROM msc_task WHERE id = 14").toInt(), 0);
    dialogs->messageAnswers.enqueue(Dialogs::ResultOk);
    page->btCancelTask->click();
    // In the status column 0 is an open task, 4 a cancelled one and 1 a completed one, as the
    // panel texts in this test show.
    EXPECT_EQ(scalar("SELECT status FROM msc_task WHERE id = 14").toInt(), 4);
    EXPECT_EQ(page->lvTask->currentItem()->text(3), "   Отменена");
    EXPECT_EQ(page->pnlStatus->palette().color(QPalette::WindowText), QColor(Qt::white));
    // The button goes away once the task is cancelled, although the user's rights have not
    // changed.
    EXPECT_TRUE(page->btCancelTask->isHidden());

    // The archiving side closed task 17 meanwhile: the list still says open, the cancel is
    // refused by the database and the list shows what it holds.
    exec(
        "UPDATE msc_task SET status = 1, person_id = 5, dt_reg = '2026-03-02 11:40' WHERE id = 17");
    ASSERT_TRUE(SelectRowById(page->lvTask, 17));
    dialogs->messageAnswers.enqueue(Dialogs::ResultOk);
    page->btCancelTask->click();
    // Still 1 and not 4: the page works from the open state it loaded earlier, but the update must
    // not overwrite a completion.
    EXPECT_EQ(scalar("SELECT status FROM msc_task WHERE id = 17").toInt(), 1);
    // The panel changes without any reload by the test, so the page reads the task again after a
    // refused cancel.
    EXPECT_EQ(page->pnlStatus->text(), "   Выполнена");

    dialogs->messageAnswers.enqueue(Dialogs::ResultOk);
    // Deletion, unlike cancelling, is offered for a completed task too.
    page->btDeleteTaskClick();
    EXPECT_EQ(dialogs->messageTexts().last(), "Удалить задачу №17?");
    EXPECT_TRUE(scalar("SELECT id FROM msc_task WHERE id = 17").isNull());
    // Of the three tasks of 2 March, 13 and 14 are left.
    EXPECT_EQ(page->lvTask->topLevelItemCount(), 2);
    EXPECT_EQ(SelectedId(page->lvTask), 14);
}

TEST_F(MscPages, NewTaskByHandAtAChosenReader) {
    TwndMainMsc &main = login();
    auto *page = dynamic_cast<TwndMscTask *>(main.page(TwndMainMsc::Tasks));
    // Runs while btNewTask->click() is still inside the dialog's own event loop; the checks after
    // that click see the finished task.
    OnNextModal([](QDialog *d) {
        auto *dialog = static_cast<TwndMscTaskNewProp *>(d);
        EXPECT_EQ(d->windowTitle(), "Добавление новой задачи");
        EXPECT_FALSE(dialog->btOk->isEnabled());
        dialog->edDescr->setText("Проверить натяжение цепи");
        EXPECT_FALSE(dialog->btOk->isEnabled()); // no reader yet
        // The chooser opens from within this dialog, so its handler has to be set here, before the
        // mouse event below opens it.
        OnNextModal([](QDialog *c) {
            auto *chooser = static_cast<TwndMscChooseGr *>(c);
            SelectRowById(chooser->lvItems, 5);
            // Double-clicking an item is how the chooser accepts it, so the signal both picks the
            // reader and closes the window.
            emit chooser->lvItems->itemDoubleClicked(chooser->lvItems->currentItem(), 0);
        });
        // The reader field reacts to the release of the mouse button. The held buttons are
        // NoButton because Qt no longer counts the released one among them.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        // sendEvent delivers directly and returns after the chooser has closed, so the field's
        // text can be read on the next line.
        QCoreApplication::sendEvent(dialog->edReader, &release);
        EXPECT_EQ(dialog->edReader->text(), "Смеситель");
        // The description and the reader are both given now; with the description alone the button
        // stayed disabled.
        ASSERT_TRUE(dialog->btOk->isEnabled());
        dialog->btOk->click();
    });
    page->btNewTask->click();
    // After saving, the page selects the task it has just added, which is how the test learns its
    // id.
    const int id = SelectedId(page->lvTask);
    // The demo tasks named in these tests go up to 17, so a greater id means a new row and not the
    // former selection.
    ASSERT_GT(id, 17);
    EXPECT_EQ(page->pnlStatus->text(), "   Открыта");
    EXPECT_EQ(page->edReaderName->text(), "Смеситель");
    EXPECT_EQ(scalar("SELECT reader_id FROM msc_task WHERE id = ?", {id}).toInt(), 5);
    // A task made by hand belongs to no schedule, and the column stays null instead of holding 0.
    EXPECT_TRUE(scalar("SELECT schedule_id FROM msc_task WHERE id = ?", {id}).isNull());
    EXPECT_EQ(scalar("SELECT descr FROM msc_task WHERE id = ?", {id}).toString(),
              "Проверить натяжение цепи");
}

TEST_F(MscPages, JournalPageFilters) {
    TwndMainMsc &main = login();
    main.ShowPage(TwndMainMsc::Journal);
    auto *page = dynamic_cast<TwndMscInput *>(main.page(TwndMainMsc::Journal));
    ASSERT_NE(page, nullptr);
    // Both ends are included: five days from 24 to 28 February and two of March.
    page->period->setPeriod(QDate(2026, 2, 24), march(2));
    ASSERT_EQ(page->lvInput->topLevelItemCount(), 11);
    EXPECT_EQ(cells(page->lvInput->topLevelItem(0), 0, 6),
              (QStringList{"10", "2026.03.01 10:00:00", "12,34569", "Котельная",
                           "Сидоров Сергей Николаевич", "-"}));
    // Keeps the entries whose card has no owner; the person column, filled with a name in the row
    // above, holds a dash for them.
    page->cbUnbound->setChecked(true);
    ASSERT_EQ(page->lvInput->topLevelItemCount(), 1);
    EXPECT_EQ(page->lvInput->topLevelItem(0)->text(4).trimmed(), "-");
}

TEST_F(MscPages, ReadersPageGroupsReadersAndMembership) {
    QDir(ProgramPath("TempFiles/msc")).removeRecursively(); // no tag list from an earlier server
    TwndMainMsc &main = login();
    main.ShowPage(TwndMainMsc::Readers);
    auto *page = dynamic_cast<TwndMscReader *>(main.page(TwndMainMsc::Readers));
    ASSERT_NE(page, nullptr);
    // "Все" is not a group but the entry that lifts the group filter, so it stands before the real
    // ones.
    EXPECT_EQ(captions(page->groups->lvGroups), (QStringList{"Все", "Цех 1", "Цех 2"}));
    EXPECT_EQ(captions(page->lvReaders),
              (QStringList{"Дробилка №1", "Котельная", "Пресс-гранулятор", "Смеситель"}));
    // The Hub client runs, but its server is not there: no tag, so "-", and no link.
    EXPECT_EQ(cells(page->lvReaders->topLevelItem(0), 3, 4), (QStringList{"-", "-", "-", "нет"}));
    // The client is running but has received no tags, so the search takes place and finds nothing.
    page->btFindReadersClick();
    EXPECT_EQ(dialogs->messageTexts().last(), "Новые считыватели не найдены");
    // A stopped client is a different case from one that cannot reach its server: the cells become
    // empty instead of showing dashes, and the search is refused with a message.
    main.HubClient().Stop();
    // Called directly, so the test need not wait for the page's timer.
    page->RefreshLive();
    EXPECT_EQ(cells(page->lvReaders->topLevelItem(0), 3, 4), (QStringList{"", "", "", ""}));
    page->btFindReadersClick();
    EXPECT_EQ(dialogs->messageTexts().last(), "Нет подключения к серверу данных!");

    // A clashing name is refused and asked again with the typed value.
    dialogs->inputAnswers.enqueue(QString("Цех 1"));
    dialogs->inputAnswers.enqueue(QString("Цех 3"));
    page->groups->btAddGroup->click();
    EXPECT_EQ(dialogs->messageTexts().last(), "Группа с таким именем уже существует");
    // The repeated prompt starts with the refused text, so the user can correct it instead of
    // typing it again.
    EXPECT_EQ(dialogs->records.last().value, "Цех 1");
    EXPECT_EQ(page->groups->lvGroups->currentItem()->text(0).trimmed(), "Цех 3");
    // The new group is selected at once and has no readers yet, so the list beside it is empty.
    EXPECT_EQ(page->lvReaders->topLevelItemCount(), 0);

    OnNextModal([](QDialog *d) {
        auto *dialog = static_cast<TwndMscReaderProp *>(d);
        EXPECT_EQ(dialog->edName->text(), "Новый считыватель");
        EXPECT_FALSE(dialog->btOk->isEnabled());
        dialog->edName->setText("Гранулятор №2");
        dialog->edIdname->setText("KST01"); // the crusher's reader name
        // A refused save opens the dialog a second time with the typed values, so the handler for
        // that second window is set before OK is pressed in the first.
        OnNextModal([](QDialog *again) {
            auto *second = static_cast<TwndMscReaderProp *>(again);
            EXPECT_EQ(second->edIdname->text(), "KST01");
            second->edIdname->setText("KST09");
            second->btOk->click();
        });
        dialog->btOk->click();
    });
    page->btAddReader->click();
    EXPECT_EQ(dialogs->messageTexts().last(),
              "Считыватель с таким названием / именем уже существует");
    // The reader appears under "Цех 3" because that group was selected when it was added; the link
    // row is checked below.
    EXPECT_EQ(captions(page->lvReaders), (QStringList{"Гранулятор №2"}));
    const int reader = SelectedId(page->lvReaders);
    const int group = page->groups->selectedGroup();
    EXPECT_EQ(
        scalar("SELECT reader_group_id FROM msc_readergroup WHERE reader_id = ?", {reader}).toInt(),
        group);

    // Its groups: "Цех 3" ticked; tick "Цех 1" as well.
    OnNextModal([](QDialog *d) {
        auto *dialog = static_cast<TwndMscGroup *>(d);
        EXPECT_EQ(d->windowTitle(), "Группы считывателей Гранулятор №2");
        // The three real groups are listed here, without the "Все" entry of the page, so "Цех 1"
        // is item 0 and "Цех 3" item 2.
        ASSERT_EQ(dialog->lvGroups->count(), 3);
        EXPECT_EQ(dialog->lvGroups->item(2)->checkState(), Qt::Checked);
        EXPECT_EQ(dialog->lvGroups->item(0)->checkState(), Qt::Unchecked);
        dialog->lvGroups->item(0)->setCheckState(Qt::Checked);
        dialog->btSet->click();
    });
    page->btReaderGroupsClick();
    // The new tick adds a membership and the old one stays: one row for "Цех 1" and one for "Цех
    // 3".
    EXPECT_EQ(scalar("SELECT count(*) FROM msc_readergroup WHERE reader_id = ?", {reader}).toInt(),
              2);
}

TEST_F(MscPages, ReadersPageLiveCellsAndDiscoveryFromTheHubServer) {
    // Declared before the server, which works on this store: locals are destroyed in reverse
    // order, so the store outlives it.
    TagStore store;
    ServerFaults faults;
    store.Put("KST01.SYSTEM.NetAddr", 2, 7);
    store.Put("KST01.SYSTEM.ErrorFlag", 2, 0);
    store.Put("KST01.State", 2, 1);
    store.Put("KST01.SvrLive", 2, 1);
    store.Put("KST02.State", 2, 0);
    // KST08 has tags but no reader in the database yet, which is what the search at the end of the
    // test must discover.
    store.Put("KST08.version", 2, 0x101);
    for (const char *tag : {"cnt.read", "cnt.shift", "led0", "led1", "led2", "rec0.code0",
                            "rec0.code1", "rec0.code2"})
        store.Put(QString("KST08.") + tag, 2, 0);
    // Port 0 lets the system pick a free port. The real number is read back after Start and must
    // reach the ini file before login starts the client.
    HubServer server(store, faults, "127.0.0.1", 0);
    server.Start();
    IniFile(ini).writeString("msc.hubclient", "Port", QString::number(server.Port()));
    IniFile(ini).writeString("msc.hubclient", "Host", "127.0.0.1");

    TwndMainMsc &main = login();
    ASSERT_TRUE(main.HubClient().Active());
    // Four tags of KST01, one of KST02 and nine of KST08 make 14. Waiting for the full list keeps
    // the later search from running on a part of it.
    ASSERT_TRUE(waitFor([&] { return main.HubClient().Module().TagCount() == 14; }));
    main.ShowPage(TwndMainMsc::Readers);
    auto *page = dynamic_cast<TwndMscReader *>(main.page(TwndMainMsc::Readers));
    // Looks the row up by id on each use, because reloading the page can replace its items and
    // would leave a kept pointer dangling.
    const auto row = [&](int id) {
        for (int i = 0; i < page->lvReaders->topLevelItemCount(); ++i)
            if (RowId(page->lvReaders->topLevelItem(i)) == id)
                return page->lvReaders->topLevelItem(i);
        // The cast gives this return the same type as the one in the loop; a bare nullptr would
        // make the lambda's return type ambiguous.
        return static_cast<QTreeWidgetItem *>(nullptr);
    };
    // The window is not on screen yet, so the page's timer does not do the refreshing and the
    // condition calls it.
    ASSERT_TRUE(waitFor([&] {
        page->RefreshLive();
        return row(3)->text(3).trimmed() == "7";
    }));
    // Column 4 follows the State tag: 1 gives "ошибка" here, while the 0 of KST02 gives "ок" in
    // the next row.
    EXPECT_EQ(cells(row(3), 3, 4), (QStringList{"7", "ошибка", "ок", "ок"}));
    // KST02 has the State tag alone, so the cells fed by other tags show a dash.
    EXPECT_EQ(cells(row(4), 3, 4), (QStringList{"-", "ок", "-", "-"}));
    // No tag matches this reader. With the server connected even the last column is a dash, where
    // a lost server would give "нет".
    EXPECT_EQ(cells(row(6), 3, 4), (QStringList{"-", "-", "-", "-"}));

    // The page's timer refreshes the cells only while the page is the one shown.
    static_cast<MscModeView *>(view.get())->panel()->show();
    store.SetValue("KST01.SYSTEM.NetAddr", 8);
    // RefreshLive is not called here, so the 8 can come from the timer alone.
    EXPECT_TRUE(waitFor([&] { return row(3)->text(3).trimmed() == "8"; }));
    main.ShowPage(TwndMainMsc::Tasks);
    store.SetValue("KST01.SYSTEM.NetAddr", 9);
    const TBaseModule &hub = main.HubClient().Module();
    // Waits until the client itself holds 9. Without this the old 8 in the cell could just mean
    // that the value had not arrived yet.
    ASSERT_TRUE(waitFor([&] {
        for (int i = 0; i < hub.TagCount(); ++i)
            if (hub.TagFullName(i) == "KST01.SYSTEM.NetAddr")
                return hub.Record(i).Value == 9;
        return false;
    }));
    // timeout is a private signal of QTimer and cannot be emitted from outside, so it is raised by
    // name. This also saves waiting for a real tick.
    QMetaObject::invokeMethod(page->tmRefresh, "timeout"); // a tick while the page is hidden
    EXPECT_EQ(row(3)->text(3).trimmed(), "8");
    main.ShowPage(TwndMainMsc::Readers);
    EXPECT_EQ(row(3)->text(3).trimmed(), "9"); // a show reloads the page and its cells

    OnNextModal([](QDialog *d) {
        auto *dialog = static_cast<TwndMscReaderProp *>(d);
        // The search opens the dialog for a new reader with the discovered name in both fields;
        // here the visible name is changed and the tag name kept.
        EXPECT_EQ(dialog->edName->text(), "KST08");
        EXPECT_EQ(dialog->edIdname->text(), "KST08");
        dialog->edName->setText("Фасовка");
        dialog->btOk->click();
    });
    page->btFindReadersClick();
    EXPECT_EQ(scalar("SELECT idname FROM msc_reader WHERE name = 'Фасовка'").toString(), "KST08");
    // KST08 has its reader now, so the same tags no longer yield anything new.
    page->btFindReadersClick();
    EXPECT_EQ(dialogs->messageTexts().last(), "Новые считыватели не найдены");
    // The server and the store are locals that end before TearDown drops the view, so the client
    // is logged out while they still exist.
    view->OnLogout();
    QDir(ProgramPath("TempFiles/msc")).removeRecursively(); // the server's tag list
}

TEST_F(MscPages, ReadersPageShowsTheLostDataServerAndItsReturn) {
    TagStore store;
    ServerFaults faults;
    store.Put("KST01.SYSTEM.NetAddr", 2, 7);
    store.Put("KST01.SYSTEM.ErrorFlag", 2, 0);
    store.Put("KST01.State", 2, 0);
    store.Put("KST01.SvrLive", 2, 1);
    // Held by pointer so that it can be destroyed and built again in the middle of the test.
    auto server = std::make_unique<HubServer>(store, faults, "127.0.0.1", 0);
    server->Start();
    // Kept because the second server must listen on the port the client already knows from the ini
    // file.
    const int port = server->Port();
    IniFile(ini).writeString("msc.hubclient", "Port", QString::number(port));
    IniFile(ini).writeString("msc.hubclient", "Host", "127.0.0.1");
    // The loss and the return must each show within the 5000 ms that waitFor allows, so the
    // client's timing is set here, before login.
    IniFile(ini).writeInteger("msc.hubclient", "Period", 100);
    IniFile(ini).writeInteger("msc.hubclient", "TimeReconnect", 1);

    TwndMainMsc &main = login();
    main.ShowPage(TwndMainMsc::Readers);
    static_cast<MscModeView *>(view.get())->panel()->show();
    auto *page = dynamic_cast<TwndMscReader *>(main.page(TwndMainMsc::Readers));
    // One item is kept for the whole test. That works as long as the live refresh changes cells in
    // place and the page is not shown anew, which would reload the list.
    QTreeWidgetItem *kst01 = nullptr;
    for (int i = 0; i < page->lvReaders->topLevelItemCount(); ++i)
        if (RowId(page->lvReaders->topLevelItem(i)) == 3)
            kst01 = page->lvReaders->topLevelItem(i);
    ASSERT_TRUE(kst01);
    // A cell without a brush of its own yields a default one, which is black, so an ordinary cell
    // does not pass for grey.
    const auto grey = [&](int column) {
        return kst01->data(column, Qt::ForegroundRole).value<QBrush>().color() == Qt::gray;
    };
    // The tag list comes after the page was filled: the page's timer finds the tags then.
    ASSERT_TRUE(waitFor([&] { return cells(kst01, 3, 4) == QStringList{"7", "ок", "ок", "ок"}; }));

    server.reset(); // the data server killed
    ASSERT_TRUE(waitFor([&] { return kst01->text(6).trimmed() == "нет"; }));
    EXPECT_EQ(cells(kst01, 3, 3), (QStringList{"7", "ок", "ок"})); // its last values, greyed
    EXPECT_TRUE(grey(3) && grey(4) && grey(5));

    // Changed while no server runs: a later 8 proves that the value came over the new connection,
    // since the client still remembers 7.
    store.SetValue("KST01.SYSTEM.NetAddr", 8);
    server = std::make_unique<HubServer>(store, faults, "127.0.0.1", port);
    server->Start();
    ASSERT_TRUE(waitFor([&] { return cells(kst01, 3, 4) == QStringList{"8", "ок", "ок", "ок"}; }));
    // Fresh data takes the grey away from the values and the link column alike.
    EXPECT_FALSE(grey(3) || grey(6));
    view->OnLogout();
    QDir(ProgramPath("TempFiles/msc")).removeRecursively();
}

TEST_F(MscPages, PersonsPageCardsAndTheBindDialog) {
    TwndMainMsc &main = login();
    main.ShowPage(TwndMainMsc::Persons);
    auto *page = dynamic_cast<TwndMscPersonal *>(main.page(TwndMainMsc::Persons));
    ASSERT_NE(page, nullptr);
    SelectRowById(page->groups->lvGroups, 2);
    EXPECT_EQ(captions(page->lvPersons),
              (QStringList{"Кузнецова Анна Викторовна", "Сидоров Сергей Николаевич"}));
    // The card list belongs to the selected person, whom the page has picked itself after the
    // group changed.
    EXPECT_EQ(captions(page->lvCards), (QStringList{"12,34570"}));

    // The first name is already taken and refused; the second goes to the repeated prompt.
    dialogs->inputAnswers.enqueue(QString("Иванов Иван Иванович"));
    dialogs->inputAnswers.enqueue(QString("Орлова Мария Петровна"));
    page->btAddPersonClick();
    EXPECT_EQ(dialogs->messageTexts().last(), "Сотрудник с таким ФИО уже существует");
    const int person = SelectedId(page->lvPersons);
    // The new person joins group 2 because it is the one selected on the page.
    EXPECT_EQ(
        scalar("SELECT person_group_id FROM msc_persongroup WHERE person_id = ?", {person}).toInt(),
        2);
    EXPECT_EQ(page->lvCards->topLevelItemCount(), 0);

    // Cards follow the same pattern: a code in use is refused, whoever holds it, and the prompt
    // comes again.
    dialogs->inputAnswers.enqueue(QString("12,34567"));
    dialogs->inputAnswers.enqueue(QString("21,500,7"));
    page->btNewCardClick();
    EXPECT_EQ(dialogs->messageTexts().last(),
              "Карта с таким идентификационным номером уже существует");
    EXPECT_EQ(captions(page->lvCards), (QStringList{"21,500,7"}));

    dialogs->messageAnswers.enqueue(Dialogs::ResultOk);
    page->btUnbindCardClick();
    EXPECT_EQ(dialogs->messageTexts().last(), "Отвязать карту \"21,500,7\"?");
    EXPECT_EQ(page->lvCards->topLevelItemCount(), 0);

    // The unbound card heads the bind dialog; sorting by number shows all three parts, then
    // the last two.
    OnNextModal([](QDialog *d) {
        auto *dialog = static_cast<TwndMscBindCard *>(d);
        // The card just unbound and two that had no owner from the start.
        ASSERT_EQ(dialog->lvCards->topLevelItemCount(), 3);
        EXPECT_EQ(dialog->lvCards->topLevelItem(0)->text(1).trimmed(), "21,500,7");
        // Sorted by the whole number, 15 comes before 21, so 21,500,7 is last.
        dialog->sortBy(1);
        EXPECT_EQ(captions(dialog->lvCards).size(), 3);
        EXPECT_EQ(dialog->lvCards->topLevelItem(0)->text(1).trimmed(), "15,10001,0");
        EXPECT_EQ(dialog->lvCards->topLevelItem(2)->text(1).trimmed(), "21,500,7");
        // The second call on the same column changes the number shown as well as the order:
        // 21,500,7 is cut to 500,7 and moves from last to first.
        dialog->sortBy(1);
        EXPECT_EQ(dialog->lvCards->topLevelItem(0)->text(1).trimmed(), "500,7");
        SelectRow(dialog->lvCards, dialog->lvCards->topLevelItem(1)); // 15,10001
        dialog->btBind->click();
    });
    page->btBindCardClick();
    EXPECT_EQ(captions(page->lvCards), (QStringList{"15,10001"}));

    OnNextModal([this](QDialog *d) {
        auto *dialog = static_cast<TwndMscBindCard *>(d);
        // One of the three was bound above, so two are left to delete.
        ASSERT_EQ(dialog->lvCards->topLevelItemCount(), 2);
        dialogs->messageAnswers.enqueue(Dialogs::ResultOk);
        dialog->btDeleteAll->click();
        EXPECT_EQ(dialogs->messageTexts().last(), "Удалить все непривязанные карты?");
        EXPECT_EQ(dialog->lvCards->topLevelItemCount(), 0);
        // Deleting empties the list but leaves the dialog open, so it has to be closed here for
        // btBindCardClick to return.
        dialog->reject();
    });
    page->btBindCardClick();
    // Deleted cards keep their rows and are marked with deleted = 1.
    EXPECT_EQ(scalar("SELECT count(*) FROM msc_card WHERE deleted = 1").toInt(), 2);
}

TEST_F(MscPages, ReportsPreviewTheTemplateWithQuotedInfo) {
    // The company name holds both kinds of quotation mark, and the reader below an apostrophe, so
    // either would break a value pasted unescaped into an expression or a query.
    IniFile(ini).writeString("msc.main", "company", "ООО \"Корм'Плюс\"");
    TwndMainMsc &main = login();
    const QString reports = ProgramFolder() + "Reports/msc";
    // Templates left by an earlier run would open the preview instead of the designer.
    QDir(reports).removeRecursively();

    // No template, not even among the shipped ones: the designer opens on an empty report and
    // the folder is made.
    const ScopedEnv noShipped("GRAVOLT_DATA_DIRS", "");
    OnNextModal([](QDialog *d) {
        EXPECT_TRUE(d->windowTitle().contains("reader"));
        d->reject();
    });
    main.ShowPage(TwndMainMsc::Readers);
    main.PrintCurrent();
    EXPECT_TRUE(QDir(reports).exists());
    EXPECT_TRUE(dialogs->messageTexts().isEmpty());

    // QFile::copy does not overwrite, so this relies on the folder having been emptied above.
    for (const QString &name : QDir(MSC_REPORTS_DIR).entryList({"*.frf"}))
        ASSERT_TRUE(QFile::copy(QString(MSC_REPORTS_DIR) + "/" + name, reports + "/" + name));
    auto *tasks = dynamic_cast<TwndMscTask *>(main.page(TwndMainMsc::Tasks));
    main.ShowPage(TwndMainMsc::Tasks);
    tasks->period->setPeriod(march(2), march(2));
    // The filter is reader 6 itself, not a group. Its text is set separately because assigning the
    // filter does not change what the field displays.
    tasks->edReader->filter = {6, false};
    tasks->edReader->setText("Котельная O'Neil");
    // Built without a window first, so that the two values can be compared exactly before looking
    // for them on the printed page.
    report::Report r =
        MscReport({main.dmMsc(), main.settings.Company}, "task", "Считыватель O'Neil",
                  TaskReportQuery(main.dmMsc(), tasks->filters()));
    EXPECT_EQ(r.evaluate("info").toText(), "Считыватель O'Neil");
    EXPECT_EQ(r.evaluate("company").toText(), "ООО \"Корм'Плюс\"");

    // The checks inside the handler do not run if no window opens, so the flag proves that one
    // did.
    bool shown = false;
    OnNextModal([&shown](QDialog *d) {
        auto *preview = d->findChild<report::ReportPreview *>();
        // An ASSERT in a lambda leaves the lambda alone and not the test; shown then stays false
        // and the check after printing fails too.
        ASSERT_NE(preview, nullptr);
        EXPECT_GT(preview->pageCount(), 0);
        EXPECT_TRUE(preview->find("Котельная O'Neil"));
        EXPECT_TRUE(preview->find("Корм'Плюс"));
        EXPECT_TRUE(preview->find("Проверка давления в котле"));
        EXPECT_TRUE(preview->find("02.03.2026 11:30"));
        EXPECT_FALSE(preview->find("1899")); // no completion date
        shown = true;
        d->reject();
    });
    main.PrintCurrent();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(dialogs->messageTexts().isEmpty())
        << dialogs->messageTexts().join("|").toStdString();

    // With ReportDesign on, the designer opens although the template exists.
    main.settings.ReportDesign = true;
    bool designed = false;
    OnNextModal([&designed](QDialog *d) {
        // The designer is recognised by the absence of a preview among the dialog's children.
        designed = d->findChild<report::ReportPreview *>() == nullptr;
        d->reject();
    });
    main.ShowPage(TwndMainMsc::Persons);
    main.PrintCurrent();
    EXPECT_TRUE(designed);
}

// Names, codes and descriptions take no more than their maintenance columns hold, as the
// maintenance database declares them: what is typed beyond is cut while it is typed instead of
// refused by the database on saving.
TEST_F(MscPages, TextFieldsTakeNoMoreThanTheirColumns) {
    // Reads the limit from the database, so the test follows a change of the column. EXPECT is
    // used because ASSERT cannot stand in a function that returns a value.
    auto declared = [this](const char *table, const char *column) {
        const int length = DeclaredLength(dm->pFIBDb, table, column);
        EXPECT_GT(length, 0) << table << '.' << column;
        return length;
    };
    TwndMainMsc &main = login();
    main.ShowPage(TwndMainMsc::Persons);
    auto *persons = dynamic_cast<TwndMscPersonal *>(main.page(TwndMainMsc::Persons));
    ASSERT_NE(persons, nullptr);
    // A Cyrillic letter takes two bytes in UTF-8, so a limit counted in bytes would cut the name
    // at a different place from one counted in characters.
    dialogs->inputAnswers.enqueue(QString(300, u'я'));
    persons->btAddPerson->click();
    ASSERT_FALSE(dialogs->records.isEmpty());
    EXPECT_EQ(dialogs->records.last().maxLength, declared("msc_person", "name"));
    // The longest stored name fills the column exactly: the 300 letters were cut to the limit and
    // not refused.
    EXPECT_EQ(scalar("SELECT MAX(CHAR_LENGTH(name)) FROM msc_person").toInt(),
              declared("msc_person", "name"));
    // No answer is queued for this prompt; the limit it was opened with is what matters.
    persons->btNewCardClick();
    EXPECT_EQ(dialogs->records.last().maxLength, declared("msc_card", "code"));
    EXPECT_TRUE(dialogs->messageTexts().isEmpty());

    main.ShowPage(TwndMainMsc::Readers);
    auto *readers = dynamic_cast<TwndMscReader *>(main.page(TwndMainMsc::Readers));
    ASSERT_NE(readers, nullptr);
    OnNextModal([&](QDialog *d) {
        auto *dialog = static_cast<TwndMscReaderProp *>(d);
        EXPECT_EQ(dialog->edName->maxLength(), declared("msc_reader", "name"));
        EXPECT_EQ(dialog->edIdname->maxLength(), declared("msc_reader", "idname"));
        // A combo box has no text limit of its own; it belongs to the line edit inside, which
        // exists when the box is editable.
        EXPECT_EQ(dialog->cbType->lineEdit()->maxLength(), declared("msc_reader", "readertype"));
        // Rejected, so nothing is saved and the next page starts from unchanged data.
        dialog->reject();
    });
    readers->btAddReader->click();

    main.ShowPage(TwndMainMsc::Schedules);
    auto *schedules = dynamic_cast<TwndMscSchedule *>(main.page(TwndMainMsc::Schedules));
    ASSERT_NE(schedules, nullptr);
    OnNextModal([&](QDialog *d) {
        EXPECT_EQ(static_cast<TwndMscScheduleProp *>(d)->edDescr->maxLength(),
                  declared("msc_schedule", "descr"));
        d->reject();
    });
    schedules->btAddScheduleClick();

    main.ShowPage(TwndMainMsc::Tasks);
    auto *tasks = dynamic_cast<TwndMscTask *>(main.page(TwndMainMsc::Tasks));
    ASSERT_NE(tasks, nullptr);
    // The same kind of field as in the schedule dialog, but it is checked against the column of
    // msc_task, where a task made by hand is stored.
    OnNextModal([&](QDialog *d) {
        EXPECT_EQ(static_cast<TwndMscTaskNewProp *>(d)->edDescr->maxLength(),
                  declared("msc_task", "descr"));
        d->reject();
    });
    tasks->btNewTaskClick();
}

// A new user's program folder holds no template: printing previews the one shipped beside the
// executable, the designer stays closed.
TEST_F(MscPages, PrintFindsTheShippedTemplateFromAnEmptyProgramFolder) {
    TwndMainMsc &main = login();
    QTemporaryDir empty;
    // Switched after login, so the session is already up when printing meets the empty folder.
    const ScopedEnv home("GRAVOLT_HOME", empty.path());
    // Guards the premise: if the template were looked for in the program folder, the preview below
    // would not show that the shipped one is used.
    ASSERT_NE(MscReportFile("reader"), ProgramFolder() + "Reports/msc/reader.frf");

    bool previewed = false;
    OnNextModal([&previewed](QDialog *d) {
        auto *preview = d->findChild<report::ReportPreview *>();
        // A preview window alone is not enough; the template must also have produced pages.
        previewed = preview && preview->pageCount() > 0;
        d->reject();
    });
    main.ShowPage(TwndMainMsc::Readers);
    main.PrintCurrent();
    EXPECT_TRUE(previewed);
    EXPECT_TRUE(dialogs->messageTexts().isEmpty())
        << dialogs->messageTexts().join("|").toStdString();
    // Printing from the shipped template leaves the user's folder alone, unlike the case with no
    // template at all, where the folder is made for the designer.
    EXPECT_FALSE(QDir(empty.filePath("Reports")).exists());
}
