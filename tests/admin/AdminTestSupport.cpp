/*
 * Prepares the surroundings of the admin tests: a temporary program folder, a demo plant database
 * and a fixture that connects a data module to it. Folder and database are function-local statics,
 * made at the first request and then shared by the whole process, so rows that one test commits
 * are there for the next. SetUp asks for the database first, then puts the key file, the scripted
 * dialogs, the data module and the session in place; TearDown takes the globals away again.
 */
#include "tests/admin/AdminTestSupport.h"

#include "base/SecretBox.h"
#include "db/Fb.h"
#include "db/schema/DemoPlant.h"
#include "db/schema/PlantSchema.h"
#include "session/Session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// In memory where the system offers it: the engine's forced writes then cost nothing.
QString tempTemplate() {
    const QString shm = QStringLiteral("/dev/shm");
    return QDir(QFileInfo(shm).isWritable() ? shm : QDir::tempPath())
        .filePath(QStringLiteral("gravolt-admin-XXXXXX"));
}

// Both statics are set up on the first call, dir before ready because the lambda reads its path.
// GRAVOLT_HOME is therefore set only once something has asked for the folder.
QTemporaryDir &home() {
    static QTemporaryDir dir(tempTemplate());
    static const bool ready = [] {
        qputenv("GRAVOLT_HOME", dir.path().toUtf8());
        QDir(dir.path()).mkpath(QStringLiteral("dll"));
        return true;
    }();
    (void)ready;
    return dir;
}

void createDatabase(const QString &path) {
    fb::ConnectParams p;
    p.database = path;
    CreatePlantDatabase(p);
    fb::Database db;
    db.attach(p);
    FillDemoPlant(db, QDateTime::currentDateTime(), 1);
    // Reports and trends in folders for the grant trees.
    db.executeImmediate(QStringLiteral(
        "INSERT INTO REPORTS (IDREP, NAME, DESCR) SELECT 1, 'Смены\\Сводка за смену', '' "
        "FROM RDB$DATABASE UNION ALL SELECT 2, 'Смены\\Детально\\Почасовой', '' "
        "FROM RDB$DATABASE UNION ALL SELECT 3, 'Итоги месяца', '' FROM RDB$DATABASE"));
    // RDB$DATABASE has exactly one row, so each SELECT supplies one record and UNION ALL joins
    // them into a single INSERT.
    db.executeImmediate(
        QStringLiteral("INSERT INTO TRENDS (IDTRD, NAME, DESCR) SELECT 1, 'Весы\\Приемка', '' "
                       "FROM RDB$DATABASE UNION ALL SELECT 2, 'Энергия', '' FROM RDB$DATABASE"));
    // The log table and its triggers come after the demo data, so grant rows written by the fill
    // are not logged.
    db.executeImmediate(QStringLiteral("CREATE TABLE GRANTLOG (TBL VARCHAR(16))"));
    for (const char *table : {"USERPREV", "USERMDL", "USERREP", "USERTRD"})
        db.executeImmediate(
            QStringLiteral("CREATE TRIGGER %1_LOG FOR %1 AFTER INSERT OR UPDATE OR "
                           "DELETE AS BEGIN INSERT INTO GRANTLOG VALUES ('%1'); END")
                .arg(QLatin1String(table)));
    db.detach();
}

} // namespace

QString AdminProgramFolder() { return home().path() + '/'; }

QString AdminDatabasePath() {
    static const QString path = [] {
        const QString file = home().filePath(QStringLiteral("plant.fdb"));
        createDatabase(file);
        return file;
    }();
    return path;
}

void InstallPlugin(const QString &library, const QString &fileName) {
    const QString target = AdminProgramFolder() + QStringLiteral("dll/") + fileName;
    // QFile::copy refuses to overwrite, so a copy left by an earlier test has to go first.
    QFile::remove(target);
    ASSERT_TRUE(QFile::copy(library, target)) << library.toStdString();
}

QString TestPluginPath(const QString &name) {
    return QStringLiteral(TEST_PLUGIN_DIR "/") + name + QStringLiteral(".so");
}

QString SamplePluginPath() { return QStringLiteral(SAMPLE_PLUGIN_DIR "/gvsample.so"); }

void AdminDbTest::SetUp() {
    const QString path = AdminDatabasePath();
    SetSecretKeyFile(AdminProgramFolder() + QStringLiteral("gravolt.key"));
    auto scripted = std::make_unique<ScriptedDialogs>();
    // The plain pointer is taken before the move empties scripted; the installed Dialogs is owned
    // elsewhere.
    dialogs = scripted.get();
    Dialogs::install(std::move(scripted));
    fb::ConnectParams p;
    p.database = path;
    dm.connect(p);
    setDm(&dm);
    session() = Session{};
    session().IsConnected = true;
    session().CurrentUserId = 1;
    session().HasIdleTable = true;
}

void AdminDbTest::TearDown() {
    session() = Session{};
    setDm(nullptr);
    dm.disconnect();
    Dialogs::install(nullptr);
}

// Reads in a transaction of its own, so it sees what the tested code has committed and not its
// pending work.
QVariant AdminDbTest::scalar(const QString &sql) {
    fb::Transaction trn(dm.pFIBDb);
    trn.start();
    fb::Statement st(trn);
    const QVariant v = st.scalar(sql);
    trn.commit();
    return v;
}
