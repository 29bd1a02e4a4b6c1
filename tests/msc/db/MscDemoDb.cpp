#include "tests/msc/db/MscDemoDb.h"

#include "db/Fb.h"
#include "db/TransactionParams.h"
#include "db/schema/DemoPlant.h"
#include "db/schema/PlantSchema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

std::unique_ptr<QTemporaryDir> MscDemoDb::folder;

void MscDemoDb::SetUpTestSuite() {
    const QString shm = QStringLiteral("/dev/shm");
    folder = std::make_unique<QTemporaryDir>(
        QDir(QFileInfo(shm).isWritable() ? shm : QDir::tempPath()).filePath("gravolt-msc-XXXXXX"));
    fb::ConnectParams p;
    p.database = folder->filePath("demo.fdb");
    CreatePlantDatabase(p);
    fb::Database db;
    db.attach(p);
    FillDemoPlant(db, kDemoNow, 1);
    db.detach();
}

void MscDemoDb::TearDownTestSuite() { folder.reset(); }

QString MscDemoDb::copyDemo(const QString &name) {
    const QString path = folder->filePath(name);
    QFile::remove(path);
    EXPECT_TRUE(QFile::copy(folder->filePath("demo.fdb"), path));
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

void MscDemoDb::SetUp() {
    auto scripted = std::make_unique<ScriptedDialogs>();
    dialogs = scripted.get();
    Dialogs::install(std::move(scripted));
    params.database = copyDemo("test.fdb");
    dm = std::make_unique<Tdm>();
    dm->connect(params);
    msc = std::make_unique<TdmMsc>(*dm);
    ASSERT_TRUE(msc->Connect("", "msc")) << msc->LastError.toStdString();
}

void MscDemoDb::TearDown() {
    msc.reset();
    dm->disconnect();
    dm.reset();
    Dialogs::install(nullptr);
}

QVariant MscDemoDb::scalar(const QString &sql, const QVariantList &args) {
    fb::Transaction trn(dm->pFIBDb, trnparams::readCommitted());
    trn.start();
    fb::Statement q(trn);
    const QVariant value = q.scalar(sql, args);
    trn.commit();
    return value;
}

void MscDemoDb::exec(const QString &sql, const QVariantList &args) {
    fb::Transaction trn(dm->pFIBDb, trnparams::writeConcurrency());
    trn.start();
    fb::Statement q(trn, sql);
    for (int i = 0; i < args.size(); ++i)
        q.setParam(i, args[i]);
    q.execute();
    trn.commit();
}
