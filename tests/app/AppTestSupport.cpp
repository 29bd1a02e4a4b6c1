#include "tests/app/AppTestSupport.h"

#include "app/globals.h"
#include "base/IniFile.h"
#include "base/PasswordHash.h"
#include "base/SecretBox.h"
#include "db/Fb.h"
#include "db/schema/PlantSchema.h"
#include "session/Session.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace {

QString tempTemplate() {
    const QString shm = QStringLiteral("/dev/shm");
    return QDir(QFileInfo(shm).isWritable() ? shm : QDir::tempPath())
        .filePath(QStringLiteral("gravolt-app-XXXXXX"));
}

// The application object and the program folder live as long as the test process.
class ShellEnvironment : public testing::Environment {
  public:
    void SetUp() override {
        home_ = std::make_unique<QTemporaryDir>(tempTemplate());
        qputenv("GRAVOLT_HOME", home_->path().toUtf8());
        // The data client's per-user settings stay inside the test's own folder.
        qputenv("XDG_CONFIG_HOME", home_->path().toUtf8());
        static int argc = 1;
        static char name[] = "test_app";
        static char *argv[] = {name, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
        FixDecimalPoint();
    }
    void TearDown() override {
        app_.reset();
        home_.reset();
    }

  private:
    std::unique_ptr<QTemporaryDir> home_;
    std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] testing::Environment *const environment =
    testing::AddGlobalTestEnvironment(new ShellEnvironment);

void execute(fb::Database &db, const QString &sql, const QVariantList &values) {
    fb::Transaction trn(db);
    trn.start();
    fb::Statement q(trn, sql);
    for (int i = 0; i < values.size(); ++i)
        q.setParam(i, values[i]);
    q.execute();
    trn.commit();
}

} // namespace

QString TestProgramFolder() { return QString::fromUtf8(qgetenv("GRAVOLT_HOME")) + '/'; }

QByteArray ProgramFile(const QString &name) {
    QFile file(TestProgramFolder() + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteProgramFile(const QString &name, const QByteArray &bytes) {
    QFile file(TestProgramFolder() + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Owns the actions still waiting for their dialog, so a test that never shows one cannot hand
// its action to a dialog of the next test.
static QObject *pendingModalActions() {
    static QObject owner;
    return &owner;
}

void OnNextModal(std::function<void(QDialog *)> action) {
    auto *timer = new QTimer(pendingModalActions());
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, action = std::move(action)] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        action(dialog);
    });
    timer->start();
}

void ShellTest::SetUp() {
    const QDir home(TestProgramFolder());
    for (const QString &name : home.entryList({QStringLiteral("*.ini")}, QDir::Files))
        QFile::remove(home.filePath(name));
    globals() = Globals{};
    session() = Session{};
    SetSecretKeyFile(home.filePath(QStringLiteral("gravolt.key")));
    auto scripted = std::make_unique<ScriptedDialogs>();
    dialogs = scripted.get();
    Dialogs::install(std::move(scripted));
}

void ShellTest::TearDown() {
    qDeleteAll(pendingModalActions()->children());
    Dialogs::install(nullptr);
}

std::unique_ptr<QTemporaryDir> PlantShellTest::folder_;

QString PlantShellTest::databasePath() { return folder_->filePath(QStringLiteral("plant.fdb")); }

void PlantShellTest::SetUpTestSuite() {
    folder_ = std::make_unique<QTemporaryDir>(tempTemplate());
    fb::ConnectParams p;
    p.database = databasePath();
    CreatePlantDatabase(p);
    fb::Database db;
    db.attach(p);
    const QString user =
        QStringLiteral("INSERT INTO USERS (IDUSER, NAME, INFO, PSW) VALUES (?, ?, '', ?)");
    execute(db, user, {TestUser::Operator, QStringLiteral("Оператор"), HashPassword("1234")});
    execute(db, user, {TestUser::Technolog, QStringLiteral("Технолог"), HashPassword("1234")});
    execute(db, user, {TestUser::NoRights, QStringLiteral("Кладовщик"), QString()});
    const QString right = QStringLiteral("INSERT INTO USERPREV (IDUSER, IDPREV) VALUES (?, ?)");
    for (int id : {16, 17, 18})
        execute(db, right, {TestUser::Operator, id});
    execute(db, right, {TestUser::Technolog, 12});
    execute(db,
            QStringLiteral("INSERT INTO REPORTS (IDREP, NAME, DESCR, DTUPDATE) "
                           "VALUES (1, ?, '', CURRENT_TIMESTAMP)"),
            {QStringLiteral("Смены\\Сводка за смену")});
    execute(db, QStringLiteral("INSERT INTO USERREP (IDUSER, IDREP) VALUES (?, 1)"),
            {TestUser::Technolog});
    db.detach();
}

void PlantShellTest::TearDownTestSuite() { folder_.reset(); }

void PlantShellTest::SetUp() {
    ShellTest::SetUp();
    dm = std::make_unique<Tdm>();
    setDm(dm.get());
    // In the settings file too, for the main window reads it when created.
    globals().connection.DBName = databasePath();
    IniFile(IniFilePath())
        .writeString(QStringLiteral("Main"), QStringLiteral("DBName"), databasePath());
}

void PlantShellTest::TearDown() {
    dm->disconnect();
    setDm(nullptr);
    dm.reset();
    ShellTest::TearDown();
}
