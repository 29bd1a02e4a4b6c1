/*
 * Runs the shift windows against a plant database and checks both what they show and what they
 * leave in the tables. The fixture connects a module of its own and makes it current with setDm
 * before a test builds a window, while the tests' own statements go through db, a separate
 * attachment. Answers to message and input boxes are queued in dialogs before the call that asks
 * for them, and messageTexts afterwards tells what was said.
 */
#include "shifts/ui/ShiftWindows.h"
#include "db/DataMod.h"
#include "db/DataSet.h"
#include "db/RowGuard.h"
#include "session/Session.h"
#include "shifts/ShiftSchedules.h"
#include "shifts/ui/BrigadeIdleForms.h"
#include "shifts/ui/ShiftsForm.h"
#include "tests/shifts/ShiftsPlant.h"
#include "tests/support/PlantStatements.h"
#include "tests/support/WidgetTests.h"
#include "uikit/DataGridDelegates.h"

#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>

namespace {

// The initializer does the work: it registers the environment during static initialization, so it
// is in place before the tests run. GoogleTest takes ownership of the object, and nothing reads
// the pointer.
[[maybe_unused]] testing::Environment *const environment =
    testing::AddGlobalTestEnvironment(new QApplicationEnvironment("test_shifts_ui"));

class ShiftWindowsTest : public ShiftsPlant {
  protected:
    void SetUp() override {
        ShiftsPlant::SetUp();
        module.connect(connectParams());
        setDm(&module);
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the current module is cleared before it disconnects, and the
        // base detaches db last.
        setDm(nullptr);
        module.disconnect();
        ShiftsPlant::TearDown();
    }

    // A schedule "Цех" with the given shifts (start, end).
    int schedule(const QList<std::pair<int, int>> &shifts) {
        const int idsl = AddSchedule(db, "Цех");
        for (int i = 0; i < shifts.size(); ++i)
            SaveShift(db, idsl, {{0, i + 1, shifts[i].first, shifts[i].second}, "смена"});
        return idsl;
    }

    // Reads the end times as the user sees them, from column 3 of each row, in row order.
    static QStringList endTexts(QTreeWidget *shifts) {
        QStringList ends;
        for (int i = 0; i < shifts->topLevelItemCount(); ++i)
            ends << shifts->topLevelItem(i)->text(3);
        return ends;
    }

