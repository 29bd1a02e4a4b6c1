#include "dataclient/ui/DataClientProps.h"

#include "dataclient/DataClient.h"
#include "dataclient/ui/TelqotcpClientProp.h"
#include "dataclient/ui/hubTcpClientProp.h"

bool EditProps(ThubTcpClient &client, QWidget *parent) {
    ThubTcpClientPropForm form(client, parent);
    return form.exec() == QDialog::Accepted;
}

bool EditProps(TTelqotcpClient &client, QWidget *parent) {
    TTelqotcpClientPropForm form(client, parent);
    return form.exec() == QDialog::Accepted;
}

bool EditProps(TDataClient &client, QWidget *parent) {
    if (auto *hub = dynamic_cast<TDataClientHubsvrtcp *>(&client))
        return EditProps(hub->InnerClient(), parent);
    if (auto *telqo = dynamic_cast<TDataClientTelqotcp *>(&client))
        return EditProps(telqo->InnerClient(), parent);
    return false;
}
