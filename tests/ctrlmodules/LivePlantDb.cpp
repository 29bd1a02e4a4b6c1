/*
 * Creates one plant database per program and gives each live view test its own connection, session
 * and scripted dialogs. SetUpTestSuite makes and fills the file once; SetUp then publishes a data
 * module connected to it, and TearDown takes these down again. Rows are therefore shared between
 * tests, while the session starts anew.
 */
#include "tests/ctrlmodules/LivePlantDb.h"

#include "db/Fb.h"
#include "db/schema/PlantSchema.h"
#include "session/Session.h"
#include "tests/support/FastTempDir.h"
#include "tests/support/TestDialogs.h"
#include "tests/support/WidgetTests.h"

#include <QTemporaryDir>

namespace {

[[maybe_unused]] testing::Environment *const environment = testing::AddGlobalTestEnvironment(
    new ProgramFolderEnvironment("test_live_ui", FastTempTemplate("gravolt-live")));

// Holds the database file. Non-null also means that the database was already begun, and the
// directory is removed when the program ends.
std::unique_ptr<QTemporaryDir> folder;

fb::ConnectParams params() {
    fb::ConnectParams p;
    p.database = folder->filePath(QStringLiteral("plant.fdb"));
    return p;
}

} // namespace

void LiveDbTest::SetUpTestSuite() {
    // googletest calls this once per suite; later suites find the folder and use the same
    // database.
    if (folder)
        return;
    folder = std::make_unique<QTemporaryDir>(FastTempTemplate("gravolt-live"));
    CreatePlantDatabase(params());
    fb::Database db;
    db.attach(params());
    fb::Transaction trn(db);
    trn.start();
    fb::Statement q(trn);
    const QString module =
        QStringLiteral("INSERT INTO MODULES (IDM, IDMT, NAME, DESCR, ENABLED, WMUL, DIME, WNORM) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    // WMUL and WNORM as doubles: an integer into a NUMERIC column is stored unscaled by the
    // statement layer (reported), 1 becoming 0.000001.
    const QList<QVariantList> rows = {
        {1, 1, "Dos1", "Линия 1\\Дозатор компонентов", 1, 10.0, "кг", 0.0},
        {2, 5, "Krt.1", "Линия 2\\Дозатор КРТ", 1, 1.0, "кг", 0.0},
        {3, 2, "Korm.2", "Линия 2\\Комбикормовый", 1, 10.0, "кг", 0.0},
        {4, 3, "Jidk", "Линия 1\\Жидкие добавки", 1, 1.0, "кг", 0.0},
        {5, 22, "EM01.3", " Ввод 1 ", 1, 1.0, "кВт*ч", 800.0},
        {6, 22, "EM02.0", "Ввод 2", 0, 1.0, "кВт*ч", 600.0},
        {7, 29, "VES01", "Весы", 1, 10.0, "кг", 100.0},
    };
    for (const QVariantList &row : rows) {
        q.prepare(module);
        for (int i = 0; i < row.size(); ++i)
            q.setParam(i, row[i]);
        q.execute();
    }
    // User 1 is granted modules 1 to 4 only, so the counters 5 to 7 stay out of that user's tree.
    for (int idm : {1, 2, 3, 4}) {
        q.prepare("INSERT INTO USERMDL (IDUSER, IDM, INPENABLE) VALUES (1, " +
                  QString::number(idm) + ", 0)");
        q.execute();
    }
    trn.commit();
    db.detach();
}

// Does nothing, so the database remains for the next suite.
void LiveDbTest::TearDownTestSuite() {}

void LiveDbTest::SetUp() {
    dialogs = InstallScriptedDialogs();
    dm = std::make_unique<Tdm>();
    setDm(dm.get());
    dm->connect(params());
    session() = Session{};
    session().IsConnected = true;
    session().CurrentUserId = 1;
    session().UserRights = {Right::DynGraf, Right::CtrlModules};
}

void LiveDbTest::TearDown() {
    session() = Session{};
    dm->disconnect();
    // Cleared before the object is destroyed, so the global pointer is not left pointing at a
    // deleted data module.
    setDm(nullptr);
    dm.reset();
    Dialogs::install(nullptr);
}
