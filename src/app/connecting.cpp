/*
 * Opens and closes a plant session in a fixed order. Connect joins the main database, logs a user
 * in, then starts the data client, loads modules, report variables, extra databases and rights,
 * and last tells the front end to show the result. A failed connection or login goes through
 * Disconnect, which is also the normal way out. The session's state is kept in session(), not in
 * the class.
 */
#include "app/connecting.h"

#include "app/UserCheck.h"
#include "app/globals.h"
#include "base/Dialogs.h"
#include "base/ErrorLog.h"
#include "db/DataMod.h"
#include "db/schema/PlantObjects.h"
#include "session/PlantConnect.h"
#include "session/Session.h"

namespace {

// A hook may be left empty; calling an empty std::function would throw std::bad_function_call.
void run(const std::function<void()> &hook) {
    if (hook)
        hook();
}

fb::ConnectParams connectParams(const ConnectionSettings &s) {
    fb::ConnectParams p;
    p.database = s.DBName;
    p.user = s.DBUser;
    p.password = s.DBPass;
    p.clientLibrary = s.DBLibraryName;
    return p;
}

} // namespace

Connecting::Connecting(Tdm &dm, SessionFrontEnd &frontEnd, SessionHooks hooks)
    : dm_(dm), frontEnd_(frontEnd), hooks_(std::move(hooks)) {}

void Connecting::ToggleConnection(bool fastLogin) {
    if (session().IsConnected)
        Disconnect();
    else
        Connect(fastLogin);
}

bool Connecting::Connect(bool fastLogin) {
    Session &s = session();
    s.IsConnected = false;
    s.UserModules.clear();
    s.UserInputModules.clear();
    try {
        ConnectPlantDatabase(dm_, connectParams(globals().connection));
        // Login catches an Error itself and returns false, so a failed login does not also bring
        // up the connection message below.
        s.IsConnected = Login(fastLogin);
    } catch (const IncompleteDatabaseError &e) {
        // This text goes to the user as it is; other errors show a general message and leave their
        // detail in the log.
        LogError(e.text());
        Dialogs::error(e.text());
    } catch (const Error &e) {
        LogError(e.text());
        Dialogs::error(QStringLiteral("Ошибка подключения к базе данных!"));
    }
    if (!s.IsConnected) {
        // Runs although LoginViews was not called, so LogoutViews and the data client hook must
        // cope with a session that did not start.
        Disconnect();
        return false;
    }
    run(hooks_.connectDataClient);
    LoadUserModules(dm_);
    run(hooks_.loadReportVariables);
    try {
        dm_.LoadExtraDatabases();
    } catch (const Error &e) {
        // The session goes on with the main database alone; the reason stays in the log.
        LogError(e.text());
    }
    // Must come before MenuVisibilityByRights, which tests the rights loaded here.
    LoadUserRights(dm_);
    const MenuVisibility menus = MenuVisibilityByRights();
    frontEnd_.LoginViews();
    frontEnd_.ShowConnected(menus);
    return true;
}

void Connecting::Disconnect() {
    frontEnd_.LogoutViews();
    run(hooks_.disconnectDataClient);
    frontEnd_.ShowDisconnected();
    try {
        dm_.FreeExtraDatabases();
        dm_.disconnect();
    } catch (const Error &e) {
        // A link the server already dropped has nothing left to close.
        LogError(e.text());
    }
    session().IsConnected = false;
}

bool Connecting::Login(bool fastLogin) {
    Session &s = session();
    try {
        if (fastLogin && globals().connection.FastConnectEnable)
            return FastLogin();
        int id = 0;
        QString name;
        if (!frontEnd_.RunLoginDialog(globals().connection.FastConnectIdUser, id, name))
            return false;
        s.CurrentUserId = id;
        s.CurrentUserName = name;
        return true;
    } catch (const Error &e) {
        LogError(e.text());
        Dialogs::error(QStringLiteral("Ошибка аутенфикации пользователя!"));
        return false;
    }
}

bool Connecting::FastLogin() {
    // A reference, so that clearing FastConnectEnable below changes the global settings and Login
    // takes the dialog path next time.
    ConnectionSettings &c = globals().connection;
    const std::optional<QString> name =
        CheckUserPassword(dm_, c.FastConnectIdUser, c.FastConnectPsw);
    if (!name) {
        // Until the program restarts; the next "Войти" shows the login dialog.
        c.FastConnectEnable = false;
        return false;
    }
    session().CurrentUserId = c.FastConnectIdUser;
    session().CurrentUserName = *name;
    return true;
}
