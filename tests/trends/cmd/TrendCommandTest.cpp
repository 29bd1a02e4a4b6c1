// gravoltctl trend against the demo plant, run as a separate process.
#include "tests/trends/TrendPlant.h"

#include <QFile>
#include <QProcess>

namespace {

struct Outcome {
    int exitCode = -1;
    QString out, err;
};

class TrendCommand : public TrendPlantTest {
  protected:
    // The command opens the database itself: the embedded engine lets one process at a time.
    void SetUp() override {}
    void TearDown() override {}

    static Outcome gravoltctl(const QStringList &args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("GRAVOLT_HOME", programFile(""));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(GRAVOLTCTL_PATH, QStringList{"trend", "--db", databasePath()} + args);
        if (!p.waitForFinished(120000))
            return {};
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
};

const QString Period = "DT=2025.03.02 17:50:00 - 2025.03.02 23:50:00";

TEST_F(TrendCommand, DrawsPicturesAndWritesPoints) {
    for (const char *ext : {"png", "svg", "pdf", "csv"}) {
        SCOPED_TRACE(ext);
        const QString out = programFile(QStringLiteral("line1.") + ext);
        const Outcome r = gravoltctl(
            {"--name", "Демо\\Производительность линии 1", "--param", Period, "--out", out});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, out + ": 2 series, 74 point(s)\n");
        EXPECT_GT(QFile(out).size(), 100);
    }
    QFile csv(programFile("line1.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_EQ(csv.readLine(), "\xEF\xBB\xBF"
                              "Серия;Время;Значение\r\n");
    EXPECT_TRUE(csv.readLine().startsWith("Дозатор компонентов;02.03.2025 17:50:00;"));
}

TEST_F(TrendCommand, AFailingSeriesIsLoggedAndTheOthersDrawn) {
    const qint32 id = trendId("Демо\\Выработка модуля по часам");
    const int before = seriesErrorLines();
    // A module id that is no number breaks the statement.
    const Outcome r = gravoltctl(
        {"--id", QString::number(id), "--param", "MOD=x", "--out", programFile("hourly.png")});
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
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        const Outcome r = gravoltctl(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
    }
}

} // namespace
