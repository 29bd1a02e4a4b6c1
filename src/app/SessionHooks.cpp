/*
 * Supplies the callbacks that Connecting runs around a session; the lambdas hold a copy of status
 * but look up globals() and dm() only when called, so they see the values of that moment.
 */
#include "app/connecting.h"

#include "app/globals.h"
#include "dataclient/DataClientGlobal.h"
#include "db/DataMod.h"
#include "reports/ReportVars.h"

SessionHooks DefaultSessionHooks(const std::function<void(const QString &)> &status) {
    SessionHooks hooks;
    hooks.connectDataClient = [status] {
        ConnectDataClient(DataClientSettingsFile(globals().IniFileName), status);
    };
    hooks.disconnectDataClient = [status] { DisconnectDataClient(status); };
    hooks.loadReportVariables = [] { LoadReportVars(dm()); };
    return hooks;
}
