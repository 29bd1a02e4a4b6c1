/*
 * Checks how schedules become tasks. ExpandSchedules makes a row for each pair of schedule and
 * reader, GenerateCandidates turns the rows into slots of a period, and CreateTask writes a chosen
 * slot. Keys of existing tasks link the steps: they keep taken slots out of the list and stop a
 * second creation. The demo time is 2 March 2026, 10:30, and the expected slots depend on it.
 */
#include "tests/msc/db/MscDemoDb.h"

#include "msc/MscTexts.h"
#include "msc/TaskGeneration.h"

namespace {

// A time in March 2026, the month the generated slots fall in.
QDateTime at(int day, int hour, int minute = 0) {
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute));
}

// "dd hh:mm schedule reader" of each candidate, in list order.
QStringList slotTexts(const QList<TaskCandidate> &list) {
    QStringList out;
    for (const TaskCandidate &c : list)
        out << QStringLiteral("%1 %2 %3")
                   .arg(c.start.toString("dd hh:mm"))
                   .arg(c.scheduleId)
                   .arg(c.readerId);
    return out;
}

} // namespace

// Adds the generation sequence to the demo database, so the tests vary the period, the time, the
// filters or the earlier list without repeating the steps.
class TaskGeneration : public MscDemoDb {
  protected:
    // The generator's steps for a period as the window runs them at `now`.
    QList<TaskCandidate> generate(const QDateTime &begin, const QDateTime &end,
                                  const QDateTime &now, const ExpansionOptions &options = {},
                                  QList<TaskCandidate> list = {},
                                  std::vector<TaskKey> *hits = nullptr) {
        const QList<ScheduleReaderRow> rows = ExpandSchedules(*msc, options);
        // The start is moved up to now before the keys are read, so keys and candidates cover the
        // same period.
        const QDateTime from = GenerationBegin(begin, now);
        // The list goes in with the rows of an earlier run and comes out merged with the new
        // slots. The reader filter is needed again here, because the expansion can return other
        // members of the group.
        GenerateCandidates(list, rows, ReadExistingKeys(*msc, from, end), from, end, options.reader,
                           hits);
        return list;
    }
};

TEST_F(TaskGeneration, ExpandsGroupsOfReadersAndPersons) {
    const QList<ScheduleReaderRow> rows = ExpandSchedules(*msc, {});
    QStringList pairs;
    for (const ScheduleReaderRow &r : rows)
        pairs << QStringLiteral("%1:%2").arg(r.scheduleId).arg(r.readerName);
    // Schedule 3 is bound to the group "Цех 2"; its members come by name.
    EXPECT_EQ(pairs, (QStringList{"1:Дробилка №1", "2:Пресс-гранулятор", "3:Котельная",
                                  "3:Смеситель", "4:Котельная"}));
    // Persons come by name and not by id, as the second list shows, where 6 stands before 5.
    EXPECT_EQ(PersonsText(rows[0].persons), "3=Иванов Иван Иванович;4=Петров Петр Петрович");
    EXPECT_EQ(PersonsText(rows[2].persons),
              "6=Кузнецова Анна Викторовна;5=Сидоров Сергей Николаевич");

    ExpansionOptions singleReader;
    singleReader.reader = {5, false};
    // The filter picks the schedules, not the rows: reader 5 matches schedule 3 through its group,
    // and the row of reader 6 comes along.
    EXPECT_EQ(ExpandSchedules(*msc, singleReader).size(), 2); // schedule 3 at both members
    ExpansionOptions group;
    group.reader = {1, true};
    group.person = {3, false};
    EXPECT_EQ(ExpandSchedules(*msc, group).size(), 2); // schedules 1 and 2
    ExpansionOptions autotask;
    autotask.autotaskOnly = true;
    EXPECT_EQ(ExpandSchedules(*msc, autotask).size(), 2);
    ExpansionOptions limited;
    // The limit counts rows. Three schedules would give four rows, as schedule 3 has two readers.
    limited.limit = 3;
    EXPECT_EQ(ExpandSchedules(*msc, limited).size(), 3);
}

TEST_F(TaskGeneration, APeriodInThePastStartsNowAndSkipsSlotsWithTasks) {
    std::vector<TaskKey> hits;
    // The period asks for 1 March, but the start moves up to 2 March 10:30, so the 09:00 slot of
    // that day is neither a candidate nor a hit.
    const QList<TaskCandidate> list = generate(at(1, 0), at(5, 0), kDemoNow, {}, {}, &hits);
    // The inspections of schedule 2 up to tomorrow evening are tasks already.
    EXPECT_EQ(slotTexts(list), (QStringList{"04 08:00 1 3", "04 09:00 2 4", "04 21:00 2 4"}));
    QStringList hitTexts;
    for (const TaskKey &k : hits)
        hitTexts << TaskKeyText(k);
    // The skipped slots are reported by key: schedule, reader and start.
    EXPECT_EQ(hitTexts, (QStringList{"2 4 2026.03.02 21:00:00", "2 4 2026.03.03 09:00:00",
                                     "2 4 2026.03.03 21:00:00"}));
    // A new candidate starts out checked.
    EXPECT_TRUE(list[0].checked);
    EXPECT_EQ(list[0].readerName, "Дробилка №1");
    EXPECT_EQ(list[0].duration, 30);

    // A slot at the current minute is still produced.
    const QList<TaskCandidate> early = generate(at(1, 0), at(2, 8, 30), at(2, 8, 0).addSecs(40));
    // The time is 08:00:40; were the seconds kept in the start of the period, the 08:00 slot would
    // be lost.
    EXPECT_EQ(slotTexts(early), (QStringList{"02 08:00 1 3"}));

    // A cancelled task also holds its slot.
    exec("INSERT INTO msc_task (id, schedule_id, reader_id, descr, dt_begin, status) "
         "VALUES (900, 1, 3, 'x', ?, 4)",
         {at(4, 8)});
    // Schedule 1 on 4 March at 08:00 was offered above and is now held by task 900, whose status 4
    // means cancelled.
    EXPECT_EQ(slotTexts(generate(at(1, 0), at(5, 0), kDemoNow)),
              (QStringList{"04 09:00 2 4", "04 21:00 2 4"}));
}

