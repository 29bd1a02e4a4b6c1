#include "db/TransactionParams.h"
#include "tests/db/FbTestDatabase.h"

#include <cerrno>
#include <cstdlib>
#include <unistd.h>

namespace {

class FbLifecycle : public FbTest {
  protected:
    void SetUp() override {
        FbTest::SetUp();
        if (IsSkipped())
            return;
        db.executeImmediate("CREATE TABLE T (N INTEGER)");
        db.executeImmediate("INSERT INTO T VALUES (1)");
        db.executeImmediate("INSERT INTO T VALUES (2)");
    }
};

TEST_P(FbLifecycle, DetachWithOpenCursorsRollsBackAndStatementsComeBack) {
    fb::Transaction trn(db);
    trn.start();
    fb::Statement sel(trn, "SELECT N FROM T ORDER BY N");
    sel.execute();
    ASSERT_TRUE(sel.fetch());
    fb::Statement del(trn, "DELETE FROM T");
    del.execute();

    db.detach(); // must not fail on the open cursor or the active transaction
    EXPECT_FALSE(trn.isActive());
    EXPECT_FALSE(sel.isOpen());
    EXPECT_FALSE(sel.isPrepared());
    EXPECT_THROW(trn.start(), Error);

    db.attach(params);
    trn.start();
    sel.execute(); // prepared again from its text
    int rows = 0;
    while (sel.fetch())
        ++rows;
    EXPECT_EQ(rows, 2); // the delete was rolled back
}

TEST_P(FbLifecycle, ObjectsMayDieInAnyOrder) {
    auto other = attachAgain();
    auto trn = std::make_unique<fb::Transaction>(*other);
    trn->start();
    auto sel = std::make_unique<fb::Statement>(*trn, "SELECT N FROM T");
    sel->execute();
    ASSERT_TRUE(sel->fetch());
    trn.reset(); // a transaction going first frees its statements' handles
    EXPECT_FALSE(sel->isPrepared());
    sel.reset();

    auto trn2 = std::make_unique<fb::Transaction>(*other);
    trn2->start();
    fb::Statement ins(*trn2, "INSERT INTO T VALUES (3)");
    ins.execute();
    other.reset(); // the database going first rolls back and leaves the transaction inert
    EXPECT_FALSE(trn2->isActive());
    EXPECT_THROW(trn2->start(), Error);
    trn2.reset();

    fb::Transaction check(db);
    check.start();
    fb::Statement q(check);
    EXPECT_EQ(q.scalar("SELECT COUNT(*) FROM T").toInt(), 2);
}

TEST_P(FbLifecycle, StatementMovesBetweenAttachments) {
    auto other = attachAgain();
    other->executeImmediate("INSERT INTO T VALUES (3)");
    fb::Transaction main(db, trnparams::readCommitted());
    fb::Transaction extra(*other, trnparams::readCommitted());
    main.start();
    extra.start();
    fb::Statement q(main, "SELECT COUNT(*) FROM T");
    q.setTransaction(extra);
    EXPECT_TRUE(q.isPrepared());
    q.execute();
    ASSERT_TRUE(q.fetch());
    EXPECT_EQ(q.value(0).toInt(), 3);
    q.setTransaction(main);
    EXPECT_EQ(&q.transaction(), &main);
    q.execute();
    ASSERT_TRUE(q.fetch());
    EXPECT_EQ(q.value(0).toInt(), 3); // committed by the other attachment
}

TEST_P(FbLifecycle, TablesAndColumnsIgnoreCaseAndSkipViews) {
    db.executeImmediate("CREATE TABLE \"Mixed\" (\"Col\" INTEGER, OTHER INTEGER)");
    db.executeImmediate("CREATE VIEW V AS SELECT N FROM T");
    EXPECT_EQ(db.userTableNames(), QStringList({"MIXED", "T"}));
    EXPECT_TRUE(db.tableExists("t"));
    EXPECT_TRUE(db.tableExists(" mixed "));
    EXPECT_FALSE(db.tableExists("V"));
    EXPECT_FALSE(db.tableExists("RDB$DATABASE"));
    EXPECT_TRUE(db.columnExists("mixed", "col"));
    EXPECT_TRUE(db.columnExists("T", "n"));
    EXPECT_FALSE(db.columnExists("T", "OTHER"));
    db.detach();
    EXPECT_FALSE(db.tableExists("T")); // a failed look-up counts as missing
}

FB_BACKENDS(FbLifecycle);

// A signal that interrupts the event loop's poll leaves errno at EINTR; attaching and detaching
// afterwards must still end (Firebird 3 took that errno for its own interrupted fstat and spun,
// so the window never closed after SIGTERM). Run apart, with a fuse, since the failure is a spin.
TEST_P(FbLifecycle, AttachAndDetachEndWithErrnoLeftAtEintr) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::alarm(30);
            errno = EINTR;
            db.detach();
            errno = EINTR;
            db.attach(params);
            errno = EINTR;
            db.detach();
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
