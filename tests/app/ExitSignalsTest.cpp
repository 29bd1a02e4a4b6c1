// A desktop session that logs out, a service manager or kill ends the program the way "Выход"
// does: views logged out, connection closed, settings written, exit code 0. Whenever the signal
// comes: while the program attaches (the client library installs handlers of its own then) or
// once it is logged in; with the embedded engine alone in the process, in Classic mode, or with a
// Firebird server over TCP.
#include "tests/app/AppTestSupport.h"

#include "app/globals.h"
#include "base/IniFile.h"
#include "base/SecretBox.h"
#include "db/Fb.h"
#include "tests/support/ServedCopy.h"

#include <QCoreApplication>
#include <QProcess>

#include <csignal>
#include <optional>
#include <tuple>

namespace {

enum class Moment { Attaching, LoggedIn };
enum class Engine { Default, Classic, Server };

void PrintTo(Moment m, std::ostream *os) {
    *os << (m == Moment::Attaching ? "attaching" : "logged in");
}
const char *engineName(Engine e) {
    return e == Engine::Classic ? "Classic" : e == Engine::Server ? "Server" : "";
}
void PrintTo(Engine e, std::ostream *os) { *os << (*engineName(e) ? engineName(e) : "default"); }

using Stop = std::tuple<int, Moment, Engine>;

// A Firebird configuration root of the suite's own with ServerMode = Classic, where processes
// share a database file through lock files.
class ClassicRoot {
  public:
    ClassicRoot() {
        QProcess make;
        make.setStandardInputFile(QProcess::nullDevice());
        make.start(QStringLiteral(GRAVOLT_SOURCE_DIR "/scripts/firebird-root"),
                   {folder_.filePath(QStringLiteral("root"))});
        make.write("ServerMode = Classic\n");
        make.closeWriteChannel();
        ok_ = make.waitForFinished(30000) && make.exitCode() == 0 &&
              QDir(folder_.path()).mkpath(QStringLiteral("lock")) &&
              QDir(folder_.path()).mkpath(QStringLiteral("tmp"));
    }
    bool ok() const { return ok_; }
    void applyTo(QProcessEnvironment &env) const {
        env.insert(QStringLiteral("FIREBIRD"), folder_.filePath(QStringLiteral("root")));
        env.insert(QStringLiteral("FIREBIRD_LOCK"), folder_.filePath(QStringLiteral("lock")));
        env.insert(QStringLiteral("FIREBIRD_TMP"), folder_.filePath(QStringLiteral("tmp")));
    }

  private:
    QTemporaryDir folder_;
    bool ok_ = false;
};

class StopSignals : public PlantShellTest {
  protected:
    static const ClassicRoot &classicRoot() {
        static const ClassicRoot root;
        return root;
    }

    // The settings name the plant the program logs in to.
    static void nameInSettings(const fb::ConnectParams &p) {
        IniFile ini(IniFilePath());
        ini.writeString(QStringLiteral("Main"), QStringLiteral("DBName"), p.database);
        ini.writeString(QStringLiteral("Main"), QStringLiteral("DBPass"),
                        ProtectSecret(p.password));
    }

    // Starts the program, which logs in at once, and returns the line it printed then.
    static QByteArray startLoggedIn(QProcess &program, const QProcessEnvironment &env) {
        IniFile ini(IniFilePath());
        ini.writeBool(QStringLiteral("Main"), QStringLiteral("FastConnectEnable"), true);
        ini.writeInteger(QStringLiteral("Main"), QStringLiteral("FastConnectIdUser"), 1);
        QFile::remove(TestProgramFolder() + QStringLiteral("error.log"));
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(
            QCoreApplication::applicationDirPath() + QStringLiteral("/gravolt_signal_target"), {});
        QByteArray said;
        while (!said.contains('\n') && program.waitForReadyRead(20000))
            said += program.readAllStandardOutput();
        return said.trimmed();
    }

