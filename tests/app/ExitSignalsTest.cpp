// A desktop session that logs out, a service manager or kill ends the program the way "Выход"
// does: views logged out, connection closed, settings written, exit code 0.
#include "tests/app/AppTestSupport.h"

#include "app/globals.h"
#include "base/IniFile.h"
#include "db/Fb.h"

#include <QCoreApplication>
#include <QProcess>

#include <csignal>

namespace {

class ExitSignalsTest : public PlantShellTest, public testing::WithParamInterface<int> {};

TEST_P(ExitSignalsTest, EndsLikeExitWithCodeZero) {
    IniFile ini(IniFilePath());
    ini.writeBool(QStringLiteral("Main"), QStringLiteral("FastConnectEnable"), true);
    ini.writeInteger(QStringLiteral("Main"), QStringLiteral("FastConnectIdUser"), 1);
    QFile::remove(TestProgramFolder() + QStringLiteral("error.log"));

    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/gravolt_signal_target"),
                  {});
    ASSERT_TRUE(program.waitForStarted(5000));
    QByteArray said;
    while (!said.contains('\n') && program.waitForReadyRead(20000))
        said += program.readAllStandardOutput();
    ASSERT_EQ(said.trimmed(), "connected");

    ::kill(static_cast<pid_t>(program.processId()), GetParam());
    ASSERT_TRUE(program.waitForFinished(5000)) << "still running 5 s after the signal";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);

    const IniFile written(IniFilePath());
    EXPECT_TRUE(written.sectionExists(QStringLiteral("MainWin")));
    // A connection the client library shut down under the program would have logged its error.
    EXPECT_EQ(ProgramFile(QStringLiteral("error.log")), QByteArray());
    fb::Database db;
    fb::ConnectParams p;
    p.database = databasePath();
    EXPECT_NO_THROW(db.attach(p));
}

INSTANTIATE_TEST_SUITE_P(Signals, ExitSignalsTest, testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const testing::TestParamInfo<int> &info) {
                             return std::string(info.param == SIGTERM  ? "SIGTERM"
                                                : info.param == SIGINT ? "SIGINT"
                                                                       : "SIGHUP");
                         });

} // namespace
