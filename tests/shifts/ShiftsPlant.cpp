/*
 * Gives each test emptied shift tables in a database kept for the whole program. SetUp attaches db
 * before the deletes run, and exec and rows work through that same attachment until TearDown
 * detaches it.
 */
#include "tests/shifts/ShiftsPlant.h"

#include "tests/support/PlantStatements.h"
#include "tests/support/QueryRows.h"
#include "tests/support/TestDialogs.h"

ProgramPlant ShiftsPlant::plant_;

fb::ConnectParams ShiftsPlant::connectParams() { return plant_.connectParams(); }

void ShiftsPlant::SetUpTestSuite() {
    plant_.create(); // one database for every suite of the program
}

void ShiftsPlant::TearDownTestSuite() {}

void ShiftsPlant::SetUp() {
    dialogs = InstallScriptedDialogs();
    db.attach(connectParams());
    // Rows outlive a test because the database does; left in place, they would upset the next
    // test's row counts.
    for (const char *table : {"STAT", "STATIDLE", "SMENAS", "SMENALIST"})
        exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
}

void ShiftsPlant::TearDown() {
    db.detach();
    Dialogs::install(nullptr);
}

void ShiftsPlant::exec(const QString &sql, const QVariantList &params) {
    ExecuteStatement(db, sql, params);
}

QStringList ShiftsPlant::rows(const QString &sql, const QVariantList &params) {
    return QueryRows(db, sql, params, QStringLiteral("yyyy-MM-dd hh:mm"));
}
