/*
 * Fills one demo plant database and checks that its contents agree with each other. The suite
 * creates and fills it once, and each test then attaches to it and runs queries. Most checks count
 * the rows that break a rule and expect 0, so they are paired in places with checks that there are
 * rows at all. The tests share the data and must leave it unchanged.
 */
#include "db/schema/DemoPlant.h"
#include "base/PasswordHash.h"
#include "db/schema/PlantSchema.h"
#include "tests/db/schema/TempDatabase.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

// One demo plant for the suite: the days up to a fixed moment early in a year, so the totals
// cross months and a year's end.
class DemoPlant : public ::testing::Test {
  protected:
    // The schema must exist before FillDemoPlant can add rows. The attachment used for filling is
    // local and ends with this function; the tests open their own.
    static void SetUpTestSuite() {
        temp = new TempDatabase;
        CreatePlantDatabase(temp->params);
        fb::Database db;
        db.attach(temp->params);
        FillDemoPlant(db, End, Days);
    }
    // Runs after the last fixture, and with it its attachment, has been destroyed.
    static void TearDownTestSuite() {
        delete temp;
        temp = nullptr;
    }
    void SetUp() override { db.attach(temp->params); }

    int count(const QString &sql) { return Scalar(db, sql).toInt(); }

    // The half hour makes the last hour incomplete, so hourly rows must stop at 14:00. Going back
    // 75 days reaches 27 October 2024, which puts two calendar years and four months in the data.
    static inline const QDateTime End{QDate(2025, 1, 10), QTime(14, 30)};
    static constexpr int Days = 75;
    static TempDatabase *temp;
    fb::Database db;
};

TempDatabase *DemoPlant::temp = nullptr;

TEST_F(DemoPlant, HourlyRowsCoverTheDaysUpToTheLastCompleteHour) {
    EXPECT_EQ(Scalar(db, "SELECT MAX(DTEND) FROM STATHR").toDateTime(),
              QDateTime(QDate(2025, 1, 10), QTime(14, 0)));
    // Only the date is compared, so the hour at which the first day begins is left open.
    EXPECT_EQ(Scalar(db, "SELECT MIN(DTBEG) FROM STATHR").toDateTime().date(),
              End.date().addDays(-Days));
    // Every hour's key is its start, written yyyymmddhh; it lasts one hour.
    EXPECT_EQ(count("SELECT COUNT(*) FROM STATHR WHERE PERIOD <> EXTRACT(YEAR FROM DTBEG) * "
                    "1000000 + EXTRACT(MONTH FROM DTBEG) * 10000 + EXTRACT(DAY FROM DTBEG) * 100 "
                    "+ EXTRACT(HOUR FROM DTBEG) OR DATEDIFF(MINUTE, DTBEG, DTEND) <> 60 "
                    "OR PERTYPE <> 1"),
              0);
    // A module on two 12-hour shifts has every hour of a whole day.
    EXPECT_EQ(count("SELECT COUNT(*) FROM STATHR WHERE IDM = 1 AND PERIOD BETWEEN 2024120100 AND "
                    "2024120123"),
              24);
    // A lower bound of 9 × 24 × 74 = 15,984 rows. One day is left out of the product, as the first
    // and last days need not be complete.
    EXPECT_GT(count("SELECT COUNT(*) FROM STATHR"), 9 * 24 * (Days - 1));
}

// Rows of STAT of one kind whose columns differ from the aggregates of their parts.
QString totalMismatches(const QString &kind, const QString &parts,
                        const QList<std::pair<QString, QString>> &columns) {
    // Each column is compared with a subquery that refers to the outer row S. IS DISTINCT FROM
    // treats NULL as a value, so a total whose parts are missing counts as a mismatch; with <> the
    // comparison would be unknown and the row would slip through.
    QStringList differs;
    for (const auto &[column, aggregate] : columns)
        differs << QStringLiteral("S.%1 IS DISTINCT FROM (SELECT %2 FROM %3)")
                       .arg(column, aggregate, parts);
    return QStringLiteral("SELECT COUNT(*) FROM STAT S WHERE %1 AND (%2)")
        .arg(kind, differs.join(" OR "));
}

