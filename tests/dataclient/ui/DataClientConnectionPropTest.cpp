/*
 * Drives the connection dialog against two live servers and a temporary settings file, checking
 * what it shows, what its buttons do and what reaches the disk. The set-up fills the file with
 * settings for both protocols but no protocol number, so a test stores one when it matters and
 * only then builds the form. Forms are operated through clicks on their real buttons, and message
 * boxes land in the scripted dialogs' records, where the tests read them. Reading the file back
 * through a new IniFile or LoadDataClient separates what was saved from what the form merely
 * holds.
 */
#include "dataclient/ui/DataClientConnectionProp.h"
#include "base/IniFile.h"
#include "dataclient/DataClient.h"
#include "dataclient/DataClientGlobal.h"
#include "dataclient/ui/hubTcpClientProp.h"
#include "tests/dataclient/ui/DialogTestSupport.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// A settings file whose data-client section aims both protocols at the running servers.
class ConnectionForm : public PlantServers {
  protected:
    // The base set-up has to run first: it starts the servers, which are given port 0, and aim
    // then writes the ports they report.
    void SetUp() override {
        PlantServers::SetUp();
        ini = dir.filePath("gravolt.ini");
        aim(hub.Port(), telqo.Port());
    }
    // Leaves DataClientProtocol alone, so it can be called again to move the ports without
    // changing the selection. The two filters differ, which lets a test tell whose settings the
    // form is showing.
    void aim(int hubPort, int telqoPort) {
        IniFile f(ini);
        f.writeString(section, "Host", "127.0.0.1");
        f.writeInteger(section, "Port", hubPort);
        f.writeString(section, "TagFilterStr", "Dos*");
        f.writeString(section, "tlcl_host", "127.0.0.1");
        f.writeInteger(section, "tlcl_port", telqoPort);
        f.writeString(section, "tlcl_filter", "^Line");
    }
    // Call it before building the form, since the tests expect the stored protocol to be selected
    // right after construction.
    void useProtocol(int protocol) {
        IniFile(ini).writeInteger(section, "DataClientProtocol", protocol);
    }
    // Goes through click() so that the form sees the same signals as from a user. The protocol
    // must be an id in the button group, because button() returns null for an unknown one.
    static void select(TDataClientConnectionPropForm &form, int protocol) {
        form.rgProtocol->button(protocol)->click();
    }

    QTemporaryDir dir;
    QString ini;
    const QString section = kDataClientSection;
};

TEST_F(ConnectionForm, ShowsTheClientOfTheStoredProtocol) {
    struct Case {
        int stored;
        int selected;
        QString addr;
        QString filter;
    };
    const QList<Case> cases = {
        {TDataClient::Hub, TDataClient::Hub, "127.0.0.1:" + QString::number(hub.Port()), "Dos*"},
        {TDataClient::Telqo, TDataClient::Telqo, "127.0.0.1:" + QString::number(telqo.Port()),
         "^Line"},
        {TDataClient::None, TDataClient::None, "", ""},
        {7, TDataClient::None, "", ""}, // a number the dialog does not offer
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        useProtocol(c.stored);
        // A new form for each case, so the selection comes from the file and not from the previous
        // round.
        TDataClientConnectionPropForm form(ini);
        EXPECT_EQ(form.windowTitle(), "Настройка TCP-подключения");
        EXPECT_EQ(form.rgProtocol->checkedId(), c.selected);
        EXPECT_EQ(form.edAddr->text(), c.addr);
        EXPECT_EQ(form.edFilter->text(), c.filter);
        EXPECT_TRUE(form.edAddr->isReadOnly());
        EXPECT_EQ(form.Client() != nullptr, c.selected != TDataClient::None);
    }
}

TEST_F(ConnectionForm, SwitchingProtocolsReloadsTheFileAndDropsUnsavedEdits) {
    useProtocol(TDataClient::Hub);
    TDataClientConnectionPropForm form(ini);
    // Has to be armed before the click that follows: exec() blocks there, and the zero timer fires
    // inside its nested event loop to fill in and accept the inner dialog.
    onModal<ThubTcpClientPropForm>([](ThubTcpClientPropForm &hubForm) {
        hubForm.edHost->setText("edited");
        hubForm.btOk->click();
    });
    form.edSetup->click();
    EXPECT_EQ(form.edAddr->text(), "edited:" + QString::number(hub.Port()));

    select(form, TDataClient::Telqo);
    EXPECT_EQ(form.Client()->ProtocolKind(), TDataClient::Telqo);
    EXPECT_EQ(form.edFilter->text(), "^Line");
    select(form, TDataClient::Hub);
    EXPECT_EQ(form.edAddr->text(), "127.0.0.1:" + QString::number(hub.Port()));
    select(form, TDataClient::None);
    EXPECT_EQ(form.Client(), nullptr);
    EXPECT_EQ(form.edAddr->text(), "");
    form.edSetup->click(); // nothing to set up, and no dialog opens
    form.btTest->click();
    // Covers both clicks above: without a client the test button shows no message either.
    EXPECT_TRUE(dialogs->records.isEmpty());
}

