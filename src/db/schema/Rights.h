#pragma once

// The access rights (PREVILEGS.IDPREV) the program tests, seeds and grants in the demo plant.
namespace Right {
inline constexpr int Administration = 10;
inline constexpr int Brigades = 11;
inline constexpr int Products = 12;
inline constexpr int AssignBrigades = 13;
inline constexpr int AssignProducts = 14;
inline constexpr int BrigadeSetup = 15;
inline constexpr int DynGraf = 16;
inline constexpr int ManualInput = 17;
inline constexpr int CtrlModules = 18;
inline constexpr int Maintenance = 19;
// Not seeded: a plant that comments idle periods adds it to PREVILEGS itself.
inline constexpr int IdleTimes = 20;
inline constexpr int ExportReport = 100;
} // namespace Right

// The built-in administrator every connection keeps; it holds Right::Administration whatever
// USERPREV says.
inline constexpr int SupervisorUserId = 1;
inline constexpr const char *SupervisorUserName = "Supervisor";