TEST_F(DemoPlant, TotalsAreExactSumsOfTheirParts) {
    // Shift rows against the hours inside them.
    EXPECT_EQ(count(totalMismatches(
                  "S.PERTYPE > 10",
                  "STATHR H WHERE H.IDM = S.IDM AND H.DTBEG BETWEEN S.DTBEG AND S.DTEND",
                  {{"WES", "SUM(H.WES)"}, {"WNUM", "SUM(H.WNUM)"}})),
              0);
    // Days against their shifts (yyyymmdd0 .. yyyymmdd9), months against days, years against
    // months, as manual input sums them.
    const struct {
        // perType is the kind of total; factor and last give the key range of its parts. Day
        // 20241201 takes the shifts 202412010 to 202412019, month 202412 the days 20241200 to
        // 20241231, and year 2024 the months 202400 to 202412. Keys of different kinds differ in
        // length, so a range cannot pick up rows of another level.
        int perType;
        const char *factor;
        const char *last;
    } kinds[] = {{1, "10", "9"}, {2, "100", "31"}, {3, "100", "12"}};
    for (const auto &k : kinds) {
        const QString parts =
            QStringLiteral("STAT P WHERE P.IDM = S.IDM AND P.PERIOD BETWEEN S.PERIOD * %1 AND "
                           "S.PERIOD * %1 + %2")
                .arg(k.factor, k.last);
        EXPECT_EQ(count(totalMismatches(QStringLiteral("S.PERTYPE = %1").arg(k.perType), parts,
                                        {{"WES", "SUM(P.WES)"},
                                         {"WNUM", "SUM(P.WNUM)"},
                                         {"DTBEG", "MIN(P.DTBEG)"},
                                         {"DTEND", "MAX(P.DTEND)"}})),
                  0)
            << k.perType;
        // Without rows of this kind the check above would pass with nothing compared.
        EXPECT_GT(
            count(QStringLiteral("SELECT COUNT(*) FROM STAT WHERE PERTYPE = %1").arg(k.perType)),
            0);
    }
    // With shifts 08-16, 16-24 and 00-08 a day's total is its calendar day's hours.
    EXPECT_EQ(count("SELECT COUNT(*) FROM STAT S WHERE S.IDM = 3 AND S.PERTYPE = 1 AND S.WES IS "
                    "DISTINCT FROM (SELECT SUM(H.WES) FROM STATHR H WHERE H.IDM = 3 AND "
                    "H.PERIOD BETWEEN S.PERIOD * 100 AND S.PERIOD * 100 + 23)"),
              0);
    // One row each for 2024 and 2025.
    EXPECT_EQ(count("SELECT COUNT(*) FROM STAT WHERE IDM = 3 AND PERTYPE = 3"), 2);
    // Output per hour of a day: its weight over the 24 hours it spans.
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM STAT WHERE PERTYPE = 1 AND PERIOD = 20241201 AND "
              "ABS(OUTWES - WES / (CAST(DATEDIFF(MILLISECOND, DTBEG, DTEND) AS DOUBLE PRECISION) / "
              "3600000)) > 0.001"),
        0);
}

TEST_F(DemoPlant, ShiftKeysFollowTheirSchedules) {
    // Shift n of a day: yyyymmdd followed by n, PERTYPE 10 + n, starting at that day's TIMEBEG.
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM STAT S JOIN MODULES M ON M.IDM = S.IDM JOIN SMENAS H "
              "ON H.IDSL = M.IDSL AND H.SMENANUM = S.PERTYPE - 10 WHERE S.PERTYPE > 10 AND "
              "(S.PERIOD <> (EXTRACT(YEAR FROM S.DTBEG) * 10000 + EXTRACT(MONTH FROM "
              "S.DTBEG) * 100 + EXTRACT(DAY FROM S.DTBEG)) * 10 + H.SMENANUM OR "
              "EXTRACT(HOUR FROM S.DTBEG) * 100 + EXTRACT(MINUTE FROM S.DTBEG) <> H.TIMEBEG)"),
        0);
    // The night shift keeps the key of the day it starts on, though it ends on the next. Its end
    // is the last millisecond before 08:00, so the hour that starts at 08:00 falls outside a
    // BETWEEN on DTBEG and is not counted in two shifts.
    EXPECT_EQ(Rows(db, "SELECT DTBEG, DTEND FROM STAT WHERE IDM = 1 AND PERIOD = 202412012"),
              (QList<QVariantList>{{QDateTime(QDate(2024, 12, 1), QTime(20, 0)),
                                    QDateTime(QDate(2024, 12, 2), QTime(7, 59, 59, 999))}}));
    // Two shifts in the 12-hour schedule and three in the 8-hour one.
    EXPECT_EQ(count("SELECT COUNT(*) FROM SMENAS"), 5);
}

