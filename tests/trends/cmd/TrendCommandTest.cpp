// gravoltctl trend against the demo plant, run as a separate process.
#include "tests/trends/TrendPlant.h"

#include "base/IniFile.h"
#include "params/ParamStateFile.h"
#include "trends/TrendNavigator.h"

#include <QFile>
#include <QProcess>

namespace {

// The code -1 stays when the process did not start, did not finish in time or crashed. No test
// expects it, so such a run cannot pass for a normal exit.
struct Outcome {
    int exitCode = -1;
    QString out, err;
};

class TrendCommand : public TrendPlantTest {
  protected:
    // The command opens the database itself: the embedded engine lets one process at a time.
    void SetUp() override {}
    // Goes with the empty SetUp: nothing was opened for the single test, so nothing is to be
    // closed.
    void TearDown() override {}

    // Runs the trend command on the demo database with the given arguments added, and returns
    // after the process has ended, so its output files and log lines can be read at once.
    static Outcome gravoltctl(const QStringList &args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The command shares the test's program folder, so the state files written here are within
        // its reach and its error.log is the one seriesErrorLines counts.
        env.insert("GRAVOLT_HOME", programFile(""));
        // Lets Qt draw without a display.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(GRAVOLTCTL_PATH, QStringList{"trend", "--db", databasePath()} + args);
        // Two minutes at most. If they run out, the QProcess destructor kills the command and the
        // default Outcome is returned.
        if (!p.waitForFinished(120000))
            return {};
        // After a crash exitCode has no meaning, so -1 takes its place.
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
};

// Six hours up to 23:50, the last record of the closed hours, in the form TrendNavigator::value
// gives.
const QString Period = "DT=2025.03.02 17:50:00 - 2025.03.02 23:50:00";

TEST_F(TrendCommand, DrawsPicturesAndWritesPoints) {
    for (const char *ext : {"png", "svg", "pdf", "csv"}) {
        SCOPED_TRACE(ext);
        const QString out = programFile(QStringLiteral("line1.") + ext);
        const Outcome r = gravoltctl(
            {"--name", "Демо\\Производительность линии 1", "--param", Period, "--out", out});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        // Ten-minute rows from 17:50 to 23:50, both ends counted, are 37 per series and 74 for the
        // two.
        EXPECT_EQ(r.out, out + ": 2 series, 74 point(s)\n");
        // A rough check that something was written; just the CSV is looked into below.
        EXPECT_GT(QFile(out).size(), 100);
    }
    QFile csv(programFile("line1.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_EQ(csv.readLine(), "\xEF\xBB\xBF"
                              "Серия;Время;Значение\r\n");
    // The first point lies exactly on the start of the period, so the start is included.
    EXPECT_TRUE(csv.readLine().startsWith("Дозатор компонентов;02.03.2025 17:50:00;"));
}

// The window saved the last period it showed; the command draws the period it is given, or
// the last six hours up to now, and never the window's.
TEST_F(TrendCommand, ThePeriodIsTheCommandsOwnNotTheWindowsLast) {
    const QString id = QString::number(trendId("Демо\\Производительность линии 1"));
    TrendNavigator windowShowed;
    // A period full of archive rows: if the command took it over, the first run below would find
    // 74 points instead of none.
    windowShowed.end = QDateTime(QDate(2025, 3, 2), QTime(23, 50));
    // The state file belongs to this trend's id, so it is the one the command would find for the
    // same trend.
    IniFile state(ParamStateFileName(id.toInt()));
    windowShowed.writeState(state, "DT");

    const QString csv = programFile("own.csv"), svg = programFile("own.svg");
    Outcome r = gravoltctl({"--id", id, "--out", csv});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, csv + ": 2 series, 0 point(s)\n"); // the demo archive ends in March 2025

    // Now the saved period ends before the archive begins, so the 74 points below can come from
    // --from and --to alone.
    windowShowed.end = QDateTime(QDate(2025, 2, 20), QTime(12, 0));
    windowShowed.writeState(state, "DT");
    for (const QString &out : {csv, svg}) {
        // The end is given without seconds and is read as 23:50:00, as the footer check below
        // shows.
        r = gravoltctl({"--id", id, "--from", "2025.03.02 17:50:00", "--to", "2025.03.02 23:50",
                        "--out", out});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, out + ": 2 series, 74 point(s)\n");
    }
    QFile points(csv);
    ASSERT_TRUE(points.open(QIODevice::ReadOnly));
    // Skips the header line.
    points.readLine();
    EXPECT_TRUE(points.readLine().startsWith("Дозатор компонентов;02.03.2025 17:50:00;"));
    // The picture's footer names that period too.
    QFile picture(svg);
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
    const QString drawn = QString::fromUtf8(picture.readAll());
    // The SVG keeps the footer as text, so it can be searched for.
    EXPECT_TRUE(drawn.contains("с  02.03.2025  17:50:00     по  02.03.2025  23:50:00"));
}

TEST_F(TrendCommand, AFailingSeriesIsLoggedAndTheOthersDrawn) {
    const qint32 id = trendId("Демо\\Выработка модуля по часам");
    // Counted before the run, because the command appends to the same log from its own process.
    const int before = seriesErrorLines();
    // A module id that is no number breaks the statement.
    const Outcome r = gravoltctl(
        {"--id", QString::number(id), "--param", "MOD=x", "--out", programFile("hourly.png")});
    // One failed series does not make the command fail; it is reported on the error output and in
    // the log.
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("1 series failed; their queries are in error.log"));
    EXPECT_EQ(seriesErrorLines(), before + 1);
}

TEST_F(TrendCommand, ErrorsExitWithAClearMessage) {
    struct Case {
        QStringList args;
        int exitCode;
        const char *message;
    };
    // Code 2 is for arguments that are missing, contradictory or malformed, code 1 for a request
    // that was understood but cannot be met: no such trend, parameter or output format. The cases
    // with --id 1 that end in code 1 need a demo trend with that id, or the NOPE case would report
    // a missing trend instead.
    const Case cases[] = {
        {{"--id", "99999", "--out", "x.png"}, 1, "trend 99999 not found"},
        {{"--name", "нет такого", "--out", "x.png"}, 1, "trend \"нет такого\" not found"},
        {{"--id", "1", "--param", "NOPE=1", "--out", "x.png"},
         1,
         "the trend declares no parameter NOPE"},
        {{"--id", "1", "--out", "x.gif"}, 1, "the extension names no output format"},
        {{"--id", "1"}, 2, "need --db, one of --id and --name, and --out"},
        {{"--id", "1", "--name", "a", "--out", "x.png"}, 2, "need --db"},
        {{"--id", "zero", "--out", "x.png"}, 2, "--id needs a positive number"},
        {{"--id", "1", "--param", "novalue", "--out", "x.png"}, 2, "--param needs NAME=VALUE"},
        {{"--id", "1", "--from", "2025.03.02", "--out", "x.png"},
         2,
         "the period needs --from and --to"},
        {{"--id", "1", "--from", "2025.03.02", "--to", "2025.03.01", "--out", "x.png"},
         2,
         "the period needs --from and --to, the one before the other"},
        {{"--id", "1", "--from", "вчера", "--to", "2025.03.01", "--out", "x.png"},
         2,
         "--from needs a time as yyyy.mm.dd hh:nn:ss"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        const Outcome r = gravoltctl(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        // The message may be part of a longer text, so "need --db" also matches the full sentence
        // of the case before it.
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
    }
}

} // namespace
