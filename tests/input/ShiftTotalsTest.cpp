/*
 * Exercises the saving of hand-entered shift totals against a test database, from typed text to
 * stored rows. A save turns kilograms into stored units, writes the shift row in STAT, logs old
 * and new figures in STATLOG, and brings the day, month and year rows up to date. The tests call
 * these functions directly and compare what rows() and scalar() read back, with fields joined by
 * "|" and NULL shown as "-". Other cases check that a refused weight, user, shift or database
 * write leaves the tables as they were, and that a total changed meanwhile by another connection
 * is kept.
 */
#include "input/ShiftTotals.h"
#include "base/Errors.h"
#include "db/Fb.h"
#include "db/RowGuard.h"
#include "input/InputModules.h"
#include "input/TypedWeight.h"
#include "tests/input/InputPlant.h"
#include "tests/support/PlantStatements.h"

namespace {

// Times are hours times 100 plus minutes, so 1959 is 19:59 and 759 is 07:59. The last minute
// belongs to the shift, which is why stored ends read 59.999 seconds. The night shift ends at a
// smaller number than it begins, which puts its end on the next day.
const InputShift kDayShift{1, QStringLiteral("1-ая смена"), 800, 1959};
const InputShift kNightShift{2, QStringLiteral("2-ая смена"), 2000, 759};

class ShiftTotalsTest : public InputPlant {
  protected:
    // Weight and count are passed as text, as a user types them, so parsing and rounding are part
    // of what is tested. Saving over an existing total this way replaces it without a conflict,
    // unlike an entry built by ShiftTotalEntryAs.
    SavedShiftTotal save(const QDate &date, const InputShift &shift, const QString &kg,
                         const QString &count) {
        return SaveShiftTotal(dm.pFIBDb, {kModule, date, shift, kg, count, kOperator});
    }
};

TEST_F(ShiftTotalsTest, FirstSaveInsertsWithoutOldValuesSecondLogsBoth) {
    const SavedShiftTotal first = save(QDate(2024, 1, 15), kNightShift, "12.34", "7");
    EXPECT_TRUE(first.inserted);
    // The period is the date followed by the shift number: 20240115 and 2 give 202401152. The row
    // type is 10 plus the shift number, here 12, and 12.34 kg in units of 10 g is 1234.
    EXPECT_EQ(first.period, 202401152);
    EXPECT_EQ(first.perType, 12);
    EXPECT_EQ(first.wes, 1234);

    const QString shiftRow =
        "SELECT IDM, PERTYPE, PERIOD, DTBEG, DTEND, WES, WNUM FROM STAT WHERE PERIOD = 202401152";
    EXPECT_EQ(rows(shiftRow), QStringList{"1|12|202401152|2024-01-15 20:00:00.000|"
                                          "2024-01-16 07:59:59.999|1234|7"});

    // The second save finds the row of the first, so it must update in place: the same query still
    // returns a single row, now with 20 kg as 2000 units.
    const SavedShiftTotal second = save(QDate(2024, 1, 15), kNightShift, "20", "9");
    EXPECT_FALSE(second.inserted);
    EXPECT_EQ(rows(shiftRow), QStringList{"1|12|202401152|2024-01-15 20:00:00.000|"
                                          "2024-01-16 07:59:59.999|2000|9"});
    // Ordering by DTREC puts the insert before the update. The insert has NULL for the old weight
    // and count; the update carries 1234 and 7 as old values next to 2000 and 9.
    EXPECT_EQ(rows("SELECT IDM, PERTYPE, PERIOD, DTBEG, DTEND, WES1, WES2, WNUM1, WNUM2, IDUSER "
                   "FROM STATLOG ORDER BY DTREC"),
              (QStringList{"1|12|202401152|2024-01-15 20:00:00.000|2024-01-16 07:59:59.999|"
                           "-|1234|-|7|2",
                           "1|12|202401152|2024-01-15 20:00:00.000|2024-01-16 07:59:59.999|"
                           "1234|2000|7|9|2"}));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM STATLOG WHERE DTREC IS NULL"), 0);
}

TEST_F(ShiftTotalsTest, DayMonthYearRowsAreTheSums) {
    // Four shifts over two days and two months, so that day, month and year sums all differ. 15
    // January gets 1000 + 2000 kg, January 3500 kg and the year 3600 kg.
    save(QDate(2024, 1, 15), kDayShift, "1000", "10");
    save(QDate(2024, 1, 15), kNightShift, "2000", "5");
    save(QDate(2024, 1, 16), kDayShift, "500", "4");
    save(QDate(2024, 2, 1), kDayShift, "100", "1");
    // A longer period written by another program is no shift of the day.
    exec("INSERT INTO STAT (IDM, PERTYPE, PERIOD, DTBEG, DTEND, WES, WNUM) VALUES "
         "(1, 1, 2024011512, '2024-01-15 12:00', '2024-01-15 12:59', 999999, 99)");
    // Saved again with the same figures after the foreign row is in place: the sums below must not
    // contain its 999999 units.
    save(QDate(2024, 1, 15), kDayShift, "1000", "10");

    // The PERIOD limit hides the foreign row, which shares PERTYPE 1 with the days but has a
    // ten-digit period. OUTWES and OUTNUM are hourly averages from the first shift's start to the
    // last one's end: January runs 36 hours, so 350000 / 36 = 9722.222 and 19 / 36 = 0.528.
    EXPECT_EQ(rows("SELECT PERTYPE, PERIOD, DTBEG, DTEND, WES, WNUM, SWBEG, SWEND, WNBEG, WNEND, "
                   "OUTWES, OUTNUM FROM STAT WHERE PERTYPE IN (1, 2, 3) AND PERIOD < 100000000 "
                   "ORDER BY PERTYPE, PERIOD"),
              (QStringList{
                  // 300000 units over 24 hours less a millisecond; the year spans 420 hours.
                  "1|20240115|2024-01-15 08:00:00.000|2024-01-16 07:59:59.999|300000|15|0|0|0|0|"
                  "12500|0.625",
                  "1|20240116|2024-01-16 08:00:00.000|2024-01-16 19:59:59.999|50000|4|0|0|0|0|"
                  "4166.667|0.333",
                  "1|20240201|2024-02-01 08:00:00.000|2024-02-01 19:59:59.999|10000|1|0|0|0|0|"
                  "833.333|0.083",
                  "2|202401|2024-01-15 08:00:00.000|2024-01-16 19:59:59.999|350000|19|0|0|0|0|"
                  "9722.222|0.528",
                  "2|202402|2024-02-01 08:00:00.000|2024-02-01 19:59:59.999|10000|1|0|0|0|0|"
                  "833.333|0.083",
                  "3|2024|2024-01-15 08:00:00.000|2024-02-01 19:59:59.999|360000|20|0|0|0|0|"
                  "857.143|0.048",
              }));
}

TEST_F(ShiftTotalsTest, NothingWrittenForAnEmptyRange) {
    fb::Transaction trn(dm.pFIBDb);
    trn.start();
    // The recomputation works inside the caller's transaction, so the caller starts and commits
    // it. With no shifts to sum it must not leave rows of zeros behind.
    RecomputePeriodTotals(trn, kModule, QDate(2023, 5, 5));
    trn.commit();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM STAT"), 0);
}

// The part of a save the database refuses.
struct Refusal {
    // Becomes the last part of the test's name, so it has to be letters, digits or underscores and
    // differ between the values.
    const char *name;
    const char *table;
    // The condition a row must meet to be accepted, not the one that gets it refused: "PERTYPE <>
    // 3" turns away year rows, and "IDM < 0" turns away rows of module 1.
    const char *check;
};

class RefusedShiftTotal : public ShiftTotalsTest, public testing::WithParamInterface<Refusal> {};

// Whichever row is refused, the whole save has to be undone. The year case matters because the
// refused row is a sum derived from the shift, not the shift row itself.
TEST_P(RefusedShiftTotal, WritesNothingAtAll) {
    // Saved before the refusal is set up, so there is a total to change and a non-empty state to
    // compare with.
    save(QDate(2024, 1, 15), kDayShift, "1000", "10");
    const QString stat = "SELECT PERTYPE, PERIOD, WES, WNUM FROM STAT ORDER BY PERIOD";
    const QString log = "SELECT PERIOD, WES1, WES2 FROM STATLOG";
    const QStringList statBefore = rows(stat), logBefore = rows(log);

    refuseRows(GetParam().table, GetParam().check);
    // A changed total and a new one.
    EXPECT_THROW(save(QDate(2024, 1, 15), kDayShift, "2000", "20"), Error);
    EXPECT_THROW(save(QDate(2024, 1, 16), kNightShift, "5", "1"), Error);
    EXPECT_EQ(rows(stat), statBefore);
    EXPECT_EQ(rows(log), logBefore);
}

INSTANTIATE_TEST_SUITE_P(, RefusedShiftTotal,
                         testing::Values(Refusal{"AuditRow", "STATLOG", "IDM < 0"},
                                         Refusal{"YearTotal", "STAT", "PERTYPE <> 3"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ShiftTotalsTest, TypedKilogramsRoundHalvesToEven) {
    // WMUL 10: one stored unit is 10 g.
    const struct {
        const char *kg;
        qint64 stored;
    } cases[] = {{"12.34", 1234}, {"0.025", 2}, {"0.035", 4}, {"0.015", 2}};
    // The cases overwrite one shift. 0.025 kg is 2.5 units and goes down to 2, while 0.035 kg is
    // 3.5 units and goes up to 4; rounding halves upward would store 3 for the first.
    for (const auto &c : cases) {
        save(QDate(2024, 3, 1), kDayShift, c.kg, "1");
        EXPECT_EQ(scalar("SELECT WES FROM STAT WHERE PERIOD = 202403011"), c.stored) << c.kg;
    }
}

TEST_F(ShiftTotalsTest, ReadsBackTheStoredTotal) {
    // A shift without a row gives an empty result rather than zeros, so a missing total can be
    // told from a stored 0.
    EXPECT_FALSE(ReadShiftTotal(dm.pFIBDb, kModule, 202401151));
    save(QDate(2024, 1, 15), kDayShift, "12.34", "7");
    const auto total = ReadShiftTotal(dm.pFIBDb, kModule, 202401151);
    ASSERT_TRUE(total);
    EXPECT_EQ(total->wes, 1234);
    EXPECT_EQ(total->wnum, 7);
}

TEST_F(ShiftTotalsTest, ModulesAndShiftsOfTheUser) {
    const QList<InputModule> modules = LoadInputModules(dm.pFIBDb, kOperator);
    ASSERT_EQ(modules.size(), 1);
    EXPECT_EQ(modules[0].idm, kModule);
    // The backslash separates levels: the window's tree shows this module as a leaf "Линия 1"
    // under "Весы".
    EXPECT_EQ(modules[0].descr, "Весы\\Линия 1");
    EXPECT_TRUE(LoadInputModules(dm.pFIBDb, kViewer).isEmpty());

    const QList<InputShift> shifts = LoadModuleShifts(dm.pFIBDb, kModule);
    ASSERT_EQ(shifts.size(), 2);
    EXPECT_EQ(shifts[1].number, 2);
    EXPECT_EQ(shifts[1].name, "2-ая смена");
    EXPECT_EQ(shifts[1].timeBeg, 2000);
    EXPECT_EQ(shifts[1].timeEnd, 759);
}

TEST_F(ShiftTotalsTest, OnlyGrantedUsersWriteOutsideTheWindow) {
    const struct {
        const char *user;
        int idm;
        // An empty refusal means the user may write. The cases tell apart an unknown user, one
        // without the input right, and one whose module is not opened to him.
        const char *refusal;
    } cases[] = {
        {"Оператор", 1, ""},
        {"Наблюдатель", 1, "Модуль 1 не открыт пользователю \"Наблюдатель\" для ручного ввода"},
        {"Оператор", 5, "Модуль 5 не открыт пользователю \"Оператор\" для ручного ввода"},
        {"Supervisor", 1, "У пользователя \"Supervisor\" нет права на ручной ввод данных"},
        {"Никто", 1, "Пользователь \"Никто\" не найден"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CheckInputGrant(dm.pFIBDb, c.user, c.idm).refusal, QString::fromUtf8(c.refusal))
            << c.user;
    EXPECT_EQ(CheckInputGrant(dm.pFIBDb, "Оператор", 1).idUser, kOperator);
}

TEST_F(ShiftTotalsTest, ATypoOrANegativeOrOversizedWeightWritesNothing) {
    save(QDate(2024, 1, 15), kDayShift, "12.34", "7");
    const QString everything = "SELECT PERIOD, WES, WNUM FROM STAT ORDER BY PERIOD";
    const QStringList before = rows(everything);
    // In turn: not a number, negative, too large for the column, and nothing typed. An exception
    // of another type is not caught here and fails the test.
    for (const char *kg : {"abc12x", "-5", "1e20", ""}) {
        try {
            save(QDate(2024, 1, 15), kDayShift, kg, "8");
            ADD_FAILURE() << "saved " << kg;
        } catch (const WeightRefused &e) {
            EXPECT_FALSE(e.text().isEmpty());
        }
    }
    EXPECT_EQ(rows(everything), before);
    // The one audit row belongs to the first save.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM STATLOG"), 1);
}

TEST_F(ShiftTotalsTest, ASaveOfTheStoredFiguresLeavesNoAuditRow) {
    save(QDate(2024, 1, 15), kDayShift, "12.34", "7");
    save(QDate(2024, 1, 15), kDayShift, "12.34", "7");
    // The text differs but the numbers do not, so the comparison has to be made on the parsed
    // figures.
    save(QDate(2024, 1, 15), kDayShift, "12.340", " 7");
    EXPECT_EQ(rows("SELECT WES1, WES2, WNUM1, WNUM2 FROM STATLOG"), QStringList{"-|1234|-|7"});
    // A change of the count alone is a change.
    save(QDate(2024, 1, 15), kDayShift, "12.34", "8");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM STATLOG"), 2);
}

TEST_F(ShiftTotalsTest, SavingOnBehalfOfAUserChecksFirst) {
    // ShiftTotalEntryAs writes nothing itself: it returns either a refusal or an entry for
    // SaveShiftTotal. Check the refusal before using the entry.
    const ShiftTotalAs refused =
        ShiftTotalEntryAs(dm.pFIBDb, "Наблюдатель", kModule, QDate(2024, 1, 15), 1, "5", "1");
    EXPECT_FALSE(refused.refusal.isEmpty());
    const ShiftTotalAs noShift =
        ShiftTotalEntryAs(dm.pFIBDb, "Оператор", kModule, QDate(2024, 1, 15), 3, "5", "1");
    EXPECT_EQ(noShift.refusal, "У модуля 1 нет смены 3");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM STAT"), 0);

    const ShiftTotalAs made =
        ShiftTotalEntryAs(dm.pFIBDb, "Оператор", kModule, QDate(2024, 1, 15), 2, "12.34", "7");
    ASSERT_TRUE(made.refusal.isEmpty());
    const SavedShiftTotal saved = SaveShiftTotal(dm.pFIBDb, made.entry);
    EXPECT_EQ(saved.period, 202401152);
    EXPECT_EQ(saved.wes, 1234);
    // The audit row names user 2, found from the user name given above.
    EXPECT_EQ(rows("SELECT WES2, WNUM2, IDUSER FROM STATLOG"), QStringList{"1234|7|2"});
    EXPECT_EQ(rows("SELECT WES FROM STAT WHERE PERIOD = 2024"), QStringList{"1234"});
}

// Another workstation writes between the command's read of the total and its save.
TEST_F(ShiftTotalsTest, OnBehalfOfAUserATotalChangedOrDeletedMeanwhileIsKept) {
    save(QDate(2024, 1, 15), kDayShift, "12.34", "7");
    const struct {
        // The cases run in order on one row: the first leaves 999|7, and the second builds its
        // entry from that before deleting it.
        const char *meanwhile;
        const char *words;
        const char *left;
    } cases[] = {
        {"UPDATE STAT SET WES = 999 WHERE PERIOD = 202401151",
         "Запись изменена другим пользователем. Изменения не сохранены, показаны текущие данные.",
         "999|7"},
        {"DELETE FROM STAT WHERE PERIOD = 202401151",
         "Запись удалена другим пользователем. Изменения не сохранены.", ""},
    };
    for (const auto &c : cases) {
        const ShiftTotalAs made =
            ShiftTotalEntryAs(dm.pFIBDb, "Оператор", kModule, QDate(2024, 1, 15), 1, "50", "9");
        ASSERT_TRUE(made.refusal.isEmpty());
        {
            // A separate connection in its own block, gone before the save is tried.
            fb::Database other;
            other.attach(connectParams());
            ExecuteStatement(other, c.meanwhile, {});
        }
        try {
            SaveShiftTotal(dm.pFIBDb, made.entry);
            ADD_FAILURE() << c.meanwhile;
        } catch (const RowConflict &e) {
            EXPECT_EQ(e.text(), QString::fromUtf8(c.words));
        }
        const QStringList left = rows("SELECT WES, WNUM FROM STAT WHERE PERIOD = 202401151");
        // Joining turns the empty list of a deleted row into the empty string that the second case
        // expects.
        EXPECT_EQ(left.join(""), QString::fromUtf8(c.left)) << c.meanwhile;
    }
    // Only the opening save is logged: the direct statements bypass the audit and the refused
    // saves add nothing.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM STATLOG"), 1);
}

} // namespace
