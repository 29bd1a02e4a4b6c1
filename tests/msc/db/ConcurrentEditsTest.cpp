/*
 * Checks that a write based on stale values is refused instead of overwriting what the other
 * workstation did. A test takes what a session would have shown, lets one session write or delete,
 * then lets the other write from the old state. The edit functions take the old values next to the
 * new ones, and comparing them with the row is how a change is noticed. A refused call returns a
 * false, empty or zero result and leaves a message, kChanged or kGone, in the dialog recorder.
 * Where the row survives, a query confirms that the first writer's data remains.
 */
#include "tests/msc/db/ConcurrentEdits.h"

#include "msc/MscPersons.h"
#include "msc/MscReaders.h"
#include "msc/MscSchedules.h"
#include "msc/MscTasks.h"

TEST_P(ConcurrentEdits, TimetableLineAddedByOtherUserStays) {
    // Both saves pass this same raw text as the version they started from; B's copy is out of date
    // once A has written.
    const QString read = scalar("SELECT timetbl FROM msc_schedule WHERE id = 1").toString();
    const QList<TimetableEntry> shown = MatchTimetable(read);
    ASSERT_FALSE(shown.isEmpty());

    const QList<TimetableEntry> withA = shown + MatchTimetable("w 1 3/800;");
    // A successful save returns the text it wrote, while the refused one below returns an empty
    // result.
    ASSERT_EQ(SaveTimetable(*msc, 1, read, withA), FormatTimetable(withA));
    const QList<TimetableEntry> withB = shown + MatchTimetable("m 15/900;");
    EXPECT_FALSE(SaveTimetable(*mscB, 1, read, withB));

    EXPECT_EQ(dialogs->messageTexts(), QStringList{kChanged});
    EXPECT_EQ(scalar("SELECT timetbl FROM msc_schedule WHERE id = 1").toString(),
              FormatTimetable(withA));
}

TEST_P(ConcurrentEdits, TimetableOfDeletedScheduleIsNotWritten) {
    const QString read = scalar("SELECT timetbl FROM msc_schedule WHERE id = 2").toString();
    ASSERT_TRUE(msc->DeleteById("schedule", 2)) << dialogs->messageTexts().join('\n').toStdString();
    // B's old text was right when read, but there is no row left to compare it with, so the
    // message is kGone and not kChanged.
    EXPECT_FALSE(SaveTimetable(*mscB, 2, read, MatchTimetable("e /800;")));
    EXPECT_EQ(dialogs->messageTexts(), QStringList{kGone});
}

TEST_P(ConcurrentEdits, ScheduleEditedByOtherUserIsNotOverwritten) {
    const QString descr =
        scalar("SELECT descr FROM msc_schedule WHERE id = 1").toString().trimmed();
    const ScheduleFields read{descr,
                              scalar("SELECT autotask FROM msc_schedule WHERE id = 1").toInt() == 1,
                              scalar("SELECT duration FROM msc_schedule WHERE id = 1").toInt(),
                              scalar("SELECT expire FROM msc_schedule WHERE id = 1").toInt()};
    // The two edits touch different fields, B the duration and A the description, and A is still
    // refused: the other values it read count too, not just the field it changes.
    ScheduleFields b = read;
    b.duration += 5;
    ASSERT_EQ(SaveSchedule(*mscB, 1, b, read), 1);
    ScheduleFields a = read;
    a.descr = "Правка A";
    EXPECT_EQ(SaveSchedule(*msc, 1, a, read), 0);
    EXPECT_EQ(dialogs->messageTexts(), QStringList{kChanged});
    EXPECT_EQ(scalar("SELECT descr FROM msc_schedule WHERE id = 1").toString().trimmed(), descr);
}

TEST_P(ConcurrentEdits, TaskDescriptionSavedByOtherUserStays) {
    // Both copies are taken before either write, as two open editors would hold them.
    const TaskValues readA = taskValues(15), readB = taskValues(15);
    ASSERT_FALSE(readA.descr.isEmpty());
    TaskValues b = readB, a = readA;
    b.descr = "Правка B";
    a.descr = "Правка A";
    ASSERT_TRUE(UpdateOpenTask(*mscB, 15, readB, b));
    EXPECT_FALSE(UpdateOpenTask(*msc, 15, readA, a));
    EXPECT_EQ(dialogs->messageTexts(), QStringList{kChanged});
    EXPECT_EQ(scalar("SELECT descr FROM msc_task WHERE id = 15").toString(), "Правка B");

    // Read again, A's edit goes through.
    const TaskValues fresh = taskValues(15);
    a = fresh;
    a.descr = "Правка A";
    EXPECT_TRUE(UpdateOpenTask(*msc, 15, fresh, a));
    EXPECT_EQ(scalar("SELECT descr FROM msc_task WHERE id = 15").toString(), "Правка A");
}

