/*
 * Drives ManualInput as an operator would, on the night shift of 15 January 2024, and checks the
 * tables behind it. STATHR holds the hours, STAT the totals of the shift and the day, and STATLOG
 * one audit row for a change of the total. The screen works in kilograms and the tables in units
 * of 10 grams, so 1.5 kg is stored as 150. Most tests first choose the shift, then create its
 * hourly rows, and compare both the texts shown and the rows stored.
 */
#include "input/ManualInput.h"
#include "db/DataSet.h"
#include "db/RowGuard.h"
#include "tests/input/InputPlant.h"

namespace {

class ManualInputTest : public InputPlant {
  protected:
    // The night shift of 15 January 2024 chosen in the mode.
    void chooseNightShift(ManualInput &input) {
        // Index 1 is the second shift of the list, 20:00 to 07:59. Its total is stored under
        // period 202401152: the date followed by shift number 2.
        input.setModule(kModule);
        input.setDate(QDate(2024, 1, 15));
        input.setShiftIndex(1);
    }

    QStringList hourPeriods() {
        // Periods are year, month, day and hour in one number, so sorting by value is sorting by
        // time.
        return rows("SELECT PERIOD FROM STATHR WHERE IDM = 1 ORDER BY PERIOD");
    }
};

TEST_F(ManualInputTest, CreateOnTheNightShiftMakesHoursOfBothDays) {
    ManualInput input(dm);
    chooseNightShift(input);
    input.createHourlyRows();

    // Twelve hours: four on the 15th and eight on the 16th, although the shift itself counts as
    // the 15th.
    EXPECT_EQ(hourPeriods(), (QStringList{"2024011520", "2024011521", "2024011522", "2024011523",
                                          "2024011600", "2024011601", "2024011602", "2024011603",
                                          "2024011604", "2024011605", "2024011606", "2024011607"}));
    // The first hour after midnight carries the next day's date in its period and in both its
    // times.
    EXPECT_EQ(rows("SELECT DTBEG, DTEND, WES, WNUM, PERTYPE FROM STATHR WHERE PERIOD = 2024011600"),
              QStringList{"2024-01-16 00:00:00.000|2024-01-16 01:00:00.000|0|0|1"});
    EXPECT_EQ(input.hourlyRows().rowCount(), 12);
    // Made in bulk: one recomputed total and one audit row.
    EXPECT_EQ(rows("SELECT WES1, WES2, WNUM1, WNUM2 FROM STATLOG"), QStringList{"-|0|-|0"});
    EXPECT_EQ(input.kgText(), "0");
    EXPECT_EQ(input.countText(), "0");

    // A second "Создать" adds nothing.
    input.createHourlyRows();
    EXPECT_EQ(hourPeriods().size(), 12);
}

TEST_F(ManualInputTest, EveryHourPostWritesOneAuditRow) {
    ManualInput input(dm);
    chooseNightShift(input);
    input.createHourlyRows();
    // Starts on row 3 so that the final check on the cursor can tell a move from no move.
    input.hourlyRows().setCurrentRow(3);
    input.setEveryHour(1.5, 3);

    // One audit row from creating the hours, then one for each of the twelve posts.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM STATLOG"), 1 + 12);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM STATHR WHERE WES = 150 AND WNUM = 3"), 12);
    // 12 hours of 150 units and 3 pieces make 1800 and 36, shown below as 18 kg and 36.
    EXPECT_EQ(rows("SELECT WES, WNUM FROM STAT WHERE PERIOD = 202401152"), QStringList{"1800|36"});
    // Posts in quick succession may share a DTREC, so the larger total decides which one is last.
    // Before it, eleven hours were filled: 11 * 150 = 1650 and 11 * 3 = 33.
    EXPECT_EQ(rows("SELECT FIRST 1 WES1, WES2, WNUM1, WNUM2 FROM STATLOG ORDER BY DTREC DESC, "
                   "WES2 DESC"),
              QStringList{"1650|1800|33|36"});
    EXPECT_EQ(input.kgText(), "18");
    EXPECT_EQ(input.countText(), "36");
    EXPECT_EQ(input.hourlyRows().currentRow(), 11);
}

TEST_F(ManualInputTest, EditingOneHourRecomputesTheShiftAndKeepsTheRow) {
    ManualInput input(dm);
    chooseNightShift(input);
    input.createHourlyRows();
    DataSet &hours = input.hourlyRows();
    // Row 5 counts from 0 at 20:00, so it is the hour from 01:00 on the 16th.
    hours.setCurrentRow(5);
    // The data set takes kilograms; the table receives 2.5 * 100 = 250 units.
    hours.setValue("WES", 2.5);
    hours.setValue("WNUM", 4);
    hours.post();

    EXPECT_EQ(rows("SELECT WES, WNUM FROM STATHR WHERE PERIOD = 2024011601"), QStringList{"250|4"});
    // The other eleven hours are still zero, so the shift total equals this one hour.
    EXPECT_EQ(rows("SELECT WES, WNUM FROM STAT WHERE PERIOD = 202401152"), QStringList{"250|4"});
    // Posting recomputes the total, and the operator must still stand on the edited hour
    // afterwards.
    EXPECT_EQ(hours.currentRow(), 5);
    EXPECT_EQ(hours.value("PERIOD").toLongLong(), 2024011601);
    // The day row follows the shift.
    EXPECT_EQ(rows("SELECT WES, WNUM FROM STAT WHERE PERIOD = 20240115"), QStringList{"250|4"});
}

// WMUL 10: an hour holds at most 2147483647 units, 21474836.47 kg.
TEST_F(ManualInputTest, EveryHourRefusesAWeightTheHoursCannotHold) {
    ManualInput input(dm);
    chooseNightShift(input);
    input.createHourlyRows();
    // Creating the rows has already logged something, so the count is compared with this one and
    // not with zero.
    const QVariant logged = scalar("SELECT COUNT(*) FROM STATLOG");
    // 1e8 kg would be 1e10 units, far beyond the limit. The message names the limit in whole
    // kilograms, rounded down so that the amount it names still fits.
    input.setEveryHour(1e8, 3);
    EXPECT_EQ(dialogs->messageTexts(), QStringList{"Вес не может быть больше 21474836 кг!"});
    // The count of 3 would have fitted, but it is refused together with the weight.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM STATHR WHERE WES <> 0 OR WNUM <> 0"), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM STATLOG"), logged);
}

TEST_F(ManualInputTest, DeleteAsksThenLeavesAZeroTotal) {
    ManualInput input(dm);
    chooseNightShift(input);
    input.createHourlyRows();
    input.setEveryHour(1, 1);

    // The answer is queued before the call, because the question is asked and answered inside it.
    dialogs->messageAnswers.enqueue(Dialogs::ResultCancel);
    input.deleteHourlyRows();
    EXPECT_EQ(hourPeriods().size(), 12);

    dialogs->messageAnswers.enqueue(Dialogs::ResultOk);
    input.deleteHourlyRows();
    EXPECT_TRUE(hourPeriods().isEmpty());
    // The total's row stays with zeros instead of disappearing along with the hours.
    EXPECT_EQ(rows("SELECT WES, WNUM FROM STAT WHERE PERIOD = 202401152"), QStringList{"0|0"});
    // On equal times the smaller WES2 comes first, which picks the deletion. It took the total
    // from 12 * 100 = 1200 units and 12 pieces down to zero.
    EXPECT_EQ(rows("SELECT FIRST 1 WES1, WES2, WNUM1, WNUM2 FROM STATLOG ORDER BY DTREC DESC, "
                   "WES2"),
              QStringList{"1200|0|12|0"});
    EXPECT_EQ(dialogs->messageTexts(), (QStringList{"Удалить все записи?", "Удалить все записи?"}));
}

TEST_F(ManualInputTest, ARefusedSaveSaysWhyAndShowsTheStoredTotal) {
    ManualInput input(dm);
    chooseNightShift(input);
    input.setKgText("12");
    input.setCountText("3");
    ASSERT_TRUE(input.saveShiftTotal());

    // Module 1 can never satisfy IDM < 0, so the audit row of the next save is refused. Firebird
    // does not apply a new CHECK to rows already stored, so those do not prevent adding it.
    refuseRows("STATLOG", "IDM < 0");
    input.setKgText("20");
    input.setCountText("5");
    EXPECT_FALSE(input.saveShiftTotal());
    const QStringList shown = dialogs->messageTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("Ошибка запроса данных!\n")) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains("TEST_REFUSAL")) << shown[0].toStdString();
    // The total and its audit row stand or fall together: the typed 20 gives way to the stored 12,
    // and STAT keeps 1200 and 3.
    EXPECT_EQ(input.kgText(), "12");
    EXPECT_EQ(input.countText(), "3");
    EXPECT_EQ(rows("SELECT WES, WNUM FROM STAT WHERE PERIOD = 202401152"), QStringList{"1200|3"});
}

