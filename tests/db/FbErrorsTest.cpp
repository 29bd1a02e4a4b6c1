/*
 * Tests how server failures surface as exceptions and what they leave behind. The errors are
 * provoked in statements, in immediate execution and while attaching, and afterwards the
 * transaction must still end normally and the attachment must close. Every test creates its own
 * small table, if it needs one, in the fixture's database.
 */
#include "db/TransactionParams.h"
#include "tests/db/FbTestDatabase.h"

namespace {

class FbErrors : public FbTest {};

struct ErrorCase {
    const char *sql;
    const char *serverText; // part of the server's own message
    int sqlCode;
};

TEST_P(FbErrors, ServerErrorsCarryItsTextAndLeaveTheTransactionUsable) {
    db.executeImmediate("CREATE TABLE U (ID INTEGER NOT NULL PRIMARY KEY)");
    db.executeImmediate("INSERT INTO U VALUES (1)");
    const std::vector<ErrorCase> cases = {
        {"SELEC ID FROM U", "Token unknown", -104},
        {"INSERT INTO U VALUES (1)", "violation of PRIMARY or UNIQUE KEY", -803},
        {"SELECT * FROM NO_SUCH_TABLE", "Table unknown", -204},
        {"INSERT INTO U VALUES ('x')", "conversion error", -413},
    };
    fb::Transaction trn(db, trnparams::writeConcurrency());
    for (const ErrorCase &c : cases) {
        SCOPED_TRACE(c.sql);
        trn.start();
        // A good insert precedes each failure, so there is work to undo. The rollback must remove
        // it, or the next round's insert of 2 would break the primary key.
        fb::Statement ok(trn, "INSERT INTO U VALUES (2)");
        ok.execute();
        try {
            // Both preparing and executing sit inside the try, because a syntax error and a
            // duplicate key may be reported at different stages.
            fb::Statement bad(trn, c.sql);
            bad.execute();
            ADD_FAILURE() << "no error";
        } catch (const fb::DbError &e) {
            EXPECT_TRUE(e.text().contains(c.serverText)) << e.text().toStdString();
            EXPECT_EQ(e.sqlCode(), c.sqlCode);
            EXPECT_NE(e.gdsCode(), 0);
        }
        // A failed statement does not end the transaction, so the caller still has to roll it
        // back.
        ASSERT_TRUE(trn.isActive());
        trn.rollback();
        EXPECT_FALSE(trn.isActive());
    }
    fb::Transaction check(db);
    check.start();
    fb::Statement q(check);
    EXPECT_EQ(q.scalar("SELECT COUNT(*) FROM U").toInt(), 1); // every insert of 2 rolled back
    check.commit();
    db.detach(); // nothing left open on the attachment
    EXPECT_FALSE(db.isAttached());
}

TEST_P(FbErrors, FailedImmediateAndPrepareLeaveNothingBehind) {
    EXPECT_THROW(db.executeImmediate("CREATE TABLE"), fb::DbError);
    db.executeImmediate("CREATE TABLE A (ID INTEGER)");
    EXPECT_THROW(db.executeImmediate("CREATE TABLE A (ID INTEGER)"), fb::DbError);
    fb::Transaction trn(db);
    trn.start();
    fb::Statement q(trn);
    EXPECT_THROW(q.prepare("SELECT NOPE FROM A"), fb::DbError);
    EXPECT_FALSE(q.isPrepared());
    EXPECT_THROW(q.execute(), fb::DbError); // its text is prepared again and fails again
    // The commit and the detach must both succeed after two failed prepares on the same statement.
    trn.commit();
    db.detach();
}

TEST_P(FbErrors, AttachFailuresAreDbErrors) {
    fb::Database other;
    fb::ConnectParams missing = params;
    missing.database = params.database + ".missing.fdb";
    EXPECT_THROW(other.attach(missing), fb::DbError);
    EXPECT_FALSE(other.isAttached());
    // Refused before anything changes hands: a connected database has to be detached before it can
    // attach again.
    EXPECT_THROW(db.attach(params), Error); // already attached
    EXPECT_THROW(other.executeImmediate("SELECT 1 FROM RDB$DATABASE"), Error);
}

FB_BACKENDS(FbErrors);

} // namespace
