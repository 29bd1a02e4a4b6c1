// What gravoltctl says when the way it is pointed is wrong: each case its own message and a
// non-zero exit, and never a silent success.
#include "dataclient/TcpLink.h"
#include "db/Fb.h"
#include "plantsim/HubServer.h"
#include "tests/gravoltctl/RunGravoltctl.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace {

// A listener on 127.0.0.1 that accepts one link and either holds it silently or closes it.
class MuteServer {
  public:
    // The thread takes one link and then either polls stop_ with the link still open or leaves the
    // lambda at once, which destroys the link. Nothing is ever sent in either case.
    explicit MuteServer(bool closeAtOnce)
        : thread_([this, closeAtOnce] {
              std::unique_ptr<TcpLink> link = listener_.Accept(20000);
              // A null link, when nobody connected, ends the thread as well.
              while (link && !closeAtOnce && !stop_)
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
          }) {}
    // stop_ has to be set before the join, or a thread holding a link would loop forever. The join
    // itself is required: destroying a joinable std::thread terminates the program.
    ~MuteServer() {
        stop_ = true;
        listener_.Close();
        thread_.join();
    }
    QString Address() const { return QString("127.0.0.1:%1").arg(listener_.Port()); }

  private:
    // Port 0 lets the system choose a free port, so tests do not collide; Address() reports the
    // one it chose.
    TcpListener listener_{"127.0.0.1", 0};
    // Atomic because the test's thread sets it while the server's thread reads it.
    std::atomic<bool> stop_{false};
    // Declared last on purpose: members are built in the order of declaration, and the thread uses
    // listener_ and stop_ as soon as it starts.
    std::thread thread_;
};

// The connection itself succeeds here, so it is the wait for the greeting that has to run into the
// time-out.
TEST(TagsCommand, AServerThatNeverGreetsEndsTheRunWithTheReasonWithinTheTimeOut) {
    MuteServer server(false);
    const CommandRun r =
        gravoltctl({"tags", "--hub", server.Address(), "--cycles", "1", "--timeout", "1000"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("no greeting: Read timed out")) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
    // Well above the 1000 given as the time-out, to allow for a slow machine, yet below the 30000
    // ms after which the helper would kill the command.
    EXPECT_LT(r.ms, 10000);
}

TEST(TagsCommand, AClosedLinkSaysItWasClosedNotThatNoServerAnswers) {
    MuteServer server(true);
    const CommandRun r = gravoltctl({"tags", "--hub", server.Address(), "--timeout", "3000"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("no greeting: Connection closed by the peer"))
        << r.err.toStdString();
    // The server did accept the link, so the message for an unreachable one would send the
    // administrator looking in the wrong place.
    EXPECT_FALSE(r.err.contains("no Hub server answers"));
}

TEST(TagsCommand, WritesToMissingTagsOrOfValuesThatDoNotFitFailAndWriteNothing) {
    // The store and the faults are declared before the hub that is given them, so they are
    // destroyed after it.
    TagStore store;
    ServerFaults faults;
    store.Put("M1.Reg", 2, 7);
    HubServer hub(store, faults, "127.0.0.1", 0);
    hub.Start();
    QTemporaryDir dir;
    const QString address = QString("127.0.0.1:%1").arg(hub.Port());
    struct Case {
        QString write;
        QString message;
    };
    // One unknown tag, one value that is no number, and one that is a number but exceeds
    // 2147483647, the largest 32-bit integer.
    const Case cases[] = {
        {"NoSuchTag=5", "gravoltctl tags: no tag NoSuchTag\n"},
        {"M1.Reg=abc", "gravoltctl tags: M1.Reg takes a 32-bit integer, not \"abc\"\n"},
        {"M1.Reg=99999999999",
         "gravoltctl tags: M1.Reg takes a 32-bit integer, not \"99999999999\"\n"},
    };
    for (const Case &c : cases) {
        const CommandRun r = gravoltctl({"tags", "--hub", address, "--write", c.write});
        EXPECT_EQ(r.exitCode, 1) << c.write.toStdString();
        EXPECT_EQ(r.err, c.message);
        // Read straight from the store and not through the command, so a write that slipped
        // through would show even if the command reported a failure.
        EXPECT_EQ(store.Value("M1.Reg"), 7);
    }
    // The same tag and address accept a value that fits, which shows that the refusals above came
    // from the values and not from the set-up.
    const CommandRun ok = gravoltctl({"tags", "--hub", address, "--write", "M1.Reg=-12"});
    EXPECT_EQ(ok.exitCode, 0) << ok.err.toStdString();
    EXPECT_EQ(ok.out, "M1.Reg\t-12\t1\n");
}

TEST(CheckDbCommand, SettingsFilesThatAreMissingOrFoldersAreNamedAsSuch) {
    QTemporaryDir dir;
    const QString missing = dir.filePath("nowhere.ini");
    CommandRun r = gravoltctl({"check-db", "--ini", missing});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "check-db: no settings file " + missing + "\n");

    r = gravoltctl({"check-db", "--ini", dir.path()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "check-db: " + dir.path() + " is no readable settings file\n");

    const QString empty = dir.filePath("empty.ini");
    // Opening for writing creates the file, and the temporary QFile closes it at the end of the
    // statement.
    QFile(empty).open(QIODevice::WriteOnly);
    r = gravoltctl({"check-db", "--ini", empty});
    // Exit code 2, as for a wrong command line: the file can be read, but the database name is
    // still to be given.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "check-db: " + empty + " names no database (Main/DBName); give DBNAME\n");

    // x.fdb does not exist either; the message must be about the password file, which shows that
    // it is read before the database is tried.
    r = gravoltctl({"check-db", dir.filePath("x.fdb"), "--password-file", missing});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.startsWith("check-db: cannot read the password file " + missing))
        << r.err.toStdString();
}

TEST(CheckDbCommand, AServerThatCannotBeReachedEndsWithTheOutagesOwnCode) {
    // A port on 127.0.0.1 nobody listens on: a batch job may try again later, unlike after
    // a failure of its own.
    int port = 0;
    {
        // Binding to port 0 yields a port that was free a moment ago; the end of the block closes
        // the listener, and the number is kept.
        TcpListener listener("127.0.0.1", 0);
        port = listener.Port();
    }
    const CommandRun r =
        gravoltctl({"check-db", QString("127.0.0.1/%1:/nowhere/plant.fdb").arg(port)});
    EXPECT_EQ(r.exitCode, 3) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("Нет связи с базой данных")) << r.err.toStdString();
}

