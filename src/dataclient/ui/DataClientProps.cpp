/*
 * Opens the modal settings dialog that fits a client. The overload for the general data client
 * unwraps the inner client of its protocol and passes it to one of the other two.
 */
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
    // ProtocolKind() must match the object's real class, as the casts below are unchecked.
    switch (client.ProtocolKind()) {
    case TDataClient::Hub:
        return EditProps(static_cast<TDataClientHubsvrtcp &>(client).InnerClient(), parent);
    case TDataClient::Telqo:
        return EditProps(static_cast<TDataClientTelqotcp &>(client).InnerClient(), parent);
    default:
        return false;
    }
}
