/*
 * Runs the gravoltctl program's input-shift command as a separate process against the test
 * database and checks its exit code, its output and the rows it leaves. The fixture gives up its
 * own connection while the command runs and attaches again afterwards. Exit code 0 means saved, 1
 * a refused or failed save, and 2 a malformed command line. Errors go to standard error, so
 * standard output stays empty unless a total was saved.
 */
#include "tests/input/InputPlant.h"

#include <QProcess>

namespace {

class InputShiftCommand : public InputPlant {
  protected:
    struct Run {
        // Stays -1 when the process crashed, which matches none of the exit codes the tests
        // expect.
        int exitCode = -1;
        QString out, err;
    };
    Run gravoltctl(const QStringList &extra) {
        dm.disconnect(); // the command attaches by itself
        QProcess p;
        p.start(GRAVOLTCTL_PATH,
                QStringList{"input-shift", "--db", connectParams().database} + extra);
        p.waitForFinished(60000);
        Run run{p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
        // Attached again before returning, since the tests go on to query the tables through dm.
        dm.connect(connectParams());
        return run;
    }
};

TEST_F(InputShiftCommand, WritesAsTheWindowDoesForGrantedUsersOnly) {
    // Both users get the same arguments, so the differing results come from --as alone.
    const QStringList shift = {"--module", "1",    "--date", "2024.01.15", "--shift",
                               "2",        "--kg", "12.34",  "--count",    "7"};
    const Run refused = gravoltctl(QStringList{"--as", "Наблюдатель"} + shift);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err,
              "input-shift: Модуль 1 не открыт пользователю \"Наблюдатель\" для ручного ввода\n");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM STAT"), 0);

    const Run saved = gravoltctl(QStringList{"--as", "Оператор"} + shift);
    EXPECT_EQ(saved.exitCode, 0) << saved.err.toStdString();
    // One line of names and values describing the stored row, with the weight in units of 10 g.
    EXPECT_EQ(saved.out, "PERIOD=202401152 PERTYPE=12 WES=1234 WNUM=7\n");
    EXPECT_EQ(rows("SELECT WES1, WES2, WNUM1, WNUM2, IDUSER FROM STATLOG"),
              QStringList{"-|1234|-|7|2"});
    EXPECT_EQ(rows("SELECT PERIOD, WES FROM STAT WHERE PERTYPE IN (1, 2, 3) ORDER BY PERIOD"),
              (QStringList{"2024|1234", "202401|1234", "20240115|1234"}));

    // "x" is not a module number. This is an error of the command line, hence code 2 and a message
    // naming the option, not the code 1 of a refused save.
    const Run malformed = gravoltctl({"--as", "Оператор", "--module", "x"});
    EXPECT_EQ(malformed.exitCode, 2);
    EXPECT_TRUE(malformed.err.contains("--module")) << malformed.err.toStdString();
}

TEST_F(InputShiftCommand, ARefusedAuditRowLeavesTheTotalAsItWas) {
    const QStringList shift = {"--as",       "Оператор", "--module", "1",       "--date",
                               "2024.01.15", "--shift",  "1",        "--count", "7"};
    ASSERT_EQ(gravoltctl(shift + QStringList{"--kg", "12.34"}).exitCode, 0);
    const QString stat = "SELECT PERIOD, WES, WNUM FROM STAT ORDER BY PERIOD";
    const QStringList before = rows(stat);

    // Set after the first save, which needs its audit row accepted.
    refuseRows("STATLOG", "IDM < 0");
    const Run refused = gravoltctl(shift + QStringList{"--kg", "50"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.startsWith("input-shift: ")) << refused.err.toStdString();
    // The text ties the failure to the refusal set up above, so an unrelated error cannot pass for
    // it.
    EXPECT_TRUE(refused.err.contains("TEST_REFUSAL")) << refused.err.toStdString();
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(rows(stat), before);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM STATLOG"), 1);
}

TEST_F(InputShiftCommand, RefusesAWeightTheWindowRefusesInTheSameWords) {
    const QStringList shift = {"--as",       "Оператор", "--module", "1",       "--date",
                               "2024.01.15", "--shift",  "1",        "--count", "7"};
    const struct {
        const char *kg;
        const char *err;
    } cases[] = {
        {"abc12x", "input-shift: Вес \"abc12x\" не является числом!\n"},
        {"-5", "input-shift: Вес не может быть отрицательным!\n"},
        {"1e20", "input-shift: Вес не может быть больше 90000000000000000 кг!\n"},
    };
    for (const auto &c : cases) {
        // "-5" has to arrive as the value of --kg and not be taken for an option; the expected
        // message about a negative weight shows that it does.
        const Run refused = gravoltctl(shift + QStringList{"--kg", c.kg});
        EXPECT_EQ(refused.exitCode, 1) << c.kg;
        EXPECT_EQ(refused.err, QString::fromUtf8(c.err));
        EXPECT_EQ(refused.out, "");
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM STAT"), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM STATLOG"), 0);
}

} // namespace