TEST(CheckDbCommand, ADatabaseTheCheckCannotBringToTheCurrentVersionFails) {
    QTemporaryDir dir;
    fb::ConnectParams p;
    p.database = dir.filePath("other.fdb");
    {
        // Another program's database, whose REPO is a view the check cannot write to.
        fb::Database db;
        // The block ends the life of this connection before the command opens the same database.
        db.create(p);
        db.executeImmediate("CREATE VIEW REPO (NAME, VAL) AS SELECT CAST('A' AS VARCHAR(128)), "
                            "CAST('B' AS VARCHAR(128)) FROM RDB$DATABASE");
    }
    const CommandRun r = gravoltctl({"check-db", p.database});
    EXPECT_EQ(r.exitCode, 1);
    // The view's single row is named A, so no version is found and the value after the equals sign
    // stays empty.
    EXPECT_EQ(r.out, "WES_DATABASE_VERSION=\n");
    EXPECT_TRUE(r.err.contains("did not reach schema version")) << r.err.toStdString();

    QFile damaged(dir.filePath("damaged.fdb"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray(65536, 'x'));
    // Closed before the run so that the buffered bytes are on disk when the command reads them.
    damaged.close();
    const CommandRun d = gravoltctl({"check-db", damaged.fileName()});
    EXPECT_EQ(d.exitCode, 1);
    EXPECT_TRUE(d.out.isEmpty());
    EXPECT_TRUE(d.err.startsWith("check-db: ")) << d.err.toStdString();
}

TEST(Usage, SaysHowToKeepThePasswordOutOfTheProcessList) {
    const CommandRun r = gravoltctl({});
    // Without arguments the command prints its usage and exits with 2. Arguments can be seen in
    // the process list, hence the two other ways to pass a password.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains("ISC_PASSWORD")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("--password-file FILE"));
}

} // namespace