    // Ended by itself with 0, its settings written, nothing in error.log, the database whole.
    static void expectEndedLikeExit(QProcess &program, const fb::ConnectParams &plant) {
        ASSERT_TRUE(program.waitForFinished(20000)) << "still running 20 s after the signal";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        const IniFile written(IniFilePath());
        EXPECT_TRUE(written.sectionExists(QStringLiteral("MainWin")));
        EXPECT_EQ(ProgramFile(QStringLiteral("error.log")), QByteArray());
        fb::Database db;
        EXPECT_NO_THROW(db.attach(plant));
    }
};

class ExitSignalsTest : public StopSignals, public testing::WithParamInterface<Stop> {};

TEST_P(ExitSignalsTest, EndsLikeExitWithCodeZero) {
    const auto [signal, moment, engine] = GetParam();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    fb::ConnectParams plant;
    plant.database = databasePath();
    std::optional<ServedCopy> served;
    if (engine == Engine::Classic) {
        ASSERT_TRUE(classicRoot().ok()) << "scripts/firebird-root failed";
        classicRoot().applyTo(env);
    } else if (engine == Engine::Server) {
        served.emplace(databasePath());
        plant = served->params;
        if (plant.database.isEmpty())
            GTEST_SKIP() << ServedCopy::NoServer;
        nameInSettings(plant);
    }
    if (moment == Moment::Attaching)
        env.insert(QStringLiteral("GRAVOLT_SIGNAL_WHILE_ATTACHING"), QString::number(signal));
    QProcess program;
    // The login the signal came into still ran to its end: the library's own handler, had it
    // run, would have shut the attachment down under it ("connection shutdown" in error.log).
    ASSERT_EQ(startLoggedIn(program, env), "connected");
    if (moment == Moment::LoggedIn)
        ::kill(static_cast<pid_t>(program.processId()), signal);
    expectEndedLikeExit(program, plant);
    if (engine == Engine::Server) {
        fb::Database served;
        served.attach(plant);
        served.drop();
    }
}

// A closed terminal signals the window and plantsim, attached to the same database in Classic
// mode, at once: both end the orderly way.
class WithPlantsim : public StopSignals, public testing::WithParamInterface<int> {};

TEST_P(WithPlantsim, BothEndWithCodeZero) {
    ASSERT_TRUE(classicRoot().ok()) << "scripts/firebird-root failed";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    classicRoot().applyTo(env);
    QProcess plantsim;
    plantsim.setProcessEnvironment(env);
    plantsim.setProcessChannelMode(QProcess::MergedChannels);
    plantsim.start(PLANTSIM_PATH, {"--db", databasePath(), "--hub-port", "0", "--telqo-port", "0",
                                   "--card-every", "1"});
    QByteArray started;
    while (!started.contains(" tags\n") && plantsim.waitForReadyRead(20000))
        started += plantsim.readAll();
    ASSERT_TRUE(started.contains(" tags\n")) << started.toStdString();
    QProcess program;
    ASSERT_EQ(startLoggedIn(program, env), "connected");

    ::kill(static_cast<pid_t>(plantsim.processId()), GetParam());
    ::kill(static_cast<pid_t>(program.processId()), GetParam());
    ASSERT_TRUE(plantsim.waitForFinished(20000)) << "plantsim still running 20 s after the signal";
    EXPECT_EQ(plantsim.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(plantsim.exitCode(), 0) << plantsim.readAll().toStdString();
    fb::ConnectParams plant;
    plant.database = databasePath();
    expectEndedLikeExit(program, plant);
}

std::string signalName(int signal) {
    return signal == SIGTERM ? "SIGTERM" : signal == SIGINT ? "SIGINT" : "SIGHUP";
}

INSTANTIATE_TEST_SUITE_P(Signals, WithPlantsim, testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto &info) { return signalName(info.param); });

std::string stopName(const testing::TestParamInfo<Stop> &info) {
    const auto [signal, moment, engine] = info.param;
    return signalName(signal) + (moment == Moment::Attaching ? "_WhileAttaching" : "_LoggedIn") +
           (*engineName(engine) ? std::string("_") + engineName(engine) : std::string());
}

INSTANTIATE_TEST_SUITE_P(Signals, ExitSignalsTest,
                         testing::Combine(testing::Values(SIGTERM, SIGINT, SIGHUP),
                                          testing::Values(Moment::Attaching, Moment::LoggedIn),
                                          testing::Values(Engine::Default, Engine::Classic,
                                                          Engine::Server)),
                         stopName);

} // namespace