TEST_F(DemoPlant, ModulesOfEveryKindTheViewsShow) {
    // The counts are minimums and take in enabled modules only, so further modules can be added to
    // the plant without changing this table.
    const struct {
        const char *type;
        int atLeast;
    } kinds[] = {{"Impuls.Counter", 3},
                 {"Vantor", 2},
                 {"Vantor.DozKkorm", 1},
                 {"DozKRT", 2},
                 {"Standard", 3}};
    for (const auto &k : kinds)
        EXPECT_GE(count(QStringLiteral("SELECT COUNT(*) FROM MODULES M JOIN MODTYPES T ON "
                                       "T.IDMT = M.IDMT WHERE T.NAME = '%1' AND M.ENABLED = 1")
                            .arg(k.type)),
                  k.atLeast)
            << k.type;
    EXPECT_EQ(count("SELECT COUNT(*) FROM MODULES WHERE IDMT = 22 AND ENABLED = 1 AND "
                    "WNORM > 0 AND DIME <> ''"),
              4);
    EXPECT_GT(count("SELECT COUNT(*) FROM MODULES WHERE ENABLED = 0"), 0);
    // Looks for a backslash in the description. Naming "|" as the escape character leaves the
    // backslash in the pattern an ordinary character.
    EXPECT_GT(count("SELECT COUNT(*) FROM MODULES WHERE DESCR LIKE '%\\%' ESCAPE '|'"), 0);
}

TEST_F(DemoPlant, UsersLogInWithTheirRightsAndModules) {
    EXPECT_EQ(Rows(db, "SELECT NAME, PSW FROM USERS WHERE IDUSER = 1"),
              (QList<QVariantList>{{"Supervisor", ""}}));
    // PSW holds a hash, so it is checked through VerifyPassword and not compared as text.
    const QString operatorPsw =
        Scalar(db, "SELECT PSW FROM USERS WHERE NAME = 'Оператор'").toString();
    EXPECT_TRUE(VerifyPassword("1234", operatorPsw));
    // An empty password must be refused for a user who has one set.
    EXPECT_FALSE(VerifyPassword("", operatorPsw));
    // The whole list is compared, so an extra right fails as well as a missing one; the ORDER BY
    // keeps the result in a fixed order.
    EXPECT_EQ(Rows(db, "SELECT P.IDPREV FROM USERPREV P JOIN USERS U ON U.IDUSER = P.IDUSER "
                       "WHERE U.NAME = 'Оператор' ORDER BY 1"),
              (QList<QVariantList>{{16}, {17}, {18}}));
    EXPECT_GT(count("SELECT COUNT(*) FROM USERMDL M JOIN USERS U ON U.IDUSER = M.IDUSER WHERE "
                    "U.NAME = 'Оператор' AND M.INPENABLE = 1"),
              0);
    // Manual input of the operator's modules has shifts to work with.
    EXPECT_EQ(count("SELECT COUNT(*) FROM USERMDL M JOIN MODULES D ON D.IDM = M.IDM LEFT JOIN "
                    "SMENAS S ON S.IDSL = D.IDSL WHERE M.INPENABLE = 1 AND S.IDSMENA IS NULL"),
              0);
    EXPECT_GT(count("SELECT COUNT(*) FROM USERPREV P JOIN USERS U ON U.IDUSER = P.IDUSER WHERE "
                    "U.NAME = 'Технолог' AND P.IDPREV = 100"),
              0);
}

TEST_F(DemoPlant, ArchivesEndAtTheMomentOfTheFill) {
    const QDateTime newest = Scalar(db, "SELECT MAX(DT) FROM ARCVAL").toDateTime();
    EXPECT_LE(newest, End);
    // The newest value must lie in the hour before End, later than 13:30 on the last day.
    EXPECT_GT(newest, End.addSecs(-3600));
    EXPECT_GT(count("SELECT COUNT(*) FROM ARCOUT WHERE DT > '2025.01.08 00:00:00' AND OUTWES > 0"),
              0);
    // The next slot of each archive follows its last one.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ARCIDX I WHERE I.ARCVALREC <> (SELECT MAX(REC) + 1 FROM "
                    "ARCVAL V WHERE V.IDM = I.IDM)"),
              0);
    EXPECT_GT(count("SELECT COUNT(*) FROM STATIDLE WHERE DTEND > DTBEG AND COMMENT <> ''"), 0);
}

