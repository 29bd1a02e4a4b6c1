#include "tests/msc/db/MscDemoDb.h"

#include "msc/TaskGeneration.h"
#include "plantsim/CardArchive.h"

namespace {
QDateTime on4March(int hour, int minute) {
    return QDateTime(QDate(2026, 3, 4), QTime(hour, minute));
}
} // namespace

// plantsim's archiving side on the tasks the generator made for Wednesday 4 March: schedule 1
// at reader 3 at 8:00 (30 minutes, overdue at 10:00) for "Слесари", and schedule 2 at reader 4
// at 9:00 and 21:00 (15 minutes, overdue after an hour) for persons 3 and 4.
class CardArchiveTest : public MscDemoDb {
  protected:
    void SetUp() override {
        MscDemoDb::SetUp();
        QList<TaskCandidate> candidates;
        const QDateTime begin(QDate(2026, 3, 4), QTime(0, 0));
        const QDateTime end = begin.addDays(1);
        GenerateCandidates(candidates, ExpandSchedules(*msc, {}),
                           ReadExistingKeys(*msc, begin, end), begin, end, {});
        ASSERT_EQ(candidates.size(), 3);
        for (const TaskCandidate &c : candidates) {
            ASSERT_EQ(CreateTask(*msc, c, {}, kDemoNow), CreateOutcome::Created);
            const QVariant id = scalar("SELECT id FROM msc_task WHERE schedule_id = ? AND "
                                       "reader_id = ? AND dt_begin = ?",
                                       {c.scheduleId, c.readerId, c.start});
            created[c.start.time().hour()] = id.toInt();
        }
        archive = std::make_unique<CardArchive>(params, "msc");
    }
    void TearDown() override {
        archive.reset();
        MscDemoDb::TearDown();
    }
    QVariantList task(int id) {
        QVariantList row;
        fb::Transaction trn(dm->pFIBDb, trnparams::readCommitted());
        trn.start();
        fb::Statement q(trn, "SELECT status, person_id, dt_reg FROM msc_task WHERE id = ?");
        q.setParam(0, id);
        q.execute();
        if (q.fetch())
            row = {q.value(0), q.value(1), q.value(2)};
        trn.commit();
        return row;
    }

    QHash<int, int> created; // task id by start hour
    std::unique_ptr<CardArchive> archive;
};

TEST_F(CardArchiveTest, BoundCardClosesTheGeneratedTaskAtItsReader) {
    // Card 1 belongs to person 3. Too early, and at another reader: nothing closes.
    EXPECT_EQ(archive->Record(3, 1, on4March(7, 59)).taskId, 0);
    EXPECT_EQ(archive->Record(4, 1, on4March(8, 5)).taskId, 0);
    EXPECT_EQ(task(created[8])[0].toInt(), 0);

    const CardArchive::Reading inTime = archive->Record(3, 1, on4March(8, 10));
    EXPECT_EQ(inTime.taskId, created[8]);
    EXPECT_EQ(inTime.status, 1);
    EXPECT_EQ(task(created[8]), (QVariantList{1, 3, on4March(8, 10)}));
    EXPECT_EQ(scalar("SELECT task_id FROM msc_input WHERE id = ?", {inTime.inputId}).toInt(),
              created[8]);
    EXPECT_EQ(scalar("SELECT person_id FROM msc_input WHERE id = ?", {inTime.inputId}).toInt(), 3);
    // A second reading finds the task closed.
    EXPECT_EQ(archive->Record(3, 1, on4March(8, 12)).taskId, 0);

    // After the end and before the expiry: completed late, by the card's owner (person 4).
    const CardArchive::Reading late = archive->Record(4, 2, on4March(9, 40));
    EXPECT_EQ(late.status, 2);
    EXPECT_EQ(task(created[9]), (QVariantList{2, 4, on4March(9, 40)}));
}

TEST_F(CardArchiveTest, UnboundCardIsJournalledAndClosesNothing) {
    const CardArchive::Reading reading = archive->Record(4, 5, on4March(21, 5));
    EXPECT_EQ(reading.personId, 0);
    EXPECT_EQ(reading.taskId, 0);
    EXPECT_EQ(task(created[21])[0].toInt(), 0);
    EXPECT_TRUE(scalar("SELECT person_id FROM msc_input WHERE id = ?", {reading.inputId}).isNull());
    EXPECT_THROW(archive->Record(4, 999, on4March(21, 6)), Error);
}

TEST_F(CardArchiveTest, OpenTasksPastTheirExpiryBecomeOverdue) {
    archive->Record(4, 2, on4March(21, 10));
    // 14 to 17 of the demo and the generated 8:00 and 9:00; the 21:00 one is done.
    EXPECT_EQ(archive->ExpireOverdue(on4March(23, 0)), 6);
    EXPECT_EQ(task(created[8])[0].toInt(), 3);
    EXPECT_EQ(task(created[21])[0].toInt(), 1);
    EXPECT_EQ(archive->ExpireOverdue(on4March(23, 0)), 0);
}

TEST_F(CardArchiveTest, SimulatedReadingGoesToTheReaderOfADueTask) {
    QRandomGenerator random(7);
    int closed = 0;
    for (int i = 0; i < 20 && closed == 0; ++i)
        if (const auto r = archive->SimulateReading(on4March(8, 15), random))
            closed = r->taskId;
    EXPECT_EQ(closed, created[8]);
}
