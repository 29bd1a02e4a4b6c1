/*
 * Checks the purge of old rows and the schedule pages against the demo database of the MscDemoDb
 * fixture, which both suites use under an alias. A purge runs in two steps: CountPurge returns the
 * counts to announce, and RunPurge gets them back together with the same day, so a difference
 * between them can stop the deletion. The schedule tests pass the generated SQL through
 * ReadListRows and ScheduleFormatter, and save through functions that take the earlier stored
 * values as well as the new ones. Results are read back with plain SQL, and user messages from the
 * recorded dialogs.
 */
#include "tests/msc/db/MscDemoDb.h"

#include "msc/MscPurge.h"
#include "msc/MscSchedules.h"

using Purge = MscDemoDb;

TEST_F(Purge, DeletesExactlyWhatItAnnounced) {
    // A task planned well ahead: created long before the chosen day, starting after it.
    exec("INSERT INTO msc_task (id, schedule_id, reader_id, descr, dt_create, dt_begin, dt_end, "
         "dt_expire, status) VALUES (100, 2, 4, 'План', '2026-02-01 08:00', '2026-03-10 09:00', "
         "'2026-03-10 09:15', '2026-03-10 10:00', 0)");
    // The bound is exclusive: rows dated before 26 February go, rows from its midnight on stay.
    const QDate day(2026, 2, 26);
    const auto counts = CountPurge(*msc, day);
    ASSERT_TRUE(counts);
    EXPECT_EQ(counts->tasks, 4); // the inspections of 24 and 25 February
    EXPECT_EQ(counts->journal,
              scalar("SELECT COUNT(*) FROM msc_input WHERE dt < '2026-02-26'").toLongLong());
    EXPECT_EQ(PurgeQuestion({4, 3}), "Будет удалено 4 задач и 3 записей журнала. Продолжить?");
    // A day before the oldest row gives a filled result with two zeros, which is different from an
    // empty result.
    EXPECT_EQ(CountPurge(*msc, QDate(2020, 1, 1)), (PurgeCounts{0, 0}));

    // The ids at or after the bound are joined into one text, in id order, so a single comparison
    // before and after the purge shows a lost row.
    const QString later = "SELECT LIST(id) FROM (SELECT id FROM msc_task WHERE dt_begin >= "
                          "'2026-02-26' ORDER BY id)";
    const QVariant kept = scalar(later);
    QStringList progress;
    // From 24 to 26 February there are two daily steps, so the callback reports 0 of 2 and 1 of 2;
    // a closing 100 % is not reported.
    EXPECT_TRUE(RunPurge(*msc, day, *counts, [&progress](const QString &p) { progress << p; }));
    // From the oldest start, 24 February: the midnight of the 25th, then the bound.
    EXPECT_EQ(progress, (QStringList{"0 %", "50 %"}));
    EXPECT_EQ(scalar(later), kept);
    // Task 100 was created on 1 February but starts on 10 March, so its survival shows that the
    // purge goes by dt_begin and not by dt_create.
    EXPECT_TRUE(kept.toString().endsWith(",100")) << kept.toString().toStdString();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM msc_task WHERE dt_begin < '2026-02-26'").toInt(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM msc_input WHERE dt < '2026-02-26'").toInt(), 0);
    EXPECT_TRUE(dialogs->messageTexts().isEmpty());
}

TEST_F(Purge, RowsChangedSinceTheCountDeleteNothing) {
    const QDate day(2026, 2, 26);
    const auto counts = CountPurge(*msc, day);
    ASSERT_TRUE(counts);
    // Both table counts form one text such as "17|11", so one comparison covers both tables.
    const QString all = "SELECT (SELECT COUNT(*) FROM msc_task) || '|' || COUNT(*) FROM msc_input";
    // The archiving side stores a late reading in between.
    exec("INSERT INTO msc_input (id, dt, card_id, reader_id) VALUES (500, '2026-02-20', 3, 6)");
    const QVariant before = scalar(all);

    // The extra reading of 20 February makes the journal count one higher than announced, and the
    // purge refuses as a whole. An empty progress callback is accepted.
    EXPECT_FALSE(RunPurge(*msc, day, *counts, {}));
    EXPECT_EQ(scalar(all), before);
    EXPECT_EQ(dialogs->messageTexts(),
              QStringList{
                  "Число записей для удаления изменилось. Ничего не удалено, повторите удаление."});
}

TEST_F(Purge, JournalRowsGoAlsoWithoutTasks) {
    // With the task table empty there is no oldest task start to count days from, yet the journal
    // still has to be purged.
    exec("DELETE FROM msc_task");
    // Ten days past the demo time puts the whole journal before the bound, which is why the table
    // is expected to end up empty.
    const QDate day = kDemoNow.date().addDays(10);
    const auto counts = CountPurge(*msc, day);
    ASSERT_TRUE(counts);
    EXPECT_EQ(counts->tasks, 0);
    EXPECT_GT(counts->journal, 0);
    EXPECT_TRUE(RunPurge(*msc, day, *counts, {}));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM msc_input").toInt(), 0);
}

using Schedules = MscDemoDb;

