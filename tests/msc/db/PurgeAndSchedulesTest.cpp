#include "tests/msc/db/MscDemoDb.h"

#include "msc/MscPurge.h"
#include "msc/MscSchedules.h"

namespace {
QDateTime feb(int day, int hour = 0) { return QDateTime(QDate(2026, 2, day), QTime(hour, 0)); }
} // namespace

using Purge = MscDemoDb;

TEST_F(Purge, CountsByStartAndDeletesDayByDayByCreation) {
    const auto counts = CountPurge(*msc, QDate(2026, 2, 26));
    ASSERT_TRUE(counts);
    EXPECT_EQ(counts->tasks, 4); // the inspections of 24 and 25 February
    EXPECT_EQ(counts->journal,
              scalar("SELECT COUNT(*) FROM msc_input WHERE dt < '2026-02-26'").toLongLong());
    EXPECT_EQ(PurgeQuestion({4, 3}), "Будет удалено 4 задач и 3 записей журнала. Продолжить?");
    EXPECT_EQ(CountPurge(*msc, QDate(2020, 1, 1))->tasks +
                  CountPurge(*msc, QDate(2020, 1, 1))->journal,
              0);

    // The oldest task was created on 23 February at 09:00.
    const PurgePlan plan = PlanPurge(*msc, feb(26));
    EXPECT_EQ(plan.first, feb(24, 9));
    EXPECT_EQ(plan.steps, 1);
    QStringList progress;
    RunPurge(*msc, plan, [&progress](const QString &text) { progress << text; });
    EXPECT_EQ(progress, (QStringList{"0 %", "100 %"}));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM msc_task WHERE dt_create < '2026-02-25'").toInt(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM msc_task WHERE dt_create >= '2026-02-25' AND "
                     "dt_create < '2026-02-26'")
                  .toInt(),
              2);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM msc_input WHERE dt < '2026-02-25'").toInt(), 0);
    EXPECT_TRUE(dialogs->messageTexts().isEmpty());
}

TEST_F(Purge, AShortSpanAndNoTasksStillWork) {
    // Less than a day to walk: one step, no division by zero.
    QStringList progress;
    PurgePlan plan = PlanPurge(*msc, feb(24, 21));
    EXPECT_EQ(plan.steps, 0);
    RunPurge(*msc, plan, [&progress](const QString &text) { progress << text; });
    EXPECT_EQ(progress, (QStringList{"0 %"}));

    // No tasks left: the walk starts from the oldest journal row.
    exec("DELETE FROM msc_task");
    const QDateTime oldest = scalar("SELECT MIN(dt) FROM msc_input").toDateTime();
    plan = PlanPurge(*msc, kDemoNow.addDays(10));
    EXPECT_EQ(plan.first, oldest.addDays(1));
    RunPurge(*msc, plan, {});
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM msc_input").toInt(), 0);

    exec("DELETE FROM msc_input");
    EXPECT_FALSE(PlanPurge(*msc, kDemoNow).first.isValid());
}

using Schedules = MscDemoDb;

TEST_F(Schedules, ListFiltersAndTexts) {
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
    EXPECT_EQ(captions({6, false}, {2, true}),
              (QStringList{"Замена фильтров котельной", "Проверка электрооборудования"}));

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
    ASSERT_EQ(FormatTimetable(entries).size(), 1001);
    EXPECT_FALSE(SaveTimetable(*msc, 1, entries));
    EXPECT_EQ(dialogs->messageTexts(), QStringList{"Превышение размера временной таблицы"});
    EXPECT_EQ(scalar("SELECT timetbl FROM msc_schedule WHERE id = 1").toString(), stored);

    entries[0].timesText.chop(1);
    EXPECT_EQ(SaveTimetable(*msc, 1, entries), FormatTimetable(entries));
    EXPECT_EQ(scalar("SELECT CHAR_LENGTH(timetbl) FROM msc_schedule WHERE id = 1").toInt(), 1000);
}

TEST_F(Schedules, EditorValuesAndSaving) {
    EXPECT_EQ(NormalizeSchedule({"x", false, 0, 0}, false).duration, 10);
    EXPECT_EQ(NormalizeSchedule({"x", false, 0, 0}, false).expire, 60);
    EXPECT_EQ(NormalizeSchedule({"x", false, 90, 30}, false).expire, 90);
    EXPECT_FALSE(ScheduleAcceptable({"   ", false, 10, 60}));
    EXPECT_FALSE(ScheduleAcceptable({"x", false, 0, 60}));
    EXPECT_TRUE(ScheduleAcceptable({"x", false, 1, 1}));
    EXPECT_EQ(MinutesOf(1, 2, 3), 1563);
    const DayHourMinute split = SplitMinutes(1563);
    EXPECT_EQ(split.days * 10000 + split.hours * 100 + split.minutes, 10203);

    const int id = SaveSchedule(*msc, 0, {"  Новый осмотр ", true, 20, 40});
    ASSERT_GT(id, 4);
    EXPECT_EQ(SaveSchedule(*msc, id, {"Осмотр", false, 25, 50}), id);
    EXPECT_EQ(scalar("SELECT descr || '|' || duration || '|' || expire || '|' || autotask FROM "
                     "msc_schedule WHERE id = ?",
                     {id}),
              "Осмотр|25|50|0");
}
