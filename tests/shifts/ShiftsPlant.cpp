#include "tests/shifts/ShiftsPlant.h"

#include "db/TransactionParams.h"
#include "db/schema/PlantSchema.h"
#include "tests/support/QueryRows.h"

#include <QDateTime>

std::unique_ptr<QTemporaryDir> ShiftsPlant::folder_;

fb::ConnectParams ShiftsPlant::connectParams() {
    fb::ConnectParams p;
    p.database = folder_->filePath(QStringLiteral("plant.fdb"));
    return p;
}

void ShiftsPlant::SetUpTestSuite() {
    if (folder_)
        return; // one database for every suite of the program
    folder_ = std::make_unique<QTemporaryDir>();
    CreatePlantDatabase(connectParams());
}

void ShiftsPlant::TearDownTestSuite() {}

void ShiftsPlant::SetUp() {
    auto scripted = std::make_unique<ScriptedDialogs>();
    dialogs = scripted.get();
    Dialogs::install(std::move(scripted));
    db.attach(connectParams());
    for (const char *table : {"STAT", "STATIDLE", "SMENAS", "SMENALIST"})
        exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
}

void ShiftsPlant::TearDown() {
    db.detach();
    Dialogs::install(nullptr);
}

void ShiftsPlant::exec(const QString &sql, const QVariantList &params) {
    fb::Transaction trn(db);
    trn.start();
    fb::Statement st(trn, sql);
    for (int i = 0; i < params.size(); ++i)
        st.setParam(i, params[i]);
    st.execute();
    trn.commit();
}

QStringList ShiftsPlant::rows(const QString &sql, const QVariantList &params) {
    return QueryRows(db, sql, params, QStringLiteral("yyyy-MM-dd hh:mm"));
}