    Tdm module;
};

TEST_F(ShiftWindowsTest, ClosingChecksAndCorrectsTheEnds) {
    // The first shift ends at 19:00 but the second begins at 20:00, so its end should be 19:59, a
    // minute before. The second ends at 07:59, a minute before the first begins at 08:00, and
    // needs no change.
    schedule({{800, 1900}, {2000, 759}});
    TShiftsForm form;
    form.show();
    ASSERT_EQ(form.schedules()->count(), 1);
    EXPECT_EQ(endTexts(form.shifts()), (QStringList{"19:00", "07:59"}));

    // Cancel: the window stays open and nothing changes.
    dialogs->messageAnswers.enqueue(Dialogs::ResultCancel);
    form.reject();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(endTexts(form.shifts()), (QStringList{"19:00", "07:59"}));

    // OK: the end is corrected, shown, and the window still stays open until closed again.
    dialogs->messageAnswers.enqueue(Dialogs::ResultOk);
    form.reject();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(endTexts(form.shifts()), (QStringList{"19:59", "07:59"}));
    form.reject();
    EXPECT_FALSE(form.isVisible());
    // Only the first two closings brought up a message; the third found the ends in order and
    // closed without asking.
    EXPECT_EQ(dialogs->messageTexts().size(), 2);
}

TEST_F(ShiftWindowsTest, ANamelessShiftGetsItsNameOnTheFirstOk) {
    const int idsl = schedule({});
    TShiftPropsForm editor(idsl, 0);
    editor.findChild<QSpinBox *>()->setValue(7);
    // The first accept only fills in the name made from the number 7; savedId stays 0, which shows
    // that nothing was stored. The second accept saves the shift.
    editor.accept();
    EXPECT_EQ(editor.findChild<QLineEdit *>()->text(), "7-ая смена");
    EXPECT_EQ(editor.savedId(), 0);
    editor.accept();
    ASSERT_NE(editor.savedId(), 0);
    EXPECT_EQ(ReadShift(db, editor.savedId())->name, "7-ая смена");
}

// Schedule and shift names take no more than their columns hold, as the database declares them.
TEST_F(ShiftWindowsTest, NamesTakeNoMoreThanTheirColumns) {
    const int schedules = DeclaredLength(db, "SMENALIST", "NAME");
    ASSERT_GT(schedules, 0);
    TShiftsForm form;
    // The 300 letters are meant to exceed the column, so the stored length shows the cut and not
    // just the length of the answer.
    dialogs->inputAnswers.enqueue(QString(300, u'ц'));
    form.addSchedule();
    ASSERT_FALSE(dialogs->records.isEmpty());
    EXPECT_EQ(dialogs->records.last().maxLength, schedules);
    // SetUp emptied SMENALIST, so the maximum is that of the one name added here. CHAR_LENGTH
    // counts characters, not bytes, which matters for Cyrillic text.
    EXPECT_EQ(rows("SELECT MAX(CHAR_LENGTH(NAME)) FROM SMENALIST"),
              QStringList{QString::number(schedules)});
    EXPECT_TRUE(dialogs->messageTexts().isEmpty());

    TShiftPropsForm editor(form.selectedSchedule(), 0);
    EXPECT_EQ(editor.findChild<QLineEdit *>()->maxLength(), DeclaredLength(db, "SMENAS", "NAME"));
}

TEST_F(ShiftWindowsTest, BrigadeAndIdleWindowsShowTheirRows) {
    exec("INSERT INTO STAT (IDM, PERTYPE, PERIOD, DTBEG, DTEND, WES, WNUM) VALUES "
         "(1, 12, 202401152, '2024-01-15 20:00', '2024-01-16 07:59', 0, 0)");
    {
        TBrigadeShiftsForm brigades;
        QAbstractItemModel *model = brigades.grid()->model();
        ASSERT_EQ(model->rowCount(), 1);
        EXPECT_EQ(model->index(0, 2).data().toInt(), 2);
        // The insert names no IDBRIG, and a period without a brigade reads "Нет".
        EXPECT_EQ(model->index(0, 3).data().toString(), "Нет");
        brigades.reject();
    }
    TIdleCommentsForm idle;
    EXPECT_EQ(idle.minimumWidth(), 450);
    EXPECT_EQ(idle.grid()->model()->rowCount(), 0);
}

// Another workstation gives a period a brigade while this window shows it without one: this
// window's choice is refused when it leaves the row, said, and the rows read again show the other.
TEST_F(ShiftWindowsTest, BrigadeGivenByAnotherUserStaysAndIsShown) {
    // SetUp does not empty BRIGADA, so rows left by an earlier run of this test in the same
    // program are removed first.
    exec("DELETE FROM BRIGADA WHERE IDBRIG IN (71, 72)");
    exec("INSERT INTO BRIGADA (IDBRIG, NAME, DESCR, CODE) VALUES (71, 'Бригада A', '', 71)");
    exec("INSERT INTO BRIGADA (IDBRIG, NAME, DESCR, CODE) VALUES (72, 'Бригада B', '', 72)");
    // Each text fills three columns at once through %1: PERIOD, DTBEG and DTEND.
    for (const char *period : {"202401152, '2024-01-15 20:00', '2024-01-16 07:59'",
                               "202401161, '2024-01-16 08:00', '2024-01-16 19:59'"})
        exec(QStringLiteral("INSERT INTO STAT (IDM, PERTYPE, PERIOD, DTBEG, DTEND, WES, WNUM) "
                            "VALUES (1, 12, %1, 0, 0)")
                 .arg(QLatin1String(period)));
    TBrigadeShiftsForm brigades;
    QAbstractItemModel *model = brigades.grid()->model();
    ASSERT_EQ(model->rowCount(), 2);
    // The window opens on the latest period; the user goes to the first to edit it.
    brigades.grid()->setCurrentIndex(model->index(0, 3));
    // The cell is set by brigade id but shows the brigade's name. The edit stays pending while row
    // 0 is current, which leaves room for the competing update below.
    ASSERT_TRUE(model->setData(model->index(0, 3), 71));
    exec("UPDATE STAT SET IDBRIG = 72 WHERE PERIOD = 202401152");

    // Leaving the row is what tries to write brigade 71, and so what meets the conflict.
    brigades.grid()->setCurrentIndex(model->index(1, 3));
    EXPECT_EQ(dialogs->messageTexts(), QStringList{RowConflictText(RowWrite::Changed)});
    EXPECT_EQ(model->index(0, 3).data().toString(), "Бригада B");
    EXPECT_EQ(rows("SELECT IDBRIG FROM STAT WHERE PERIOD = 202401152"), QStringList{"72"});
    brigades.reject();
}

TEST_F(ShiftWindowsTest, IdleWindowOpensOnlyWithTheIdleTable) {
    int shown = 0;
    const auto closeWhenShown = [&] {
        // A modal dialog holds its caller until it closes, so the closing has to be scheduled
        // beforehand; the timer then fires inside the dialog's own event loop.
        QTimer::singleShot(50, [&] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                ++shown;
                dialog->reject();
            }
        });
    };
    for (bool hasTable : {false, true}) {
        session().HasIdleTable = hasTable;
        closeWhenShown();
        ShowIdleCommentsWindow(nullptr);
        QApplication::processEvents();
        // The count runs on across both passes: 0 after the one without the table, 1 after the one
        // with it.
        EXPECT_EQ(shown, hasTable ? 1 : 0);
    }
    // The session is shared by the whole program, so the flag must not stay set for later tests.
    session().HasIdleTable = false;
}