// Two workstations on the same shift: the later "Запись" over a total the other one saved
// meanwhile is refused, says so and shows the stored total.
TEST_F(ManualInputTest, TotalSavedByOtherUserMeanwhileIsNotOverwritten) {
    Tdm otherDm;
    otherDm.connect(connectParams());
    ManualInput a(dm), b(otherDm);
    // Both load the shift before either saves, so `a` still believes that no total exists when `b`
    // stores one.
    chooseNightShift(a);
    chooseNightShift(b);
    b.setKgText("12");
    b.setCountText("3");
    ASSERT_TRUE(b.saveShiftTotal());

    a.setKgText("20");
    a.setCountText("5");
    EXPECT_FALSE(a.saveShiftTotal());
    EXPECT_EQ(dialogs->messageTexts(), QStringList{RowConflictText(RowWrite::Changed)});
    // The refusal also reloads the total, which is what lets the second attempt below succeed.
    EXPECT_EQ(a.kgText(), "12");
    EXPECT_EQ(rows("SELECT WES, WNUM FROM STAT WHERE PERIOD = 202401152"), QStringList{"1200|3"});

    // Typed again over what is stored now, it is written.
    a.setKgText("20");
    a.setCountText("5");
    EXPECT_TRUE(a.saveShiftTotal());
    EXPECT_EQ(rows("SELECT WES, WNUM FROM STAT WHERE PERIOD = 202401152"), QStringList{"2000|5"});
    // TearDown disconnects only the fixture's own dm.
    otherDm.disconnect();
}

