/*
 * Checks the task and journal pages: their filters, cell texts, edits, report captions and period
 * steps. A filter structure becomes SQL with parameters, ReadListRows runs it, and the tests
 * compare the ids or cells that come back. Edits go through functions that write open tasks and
 * refuse closed or missing ones with a message, so the tests look at both the table and the
 * recorded dialogs. The expected ids rest on the demo plant's fixed tasks and readings.
 */
#include "tests/msc/db/MscDemoDb.h"

#include "msc/MscTasks.h"
#include "msc/MscTexts.h"

namespace {

QDate march(int day) { return QDate(2026, 3, day); }
const QDate kWeekStart(2026, 2, 24);

} // namespace

// The demo plant's tasks: schedule 2 at reader 4 twice a day from 24 February to 3 March (ids 1
// to 16; 3 and 10 completed late, 5 and 12 overdue, 6 and 13 cancelled, 14 to 16 open) and task
// 17 added by hand at reader 6 on 2 March 11:30.
class TasksPages : public MscDemoDb {
  protected:
    // The query's SQL and parameters must be passed on together. A failed read is reported here,
    // so that it does not look like an empty list.
    QList<MscListRow> tasks(const TaskFilters &f) {
        const MscQuery q = TaskListQuery(*msc, f);
        const MscListRows rows = ReadListRows(*msc, q.sql, q.params, TaskFormatter(), 1000);
        EXPECT_TRUE(rows.ok);
        return rows.rows;
    }
    // Keeps the order of the list, so comparing the result also checks the sorting.
    QList<int> taskIds(const TaskFilters &f) {
        QList<int> ids;
        for (const MscListRow &row : tasks(f))
            ids << row.id.toInt();
        return ids;
    }
    QList<int> journalIds(const JournalFilters &f) {
        const MscQuery q = JournalListQuery(*msc, f);
        QList<int> ids;
        for (const MscListRow &row : ReadListRows(*msc, q.sql, q.params, {}, 1000).rows)
            ids << row.id.toInt();
        return ids;
    }
    // A null value also turns into 0, the code of an open task.
    int status(int task) {
        return scalar("SELECT status FROM msc_task WHERE id = ?", {task}).toInt();
    }
};

TEST_F(TasksPages, StatusTextsAndFilterItems) {
    // The last case is a code without a text, which is shown as its number.
    const std::pair<int, const char *> cases[] = {{0, "Открыта"},   {1, "Выполнена"},
                                                  {2, "Вып/опозд"}, {3, "Просрочена"},
                                                  {4, "Отменена"},  {9, "9"}};
    for (const auto &[code, text] : cases)
        EXPECT_EQ(TaskStatusText(code), QString::fromUtf8(text)) << code;
    EXPECT_EQ(TaskStatusFilterItems().size(), 6);
    // Cancelled has code 4 but position 5, so the positions in the filter list run one ahead of
    // the codes.
    EXPECT_EQ(TaskStatusFilterItems()[5], "Отмененные");
}

TEST_F(TasksPages, RowsCarryTheStartStatusAndDelay) {
    // Both ends of the period are inclusive: the same date twice means that whole day.
    const QList<MscListRow> rows = tasks({march(2), march(2)});
    ASSERT_EQ(rows.size(), 3); // by start: 9:00, the hand task at 11:30, 21:00
    EXPECT_EQ(rows[0].caption, "   02.03.2026  09:00");
    EXPECT_EQ(rows[0].cells[TaskStatusName], "   Отменена");
    EXPECT_EQ(rows[0].cells[TaskStatusCode], "   4");
    EXPECT_EQ(rows[1].id.toInt(), 17);
    // An open task has no person and no delay yet, and both show a dash.
    EXPECT_EQ(rows[1].cells[TaskPerson], "   -");
    EXPECT_EQ(rows[1].cells[TaskDelay], "   -");
    // This cell has the year first, unlike the caption, so its text sorts in order of time.
    EXPECT_EQ(rows[1].cells[TaskBegin], "   2026.03.02 11:30:00");

    // Task 3 ended 9:15 on 25 February and was registered 20 minutes late.
    const QList<MscListRow> late = tasks({kWeekStart.addDays(1), kWeekStart.addDays(1)});
    ASSERT_EQ(late.size(), 2);
    EXPECT_EQ(late[0].cells[TaskStatusName], "   Вып/опозд");
    // Registered at 09:35 against an end of 09:15 gives 20; counted from the start at 09:00 it
    // would be 35.
    EXPECT_EQ(late[0].cells[TaskDelay], "   20");
    EXPECT_EQ(late[0].cells[TaskPerson], "   Иванов Иван Иванович");
    EXPECT_EQ(late[0].cells[TaskRegistered], "   2026.02.25 09:35:00");
}