TEST_F(DemoPlant, MaintenanceDataServesEveryPage) {
    EXPECT_EQ(count("SELECT COUNT(*) FROM msc_reader WHERE isgroup = 0 AND readertype <> "
                    "'kestrano'"),
              0);
    EXPECT_GT(count("SELECT COUNT(*) FROM msc_readergroup"), 0);
    EXPECT_GT(count("SELECT COUNT(*) FROM msc_persongroup"), 0);
    // Some cards must be free, that is, assigned to nobody.
    EXPECT_GT(count("SELECT COUNT(*) FROM msc_card WHERE person_id IS NULL"), 0);
    // Every timetable is a chain of well-formed entries.
    static const QRegularExpression entry("^(?:[ewmd] [\\d ]*/\\d{3,4}(?: \\d{3,4})*;)+$");
    // An entry is one of the letters e, w, m or d, a space, optional numbers, a slash, one or more
    // numbers of three or four digits, and a semicolon. "w 1 5/800 1630;" fits. At least one entry
    // is required, so an empty timetable fails.
    const QList<QVariantList> timetables = Rows(db, "SELECT timetbl FROM msc_schedule");
    // Keeps the loop below from passing on an empty list.
    EXPECT_GE(timetables.size(), 3);
    for (const QVariantList &row : timetables)
        EXPECT_TRUE(entry.match(row[0].toString()).hasMatch()) << row[0].toString().toStdString();
    // Tasks in every status; closed ones name who closed them, and their journal row.
    EXPECT_EQ(count("SELECT COUNT(DISTINCT status) FROM msc_task"), 5);
    // The end and the expiry are both counted in minutes from the task's beginning, using the
    // lengths held in its schedule.
    EXPECT_EQ(count("SELECT COUNT(*) FROM msc_task t JOIN msc_schedule s ON s.id = t.schedule_id "
                    "WHERE DATEDIFF(MINUTE, t.dt_begin, t.dt_end) <> s.duration OR "
                    "DATEDIFF(MINUTE, t.dt_begin, t.dt_expire) <> s.expire"),
              0);
    // The journal row must match in task, person and time. A closed task without a person is
    // counted too, since comparing with NULL never matches.
    EXPECT_EQ(count("SELECT COUNT(*) FROM msc_task t WHERE t.status IN (1, 2) AND NOT EXISTS "
                    "(SELECT 1 FROM msc_input i WHERE i.task_id = t.id AND i.person_id = "
                    "t.person_id AND i.dt = t.dt_reg)"),
              0);
    // The journal also needs entries that belong to no task.
    EXPECT_GT(count("SELECT COUNT(*) FROM msc_input WHERE task_id IS NULL"), 0);
}

TEST_F(DemoPlant, KeysAndReferencesHold) {
    // Both rows are still referred to, so the foreign keys must refuse the deletes. As the
    // statements fail, the data shared with the other tests stays as it was.
    EXPECT_THROW(db.executeImmediate("DELETE FROM PRODUCT WHERE IDPROD = 1"), fb::DbError);
    EXPECT_THROW(db.executeImmediate("DELETE FROM MGROUP WHERE IDGROUP = 1"), fb::DbError);
    // The maintenance generators are added to this local list so that one loop covers both sets.
    std::vector<KeyGenerator> generators = PlantKeyGenerators();
    for (const KeyGenerator &g : MaintenanceKeyGenerators())
        generators.push_back(g);
    // GEN_ID with a step of 0 reads a generator without advancing it. It must have reached the
    // highest key in use: with a highest key of 12 and a generator at 11, the next insert would be
    // given 12 again. COALESCE turns the NULL maximum of an empty table into 0.
    for (const KeyGenerator &g : generators)
        EXPECT_GE(
            Scalar(db, "SELECT GEN_ID(" + g.generator + ", 0) FROM RDB$DATABASE").toLongLong(),
            Scalar(db, "SELECT COALESCE(MAX(" + g.key + "), 0) FROM " + g.table).toLongLong())
            << g.generator.toStdString();
}

} // namespace
