/*
 * Checks how fb::parseSqlParams turns named parameters into "?" markers and how fb::Statement
 * binds values to them. The parser test needs no database; the FbParams tests run against a fresh
 * one on each backend. There a statement is prepared inside a started transaction, given values by
 * name or by index, executed and then fetched.
 */
#include "db/FbSqlParams.h"
#include "tests/db/FbTestDatabase.h"

namespace {

// names holds one entry per marker, left to right; a plain "?" contributes an empty string.
struct ParseCase {
    const char *sql;
    const char *rewritten;
    QStringList names;
};

TEST(FbSqlParams, NamedAndPositionalParametersOutsideLiteralsAndComments) {
    // Names come back in upper case, so :V and :v are one parameter with two markers. In EXECUTE
    // BLOCK the header is rewritten but the body is not: ":p" before AS becomes "?", while ":P"
    // after BEGIN is a variable of the block. An unterminated literal runs to the end of the text,
    // so the ":a" in it is no parameter.
    const std::vector<ParseCase> cases = {
        {"SELECT * FROM T WHERE A = :a AND B = ? AND C = :Idm_2",
         "SELECT * FROM T WHERE A = ? AND B = ? AND C = ?",
         {"A", "", "IDM_2"}},
        {"UPDATE T SET X = :V WHERE Y = :v", "UPDATE T SET X = ? WHERE Y = ?", {"V", "V"}},
        {"SELECT ':a', '?''s :b' FROM T", "SELECT ':a', '?''s :b' FROM T", {}},
        {"SELECT \"Col:x\" FROM T -- :c ?\nWHERE /* :d ? */ E = :e",
         "SELECT \"Col:x\" FROM T -- :c ?\nWHERE /* :d ? */ E = ?",
         {"E"}},
        {"SELECT q'{it's :no}' FROM T WHERE F = :f",
         "SELECT q'{it's :no}' FROM T WHERE F = ?",
         {"F"}},
        {"SELECT A[1:2] FROM T", "SELECT A[1:2] FROM T", {}},
        {"CREATE TRIGGER X FOR T BEFORE INSERT AS BEGIN NEW.ID = :v; END",
         "CREATE TRIGGER X FOR T BEFORE INSERT AS BEGIN NEW.ID = :v; END",
         {}},
        {"EXECUTE BLOCK (P INTEGER = :p) AS DECLARE I INTEGER; BEGIN I = :P; END",
         "EXECUTE BLOCK (P INTEGER = ?) AS DECLARE I INTEGER; BEGIN I = :P; END",
         {"P"}},
        {"/* lead */ execute block as begin :x = 1; end",
         "/* lead */ execute block as begin :x = 1; end",
         {}},
        {"SELECT 'unterminated :a", "SELECT 'unterminated :a", {}},
    };
    for (const ParseCase &c : cases) {
        SCOPED_TRACE(c.sql);
        const fb::SqlParams p = fb::parseSqlParams(c.sql);
        EXPECT_EQ(p.sql, QString(c.rewritten));
        EXPECT_EQ(p.names, c.names);
    }
}

class FbParams : public FbTest {};

TEST_P(FbParams, NamedParametersBindEveryOccurrence) {
    db.executeImmediate("CREATE TABLE S (IDM INTEGER, PERIOD BIGINT, NAME VARCHAR(20))");
    fb::Transaction trn(db);
    trn.start();
    fb::Statement ins(trn, "INSERT INTO S VALUES (:IDM, :period, :Name)");
    EXPECT_EQ(ins.paramNames(), QStringList({"IDM", "PERIOD", "NAME"}));
    for (int i = 1; i <= 3; ++i) {
        ins.setParam("idm", i);
        ins.setParam("PERIOD", qlonglong(2024010100) + i);
        ins.setParam("name", QString("Модуль %1").arg(i));
        ins.execute();
    }
    // Valid indexes are 0 to 2 here, so 3 is the first one past the end.
    EXPECT_THROW(ins.setParam("missing", 1), Error);
    EXPECT_THROW(ins.setParam(3, 1), Error);

    fb::Statement q(trn, "SELECT NAME FROM S WHERE IDM = :ID OR (PERIOD = ? AND IDM <> :id) "
                         "ORDER BY IDM");
    EXPECT_EQ(q.paramCount(), 3);
    EXPECT_EQ(q.paramNames(), QStringList({"ID", "", "ID"}));
    // Fills markers 0 and 2 at once. Were marker 2 left NULL, IDM <> NULL would be unknown and the
    // third row would drop out of the result.
    q.setParam("id", 1);
    q.setParam(1, "2024010103"); // text into a BIGINT parameter
    q.execute();
    QStringList names;
    while (q.fetch())
        names << q.value("name").toString();
    EXPECT_EQ(names, QStringList({"Модуль 1", "Модуль 3"}));
    // For a SELECT the count is the number of rows read, here 2 after the loop has drained the
    // cursor.
    EXPECT_EQ(q.rowsAffected(), 2);
    EXPECT_EQ(q.columnIndex("Name"), 0);
    // A missing column is -1 when its index is asked for, but an error when its value is.
    EXPECT_EQ(q.columnIndex("nothing"), -1);
    EXPECT_THROW(q.value("nothing"), Error);
}

TEST_P(FbParams, SingletonResultsAndScalar) {
    db.executeImmediate("CREATE TABLE K (ID INTEGER, NAME VARCHAR(10))");
    db.executeImmediate("CREATE GENERATOR GEN_K_ID");
    fb::Transaction trn(db);
    trn.start();
    fb::Statement ins(trn, "INSERT INTO K VALUES (GEN_ID(GEN_K_ID, 1), ?) RETURNING ID AS NEW_ID");
    ins.setParam(0, "a");
    ins.execute();
    EXPECT_EQ(ins.rowsAffected(), 1);
    EXPECT_EQ(ins.columnName(0), "NEW_ID");
    // RETURNING behaves like a result of one row: the first fetch delivers it, the second reports
    // the end.
    ASSERT_TRUE(ins.fetch());
    EXPECT_EQ(ins.value(0).toInt(), 1);
    EXPECT_FALSE(ins.fetch());

    fb::Statement q(trn);
    EXPECT_EQ(q.scalar("SELECT GEN_ID(GEN_K_ID, 1) AS ID FROM RDB$DATABASE").toLongLong(), 2);
    EXPECT_TRUE(q.scalar("SELECT ID FROM K WHERE NAME = ?", {"none"}).isNull());
    // The list supplies one value per marker even when markers share a name: NAME = 'a' finds the
    // one row, ID = 5 finds none.
    EXPECT_EQ(q.scalar("SELECT COUNT(*) FROM K WHERE NAME = :N OR ID = :N", {"a", 5}).toInt(), 1);
    EXPECT_FALSE(q.isOpen());
    // The statement keeps the text as it was given, with :N and not the rewritten "?".
    EXPECT_EQ(q.sql(), "SELECT COUNT(*) FROM K WHERE NAME = :N OR ID = :N");
}

FB_BACKENDS(FbParams);

} // namespace
