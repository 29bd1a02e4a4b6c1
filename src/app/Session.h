#pragma once

#include <QList>
#include <QString>

class Tdm;

// Numbers of the rights (PREVILEGS.IDPREV) the shell itself tests.
namespace Right {
constexpr int Administration = 10;
constexpr int Brigades = 11;
constexpr int Products = 12;
constexpr int AssignBrigades = 13;
constexpr int AssignProducts = 14;
constexpr int BrigadeSetup = 15;
constexpr int DynGraf = 16;
constexpr int ManualInput = 17;
constexpr int CtrlModules = 18;
constexpr int Maintenance = 19;
constexpr int IdleTimes = 20;
constexpr int ExportReport = 100;
} // namespace Right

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

// User 1 always holds the administration right.
bool HasRight(int right);

// Both refill their lists for the current user. Modules that cannot be read are reported and
// the lists stay partial; rights that cannot be read leave only what user 1 always has.
void LoadUserModules(Tdm &dm);
void LoadUserRights(Tdm &dm);
