// The main window's two data-server settings items.
#include "tests/app/AppTestSupport.h"

#include "app/globals.h"
#include "app/ui/main.h"
#include "base/IniFile.h"
#include "dataclient/DataClientGlobal.h"
#include "dataclient/ui/DataClientConnectionProp.h"
#include "dataclient/ui/hubTcpClientProp.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Runs action on the next modal dialog when it is a Form; any other dialog is closed unused.
template <class Form> void OnNextModalForm(std::function<void(Form &)> action) {
    // The action is captured by copy, because the dialog opens only after this function has
    // returned. An unexpected dialog is rejected as well as reported, since left open it would
    // keep the test waiting in its modal loop.
    OnNextModal([action](QDialog *dialog) {
        if (auto *form = qobject_cast<Form *>(dialog))
            return action(*form);
        ADD_FAILURE() << "unexpected dialog " << dialog->windowTitle().toStdString();
        dialog->reject();
    });
}

class DataClientMenuTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        form = std::make_unique<TForm1>(QStringList{});
    }
    void TearDown() override {
        // The window goes first, while the scripted dialogs it may call are still installed.
        form.reset();
        ShellTest::TearDown();
    }
    std::unique_ptr<TForm1> form;
};

TEST_F(DataClientMenuTest, HubItemEditsItsOwnSectionOfTheProgramSettings) {
    IniFile(IniFilePath()).writeString("HubSvrTcp", "Host", "hub-a");
    // Queued before trigger(), which returns only once the modal dialog has closed; the settings
    // can therefore be read right after it.
    OnNextModalForm<ThubTcpClientPropForm>([](ThubTcpClientPropForm &hub) {
        EXPECT_EQ(hub.edHost->text(), "hub-a");
        hub.edHost->setText("hub-b");
        hub.btOk->click();
    });
    form->miSetupHubSvrTcp->trigger();
    const IniFile ini(IniFilePath());
    EXPECT_EQ(ini.readString("HubSvrTcp", "Host"), "hub-b");
    EXPECT_EQ(ini.readString("HubSvrTcp", "ClassName"), "TTcpImportClientModule");
    // The hub's values must land in their own section without creating the data client's one.
    EXPECT_FALSE(ini.sectionExists(kDataClientSection));

    // Cancel saves nothing.
    OnNextModalForm<ThubTcpClientPropForm>([](ThubTcpClientPropForm &hub) {
        hub.edHost->setText("hub-c");
        hub.btCancel->click();
    });
    form->miSetupHubSvrTcp->trigger();
    EXPECT_EQ(IniFile(IniFilePath()).readString("HubSvrTcp", "Host"), "hub-b");
}

TEST_F(DataClientMenuTest, DataServerItemEditsThePerUserSection) {
    OnNextModalForm<TDataClientConnectionPropForm>([](TDataClientConnectionPropForm &setup) {
        // The button's id is the number stored: clicking button 2 must give DataClientProtocol 2.
        // The read below defaults to -1, so a missing key cannot pass for a choice.
        setup.rgProtocol->button(2)->click();
        setup.btOk->click();
    });
    form->miSetupDataClient->trigger();
    // This section lives in a separate file, whose name is derived from that of the program
    // settings.
    const IniFile user(DataClientSettingsFile(globals().IniFileName));
    EXPECT_EQ(user.readInteger(kDataClientSection, "DataClientProtocol", -1), 2);
    EXPECT_EQ(user.readString(kDataClientSection, "tlcl_host"), "localhost");
    EXPECT_FALSE(user.sectionExists("HubSvrTcp"));
}

} // namespace