TEST_F(TasksPages, FiltersOfTheTaskList) {
    // The order is by start time, so task 17 at 11:30 stands between 13 and 14.
    EXPECT_EQ(taskIds({march(2), march(2)}), (QList<int>{13, 17, 14}));
    // Group 1 holds readers 3 and 4; task 17 at reader 6 drops out.
    EXPECT_EQ(taskIds({march(2), march(2), {1, true}}), (QList<int>{13, 14})); // "Цех 1"
    EXPECT_EQ(taskIds({march(2), march(2), {6, false}}), (QList<int>{17}));
    TaskFilters cancelled{kWeekStart, march(3)};
    cancelled.status = TaskCancelled;
    EXPECT_EQ(taskIds(cancelled), (QList<int>{6, 13}));

    // The person filter: schedules bound to the person, and tasks the person completed; a
    // group's id is not looked into.
    exec("UPDATE msc_task SET person_id = 6 WHERE id = 1");
    TaskFilters person{kWeekStart, march(3)};
    person.person = {3, false};
    // Person 3 is bound to schedule 2, which brings its 16 tasks whoever completed them; task 17
    // has no schedule.
    EXPECT_EQ(taskIds(person).size(), 16);
    person.person = {6, false};
    // Person 6 is not bound to schedule 2 and is found only through the completed task 1.
    EXPECT_EQ(taskIds(person), (QList<int>{1}));
    person.person = {2, true}; // "Электрики", whose member 6 completed task 1
    EXPECT_TRUE(taskIds(person).isEmpty());
}

TEST_F(TasksPages, ReportQueryAddsTheSchedulesPersons) {
    const MscQuery q = TaskReportQuery(*msc, {march(2), march(2)});
    QStringList persons;
    ASSERT_TRUE(msc->Read(q.sql, q.params, [&](fb::Statement &st) {
        // Looked up by column name, so the query may gain or move columns without breaking this.
        persons << st.value(st.columnIndex("PERSONS")).toString();
        return true;
    }));
    ASSERT_EQ(persons.size(), 3);
    EXPECT_TRUE(persons[0].contains("Иванов Иван Иванович")) << persons[0].toStdString();
    EXPECT_TRUE(persons[1].isEmpty()); // by hand: no schedule
}

TEST_F(TasksPages, OnlyOpenTasksAreCancelledOrEdited) {
    // A task closed or cancelled since it was listed stays as it is; the user is told.
    EXPECT_FALSE(CancelOpenTask(*msc, 3)); // completed late
    EXPECT_EQ(status(3), TaskDoneLate);
    // Task 14 is open, so the first cancel works; the second one finds it already cancelled and is
    // refused.
    EXPECT_TRUE(CancelOpenTask(*msc, 14));
    EXPECT_EQ(status(14), TaskCancelled);
    EXPECT_FALSE(CancelOpenTask(*msc, 14));
    EXPECT_FALSE(CancelOpenTask(*msc, 99999)); // deleted
    // Three refusals, three messages: a row that exists but is no longer open counts as changed, a
    // row that is not there as gone.
    EXPECT_EQ(dialogs->messageTexts(),
              (QStringList{RowConflictText(RowWrite::Changed), RowConflictText(RowWrite::Changed),
                           RowConflictText(RowWrite::Gone)}));
    // Cleared so that the checks below see only the messages of the updates.
    dialogs->records.clear();

    const TaskValues v{5, "Замена ремня", QDateTime(march(5), QTime(8, 0)),
                       QDateTime(march(5), QTime(8, 30)), QDateTime(march(5), QTime(9, 0))};
    // The values read just before the call are passed along as the ones the editor started from.
    ASSERT_TRUE(UpdateOpenTask(*msc, 15, taskValues(15), v));
    EXPECT_EQ(scalar("SELECT reader_id FROM msc_task WHERE id = 15").toInt(), 5);
    EXPECT_EQ(scalar("SELECT dt_end FROM msc_task WHERE id = 15").toDateTime(), v.end);
    EXPECT_TRUE(dialogs->messageTexts().isEmpty());

    // A task closed after its editor read it keeps what was recorded; the user is told.
    EXPECT_FALSE(UpdateOpenTask(*msc, 1, taskValues(1), v)); // done
    // Task 1 was passed its current values too, so the refusal comes from its status and not from
    // a difference in the fields.
    EXPECT_EQ(scalar("SELECT descr FROM msc_task WHERE id = 1").toString(),
              "Осмотр пресса-гранулятора");
    EXPECT_EQ(dialogs->messageTexts(), QStringList{RowConflictText(RowWrite::Changed)});
}

