/*
 * Prepares and clears the state that shell tests share: one program folder for the process, fresh
 * globals and session for each test, and one database for each suite. The database is created and
 * filled once; each test then gets a new data module that is not yet connected. PlantShellTest
 * runs the ShellTest set-up first, because that step resets the globals and deletes the settings
 * files which the derived step then fills in. Nothing here restores rows between tests, so what
 * one test commits is seen by the later tests of its suite.
 */
#include "tests/app/AppTestSupport.h"

#include "app/globals.h"
#include "base/IniFile.h"
#include "base/PasswordHash.h"
#include "base/SecretBox.h"
#include "db/Fb.h"
#include "db/schema/PlantSchema.h"
#include "session/Session.h"
#include "tests/support/FastTempDir.h"
#include "tests/support/PlantStatements.h"
#include "tests/support/TestDialogs.h"

#include <QDir>
#include <QFile>

namespace {

// The shell's application object also fixes the decimal point as the program does at start.
class ShellEnvironment : public ProgramFolderEnvironment {
  public:
    ShellEnvironment() : ProgramFolderEnvironment("test_app", FastTempTemplate("gravolt-app")) {}
    void SetUp() override {
        ProgramFolderEnvironment::SetUp();
        FixDecimalPoint();
    }
};

// The variable exists only so that its initializer registers the environment before the tests run.
// GoogleTest owns the object from then on, so it must not be deleted here.
[[maybe_unused]] testing::Environment *const environment =
    testing::AddGlobalTestEnvironment(new ShellEnvironment);

} // namespace

// Ends with a slash, so callers append a bare file name.
QString TestProgramFolder() { return QString::fromUtf8(qgetenv("GRAVOLT_HOME")) + '/'; }

QByteArray ProgramFile(const QString &name) {
    QFile file(TestProgramFolder() + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed ASSERT_TRUE returns from this function only; the calling test goes on with the file
// unwritten.
void WriteProgramFile(const QString &name, const QByteArray &bytes) {
    QFile file(TestProgramFolder() + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

void ShellTest::SetUp() {
    const QDir home(TestProgramFolder());
    // Only settings files go. Others, such as error.log, outlive a test, so a test that checks one
    // removes it first.
    for (const QString &name : home.entryList({QStringLiteral("*.ini")}, QDir::Files))
        QFile::remove(home.filePath(name));
    globals() = Globals{};
    session() = Session{};
    SetSecretKeyFile(home.filePath(QStringLiteral("gravolt.key")));
    dialogs = InstallScriptedDialogs();
}

void ShellTest::TearDown() {
    // An action whose dialog never opened must not be left for a dialog of the next test.
    DropPendingModalActions();
    Dialogs::install(nullptr);
}

std::unique_ptr<QTemporaryDir> PlantShellTest::folder_;

QString PlantShellTest::databasePath() { return folder_->filePath(QStringLiteral("plant.fdb")); }

void PlantShellTest::SetUpTestSuite() {
    folder_ = std::make_unique<QTemporaryDir>(FastTempTemplate("gravolt-app"));
    fb::ConnectParams p;
    p.database = databasePath();
    CreatePlantDatabase(p);
    fb::Database db;
    db.attach(p);
    const QString user =
        QStringLiteral("INSERT INTO USERS (IDUSER, NAME, INFO, PSW) VALUES (?, ?, '', ?)");
    ExecuteStatement(db, user,
                     {TestUser::Operator, QStringLiteral("Оператор"), HashPassword("1234")});
    ExecuteStatement(db, user,
                     {TestUser::Technolog, QStringLiteral("Технолог"), HashPassword("1234")});
    ExecuteStatement(db, user, {TestUser::NoRights, QStringLiteral("Кладовщик"), QString()});
    const QString right = QStringLiteral("INSERT INTO USERPREV (IDUSER, IDPREV) VALUES (?, ?)");
    for (int id : {16, 17, 18})
        ExecuteStatement(db, right, {TestUser::Operator, id});
    ExecuteStatement(db, right, {TestUser::Technolog, 12});
    ExecuteStatement(db,
                     QStringLiteral("INSERT INTO REPORTS (IDREP, NAME, DESCR, DTUPDATE) "
                                    "VALUES (1, ?, '', CURRENT_TIMESTAMP)"),
                     {QStringLiteral("Смены\\Сводка за смену")});
    // Past the report given its id, as the administration numbers the next ones.
    ExecuteStatement(db, QStringLiteral("SET GENERATOR GEN_REPORTS_ID TO 1"), {});
    ExecuteStatement(db, QStringLiteral("INSERT INTO USERREP (IDUSER, IDREP) VALUES (?, 1)"),
                     {TestUser::Technolog});
    db.detach();
}

// Deletes the folder with the database in it; by then each test's TearDown has disconnected its
// data module.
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
    // The global pointer is cleared between disconnecting and destroying, so it never points at a
    // destroyed module.
    dm->disconnect();
    setDm(nullptr);
    dm.reset();
    ShellTest::TearDown();
}