TEST_F(Schedules, ListFiltersAndTexts) {
    // Runs the list query with a reader and a person filter and returns the captions without their
    // padding. An empty filter leaves that side unrestricted.
    auto captions = [this](const MscFilter &reader, const MscFilter &person) {
        QStringList out;
        for (const MscListRow &row :
             ReadListRows(*msc, ScheduleListSql(*msc, reader, person), {}, ScheduleFormatter(), 100)
                 .rows)
            out << row.caption.trimmed();
        return out;
    };
    const MscListRows all =
        ReadListRows(*msc, ScheduleListSql(*msc, {}, {}), {}, ScheduleFormatter(), 100);
    ASSERT_EQ(all.rows.size(), 4);
    EXPECT_EQ(all.rows[0].caption, "   Замена фильтров котельной");
    // The same durations appear twice: as text for reading (2ч, 1д) and as plain minutes (120,
    // 1440). The third cell is blank because the automatic flag is off.
    EXPECT_EQ(all.rows[0].cells.mid(0, 5),
              (QStringList{"   2ч ", "   1д ", "   ", "   120", "   1440"}));
    EXPECT_EQ(all.rows[3].cells[2], "   вкл");
    EXPECT_EQ(all.rows[3].cells[5], "   w 1 3 5/800;");

    // A reader: bound to it or to its group; a group: bound to it or one of its members.
    EXPECT_EQ(captions({5, false}, {}), (QStringList{"Проверка электрооборудования"}));
    EXPECT_EQ(captions({1, true}, {}),
              (QStringList{"Осмотр пресса-гранулятора", "Смазка подшипников дробилки"}));
    EXPECT_EQ(captions({}, {3, false}),
              (QStringList{"Осмотр пресса-гранулятора", "Смазка подшипников дробилки"}));
    // Both filters must hold. Reader 6 matches by its own binding and through group 2, which gives
    // two schedules.
    EXPECT_EQ(captions({6, false}, {2, true}),
              (QStringList{"Замена фильтров котельной", "Проверка электрооборудования"}));

    // The reader text comes as a padded list caption, so it is trimmed; the group mark is added
    // from the filter's flag.
    EXPECT_EQ(ScheduleReportInfo({1, true}, "   Цех 1", {3, false}, "Иванов"),
              "Cчитыватель: Цех 1 (группа). Сотрудник: Иванов.");
    const MscListRows report =
        ReadListRows(*msc, ScheduleReportSql(*msc, {}, {}), {}, ScheduleFormatter(), 100);
    ASSERT_EQ(report.rows.size(), 4);
    EXPECT_EQ(report.rows[3].cells.last(), "   Дробилка №1");
}

TEST_F(Schedules, SavesTimetablesUpToTheirLimit) {
    QList<TimetableEntry> entries = MatchTimetable("e /800;");
    const QString stored = scalar("SELECT timetbl FROM msc_schedule WHERE id = 1").toString();
    // "e /" + times + ";" of 1001 characters.
    entries[0].timesText = QString("800 ").repeated(248) + "80000";
    // The times take 248 * 4 + 5 = 997 characters; "e /" adds 3 and ";" adds 1, one more than the
    // limit of 1000.
    ASSERT_EQ(FormatTimetable(entries).size(), 1001);
    EXPECT_FALSE(SaveTimetable(*msc, 1, stored, entries));
    EXPECT_EQ(dialogs->messageTexts(), QStringList{"Превышение размера временной таблицы"});
    EXPECT_EQ(scalar("SELECT timetbl FROM msc_schedule WHERE id = 1").toString(), stored);

    // Dropping the last digit gives exactly 1000 characters, which is still accepted. The refused
    // save left the column alone, so the earlier stored text is still the right one to pass.
    entries[0].timesText.chop(1);
    EXPECT_EQ(SaveTimetable(*msc, 1, stored, entries), FormatTimetable(entries));
    EXPECT_EQ(scalar("SELECT CHAR_LENGTH(timetbl) FROM msc_schedule WHERE id = 1").toInt(), 1000);
}

TEST_F(Schedules, EditorValuesAndSaving) {
    // A zero duration becomes 10 and a zero expiry 60; an expiry shorter than the duration is
    // raised to it, here from 30 to 90.
    EXPECT_EQ(NormalizeSchedule({"x", false, 0, 0}, false).duration, 10);
    EXPECT_EQ(NormalizeSchedule({"x", false, 0, 0}, false).expire, 60);
    EXPECT_EQ(NormalizeSchedule({"x", false, 90, 30}, false).expire, 90);
    // A description of blanks and a zero duration are refused, while an expiry equal to the
    // duration passes.
    EXPECT_FALSE(ScheduleAcceptable({"   ", false, 10, 60}));
    EXPECT_FALSE(ScheduleAcceptable({"x", false, 0, 60}));
    EXPECT_TRUE(ScheduleAcceptable({"x", false, 1, 1}));
    // 1 * 1440 + 2 * 60 + 3 = 1563 minutes, and the split must give the same parts back. They are
    // packed as 1 * 10000 + 2 * 100 + 3 = 10203 to compare them at once.
    EXPECT_EQ(MinutesOf(1, 2, 3), 1563);
    const DayHourMinute split = SplitMinutes(1563);
    EXPECT_EQ(split.days * 10000 + split.hours * 100 + split.minutes, 10203);

    // Id 0 asks for a new row; the demo schedules take ids 1 to 4, so the new id is higher.
    const int id = SaveSchedule(*msc, 0, {"  Новый осмотр ", true, 20, 40});
    ASSERT_GT(id, 4);
    // The last argument holds the values of the first save with the description trimmed, as it
    // must be stored for this update to be accepted.
    EXPECT_EQ(SaveSchedule(*msc, id, {"Осмотр", false, 25, 50}, {"Новый осмотр", true, 20, 40}),
              id);
    EXPECT_EQ(scalar("SELECT descr || '|' || duration || '|' || expire || '|' || autotask FROM "
                     "msc_schedule WHERE id = ?",
                     {id}),
              "Осмотр|25|50|0");
}
