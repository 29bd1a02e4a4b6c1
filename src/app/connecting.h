#pragma once

#include "app/MenuRights.h"
#include "session/SessionHooks.h"

#include <QString>

#include <functional>

class Tdm;

// What the connect and disconnect sequences need from the windows.
class SessionFrontEnd {
  public:
    virtual ~SessionFrontEnd() = default;

    // The login dialog with the user preselected; true with the chosen user on OK.
    virtual bool RunLoginDialog(int preselectedId, int &userId, QString &userName) = 0;
    // OnLogin (OnLogout) of the mode views in their fixed order, then the idle-time and the
    // brigade-assignment buttons.
    virtual void LoginViews() = 0;
    virtual void LogoutViews() = 0;
    virtual void ShowConnected(const MenuVisibility &menus) = 0;
    virtual void ShowDisconnected() = 0;
};

// The process-wide data client started after login and stopped after logout, showing its
// progress through status.
SessionHooks DefaultSessionHooks(const std::function<void(const QString &)> &status);

// Turns the stored settings into an open connection and a logged-in user, and back.
class Connecting {
  public:
    Connecting(Tdm &dm, SessionFrontEnd &frontEnd, SessionHooks hooks);

    // Disconnects when connected, else connects; fastLogin allows the fast login.
    void ToggleConnection(bool fastLogin);
    bool Connect(bool fastLogin);
    void Disconnect();
    // Fast login or the login dialog; sets the current user on success.
    bool Login(bool fastLogin);

  private:
    bool FastLogin();

    Tdm &dm_;
    SessionFrontEnd &frontEnd_;
    SessionHooks hooks_;
};
