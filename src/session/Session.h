#pragma once

#include "db/schema/Rights.h"

#include <QList>
#include <QString>

class Tdm;

// The logged-in user and what was loaded for that user; valid while connected.
struct Session {
    bool IsConnected = false;
    int CurrentUserId = 0;
    QString CurrentUserName;
    QList<int> UserModules;      // modules the user may see
    QList<int> UserInputModules; // modules open to the user's manual input
    QList<int> UserRights;       // ascending
    bool HasIdleTable = false;
    bool HasReportVarsTable = false;
};

Session &session();

// The built-in administrator always holds the administration right.
bool HasRight(int right);

// Both refill their lists for the current user. Modules that cannot be read are reported and
// the lists stay partial; rights that cannot be read leave only what user 1 always has.
void LoadUserModules(Tdm &dm);
void LoadUserRights(Tdm &dm);
