/*
 * Builds the database that the manual-input tests share and gives each test a clean start on it.
 * The first suite creates and fills the plant, later suites reuse it, and SetUp then clears the
 * statistics, the session and the dialogs. Statements and queries of the tests run through dm, so
 * they need the connection that SetUp opens and TearDown closes.
 */
#include "tests/input/InputPlant.h"

#include "session/Session.h"
#include "tests/support/PlantStatements.h"
#include "tests/support/QueryRows.h"
#include "tests/support/TestDialogs.h"

ProgramPlant InputPlant::plant_;

fb::ConnectParams InputPlant::connectParams() { return plant_.connectParams(); }

void InputPlant::SetUpTestSuite() {
    if (!plant_.create())
        return; // one database for every suite of the program
    fb::Database db;
    db.attach(connectParams());
    // Shift lists, modules and users come before the rows that name their ids. Shift times are
    // hours and minutes written as one number: 800 to 1959 is the day, and 2000 to 759 runs past
    // midnight.
    for (const char *sql : {
             "INSERT INTO MODTYPES (IDMT, NAME) VALUES (901, 'Весы')",
             "INSERT INTO SMENALIST (IDSL, NAME) VALUES (1, 'Две смены')",
             "INSERT INTO SMENAS (IDSMENA, IDSL, SMENANUM, NAME, TIMEBEG, TIMEEND) "
             "VALUES (1, 1, 1, '1-ая смена', 800, 1959)",
             "INSERT INTO SMENAS (IDSMENA, IDSL, SMENANUM, NAME, TIMEBEG, TIMEEND) "
             "VALUES (2, 1, 2, '2-ая смена', 2000, 759)",
             "INSERT INTO MODULES (IDM, IDMT, NAME, DESCR, IDSL, WMUL) "
             "VALUES (1, 901, 'W1', 'Весы\\Линия 1', 1, 10)",
             "INSERT INTO USERS (IDUSER, NAME, INFO, PSW) VALUES (2, 'Оператор', '', '')",
             "INSERT INTO USERS (IDUSER, NAME, INFO, PSW) VALUES (3, 'Наблюдатель', '', '')",
             "INSERT INTO USERPREV (IDUSER, IDPREV) VALUES (2, 17)",
             "INSERT INTO USERPREV (IDUSER, IDPREV) VALUES (3, 17)",
             "INSERT INTO USERMDL (IDUSER, IDM, INPENABLE) VALUES (2, 1, 1)",
             "INSERT INTO USERMDL (IDUSER, IDM, INPENABLE) VALUES (3, 1, 0)",
         })
        ExecuteStatement(db, QString::fromUtf8(sql));
    db.detach();
}

// Empty because the plant has to outlive the suite; the static plant_ keeps it until the program
// ends.
void InputPlant::TearDownTestSuite() {}

void InputPlant::SetUp() {
    dialogs = InstallScriptedDialogs();
    dm.connect(connectParams());
    // The database is shared, so rows of an earlier test would otherwise enter this test's totals
    // and counts.
    for (const char *table : {"STAT", "STATLOG", "STATHR"})
        exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    session() = Session{};
    session().IsConnected = true;
    session().CurrentUserId = kOperator;
}

// The fixed constraint name lets a test look for TEST_REFUSAL in the error shown. Constraint names
// are unique within a Firebird database, so one refusal can be in force at a time.
void InputPlant::refuseRows(const QString &table, const QString &check) {
    exec(QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT TEST_REFUSAL CHECK (%2)").arg(table, check));
    refusing_ << table;
}

void InputPlant::TearDown() {
    // Has to run before the disconnect: a constraint left behind would go on refusing rows in
    // later tests.
    for (const QString &table : std::as_const(refusing_))
        exec(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT TEST_REFUSAL").arg(table));
    dm.disconnect();
    session() = Session{};
    Dialogs::install(nullptr);
}

void InputPlant::exec(const QString &sql, const QVariantList &params) {
    ExecuteStatement(dm.pFIBDb, sql, params);
}

QVariant InputPlant::scalar(const QString &sql, const QVariantList &params) {
    return ScalarOf(dm.pFIBDb, sql, params);
}

QStringList InputPlant::rows(const QString &sql) {
    // Times are printed to the millisecond, which is why expected rows read like "2024-01-16
    // 00:00:00.000".
    return QueryRows(dm.pFIBDb, sql, {}, QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
}
