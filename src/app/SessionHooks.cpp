#include "app/connecting.h"

#include "app/globals.h"
#include "dataclient/DataClientGlobal.h"

SessionHooks DefaultSessionHooks(const std::function<void(const QString &)> &status) {
    SessionHooks hooks;
    hooks.connectDataClient = [status] {
        ConnectDataClient(DataClientSettingsFile(globals().IniFileName), status);
    };
    hooks.disconnectDataClient = [status] { DisconnectDataClient(status); };
    // The global report variables join here when the report view arrives.
    return hooks;
}
