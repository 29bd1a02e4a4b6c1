#include "tests/input/InputPlant.h"

#include "db/Fb.h"
#include "db/TransactionParams.h"
#include "db/schema/PlantSchema.h"
#include "session/Session.h"
#include "tests/support/QueryRows.h"

std::unique_ptr<QTemporaryDir> InputPlant::folder_;

fb::ConnectParams InputPlant::connectParams() {
    fb::ConnectParams p;
    p.database = folder_->filePath(QStringLiteral("plant.fdb"));
    return p;
}

void InputPlant::SetUpTestSuite() {
    if (folder_)
        return; // one database for every suite of the program
    folder_ = std::make_unique<QTemporaryDir>();
    CreatePlantDatabase(connectParams());
    fb::Database db;
    db.attach(connectParams());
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
         }) {
        fb::Transaction trn(db);
        trn.start();
        fb::Statement st(trn, QString::fromUtf8(sql));
        st.execute();
        trn.commit();
    }
    db.detach();
}

void InputPlant::TearDownTestSuite() {}

void InputPlant::SetUp() {
    auto scripted = std::make_unique<ScriptedDialogs>();
    dialogs = scripted.get();
    Dialogs::install(std::move(scripted));
    dm.connect(connectParams());
    for (const char *table : {"STAT", "STATLOG", "STATHR"})
        exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    session() = Session{};
    session().IsConnected = true;
    session().CurrentUserId = kOperator;
}

void InputPlant::TearDown() {
    dm.disconnect();
    session() = Session{};
    Dialogs::install(nullptr);
}

void InputPlant::exec(const QString &sql, const QVariantList &params) {
    fb::Transaction trn(dm.pFIBDb);
    trn.start();
    fb::Statement st(trn, sql);
    for (int i = 0; i < params.size(); ++i)
        st.setParam(i, params[i]);
    st.execute();
    trn.commit();
}

QVariant InputPlant::scalar(const QString &sql, const QVariantList &params) {
    fb::Transaction trn(dm.pFIBDb, trnparams::readCommitted());
    trn.start();
    fb::Statement st(trn);
    const QVariant value = st.scalar(sql, params);
    trn.commit();
    return value;
}

QStringList InputPlant::rows(const QString &sql) {
    return QueryRows(dm.pFIBDb, sql, {}, QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
}
