/*
 * Prepares the databases the tests run on. One demo file is created and filled before a suite
 * starts, and each test then gets a plain file copy of it, so changes made by one test never reach
 * the next. SetUp connects the main data module to the copy first and builds the maintenance
 * module on top of it; TearDown goes the other way.
 */
#include "tests/msc/db/MscDemoDb.h"

#include "db/Fb.h"
#include "db/TransactionParams.h"
#include "db/schema/DemoPlant.h"
#include "db/schema/PlantSchema.h"
#include "tests/support/FastTempDir.h"
#include "tests/support/PlantStatements.h"
#include "tests/support/TestDialogs.h"

#include <QFile>

std::unique_ptr<QTemporaryDir> MscDemoDb::folder;

void MscDemoDb::SetUpTestSuite() {
    folder = std::make_unique<QTemporaryDir>(FastTempTemplate("gravolt-msc"));
    fb::ConnectParams p;
    p.database = folder->filePath("demo.fdb");
    CreatePlantDatabase(p);
    fb::Database db;
    db.attach(p);
    FillDemoPlant(db, kDemoNow, 1);
    // Tests copy the file itself, so it must be closed before the first copy is made.
    db.detach();
}

void MscDemoDb::TearDownTestSuite() { folder.reset(); }

QString MscDemoDb::copyDemo(const QString &name) {
    const QString path = folder->filePath(name);
    // QFile::copy refuses to overwrite, and the previous test left its file under the same name.
    QFile::remove(path);
    EXPECT_TRUE(QFile::copy(folder->filePath("demo.fdb"), path));
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

void MscDemoDb::SetUp() {
    dialogs = InstallScriptedDialogs();
    params.database = copyDemo("test.fdb");
    dm = std::make_unique<Tdm>();
    dm->connect(params);
    msc = std::make_unique<TdmMsc>(*dm);
    // A fatal failure here keeps the test body from running, so tests can use `msc` without
    // checking the connection.
    ASSERT_TRUE(msc->Connect("", "msc")) << msc->LastError.toStdString();
}

void MscDemoDb::TearDown() {
    // It was built on `*dm`, so it goes before that is disconnected and destroyed.
    msc.reset();
    dm->disconnect();
    dm.reset();
    Dialogs::install(nullptr);
}

QVariant MscDemoDb::scalar(const QString &sql, const QVariantList &args) {
    return ScalarOf(dm->pFIBDb, sql, args);
}

void MscDemoDb::exec(const QString &sql, const QVariantList &args) {
    ExecuteStatement(dm->pFIBDb, sql, args, trnparams::writeConcurrency());
}

TaskValues MscDemoDb::taskValues(int id) {
    auto column = [&](const char *name) {
        // Only the column name, one of the literals below, is put into the text; the id is passed
        // as a parameter.
        return scalar(QStringLiteral("SELECT %1 FROM msc_task WHERE id = ?").arg(name), {id});
    };
    return {column("reader_id").toInt(), column("descr").toString().trimmed(),
            column("dt_begin").toDateTime(), column("dt_end").toDateTime(),
            column("dt_expire").toDateTime()};
}
