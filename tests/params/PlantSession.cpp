/*
 * Builds one Firebird demo database per suite in a temporary folder, then gives each test its own
 * data module connected to it. The suite set-up fills the database through a short-lived
 * connection, and the tests share the result, so data a test commits stays for the next one. The
 * two Elsewhere helpers attach separately and therefore see only what has been committed.
 */
#include "tests/params/PlantSession.h"

#include "base/DelphiFormat.h"
#include "db/Fb.h"
#include "db/TransactionParams.h"
#include "db/schema/DemoPlant.h"
#include "db/schema/PlantSchema.h"
#include "db/schema/WesDBCheck.h"
#include "reports/engine/SampleReports.h"
#include "session/Session.h"
#include "tests/support/PlantStatements.h"
#include "tests/support/TestDialogs.h"

#include <QDir>

std::unique_ptr<QTemporaryDir> PlantSessionTest::folder_;

QString PlantSessionTest::databasePath() { return folder_->filePath(QStringLiteral("plant.fdb")); }

fb::ConnectParams PlantSessionTest::connectParams() {
    fb::ConnectParams p;
    p.database = databasePath();
    return p;
}

QString PlantSessionTest::programFile(const QString &relative) {
    return folder_->filePath(relative);
}

void PlantSessionTest::SetUpTestSuite() {
    folder_ = std::make_unique<QTemporaryDir>();
    qputenv("GRAVOLT_HOME", folder_->path().toUtf8());
    // The parameter state files go into TempFiles.
    QDir(folder_->path()).mkpath(QStringLiteral("TempFiles"));
    CreatePlantDatabase(connectParams());
    fb::Database db;
    db.attach(connectParams());
    FillDemoPlant(db, QDateTime(QDate(2025, 3, 3), QTime(0, 0)), 40);
    report::InstallSampleReports(db);
    db.detach();
}

// Destroying the QTemporaryDir deletes the folder together with the database.
void PlantSessionTest::TearDownTestSuite() { folder_.reset(); }

void PlantSessionTest::SetUp() {
    dialogs = InstallScriptedDialogs();
    data = std::make_unique<Tdm>();
    setDm(data.get());
    data->connect(connectParams());
    // A fresh Session drops whatever the previous test left before the flags are set.
    session() = Session{};
    session().IsConnected = true;
    session().HasReportVarsTable = TableExists(data->pFIBDb, QStringLiteral("REPORTVARS"));
    loginAs(DemoUser::Operator, QStringLiteral("Оператор"));
}

void PlantSessionTest::loginAs(int userId, const QString &name) {
    session().CurrentUserId = userId;
    session().CurrentUserName = name;
    // LoadUserModules gets no user argument, so the id must already be in the session.
    LoadUserModules(*data);
}

void PlantSessionTest::TearDown() {
    data->disconnect();
    // Cleared before the module is destroyed, so the global pointer does not dangle.
    setDm(nullptr);
    data.reset();
    session() = Session{};
    Dialogs::install(nullptr);
}

QVariant PlantSessionTest::scalarElsewhere(const QString &sql, const QVariantList &values) {
    fb::Database db;
    db.attach(connectParams());
    const QVariant result = ScalarOf(db, sql, values, trnparams::writeConcurrency());
    db.detach();
    return result;
}

void PlantSessionTest::executeElsewhere(const QString &sql, const QVariantList &values) {
    fb::Database db;
    db.attach(connectParams());
    ExecuteStatement(db, sql, values, trnparams::writeConcurrency());
    db.detach();
}
