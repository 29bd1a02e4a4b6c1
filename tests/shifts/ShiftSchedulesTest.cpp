/*
 * Runs the schedule, brigade and idle-comment code against a plant database and reads the tables
 * back to see what was stored. The closing check is driven by a table of cases: each stores its
 * shifts, queues an answer where a question is expected, and compares the messages and the stored
 * ends. The other tests insert STAT or STATIDLE rows directly and then look at them through the
 * classes that the windows use. Times of day are hours and minutes in one number, as in 1959.
 */
#include "shifts/ShiftSchedules.h"
#include "db/DataSet.h"
#include "shifts/BrigadeShifts.h"
#include "tests/shifts/ShiftsPlant.h"

#include <QDateTime>

namespace {

const QString kOrderMessage = "Текущая группа смен имеет пересечение смен по времени. Проверьте "
                              "и исправьте время начала смен!";
// Compared character by character with the recorded question, so the blank before the line break
// counts.
const QString kCoverageMessage = "Текущая группа смен не охватывает сутки полностью или \n"
                                 "имеет пересечение смен по времени. Скорректировать периоды смен?";

// One schedule and what closing should do with it. An absent answer means that no question is
// expected, and endsAfter lists the stored ends in shift order, changed only where a correction
// was accepted.
struct CloseCase {
    const char *what;
    QList<std::pair<int, int>> shifts; // start, end of shifts 1, 2, ...
    std::optional<int> answer;         // to the correction question
    QStringList messages;
    QList<int> endsAfter;
};

// The database fixture supplies the test base class, so only the parameter interface is added;
// deriving from TestWithParam would bring in that base a second time.
class ShiftCloseCheck : public ShiftsPlant, public testing::WithParamInterface<CloseCase> {};

TEST_P(ShiftCloseCheck, OrderThenCoverage) {
    const CloseCase &c = GetParam();
    const int idsl = AddSchedule(db, "Смены цеха");
    for (int i = 0; i < c.shifts.size(); ++i)
        SaveShift(db, idsl, {{0, i + 1, c.shifts[i].first, c.shifts[i].second}, "смена"});
    if (c.answer)
        dialogs->messageAnswers.enqueue(*c.answer);

    // An empty schedule before it passes both checks.
    const int empty = AddSchedule(db, "Пустая");
    // The schedule under test comes second, so a result of 1 can only be its position and not a
    // default of 0.
    const QList<ScheduleItem> list = {{empty, "Пустая"}, {idsl, "Смены цеха"}};
    const std::optional<int> keep = CheckSchedulesBeforeClose(db, list);

    // No value means that nothing was found and closing may go on. Any message keeps the schedule
    // at that index, even when the correction was accepted.
    EXPECT_EQ(keep, c.messages.isEmpty() ? std::nullopt : std::optional<int>(1)) << c.what;
    EXPECT_EQ(dialogs->messageTexts(), c.messages) << c.what;
    QList<int> ends;
    for (const ScheduleShift &s : LoadScheduleShifts(db, idsl))
        ends << s.row.timeEnd;
    EXPECT_EQ(ends, c.endsAfter) << c.what;
    // After an accepted correction the second check must pass without a question, which shows that
    // the new ends were stored.
    if (c.answer == Dialogs::ResultOk) {
        dialogs->records.clear();
        EXPECT_EQ(CheckSchedulesBeforeClose(db, list), std::nullopt) << c.what << ": corrected";
    }
}

// In the case that wraps twice, the starts 800, 2000, 1400 fall once from 2000 to 1400 and again
// from 1400 back to 800. The order check allows one fall, so only its message appears and coverage
// is not asked about. The single day shift from 800 is corrected to end at 759, the minute before
// it starts again.
INSTANTIATE_TEST_SUITE_P(
    Examples, ShiftCloseCheck,
    testing::Values(
        CloseCase{"day and night", {{800, 1959}, {2000, 759}}, {}, {}, {1959, 759}},
        CloseCase{"numbered from the night", {{2000, 759}, {800, 1959}}, {}, {}, {759, 1959}},
        CloseCase{"gap corrected",
                  {{800, 1900}, {2000, 759}},
                  Dialogs::ResultOk,
                  {kCoverageMessage},
                  {1959, 759}},
        CloseCase{"gap kept on cancel",
                  {{800, 1900}, {2000, 759}},
                  Dialogs::ResultCancel,
                  {kCoverageMessage},
                  {1900, 759}},
        CloseCase{"starts wrap twice",
                  {{800, 1959}, {2000, 1359}, {1400, 759}},
                  {},
                  {kOrderMessage},
                  {1959, 1359, 759}},
        CloseCase{"equal starts", {{800, 1959}, {800, 759}}, {}, {kOrderMessage}, {1959, 759}},
        CloseCase{"one shift all day", {{0, 2359}}, {}, {}, {2359}},
        CloseCase{
            "one shift by day", {{800, 1959}}, Dialogs::ResultOk, {kCoverageMessage}, {759}}));

TEST_F(ShiftsPlant, SchedulesAndShiftsAreWritten) {
    const int idsl = AddSchedule(db, "Цех 'Б'");
    // Both the old and the new name are passed, and both contain quotes, which have to reach the
    // table unchanged.
    RenameSchedule(db, idsl, "Цех 'Б'", "Цех \"В\"");
    EXPECT_EQ(LoadSchedules(db).value(0).name, "Цех \"В\"");

    // Id 0 inserts a row and returns its id. The structure read back carries that id, so saving it
    // again updates the same row.
    const int id = SaveShift(db, idsl, {{0, 7, 800, 1959}, GeneratedShiftName(7)});
    ScheduleShift shift = ReadShift(db, id).value();
    EXPECT_EQ(shift.name, "7-ая смена");
    EXPECT_EQ(shift.row.timeBeg, 800);
    shift.row.timeEnd = 2000;
    SaveShift(db, idsl, shift);
    EXPECT_EQ(ReadShift(db, id)->row.timeEnd, 2000);

    DeleteShift(db, id);
    EXPECT_FALSE(ReadShift(db, id));
    // A shift is added again so that deleting the schedule has one to take along; SMENAS must end
    // up empty.
    SaveShift(db, idsl, {{0, 1, 0, 2359}, "x"});
    DeleteSchedule(db, idsl);
    EXPECT_TRUE(LoadSchedules(db).isEmpty());
    EXPECT_TRUE(rows("SELECT * FROM SMENAS").isEmpty());
}

TEST_F(ShiftsPlant, BrigadeGoesToEveryRowOfThePeriod) {
    const QString insert = "INSERT INTO STAT (IDM, PERTYPE, PERIOD, DTBEG, DTEND, WES, WNUM) "
                           "VALUES (?, ?, ?, ?, ?, 0, 0)";
    const QDateTime beg(QDate(2024, 1, 15), QTime(8, 0)), end(QDate(2024, 1, 15), QTime(19, 59));
    exec(insert, {1, 11, 202401151, beg, end});
    exec(insert, {2, 11, 202401151, beg, end});
    exec(insert, {3, 1, 20240115, beg, end}); // a day row of the same start and end
    // The second shift starts one minute after the first ends, at 20:00, and runs to 07:59 the
    // next day.
    exec(insert, {1, 12, 202401152, end.addSecs(60), beg.addDays(1).addSecs(-60)});

    BrigadeShifts brigades(db);
    DataSet &set = brigades.assignments();
    set.open();
    // Both modules' shift rows and the day row (PERTYPE 1 like shift 1) share one row.
    ASSERT_EQ(set.rowCount(), 2);
    // The stored types 11 and 12 appear here as shift numbers 1 and 2.
    EXPECT_EQ(set.value("PERTYPE"), 1);
    EXPECT_EQ(set.row(1).value("PERTYPE"), 2);
    set.setValue("IDBRIG", 5);
    set.post();

    // Posting one grid row wrote the brigade to all three table rows with that start and end. The
    // second shift keeps its 0.
    EXPECT_EQ(rows("SELECT IDM, PERIOD, IDBRIG FROM STAT ORDER BY PERIOD, IDM"),
              (QStringList{"3|20240115|5", "1|202401151|5", "2|202401151|5", "1|202401152|0"}));
}

TEST_F(ShiftsPlant, TheCurrentPeriodIsTheShiftInProgress) {
    const QString insert = "INSERT INTO STAT (IDM, PERTYPE, PERIOD, DTBEG, DTEND, WES, WNUM) "
                           "VALUES (1, ?, ?, ?, ?, 0, 0)";
    const QDate day(2024, 1, 15);
    const auto at = [](const QDate &d, int h, int m) { return QDateTime(d, QTime(h, m)); };
    // A year row, the month, the day and its two shifts, the next day's first shift.
    exec(insert, {3, 2024, at(QDate(2024, 1, 1), 8, 0), at(day.addDays(1), 19, 59)});
    // Month and year both end on the 16th at 19:59, which leaves the 20th outside every row for
    // the last case below.
    exec(insert, {2, 202401, at(QDate(2024, 1, 1), 8, 0), at(day.addDays(1), 19, 59)});
    exec(insert, {1, 20240115, at(day, 8, 0), at(day.addDays(1), 7, 59)});
    exec(insert, {11, 202401151, at(day, 8, 0), at(day, 19, 59)});
    exec(insert, {12, 202401152, at(day, 20, 0), at(day.addDays(1), 7, 59)});
    exec(insert, {11, 202401161, at(day.addDays(1), 8, 0), at(day.addDays(1), 19, 59)});

    BrigadeShifts brigades(db);
    DataSet &set = brigades.assignments();
    // Without an open data set there is no row to find, and the answer is -1.
    EXPECT_EQ(brigades.currentPeriodRow(at(day, 12, 0)), -1) << "closed";
    set.open();
    const auto startOf = [&](int row) {
        return row < 0 ? QString("none")
                       : set.row(row).value("DTBEG").toDateTime().toString("dd hh:mm") + " " +
                             set.row(row).value("PERTYPE").toString();
    };
    const struct {
        QDateTime now;
        const char *row;
    } cases[] = {
        {at(QDate(2023, 12, 31), 12, 0), "none"},
        {at(QDate(2024, 1, 3), 12, 0), "01 08:00 2"}, // only the month and year hold it
        {at(day, 12, 0), "15 08:00 1"},
        {at(day, 23, 0), "15 20:00 2"},
        {at(day.addDays(1), 8, 0), "16 08:00 1"},
        {at(day.addDays(5), 8, 0), "16 08:00 1"}, // nothing holds it: the last begun
    };
    // At 23:00 on the 15th the day row begun at 08:00 holds the moment as well, yet the shift
    // begun at 20:00 is expected. On the 3rd, month and year share their start, and the month is
    // expected.
    for (const auto &c : cases)
        EXPECT_EQ(startOf(brigades.currentPeriodRow(c.now)), c.row)
            << c.now.toString().toStdString();
}

TEST_F(ShiftsPlant, IdleCommentsOfOneModuleAndDay) {
    exec("UPDATE OR INSERT INTO MODTYPES (IDMT, NAME) VALUES (901, 'Весы') MATCHING (IDMT)");
    exec("UPDATE OR INSERT INTO MODULES (IDM, IDMT, NAME, DESCR) VALUES (7, 901, 'W7', 'Весы 7') "
         "MATCHING (IDM)");
    const QString insert =
        "INSERT INTO STATIDLE (ID, IDM, DTBEG, DTEND, COMMENT) VALUES (?, ?, ?, ?, NULL)";
    const QDateTime day(QDate(2024, 1, 15), QTime(0, 0));
    exec(insert, {1, 7, day.addSecs(3600), day.addSecs(7200)});
    // The day includes both of its midnights: this row counts for the 15th, giving two rows there,
    // and again for the 16th.
    exec(insert, {2, 7, day.addDays(1), day.addDays(1).addSecs(600)}); // next midnight
    // Module 9 is still listed, with an empty description, because its idle rows exist.
    exec(insert, {3, 9, day.addSecs(60), day.addSecs(120)});           // no MODULES row

    IdleComments idle(db);
    const QList<IdleModule> modules = idle.loadModules();
    ASSERT_EQ(modules.size(), 2);
    EXPECT_EQ(modules[0].descr, "Весы 7");
    EXPECT_EQ(modules[1].idm, 9);
    EXPECT_TRUE(modules[1].descr.isEmpty());

    idle.show(7, QDate(2024, 1, 15));
    EXPECT_EQ(idle.comments().rowCount(), 2);
    idle.show(7, QDate(2024, 1, 16));
    ASSERT_EQ(idle.comments().rowCount(), 1);
    // The edit goes to the current row, the only one shown for the 16th, and post writes it to the
    // table.
    idle.comments().setValue("COMMENT", "Замена ленты");
    idle.comments().post();
    EXPECT_EQ(rows("SELECT ID, COMMENT FROM STATIDLE WHERE COMMENT IS NOT NULL"),
              QStringList{"2|Замена ленты"});
    // Module 0 has no idle rows, so the view becomes empty instead of keeping the previous
    // module's.
    idle.show(0, QDate(2024, 1, 15));
    EXPECT_EQ(idle.comments().rowCount(), 0);
}

} // namespace
