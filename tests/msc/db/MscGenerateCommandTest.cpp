/*
 * Runs the command-line program as a separate process and compares its tab-separated output with
 * candidates worked out here by the generation functions, then with the rows in the database. The
 * runs build on each other: a dry run that must write nothing, a real run that creates the tasks,
 * and a repeat that must find them all.
 */
#include "tests/msc/db/MscDemoDb.h"

#include "msc/MscTexts.h"
#include "msc/TaskGeneration.h"

#include <QProcess>

namespace {

struct CommandRun {
    int code = -1;
    QStringList lines;
};

CommandRun gravoltctl(const QStringList &args) {
    QProcess p;
    p.start(GRAVOLTCTL_PATH, QStringList{"msc-generate"} + args);
    p.waitForFinished(60000);
    CommandRun run;
    run.code = p.exitCode();
    // Dropping empty parts keeps the final newline from adding a blank line, so the last entry is
    // the summary.
    run.lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    return run;
}

} // namespace

// The embedded engine gives a file to one process at a time: the test lets go of the database
// while the command runs.
class MscGenerateCommand : public MscDemoDb {
  protected:
    CommandRun generate(const QStringList &args) {
        // The maintenance module isn't built again afterwards, so `msc` is null from the first
        // call on. A test must finish with it before then; `scalar` works again once `dm` is
        // reconnected.
        msc.reset();
        dm->disconnect();
        CommandRun run = gravoltctl(args);
        dm->connect(params);
        return run;
    }
};

TEST_F(MscGenerateCommand, CreatesTheWindowsCandidatesAndNothingTwice) {
    // A week ahead of every demo task.
    const QDateTime from(QDate::currentDate().addDays(30), QTime(0, 0));
    const QDateTime to = from.addDays(7);
    QList<TaskCandidate> window;
    // Worked out before any run, while `msc` is still there and the window holds no new tasks.
    GenerateCandidates(window, ExpandSchedules(*msc, {}), ReadExistingKeys(*msc, from, to), from,
                       to, {});
    ASSERT_FALSE(window.isEmpty());
    QStringList expected;
    for (const TaskCandidate &c : window)
        expected << QStringLiteral("%1\t%2\t%3\tcreated")
                        .arg(c.scheduleId)
                        .arg(c.readerId)
                        .arg(StampText(c.start));
    // Both sides are sorted before comparing, so the order in which the command prints doesn't
    // matter.
    expected.sort();
    const QStringList args{"--db",   params.database,
                           "--from", from.toString("yyyy.MM.dd hh:mm"),
                           "--to",   to.toString("yyyy.MM.dd hh:mm")};

    CommandRun dry = generate(args + QStringList{"--dry-run"});
    ASSERT_EQ(dry.code, 0);
    // Taking the summary off leaves one line for each candidate.
    EXPECT_EQ(dry.lines.takeLast(), QString("Будет создано задач: %1").arg(window.size()));
    dry.lines.sort();
    EXPECT_EQ(dry.lines, expected);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM msc_task WHERE dt_begin >= ?", {from}).toInt(), 0);

    CommandRun first = generate(args);
    ASSERT_EQ(first.code, 0);
    EXPECT_EQ(first.lines.takeLast(), QString("Создано задач: %1").arg(window.size()));
    first.lines.sort();
    EXPECT_EQ(first.lines, expected);
    EXPECT_EQ(
        scalar("SELECT COUNT(*) FROM msc_task WHERE dt_begin >= ? AND status = 0", {from}).toInt(),
        window.size());
    // Each task of schedule 1 must get two people, so three such tasks would need six rows.
    EXPECT_EQ(
        scalar("SELECT COUNT(*) FROM msc_taskperson tp JOIN msc_task t ON t.id = tp.task_id "
               "WHERE t.dt_begin >= ? AND t.schedule_id = 1",
               {from})
            .toInt(),
        2 * scalar("SELECT COUNT(*) FROM msc_task WHERE dt_begin >= ? AND schedule_id = 1", {from})
                .toInt());

    CommandRun second = generate(args);
    ASSERT_EQ(second.code, 0);
    EXPECT_EQ(second.lines.takeLast(), "Создано задач: 0");
    // The same candidates are listed again, with only the last field changed.
    expected.replaceInStrings("\tcreated", "\texists");
    second.lines.sort();
    EXPECT_EQ(second.lines, expected);

    // Only the schedules marked for automatic creation; a schema that is not there.
    CommandRun autotask = generate(args + QStringList{"--autotask-only", "--dry-run"});
    // The summary is left out. The tab after the number keeps a schedule such as 10 from passing
    // as 1.
    for (const QString &line : autotask.lines.mid(0, autotask.lines.size() - 1))
        EXPECT_TRUE(line.startsWith("1\t") || line.startsWith("2\t")) << line.toStdString();
    // An unknown schema ends with code 1, a call without the window's bounds with code 2.
    EXPECT_EQ(generate(args + QStringList{"--schema", "plant"}).code, 1);
    EXPECT_EQ(generate({"--db", params.database}).code, 2);
}
