/*
 * Checks that values survive the trip through the database with their type, scale and character
 * set intact. The round-trip test builds one table with a column per entry of typeCases, writes a
 * full row and a row of NULLs, and reads both back in a new transaction. The other tests look at
 * exact scaled integers and at the WIN1251 encoding of text. Values go in as QVariant parameters
 * and come back through value(), isNull() or scaledValue().
 */
#include "tests/db/FbTestDatabase.h"

#include "base/Cp1251.h"

#include <QDateTime>

namespace {

class FbTypes : public FbTest {};

// Returns the byte values 0 to 255 in order, repeated the given number of times. With 300 repeats
// that is 76,800 bytes, more than the 65,535 a single blob segment can hold, and it includes zero
// bytes that would cut short anything handled as a C string.
QByteArray allBytes(int times) {
    QByteArray b;
    for (int t = 0; t < times; ++t)
        for (int i = 0; i < 256; ++i)
            b.append(char(i));
    return b;
}

// expected sets the type as well as the value: a SMALLINT must come back as an int, a NUMERIC as a
// double.
struct TypeCase {
    const char *column;
    QVariant in;
    QVariant expected;
};

// Each value goes in as a parameter and must come back with the stated type and value.
const std::vector<TypeCase> &typeCases() {
    // 17 characters repeated 5000 times, one byte each in WIN1251, make 85,000 bytes.
    static const QString longText = QString("Весы №1 дозатор; ").repeated(5000); // > one segment
    static const std::vector<TypeCase> cases = {
        {"SMALLINT", -1234, -1234},
        {"INTEGER", 2147483647, 2147483647},
        {"BIGINT", qlonglong(1) << 42, qlonglong(1) << 42},
        {"NUMERIC(12,6)", 123456.123456, 123456.123456},
        {"NUMERIC(12,6)", "-0.5", -0.5}, // text into a number is parsed with "."
        {"NUMERIC(4,2)", 12.34, 12.34},  // held as SMALLINT by the server
        // Whole numbers are sent unscaled: 1 must not land as 0.000001.
        {"NUMERIC(12,6)", qlonglong(1), 1.0},
        {"NUMERIC(12,6)", 10, 10.0},
        {"DOUBLE PRECISION", 3.25e-10, 3.25e-10},
        {"FLOAT", 1.5, 1.5},
        {"INTEGER", true, 1},
        {"INTEGER", "42", 42},
        {"VARCHAR(20)", "Сменный итог", "Сменный итог"},
        {"CHAR(5)", "ab", "ab   "},
        {"CHAR(4)", "Вес", "Вес "},
        {"VARCHAR(8) CHARACTER SET OCTETS", QByteArray("\x00\xff\x10", 3),
         QByteArray("\x00\xff\x10", 3)},
        {"DATE", QDate(2024, 2, 29), QDate(2024, 2, 29)},
        {"TIME", QTime(23, 59, 58, 120), QTime(23, 59, 58, 120)},
        {"TIMESTAMP", QDateTime(QDate(1999, 12, 31), QTime(7, 8, 9, 10)),
         QDateTime(QDate(1999, 12, 31), QTime(7, 8, 9, 10))},
        {"TIMESTAMP", QDateTime(QDate(1858, 11, 16), QTime(0, 0)),
         QDateTime(QDate(1858, 11, 16), QTime(0, 0))}, // before the engine's day zero
        {"BLOB SUB_TYPE TEXT", longText, longText},
        {"BLOB SUB_TYPE TEXT", QString(""), QString("")},
        {"BLOB SUB_TYPE BINARY", allBytes(300), allBytes(300)},
        {"BOOLEAN", true, true},
    };
    return cases;
}

TEST_P(FbTypes, ValuesRoundTripWithTheirTypes) {
    const auto &cases = typeCases();
    QStringList columns, marks;
    // Column types repeat, so the names are numbered. Case i is column i + 1 throughout the test,
    // because ID takes position 0.
    for (size_t i = 0; i < cases.size(); ++i) {
        columns << QString("C%1 %2").arg(i).arg(cases[i].column);
        marks << "?";
    }
    db.executeImmediate("CREATE TABLE T (ID INTEGER, " + columns.join(", ") + ")");

    fb::Transaction trn(db);
    trn.start();
    fb::Statement ins(trn, "INSERT INTO T VALUES (?, " + marks.join(", ") + ")");
    ins.setParam(0, 1);
    for (size_t i = 0; i < cases.size(); ++i)
        ins.setParam(int(i) + 1, cases[i].in);
    ins.execute();
    // Without this the second row would repeat the values of the first instead of holding NULLs.
    ins.clearParams();
    ins.setParam(0, 2); // every other column NULL
    ins.execute();
    // The rows are read back in a new transaction, after they have been committed.
    trn.commit();

    trn.start();
    fb::Statement sel(trn, "SELECT * FROM T ORDER BY ID");
    sel.execute();
    ASSERT_TRUE(sel.fetch());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].column);
        const QVariant v = sel.value(int(i) + 1);
        // QVariant compares numbers of different types by value, so a wrong integer type would
        // pass the comparison below; the type is checked on its own.
        EXPECT_EQ(v.typeId(), cases[i].expected.typeId()) << v.typeName();
        // The tolerance is relative: 123456.123456 may be off by about 0.012, and 1.0 by
        // 0.0000001, which still catches a value scaled wrongly.
        if (cases[i].expected.typeId() == QMetaType::Double)
            EXPECT_NEAR(v.toDouble(), cases[i].expected.toDouble(),
                        std::abs(cases[i].expected.toDouble()) * 1e-7);
        else
            EXPECT_EQ(v, cases[i].expected);
    }
    ASSERT_TRUE(sel.fetch());
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_TRUE(sel.isNull(int(i) + 1)) << cases[i].column;
        EXPECT_TRUE(sel.value(int(i) + 1).isNull()) << cases[i].column;
    }
    // Reading past the last row also closes the cursor.
    EXPECT_FALSE(sel.fetch());
    EXPECT_FALSE(sel.isOpen());
}