TEST_F(TasksPages, TaskAddedByHandIsOpenWithoutSchedule) {
    const TaskValues v{3, "Подтянуть болты", QDateTime(march(4), QTime(10, 0)),
                       QDateTime(march(4), QTime(10, 10)), QDateTime(march(4), QTime(11, 0))};
    const int id = AddTask(*msc, v, kDemoNow);
    // The demo tasks end at id 17.
    ASSERT_GT(id, 17);
    EXPECT_EQ(status(id), TaskOpen);
    EXPECT_TRUE(scalar("SELECT schedule_id FROM msc_task WHERE id = ?", {id}).isNull());
    // The creation time is the one passed in, not the database clock.
    EXPECT_EQ(scalar("SELECT dt_create FROM msc_task WHERE id = ?", {id}).toDateTime(), kDemoNow);
    // The new task is found by its start date, though it was created on 2 March.
    EXPECT_EQ(taskIds({march(4), march(4)}), (QList<int>{id}));
}

TEST_F(TasksPages, FindByNumberReadsWholeNumbersOnly) {
    // Blanks around a number are accepted. Text, fractions, negative numbers and empty input give
    // 0, which means that there is no number to look for.
    const std::pair<const char *, int> cases[] = {{"12", 12}, {" 7 ", 7}, {"abc", 0},
                                                  {"1.5", 0}, {"-3", 0},  {"", 0}};
    for (const auto &[text, number] : cases)
        EXPECT_EQ(TaskNumber(text), number) << text;
}

TEST_F(TasksPages, PeriodNavigationAndReportInfo) {
    // A shift moves the period by its own length: 1 to 3 March is three days, so the next is 4 to
    // 6 March and the previous 26 to 28 February.
    EXPECT_EQ(ShiftPeriod(march(1), march(3), 1), std::pair(march(4), march(6)));
    EXPECT_EQ(ShiftPeriod(march(1), march(3), -1),
              std::pair(QDate(2026, 2, 26), QDate(2026, 2, 28)));
    // A period of one day prints a single date, with no range.
    EXPECT_EQ(PeriodInfo(QDate(2024, 3, 5), QDate(2024, 3, 5)), "За период: 05.03.2024");

    TaskFilters f{march(1), march(3), {1, true}, {3, false}, TaskOpen};
    // Names come from the arguments, trimmed, while the filter decides which parts appear and
    // whether the group mark is added.
    EXPECT_EQ(TaskReportInfo(f, "   Цех 1", "Иванов Иван Иванович", "Открытые"),
              "За период: 01.03.2026 - 03.03.2026, cчитыватель: Цех 1 (группа), cотрудник: "
              "Иванов Иван Иванович, cтатус задачи: Открытые");
    JournalFilters j{march(1), march(1)};
    j.unboundCards = true;
    // Reader and person are not filtered, so "Все" is left out for both.
    EXPECT_EQ(JournalReportInfo(j, "Все", "Все"), "За период: 01.03.2026, непривязанные карты");
}

TEST_F(TasksPages, JournalFilters) {
    const QDate from = kWeekStart, to = march(2);
    // Nine readings closed tasks at reader 4; one at reader 6 by person 5 on 1 March; one of
    // the unbound card at reader 3 on 28 February.
    EXPECT_EQ(journalIds({from, to}).size(), 11);
    // Reading 10 is from 1 March and 11 from 28 February, so the order follows the date and not
    // the id.
    EXPECT_EQ(journalIds({from, to}).first(), 10); // newest first
    EXPECT_EQ(journalIds({from, to, {}, {}, true}), (QList<int>{11}));
    // The unbound flag widens a person filter: person 5 brings reading 10, and the unbound card
    // adds 11. Without a person it narrows the list to unbound cards, as above.
    EXPECT_EQ(journalIds({from, to, {}, {5, false}, true}), (QList<int>{10, 11}));
    // Here a group of persons is resolved to its members, unlike in the task list.
    EXPECT_EQ(journalIds({from, to, {}, {2, true}}), (QList<int>{10})); // "Электрики"
    // Nine readings at reader 4 and one at reader 3.
    EXPECT_EQ(journalIds({from, to, {1, true}}).size(), 10);            // "Цех 1": readers 3, 4
    EXPECT_EQ(journalIds({from, to, {6, false}}), (QList<int>{10}));
    EXPECT_TRUE(journalIds({march(3), march(3)}).isEmpty());
}