TEST_F(ConnectionForm, TestReportsTheLinkOfEitherProtocol) {
    for (int protocol : {TDataClient::Hub, TDataClient::Telqo}) {
        for (bool reachable : {true, false}) {
            SCOPED_TRACE(
                QString("protocol %1, reachable %2").arg(protocol).arg(reachable).toStdString());
            // For the unreachable rounds closedPort() takes a free port and closes its listener at
            // once, so a connection there finds nobody. Both protocols are re-aimed each round,
            // and the next line picks the one in use.
            aim(reachable ? hub.Port() : closedPort(), reachable ? telqo.Port() : closedPort());
            useProtocol(protocol);
            // The scripted dialogs live through all four rounds, so old records must go or the
            // counts below would add up.
            dialogs->records.clear();
            TDataClientConnectionPropForm form(ini);
            form.btTest->click();
            ASSERT_EQ(dialogs->records.size(), 1);
            const ScriptedDialogs::Record &shown = dialogs->records.first();
            EXPECT_EQ(shown.text, reachable ? "Тест подключения выполнен успешно!"
                                            : "Подключения не выполнено");
            EXPECT_EQ(shown.kind, reachable ? Dialogs::Kind::Plain : Dialogs::Kind::Error);
            EXPECT_EQ(shown.buttons, Dialogs::Ok);
            // The test leaves nothing running: a second one behaves the same.
            form.btTest->click();
            ASSERT_EQ(dialogs->records.size(), 2);
            EXPECT_EQ(dialogs->records[1].text, shown.text);
            EXPECT_FALSE(form.Client()->Active());
        }
    }
}

TEST_F(ConnectionForm, OkStoresTheSelectedProtocolAndItsSettings) {
    useProtocol(TDataClient::Hub);
    {
        TDataClientConnectionPropForm form(ini);
        select(form, TDataClient::Telqo);
        form.btOk->click();
        EXPECT_EQ(form.result(), QDialog::Accepted);
    }
    // Loads the global client from the file after the form is gone, which shows that both the
    // protocol and its port were written. FreeDataClient() below releases it so that it does not
    // outlive the test.
    LoadDataClient(ini);
    ASSERT_NE(DataClient(), nullptr);
    EXPECT_EQ(DataClient()->ProtocolKind(), TDataClient::Telqo);
    EXPECT_EQ(DataClient()->Port(), telqo.Port());
    FreeDataClient();

    // "Выключен" writes the protocol number and nothing else.
    const QString fresh = dir.filePath("fresh.ini");
    TDataClientConnectionPropForm form(fresh);
    form.btOk->click();
    const IniFile saved(fresh);
    EXPECT_EQ(saved.keys(section), QStringList({"DataClientProtocol"}));
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(saved.readInteger(section, "DataClientProtocol", -1), 0);
}

TEST_F(ConnectionForm, CancelWritesNothing) {
    useProtocol(TDataClient::Hub);
    // This list holds key names, not values, so the protocol number is compared separately at the
    // end.
    const QStringList before = IniFile(ini).keys(section);
    TDataClientConnectionPropForm form(ini);
    select(form, TDataClient::Telqo);
    form.btCancel->click();
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(IniFile(ini).keys(section), before);
    EXPECT_EQ(IniFile(ini).readInteger(section, "DataClientProtocol", -1), TDataClient::Hub);
}

TEST_F(ConnectionForm, OkMakesTheSettingsFolderWhenMissing) {
    // Two folder levels are missing here, config and gravolt inside it, and both must exist before
    // the file can be written.
    const QString file = dir.filePath("config/gravolt/gravolt.ini");
    TDataClientConnectionPropForm form(file);
    form.btOk->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_TRUE(IniFile(file).valueExists(section, "DataClientProtocol"));
}

TEST_F(ConnectionForm, AnUnwritableFileKeepsTheDialogOpen) {
    QFile blocker(dir.filePath("blocker")); // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TDataClientConnectionPropForm form(dir.filePath("blocker/gravolt.ini"));
    form.btOk->click();
    // A QDialog that was never closed already has the result Rejected, so the check is that OK did
    // not accept it.
    EXPECT_NE(form.result(), QDialog::Accepted);
    ASSERT_EQ(dialogs->records.size(), 1);
    // Only the prefix is compared, as the rest of the message is left open.
    EXPECT_TRUE(dialogs->records.first().text.startsWith("Ошибка записи файла настроек: "));
}

} // namespace