TEST_F(TaskGeneration, ASingleReaderFilterKeepsOnlyItsRows) {
    ExpansionOptions options;
    options.reader = {5, false};
    // Reader 6 belongs to the same schedule, but its rows are dropped when the candidates are
    // made.
    EXPECT_EQ(slotTexts(generate(at(14, 0), at(16, 0), kDemoNow, options)),
              (QStringList{"15 10:00 3 5", "15 14:00 3 5"}));
    options.reader = {2, true};
    // Starting at 12:00 leaves out the 10:00 slot, so the two rows share one start and only the
    // reader name orders them.
    EXPECT_EQ(slotTexts(generate(at(15, 12), at(16, 0), kDemoNow, options)),
              (QStringList{"15 14:00 3 6", "15 14:00 3 5"}))
        << "sorted by reader name: Котельная before Смеситель";
}

TEST_F(TaskGeneration, RegenerationKeepsRowsOfProducedSlotsAndDropsEditedOnes) {
    QList<TaskCandidate> list = generate(at(3, 0), at(5, 0), kDemoNow);
    ASSERT_EQ(list.size(), 3);
    // Three kinds of edit: the check mark and the description leave the slot as it was, the new
    // start does not.
    list[0].checked = false;            // 04 08:00 schedule 1
    list[1].start = at(4, 9, 30);       // 04 09:00 schedule 2, moved
    list[2].descr = "Осмотр с заменой"; // 04 21:00 schedule 2, described anew
    // The edited list goes back in with a period one day longer, which adds the two slots of 5
    // March.
    list = generate(at(3, 0), at(6, 0), kDemoNow, {}, list);
    EXPECT_EQ(slotTexts(list), (QStringList{"04 08:00 1 3", "04 09:00 2 4", "04 21:00 2 4",
                                            "05 09:00 2 4", "05 21:00 2 4"}));
    EXPECT_FALSE(list[0].checked);
    // The row moved to 09:30 matches no produced slot and is gone; the 09:00 slot comes back as a
    // new, checked row.
    EXPECT_TRUE(list[1].checked);
    EXPECT_EQ(list[2].descr, "Осмотр с заменой");
}

TEST_F(TaskGeneration, CreatesCheckedCandidatesWithPersonsOnce) {
    QList<TaskCandidate> list = generate(at(3, 0), at(5, 0), kDemoNow);
    ASSERT_EQ(list.size(), 3);
    // One candidate is unchecked and another has no persons; both must be skipped without writing
    // a task.
    list[1].checked = false;
    list[2].persons.clear();
    const int tasksBefore = scalar("SELECT COUNT(*) FROM msc_task").toInt();
    // Read once before the first creation and not refreshed, so it does not know the task that the
    // next line creates.
    const std::vector<TaskKey> existing = ReadExistingKeys(*msc, at(3, 0), at(5, 0));
    EXPECT_EQ(CreateTask(*msc, list[0], existing, kDemoNow), CreateOutcome::Created);
    EXPECT_EQ(CreateTask(*msc, list[1], existing, kDemoNow), CreateOutcome::Skipped);
    EXPECT_EQ(CreateTask(*msc, list[2], existing, kDemoNow), CreateOutcome::Skipped);
    // The start passed while the list was open.
    EXPECT_EQ(CreateTask(*msc, list[0], existing, at(4, 8, 1)), CreateOutcome::Past);
    // Only the freshly read keys contain the new task, which makes the second attempt end as
    // Exists.
    EXPECT_EQ(CreateTask(*msc, list[0], ReadExistingKeys(*msc, at(3, 0), at(5, 0)), kDemoNow),
              CreateOutcome::Exists);

    // Five calls, one new row.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM msc_task").toInt(), tasksBefore + 1);
    const int id = scalar("SELECT MAX(id) FROM msc_task").toInt();
    // The end is the start plus the duration of 30 minutes, and the expiry is 10:00, two hours
    // after the start. The person column stays empty, shown as "-".
    EXPECT_EQ(scalar("SELECT schedule_id || '|' || reader_id || '|' || descr || '|' || "
                     "dt_create || '|' || dt_begin || '|' || dt_end || '|' || dt_expire || '|' "
                     "|| status || '|' || COALESCE(CAST(person_id AS VARCHAR(10)), '-') FROM "
                     "msc_task WHERE id = ?",
                     {id}),
              "1|3|Смазка подшипников дробилки|2026-03-02 10:30:00.0000|2026-03-04 "
              "08:00:00.0000|2026-03-04 08:30:00.0000|2026-03-04 10:00:00.0000|0|-");
    // The persons expected to do the task are stored in their own table, one row each.
    EXPECT_EQ(scalar("SELECT LIST(person_id) FROM (SELECT person_id FROM msc_taskperson WHERE "
                     "task_id = ? ORDER BY person_id)",
                     {id}),
              "3,4");
    EXPECT_TRUE(dialogs->messageTexts().isEmpty());

    // The slot just filled is no longer offered, while the two skipped ones are.
    EXPECT_EQ(slotTexts(generate(at(3, 0), at(5, 0), kDemoNow)),
              (QStringList{"04 09:00 2 4", "04 21:00 2 4"}));
}