TEST_P(FbTypes, ScaledValueIsExact) {
    db.executeImmediate("CREATE TABLE M (WMUL NUMERIC(12,6), N INTEGER)");
    db.executeImmediate("INSERT INTO M VALUES (999999.999999, 7)");
    db.executeImmediate("INSERT INTO M VALUES (NULL, NULL)");
    fb::Transaction trn(db);
    trn.start();
    // NULLS LAST fixes the order: the number is fetched first, the NULL second.
    fb::Statement q(trn, "SELECT WMUL, N FROM M ORDER BY WMUL NULLS LAST");
    q.execute();
    ASSERT_TRUE(q.fetch());
    // Starts at a value that neither column has, so a scale that is not written shows up.
    int scale = 1;
    // 999999.999999 is held as the integer 999999999999 with scale -6, and is returned without
    // passing through a double.
    EXPECT_EQ(q.scaledValue(0, &scale), 999999999999);
    EXPECT_EQ(scale, -6);
    EXPECT_EQ(q.scaledValue(1, &scale), 7);
    EXPECT_EQ(scale, 0);
    ASSERT_TRUE(q.fetch());
    // NULL gives no value at all, so it cannot be mistaken for 0.
    EXPECT_EQ(q.scaledValue(0, &scale), std::nullopt);
    fb::Statement text(trn, "SELECT 'x' FROM RDB$DATABASE");
    text.execute();
    ASSERT_TRUE(text.fetch());
    EXPECT_THROW(text.scaledValue(0, &scale), Error);
}

TEST_P(FbTypes, CyrillicIsStoredAsWin1251AndRefusedOutsideIt) {
    db.executeImmediate("CREATE TABLE R (NAME VARCHAR(40), MEMO BLOB SUB_TYPE TEXT)");
    // Each of these characters has a WIN1251 code, including the dash, the quotes and the number
    // sign.
    const QString name = "Ёлка, №5 — «Дозатор»";
    fb::Transaction trn(db);
    trn.start();
    // One name feeds both columns, so the same text is written as a VARCHAR and as a blob.
    fb::Statement ins(trn, "INSERT INTO R VALUES (:NAME, :NAME)");
    ins.setParam("name", name);
    ins.execute();
    trn.commit();

    trn.start();
    // The cast to OCTETS and OCTET_LENGTH expose the bytes as stored, which a plain read would
    // hide by decoding them.
    fb::Statement q(trn, "SELECT NAME, MEMO, CAST(NAME AS VARCHAR(40) CHARACTER SET OCTETS), "
                         "OCTET_LENGTH(MEMO), 'Смена' FROM R");
    q.execute();
    ASSERT_TRUE(q.fetch());
    EXPECT_EQ(q.value(0).toString(), name);
    EXPECT_EQ(q.value(1).toString(), name);
    EXPECT_EQ(q.value(2).toByteArray(), cp1251::encode(name)); // the database holds WIN1251
    EXPECT_EQ(q.value(3).toLongLong(), cp1251::encode(name).size());
    EXPECT_EQ(q.value(4).toString(), "Смена"); // Cyrillic in the statement text itself
    q.close();

    // The Chinese characters have no WIN1251 code. Both columns are tried because a string
    // parameter and a text blob must each refuse them rather than store a substitute.
    for (const char *column : {"NAME", "MEMO"}) {
        SCOPED_TRACE(column);
        fb::Statement bad(trn, QString("INSERT INTO R (%1) VALUES (?)").arg(column));
        bad.setParam(0, QString("вес 重量"));
        EXPECT_THROW(bad.execute(), fb::DbError);
    }
    trn.rollback();
    trn.start();
    fb::Statement count(trn);
    // Only the row committed at the start is left.
    EXPECT_EQ(count.scalar("SELECT COUNT(*) FROM R").toInt(), 1);
}

FB_BACKENDS(FbTypes);

} // namespace