TEST_F(ShiftWindowsTest, BrigadeTitleClicksSortTheShifts) {
    exec("INSERT INTO STAT (IDM, PERTYPE, PERIOD, DTBEG, DTEND, WES, WNUM) VALUES "
         "(1, 11, 202401151, '2024-01-15 08:00', '2024-01-15 19:59', 0, 0)");
    exec("INSERT INTO STAT (IDM, PERTYPE, PERIOD, DTBEG, DTEND, WES, WNUM) VALUES "
         "(1, 12, 202401152, '2024-01-15 20:00', '2024-01-16 07:59', 0, 0)");
    TBrigadeShiftsForm brigades;
    QAbstractItemModel *model = brigades.grid()->model();
    QHeaderView *header = brigades.grid()->horizontalHeader();
    ASSERT_EQ(model->rowCount(), 2);
    // Emitting the signal stands in for a mouse click on the title. The second click on the same
    // column turns the order to descending, so shift 2 comes before shift 1, the reverse of the
    // order they were inserted in.
    emit header->sectionClicked(2);
    emit header->sectionClicked(2);
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(header->sortIndicatorSection(), 2);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(model->index(0, 2).data().toInt(), 2);
    EXPECT_EQ(model->index(1, 2).data().toInt(), 1);
    brigades.reject();
}

TEST_F(ShiftWindowsTest, BrigadeWindowOpensAtTheCurrentShiftInDayTimes) {
    const QString insert = "INSERT INTO STAT (IDM, PERTYPE, PERIOD, DTBEG, DTEND, WES, WNUM) "
                           "VALUES (1, ?, ?, ?, ?, 0, 0)";
    // Shifts of 12 hours from 400 days back to the one in progress.
    const QDateTime now = QDateTime::currentDateTime();
    // Starting on the current hour makes the last shift contain the present moment. At 15:20 the
    // first begins at 15:00 400 days ago and, with no clock change between, the 801st begins at
    // 15:00 today.
    const QDateTime first(now.date().addDays(-400), QTime(now.time().hour(), 0));
    int period = 0;
    // Each shift ends 60 seconds before the next begins, as 15:00 to 02:59 and then 03:00.
    // Afterwards period equals the number of rows inserted.
    for (QDateTime beg = first; beg <= now; beg = beg.addSecs(12 * 3600))
        exec(insert, {11, ++period, beg, beg.addSecs(12 * 3600 - 60)});
    TBrigadeShiftsForm brigades;
    brigades.resize(620, 460);
    brigades.show();
    QTableView *grid = brigades.grid();
    ASSERT_EQ(grid->model()->rowCount(), period);
    EXPECT_EQ(grid->currentIndex().row(), period - 1);
    EXPECT_EQ(grid->currentIndex().column(), 3);
    const QModelIndex last = grid->model()->index(period - 1, 0);
    // Being current is not enough: the last row must also be scrolled into view, and a window this
    // small cannot show some 800 rows at once.
    EXPECT_TRUE(grid->viewport()->rect().intersects(grid->visualRect(last)));

    // Day times as the plant writes them: no AM/PM.
    QStyleOptionViewItem option;
    const QModelIndex afternoon = grid->model()->index(0, 0);
    // Asks the delegate for the text it would paint, since the display format is checked there and
    // not on the model's value.
    qobject_cast<DataGridDelegate *>(grid->itemDelegate())->initStyleOption(&option, afternoon);
    EXPECT_EQ(option.text, first.toString("dd.MM.yyyy hh:mm"));
    brigades.reject();
}

TEST_F(ShiftWindowsTest, IdleWindowTakesNoDayToCome) {
    TIdleCommentsForm idle;
    const QDate today = QDate::currentDate();
    // A day past today is not refused with a message; the editor falls back to today. An earlier
    // day, three days back below, is kept as given.
    idle.dateEdit()->setDate(today.addDays(1));
    EXPECT_EQ(idle.dateEdit()->date(), today);
    idle.dateEdit()->setDate(today.addDays(-3));
    EXPECT_EQ(idle.dateEdit()->date(), today.addDays(-3));
    idle.reject();
}

} // namespace
