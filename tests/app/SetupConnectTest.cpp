// The database connection dialog: the stored name taken apart and rebuilt, the test and the
// choice of the fast-login user, and the settings it writes.
#include "tests/app/AppTestSupport.h"

#include "app/Settings.h"
#include "app/globals.h"
#include "app/ui/SetupCnnct.h"
#include "app/ui/UserLogin.h"
#include "base/IniFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using SetupConnectTest = PlantShellTest;

// Builds a new IniFile on each call, so checks made after the dialog has written don't go through
// an object created earlier.
IniFile settingsFile() { return IniFile(TestProgramFolder() + "gravolt.ini"); }

TEST_F(SetupConnectTest, StoredNameIsSplitByTypeAndWrittenBackUnchanged) {
    struct Case {
        QString name;
        int type;
        QString server, path;
    };
    // Types are the combo box indexes: 0 a plain path, 1 server:path, 2 \\server\path, 3
    // server@path. A colon after a single drive letter does not split off a server, so
    // C:\db\plant.fdb stays type 0. A later colon wins over the leading backslashes:
    // \\srv\C:\db.fdb splits into \\srv\C and \db.fdb, type 1.
    const Case cases[] = {
        {R"(srv:C:\db\plant.fdb)", 1, "srv", R"(C:\db\plant.fdb)"},
        {R"(C:\db\plant.fdb)", 0, "", R"(C:\db\plant.fdb)"},
        {R"(\\srv\db\plant.fdb)", 2, "srv", R"(db\plant.fdb)"},
        {R"(srv@db\plant.fdb)", 3, "srv", R"(db\plant.fdb)"},
        {R"(\\srv\C:\db.fdb)", 1, R"(\\srv\C)", R"(\db.fdb)"},
        {"/var/lib/gravolt/plant.fdb", 0, "", "/var/lib/gravolt/plant.fdb"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Set before the form is built, because the form has the name split into its fields by the
        // end of its constructor.
        globals().connection.DBName = c.name;
        TSetupConnectForm form(*dm);
        EXPECT_EQ(form.cbType->currentIndex(), c.type);
        EXPECT_EQ(form.edPath->text(), c.path);
        EXPECT_EQ(form.edServer->text(), c.server);
        // The form is never shown, so isVisible() would be false for every child; isVisibleTo()
        // tells whether the field would appear along with the form.
        EXPECT_EQ(form.edServer->isVisibleTo(&form), c.type != 0);
        EXPECT_EQ(form.lbServer->isVisibleTo(&form), c.type != 0);
        // OK joins the fields again and stores the result in both the settings file and the
        // globals, so each case must survive the round trip unchanged.
        form.btOk->click();
        EXPECT_EQ(settingsFile().readString("Main", "DBName"), c.name);
        EXPECT_EQ(globals().connection.DBName, c.name);
    }
}

TEST_F(SetupConnectTest, TypeChangeRebuildsTheNameAndShowsTheServer) {
    globals().connection.DBName = "plant.fdb";
    TSetupConnectForm form(*dm);
    EXPECT_EQ(form.cbType->itemText(1), "   TCP/IP");
    EXPECT_FALSE(form.edServer->isVisibleTo(&form));
    form.cbType->setCurrentIndex(2);
    EXPECT_TRUE(form.edServer->isVisibleTo(&form));
    form.edServer->setText("srv");
    // Type 2 puts two backslashes before the server and one after it: srv and plant.fdb give
    // \\srv\plant.fdb. Going back to type 0 leaves the server out of the name.
    EXPECT_EQ(form.databaseName(), R"(\\srv\plant.fdb)");
    form.cbType->setCurrentIndex(0);
    EXPECT_FALSE(form.edServer->isVisibleTo(&form));
    EXPECT_EQ(form.databaseName(), "plant.fdb");
}

TEST_F(SetupConnectTest, TestReportsSuccessOrFailureAndLeavesNoConnection) {
    TSetupConnectForm form(*dm);
    form.btTestClick();
    EXPECT_EQ(dialogs->messageTexts(), QStringList{"Тест подключения выполнен успешно!"});
    EXPECT_FALSE(dm->pFIBDb.isAttached());

    form.edPath->setText(TestProgramFolder() + "missing.fdb");
    form.btTestClick();
    // Records accumulate over both attempts, so the failure is at index 1; the assertion stops the
    // test before that index is read from a shorter list.
    ASSERT_EQ(dialogs->records.size(), 2);
    EXPECT_EQ(dialogs->records[1].text, "Ошибка подключения к базе данных!");
    EXPECT_EQ(dialogs->records[1].kind, Dialogs::Kind::Error);
}

TEST_F(SetupConnectTest, ChosenFastLoginUserIsStoredWithoutClearPasswords) {
    TSetupConnectForm form(*dm);
    EXPECT_FALSE(form.btChoose->isEnabled());
    form.chkFastConnect->setChecked(true);
    EXPECT_TRUE(form.btChoose->isEnabled());
    form.edPassword->setText("Db-Secret-77");
    // Registered before btChooseClick(), which opens the login dialog modally; the callback fills
    // it in and accepts it from inside that call.
    OnNextModal([](QDialog *d) {
        auto *login = qobject_cast<TUserLoginForm *>(d);
        login->cbUser->setCurrentIndex(login->cbUser->findText("Оператор"));
        login->edPassword->setText("1234");
        login->btOk->click();
    });
    form.btChooseClick();
    EXPECT_EQ(form.pnlFastUser->text(), "Оператор");
    // Listing the users and checking the login needs a connection, which must be closed again once
    // the choice is made.
    EXPECT_FALSE(dm->pFIBDb.isAttached());
    form.btOk->click();

    const QByteArray file = ProgramFile("gravolt.ini");
    EXPECT_FALSE(file.contains("Db-Secret-77"));
    // Searched with the equals sign, so only a value starting with these digits fails the check,
    // not the same digits elsewhere in the file.
    EXPECT_FALSE(file.contains("=1234"));
    const IniFile ini = settingsFile();
    EXPECT_EQ(ini.readInteger("Main", "FastConnectIdUser", 0), TestUser::Operator);
    EXPECT_TRUE(ini.readBool("Main", "FastConnectEnable", false));
    // Reading through the program's own function gives the passwords back in clear, so their
    // stored form has to be reversible.
    const ConnectionSettings read = ReadConnectionSettings(ini);
    EXPECT_EQ(read.DBPass, "Db-Secret-77");
    EXPECT_EQ(read.FastConnectPsw, "1234");
    EXPECT_EQ(read.FastConnectUser, "Оператор");
}

TEST_F(SetupConnectTest, ChoiceWithoutADatabaseIsReported) {
    globals().connection.DBName = TestProgramFolder() + "missing.fdb";
    TSetupConnectForm form(*dm);
    form.chkFastConnect->setChecked(true);
    form.btChooseClick();
    EXPECT_EQ(dialogs->messageTexts(), QStringList{"Ошибка запроса списка пользователей!"});
}

TEST_F(SetupConnectTest, CancelStoresNothing) {
    TSetupConnectForm form(*dm);
    form.edUser->setText("OTHER");
    form.btCancel->click();
    EXPECT_EQ(globals().connection.DBUser, "SYSDBA");
    // The key must be absent altogether: Cancel may not write even the old user.
    EXPECT_FALSE(settingsFile().valueExists("Main", "DBUser"));
}

// A password written straight into the file lacks the protected form, and reading gives an empty
// one instead of passing the raw text through.
TEST(ConnectionSettingsFile, AlteredProtectedPasswordReadsAsEmpty) {
    QTemporaryDir dir;
    IniFile ini(dir.filePath("x.ini"));
    ini.writeString("Main", "DBPass", "masterkey");
    ini.writeString("Main", "FastConnectPsw", "");
    const ConnectionSettings read = ReadConnectionSettings(ini);
    EXPECT_EQ(read.DBPass, "");
    EXPECT_EQ(read.FastConnectPsw, "");
}

} // namespace
