// A logged-in session through an outage of the database server: the server is halted and
// resumed under the session, which must notice, say so once, keep failed writes failed and attach
// again by itself with the objects it had.
#include "session/DbLinkWatch.h"

#include "base/Cp1251.h"
#include "db/DataMod.h"
#include "db/Fb.h"
#include "tests/support/PrivateFbServer.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The event loop the watch's timers and probe need, and a program folder for error.log.
class CoreEnvironment : public testing::Environment {
  public:
    void SetUp() override {
        qputenv("GRAVOLT_HOME", home_.path().toUtf8());
        app_ = std::make_unique<QCoreApplication>(argc_, argv_);
    }
    void TearDown() override { app_.reset(); }
    QString errorLog() const { return home_.filePath(QStringLiteral("error.log")); }

  private:
    QTemporaryDir home_;
    int argc_ = 1;
    char name_[13] = "test_session";
    char *argv_[2] = {name_, nullptr};
    std::unique_ptr<QCoreApplication> app_;
};

CoreEnvironment *const environment =
    static_cast<CoreEnvironment *>(testing::AddGlobalTestEnvironment(new CoreEnvironment));

QString errorLog() {
    QFile log(environment->errorLog());
    return log.open(QIODevice::ReadOnly) ? cp1251::decode(log.readAll()) : QString();
}

class DbOutage : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        server = new PrivateFbServer;
        if (!server->started())
            return;
        params = server->newDatabase();
        fb::Database db;
        db.create(params);
        db.executeImmediate(QStringLiteral("CREATE TABLE T (ID INTEGER)"));
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    void SetUp() override {
        if (!server->started())
            GTEST_SKIP() << "no Firebird server of the test's own could be started";
        ASSERT_TRUE(server->resume());
        dm.connect(params);
        watch.start(dm);
    }

    qlonglong rows() {
        dm.trnRead.start();
        dm.Query.setTransaction(dm.trnRead);
        dm.Query.prepare(QStringLiteral("SELECT COUNT(*) FROM T"));
        dm.Query.execute();
        dm.Query.fetch();
        const qlonglong count = dm.Query.value(0).toLongLong();
        dm.trnRead.commit();
        return count;
    }

    static inline PrivateFbServer *server = nullptr;
    static inline fb::ConnectParams params;
    Tdm dm;
    DbLinkWatch watch;
    QSignalSpy lost{&watch, &DbLinkWatch::lost};
    QSignalSpy retrying{&watch, &DbLinkWatch::retrying};
    QSignalSpy restored{&watch, &DbLinkWatch::restored};
};

TEST_F(DbOutage, IsToldOnceAndTheSessionAttachesAgainByItself) {
    ASSERT_EQ(rows(), 0);
    ASSERT_TRUE(watch.ensureAlive());
    ASSERT_TRUE(server->halt());

    EXPECT_FALSE(watch.ensureAlive());
    EXPECT_TRUE(watch.isLost());
    ASSERT_EQ(lost.count(), 1);
    EXPECT_FALSE(lost.first().first().toString().isEmpty());
    EXPECT_TRUE(errorLog().contains(QStringLiteral("Потеряна связь с базой данных: ")));

    // A write in the outage fails as a lost link, and is not told a second time.
    try {
        dm.pFIBDb.executeImmediate(QStringLiteral("INSERT INTO T (ID) VALUES (1)"));
        ADD_FAILURE() << "a write reached a halted server";
    } catch (const fb::DbError &e) {
        EXPECT_TRUE(e.connectionLost()) << e.text().toStdString();
        // What a failed save shows the user under its own message.
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("Нет связи с базой данных\n")))
            << e.text().toStdString();
    }
    EXPECT_FALSE(watch.ensureAlive());
    QCoreApplication::processEvents();
    EXPECT_EQ(lost.count(), 1);
    ASSERT_FALSE(retrying.isEmpty());
    EXPECT_EQ(retrying.first().first().toInt(), DbLinkWatch::retryPauses().first());

    ASSERT_TRUE(server->resume());
    ASSERT_TRUE(restored.wait(60000));
    EXPECT_FALSE(watch.isLost());
    // The same transaction and statement work again, and the failed write stayed undone.
    EXPECT_EQ(rows(), 0);
    EXPECT_TRUE(watch.ensureAlive());
    QCoreApplication::processEvents(); // the echoes of the dead attachment's last calls
    EXPECT_EQ(lost.count(), 1);
    EXPECT_FALSE(watch.isLost());
}

TEST_F(DbOutage, ALoggedOutSessionForgetsTheOutage) {
    ASSERT_TRUE(server->halt());
    EXPECT_FALSE(watch.ensureAlive());
    watch.stop();
    EXPECT_FALSE(watch.isLost());
    EXPECT_TRUE(watch.ensureAlive()); // nothing to watch without a session
}

TEST_F(DbOutage, AFailingStatementIsNoOutage) {
    try {
        dm.pFIBDb.executeImmediate(QStringLiteral("INSERT INTO NO_SUCH_TABLE VALUES (1)"));
        ADD_FAILURE() << "a statement on a missing table ran";
    } catch (const fb::DbError &e) {
        EXPECT_FALSE(e.connectionLost()) << e.text().toStdString();
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(watch.ensureAlive());
    EXPECT_EQ(lost.count(), 0);
}

} // namespace