// Persons, readers and their groups share the rename.
TEST_P(ConcurrentEdits, NameChangedByOtherUser) {
    const struct {
        const char *table;
        int id;
    } rows[] = {{"person", 3}, {"person", 1}, {"reader", 3}, {"reader", 1}};
    for (const auto &row : rows) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(row.table).arg(row.id).toStdString());
        // The recorder is emptied for each row, since the check below expects exactly one message.
        dialogs->records.clear();
        const auto readA = CurrentName(*msc, row.table, row.id);
        ASSERT_TRUE(readA);
        // B can pass the name A read because nobody has written since; this rename is what makes
        // readA stale.
        ASSERT_TRUE(RenameRow(*mscB, row.table, row.id, *readA, "Правка B"));
        // A dialog opened now starts from the name the database holds.
        EXPECT_EQ(CurrentName(*msc, row.table, row.id), "Правка B");
        // One opened before cannot write over it.
        EXPECT_FALSE(RenameRow(*msc, row.table, row.id, *readA, "Правка A"));
        EXPECT_EQ(dialogs->messageTexts(), QStringList{kChanged});
        EXPECT_EQ(
            scalar(QStringLiteral("SELECT name FROM msc_%1 WHERE id = ?").arg(row.table), {row.id})
                .toString()
                .trimmed(),
            "Правка B");
    }
}

TEST_P(ConcurrentEdits, ReaderChangedByOtherUserIsNotOverwritten) {
    // These literals must match demo reader 3, otherwise B's update would itself be refused and
    // the test would stop there.
    const ReaderProps read{"Дробилка №1", "kestrano", "KST01"};
    ASSERT_TRUE(UpdateReader(*mscB, 3, read, {"Дробилка №1", "kestrano", "KST21"}));
    // A's new values still carry the old KST01, so letting them through would also undo B's KST21.
    EXPECT_FALSE(UpdateReader(*msc, 3, read, {"Дробилка №1а", "kestrano", "KST01"}));
    EXPECT_EQ(dialogs->messageTexts(), QStringList{kChanged});
    // Both columns are read together to show that no part of A's edit was merged into B's row.
    EXPECT_EQ(scalar("SELECT trim(name) || '|' || trim(idname) FROM msc_reader WHERE id = 3"),
              "Дробилка №1|KST21");
}

TEST_P(ConcurrentEdits, DeletedPersonGetsNoNameAndNoCards) {
    // The name is read while person 5 still exists, so the rename below fails on the missing row
    // and not for want of an old name.
    const auto read = CurrentName(*mscB, "person", 5);
    ASSERT_TRUE(read);
    ASSERT_TRUE(DeletePerson(*msc, 5, kDemoNow));

    EXPECT_FALSE(RenameRow(*mscB, "person", 5, *read, "Новое имя"));
    EXPECT_EQ(AddCard(*mscB, 5, "17,30001", kDemoNow), 0);
    EXPECT_FALSE(BindCard(*mscB, {5, {}, {}, {}}, 5));
    EXPECT_FALSE(CurrentName(*mscB, "person", 5));
    // Four calls, four messages: the rename, the new card, the binding and even the plain name
    // lookup each report the missing person.
    EXPECT_EQ(dialogs->messageTexts(), QStringList(4, kGone));
    EXPECT_EQ(scalar("SELECT count(*) FROM msc_card WHERE code = '17,30001'").toInt(), 0);
    EXPECT_TRUE(scalar("SELECT person_id FROM msc_card WHERE id = 5").isNull());
}

TEST_P(ConcurrentEdits, TaskForDeletedReaderIsNotAdded) {
    // A reader made just for this test starts without tasks, so a count of zero at the end shows
    // that AddTask wrote nothing.
    const int reader = AddReader(*msc, {"Весы №3", "kestrano", "KST11"}, 0);
    ASSERT_GT(reader, 0);
    ASSERT_TRUE(mscB->DeleteById("reader", reader));
    // The task begins a day after kDemoNow, ends ten minutes later and expires an hour after its
    // beginning. With its times in order, the deleted reader is what gets it refused.
    const TaskValues v{reader, "Поверка", kDemoNow.addDays(1), kDemoNow.addDays(1).addSecs(600),
                       kDemoNow.addDays(1).addSecs(3600)};
    EXPECT_EQ(AddTask(*msc, v, kDemoNow), 0);
    EXPECT_EQ(dialogs->messageTexts(), QStringList{kGone});
    EXPECT_EQ(scalar("SELECT count(*) FROM msc_task WHERE reader_id = ?", {reader}).toInt(), 0);
}

// TEST_P bodies need an instantiation to run, and this one supplies the Backend values. For
// Backend::Server the fixture moves session A to a served copy, or skips the test when there is no
// server.
FB_BACKENDS(ConcurrentEdits);
