/*
 * Checks transaction isolation, retaining commits, lock conflicts and misuse of fb::Transaction.
 * The tests open several transactions on one attachment and compare what each sees in the
 * one-column table T. Statements belong to the transaction they were built with, so ending that
 * transaction also decides the fate of their cursors.
 */
#include "tests/db/FbTestDatabase.h"

namespace {

class FbTransactions : public FbTest {
  protected:
    // A skip in the base SetUp only returns from that function, so the check here keeps the CREATE
    // TABLE from running without a database.
    void SetUp() override {
        FbTest::SetUp();
        if (!IsSkipped())
            db.executeImmediate("CREATE TABLE T (N INTEGER)");
    }

    // Counts through a new statement in the given transaction, so the result reflects that
    // transaction's view.
    int rowsSeenBy(fb::Transaction &trn) {
        fb::Statement q(trn);
        return q.scalar("SELECT COUNT(*) FROM T").toInt();
    }
};

TEST_P(FbTransactions, ReadCommittedSeesACommitConcurrencyDoesNot) {
    fb::Transaction committed(db, {"read", "read_committed", "rec_version", "nowait"});
    fb::Transaction snapshot(db, {"read", "concurrency", "nowait"});
    fb::Transaction writer(db, {"write", "concurrency", "nowait"});
    committed.start();
    snapshot.start();
    EXPECT_EQ(rowsSeenBy(snapshot), 0); // the snapshot is taken here at the latest

    writer.start();
    fb::Statement ins(writer, "INSERT INTO T VALUES (1)");
    ins.execute();
    EXPECT_EQ(ins.rowsAffected(), 1);
    EXPECT_EQ(rowsSeenBy(committed), 0); // not yet committed
    writer.commit();
    EXPECT_FALSE(writer.isActive());

    EXPECT_EQ(rowsSeenBy(committed), 1);
    EXPECT_EQ(rowsSeenBy(snapshot), 0);
    // A concurrency transaction keeps its snapshot until it ends; only the restart lets it see the
    // committed row.
    snapshot.commit();
    snapshot.start();
    EXPECT_EQ(rowsSeenBy(snapshot), 1);
}

TEST_P(FbTransactions, RollbackUndoesAndCommitRetainingKeepsTheCursor) {
    fb::Transaction trn(db);
    trn.start();
    fb::Statement ins(trn, "INSERT INTO T VALUES (?)");
    for (int i = 1; i <= 3; ++i) {
        ins.setParam(0, i);
        ins.execute();
    }
    trn.commitRetaining();
    ASSERT_TRUE(trn.isActive());
    fb::Statement sel(trn, "SELECT N FROM T ORDER BY N");
    sel.execute();
    ASSERT_TRUE(sel.fetch());
    EXPECT_EQ(sel.value(0).toInt(), 1);
    ins.setParam(0, 4);
    ins.execute();
    trn.commitRetaining();
    ASSERT_TRUE(sel.fetch()); // the cursor survives a retaining commit
    EXPECT_EQ(sel.value(0).toInt(), 2);
    fb::Statement del(trn, "DELETE FROM T");
    del.execute();
    // Three rows from the loop plus the one inserted while the cursor was open.
    EXPECT_EQ(del.rowsAffected(), 4);
    // Undoes only the work since the last retaining commit, that is the DELETE, so the four rows
    // are still there for the next transaction.
    trn.rollback();
    EXPECT_FALSE(sel.isOpen()); // rollback closed it

    fb::Transaction check(db);
    check.start();
    EXPECT_EQ(rowsSeenBy(check), 4);
}

TEST_P(FbTransactions, NowaitConflictIsReportedAndTheLoserCanRollBack) {
    db.executeImmediate("INSERT INTO T VALUES (1)");
    fb::Transaction first(db, {"write", "concurrency", "nowait"});
    // Parameter words are accepted in either case and with the isc_tpb_ prefix.
    fb::Transaction second(db, {"isc_tpb_write", "CONCURRENCY", "nowait"});
    first.start();
    second.start();
    // Stays uncommitted, so the row is still held when the second transaction updates it; with
    // nowait that fails at once instead of blocking the test.
    fb::Statement a(first, "UPDATE T SET N = 2");
    a.execute();
    fb::Statement b(second, "UPDATE T SET N = 3");
    try {
        b.execute();
        FAIL() << "the second update must conflict";
    } catch (const fb::DbError &e) {
        EXPECT_TRUE(e.text().contains("deadlock") || e.text().contains("conflict"))
            << e.text().toStdString();
    }
    // A failed statement does not end its transaction; the caller still has to roll it back.
    EXPECT_TRUE(second.isActive());
    second.rollback();
    first.commit();
}

TEST_P(FbTransactions, UnknownParameterWordAndMisuseAreErrors) {
    EXPECT_THROW(fb::Transaction(db, {"read", "dirty_read"}), Error);
    fb::Transaction trn(db);
    fb::Statement q(trn, "SELECT 1 FROM RDB$DATABASE"); // prepared without an active transaction
    EXPECT_THROW(q.execute(), Error);
    EXPECT_THROW(trn.commit(), Error);
    trn.start();
    EXPECT_THROW(trn.start(), Error);
    // The statement whose execute failed earlier is usable once its transaction has been started.
    q.execute();
    EXPECT_TRUE(q.fetch());
}

FB_BACKENDS(FbTransactions);

} // namespace
