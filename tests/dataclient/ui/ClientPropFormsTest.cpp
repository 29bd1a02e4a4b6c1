/*
 * Works the property dialogs of the hub and Telqo clients as a user would: it fills fields, clicks
 * buttons and then looks at the client. Each form loads its fields from the client when
 * constructed and writes them back only on OK. The two differ on bad numbers: the hub form takes
 * the leading digits or 0, while the Telqo form keeps the old value. The last test uses the Telqo
 * server of the PlantServers fixture for the form's own connection test.
 */
#include "dataclient/TelqotcpClient.h"
#include "dataclient/hubTcpClient.h"
#include "dataclient/ui/DataClientProps.h"
#include "dataclient/ui/TelqotcpClientProp.h"
#include "dataclient/ui/hubTcpClientProp.h"
#include "tests/dataclient/ui/DialogTestSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using TelqoForm = PlantServers;

TEST(HubClientPropForm, OkTakesLeadingDigitsAndSetsHolderAndModuleTogether) {
    struct Case {
        const char *text;
        int number;
    };
    // " 5" gives 0 because the leading space is not a digit, so no digits are taken.
    for (const Case c :
         {Case{"750", 750}, Case{"12ab", 12}, Case{"abc", 0}, Case{"", 0}, Case{" 5", 0}}) {
        SCOPED_TRACE(c.text);
        // A new client for each case, so the checks of the initial fields see the defaults and not
        // the previous case's values.
        ThubTcpClient client;
        ThubTcpClientPropForm form(client);
        EXPECT_TRUE(form.cbEnable->isChecked());
        EXPECT_EQ(form.edPort->text(), "3033");
        EXPECT_EQ(form.edName->text(), "Module");
        // isHidden tells whether the field itself was hidden. The form is never shown here, so
        // isVisible would be false for the other fields too.
        EXPECT_TRUE(form.edName->isHidden());

        form.cbEnable->setChecked(false);
        form.cbEmmulate->setChecked(true);
        form.edHost->setText("plant-hub");
        for (QLineEdit *edit : {form.edPeriod, form.edPort, form.edTimeReconnect, form.edRetr})
            edit->setText(c.text);
        // The hidden field is still written back on OK.
        form.edName->setText("hub2");
        form.cbReadOnly->setChecked(true);
        form.edFilter->setText("Dos*");
        form.btOk->click();

        EXPECT_EQ(form.result(), QDialog::Accepted);
        const TTcpPortHolder &h = client.Holder();
        const TTcpImportClientModule &m = client.Module();
        // One box sets two flags, so the holder and the module cannot disagree. The same goes for
        // the emulation box.
        EXPECT_FALSE(h.Enable);
        EXPECT_FALSE(m.Enable);
        EXPECT_TRUE(h.EmmulateMode);
        EXPECT_TRUE(m.Emmu);
        EXPECT_EQ(h.Host, "plant-hub");
        EXPECT_EQ(h.Period, c.number);
        EXPECT_EQ(h.Port, c.number);
        EXPECT_EQ(h.TimeReconnect, c.number);
        EXPECT_EQ(m.Retr, c.number);
        // The name is stored in upper case.
        EXPECT_EQ(m.Name, "HUB2");
        EXPECT_TRUE(m.ReadOnly);
        EXPECT_EQ(m.TagFilterStr, "Dos*");
    }
}

TEST(HubClientPropForm, CancelLeavesTheClientAlone) {
    ThubTcpClient client;
    client.Holder().Host = "hub-a";
    client.Module().TagFilterStr = "A*";
    // Has to be set up before EditProps, which returns only after the dialog is closed; the click
    // on Cancel in here closes it.
    onModal<ThubTcpClientPropForm>([](ThubTcpClientPropForm &form) {
        EXPECT_EQ(form.edHost->text(), "hub-a");
        EXPECT_EQ(form.edFilter->text(), "A*");
        form.edHost->setText("hub-b");
        form.edFilter->setText("B*");
        form.btCancel->click();
    });
    EXPECT_FALSE(EditProps(client));
    EXPECT_EQ(client.Holder().Host, "hub-a");
    EXPECT_EQ(client.Module().TagFilterStr, "A*");
}