TEST_F(ManualInputTest, ShowsTheSavedTotalInKilograms) {
    ManualInput input(dm);
    int notified = 0;
    input.changed = [&] { ++notified; };
    chooseNightShift(input);
    // Empty text means that no total is stored, unlike the "0" shown after hourly rows are
    // created.
    EXPECT_TRUE(input.kgText().isEmpty());
    EXPECT_FALSE(input.canSave());

    input.setKgText("12.34");
    input.setCountText("7");
    EXPECT_TRUE(input.canSave());
    EXPECT_TRUE(input.saveShiftTotal());
    // Once saved there is nothing left to write, until something is typed again.
    EXPECT_FALSE(input.canSave());
    EXPECT_EQ(input.kgText(), "12.34");
    EXPECT_EQ(input.countText(), "7");

    // Another date has nothing; coming back shows the total again.
    input.setDate(QDate(2024, 1, 16));
    EXPECT_TRUE(input.kgText().isEmpty());
    input.setDate(QDate(2024, 1, 15));
    EXPECT_EQ(input.kgText(), "12.34");
    EXPECT_GT(notified, 0);
    EXPECT_TRUE(dialogs->messageTexts().isEmpty());

    // The shift position survives choosing the module again.
    input.setModule(kModule);
    EXPECT_EQ(input.shiftIndex(), 1);
    // Module 0 stands for no module: the shift is gone and the hourly rows are closed.
    input.setModule(0);
    EXPECT_FALSE(input.hasShift());
    EXPECT_FALSE(input.hourlyRows().isOpen());
}

} // namespace
