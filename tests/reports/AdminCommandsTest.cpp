// gravoltctl export-report, export-trend and run-script on the demo plant, each in a process of
// its own, as an administrator runs them from a shell.
#include "tests/params/PlantSession.h"

#include "base/Cp1251.h"
#include "base/WholeFile.h"
#include "reports/engine/ReportFile.h"
#include "trends/TrendBody.h"
#include "trends/TrendFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// The exit code stays -1 unless the process ends normally, so a command that crashed or timed out
// can match none of the codes 0, 1 and 2 that the tests expect.
struct CommandRun {
    int exitCode = -1;
    QString out, err;
};

// The commands attach on their own; this process keeps the database detached meanwhile.
class AdminCommands : public PlantSessionTest {
  protected:
    // The empty overrides keep the base class's SetUp and TearDown from running, so the tests look
    // at rows through scalarElsewhere and executeElsewhere.
    void SetUp() override {}
    void TearDown() override {}

    static CommandRun gravoltctl(const QString &command, const QStringList &args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // An inherited GRAVOLT_HOME would make the result depend on the machine. run-script gets
        // its folder through --home instead.
        env.remove("GRAVOLT_HOME");
        p.setProcessEnvironment(env);
        p.start(GRAVOLTCTL_PATH, QStringList{command, "--db", databasePath()} + args);
        // After two minutes the caller gets a default CommandRun, with -1 and empty texts, and the
        // QProcess destructor kills the process if it still runs.
        if (!p.waitForFinished(120000))
            return {};
        // QProcess::exitCode is meaningful only after a normal exit, hence -1 for a crash.
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    // The report with the lowest IDREP. RunScriptPrintsTheLogAndFailsWhenACommandFails reads its
    // id in the same order, so the name and the id belong to one row.
    static QString firstReportName() {
        return scalarElsewhere("SELECT FIRST 1 NAME FROM REPORTS ORDER BY IDREP").toString();
    }
};

TEST_F(AdminCommands, ExportReportWritesTheThreeExchangeFiles) {
    QTemporaryDir out;
    const QString name = firstReportName();
    // The --out value carries no extension: "r" becomes r.fri, r.frf and r.fr3.
    const CommandRun run =
        gravoltctl("export-report", {"--name", name, "--out", out.filePath("r")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    for (const char *ext : {"fri", "frf", "fr3"})
        EXPECT_TRUE(QFile::exists(out.filePath(QString("r.") + ext))) << ext;
    // Only the first line is compared, because the lines after it depend on the report. It is the
    // name in code page 1251, ended by CR LF.
    EXPECT_TRUE(ReadWholeFile(out.filePath("r.fri")).startsWith(cp1251::encode(name + "\r\n")));
    EXPECT_NO_THROW(report::LoadDefinitionFile(out.filePath("r.frf")));

    const CommandRun missing =
        gravoltctl("export-report", {"--name", "Нет такого", "--out", out.filePath("x")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains("report \"Нет такого\" not found"))
        << missing.err.toStdString();
    // Giving both --id and --name is an error in the arguments, with code 2, unlike the code 1 of
    // a report that is not found.
    EXPECT_EQ(gravoltctl("export-report", {"--id", "1", "--name", "x", "--out", "y"}).exitCode, 2);
}

TEST_F(AdminCommands, ExportTrendWritesTheTrendFile) {
    // With the table emptied, id 41 can't collide with a demo row and id 42 is sure to be absent
    // below.
    executeElsewhere("DELETE FROM TRENDS");
    executeElsewhere("INSERT INTO TRENDS (IDTRD, NAME, EXTRADB, DTUPDATE, BODY) VALUES "
                     "(41, 'Весы\\Выход', 'ARC', CURRENT_TIMESTAMP, ?)",
                     {NewTrendBody()});
    QTemporaryDir out;
    const CommandRun run =
        gravoltctl("export-trend", {"--id", "41", "--out", out.filePath("t.trd")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const TrendFile file = ReadTrendFile(out.filePath("t.trd"));
    EXPECT_EQ(file.name, "Весы\\Выход");
    EXPECT_EQ(file.extraDb, "ARC");
    // The body was stored from NewTrendBody, so a body that survived the export parses to its
    // single series.
    EXPECT_EQ(ParseTrendBody(file.body).series.size(), 1);
    EXPECT_EQ(gravoltctl("export-trend", {"--id", "42", "--out", out.filePath("u.trd")}).exitCode,
              1);
}

TEST_F(AdminCommands, RunScriptPrintsTheLogAndFailsWhenACommandFails) {
    QTemporaryDir home;
    QDir(home.path()).mkpath("Script/upd");
    const QString name = firstReportName();
    // The exported a.fri carries the name of a report that is still in the database, so the script
    // below finds that row and changes it instead of adding one.
    ASSERT_EQ(gravoltctl("export-report", {"--name", name, "--out", home.filePath("Script/upd/a")})
                  .exitCode,
              0);
    const QString idrep =
        scalarElsewhere("SELECT FIRST 1 IDREP FROM REPORTS ORDER BY IDREP").toString();
    QFile script(home.filePath("Script/ok.scr"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The first line is plain text that the log repeats as its heading; the line with # is a
    // command. Its path is relative to the Script folder and uses a backslash.
    script.write(cp1251::encode("Обновление\r\n#SETREPORT upd\\a.fri\r\n"));
    script.close();

    // A bare script name is looked up in the Script folder under --home; the failing script
    // further down is given by its full path.
    const CommandRun ok = gravoltctl("run-script", {"--home", home.path(), "ok.scr"});
    EXPECT_EQ(ok.exitCode, 0) << ok.err.toStdString();
    EXPECT_EQ(ok.out, "Обновление\n=========\nКоманда SETREPORT - добавление или изменение "
                      "отчета:\n - поиск отчета \"" +
                          name + "\"...\n - отчет найден с id=" + idrep +
                          ". Изменение...\n - успешно!\n\n=========\nВыполнено.\n");

    QFile bad(home.filePath("Script/bad.scr"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(cp1251::encode("Ошибка\r\n#SETTREND none.trd\r\n"));
    bad.close();
    // none.trd was never created, so the command fails. Its message is expected in the standard
    // output, as part of the log, while the exit code reports the failure.
    const CommandRun failed =
        gravoltctl("run-script", {"--home", home.path(), home.filePath("Script/bad.scr")});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_TRUE(failed.out.contains("Ошибка: Файл none.trd не найден!\n"))
        << failed.out.toStdString();
}

} // namespace