TEST(TelqoClientPropForm, NumbersThatDoNotParseKeepTheirValueAndBoxesOwnOneBitEach) {
    TTelqotcpClient client;
    client.Port = 40001;
    client.Period = 250;
    client.Timeout = 1500;
    // Bit 4 belongs to the external box and bit 8 to the hidden box. The test clears the first and
    // sets the second, so 2 + 4 + 64 = 70 becomes 2 + 8 + 64 = 74, with 2 and 64 untouched.
    client.Flags = 2 | 4 | 64;
    TTelqotcpClientPropForm form(client);
    EXPECT_TRUE(form.cbExcludeExternal->isChecked());
    EXPECT_FALSE(form.cbIncludeHidden->isChecked());
    EXPECT_EQ(form.pnlTotal->text(), "Total tags");

    form.edHost->setText("telqo-1");
    // The hub form would make 4 of this. Here the whole text must be a number, so the port stays
    // at 40001, and the empty time-out field below leaves 1500.
    form.edPort->setText("4x");
    form.edPeriod->setText("100");
    form.edTimeout->setText("");
    EXPECT_EQ(form.edReconnect->text(), "60");
    form.edReconnect->setText("5");
    form.edRemoteFilter->setText("^Dos");
    form.cbExcludeExternal->setChecked(false);
    form.cbIncludeHidden->setChecked(true);
    form.edClientDescr->setText("Пульт");
    form.cbAuth->setChecked(true);
    form.edAuthKeyName->setText("client.pem");
    form.OkButton->click();

    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(client.Host, "telqo-1");
    EXPECT_EQ(client.Port, 40001);
    EXPECT_EQ(client.Period, 100);
    EXPECT_EQ(client.Timeout, 1500);
    EXPECT_EQ(client.TimeReconnect, 5);
    EXPECT_EQ(client.Filter, "^Dos");
    EXPECT_EQ(client.Flags, 2 | 8 | 64);
    EXPECT_EQ(client.Descr, "Пульт");
    EXPECT_TRUE(client.Auth);
    EXPECT_EQ(client.AuthKeyName, "client.pem");
}

TEST_F(TelqoForm, TestConnectsAClientOfItsOwnFromTheFields) {
    TTelqotcpClient client; // still aimed at the default port: the test must use the fields
    TTelqotcpClientPropForm form(client);
    form.edHost->setText("127.0.0.1");
    form.edPort->setText(QString::number(telqo.Port()));
    form.btTest->click();
    EXPECT_EQ(form.pnlTotal->text(), QString::number(store.Count()));
    EXPECT_EQ(form.pnlTotal->palette().color(QPalette::Window), QColor(0, 255, 0));
    EXPECT_EQ(form.pnlTotal->palette().color(QPalette::WindowText), QColor(Qt::black));
    // The test button neither connects the edited client nor stores the fields in it; OK was not
    // clicked, so its port is still 40000.
    EXPECT_FALSE(client.Connected());
    EXPECT_EQ(client.Port, 40000);

    // Nothing answers on this port, so the second attempt fails and must replace both the earlier
    // count and its green colour.
    form.edPort->setText(QString::number(closedPort()));
    form.btTest->click();
    EXPECT_EQ(form.pnlTotal->text(), "Ошибка");
    EXPECT_EQ(form.pnlTotal->palette().color(QPalette::Window), QColor(Qt::red));
    EXPECT_EQ(form.pnlTotal->palette().color(QPalette::WindowText), QColor(Qt::white));
    // The failure shows only on the panel; no message box was opened.
    EXPECT_TRUE(dialogs->records.isEmpty());
}

} // namespace
