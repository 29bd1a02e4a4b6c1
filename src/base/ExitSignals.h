#pragma once

#include <functional>

// SIGINT, SIGTERM and SIGHUP (a session that logs out, a service manager, kill) end the program
// the way its own exit does. The handler itself only writes the signal number into a pipe; the
// reaction runs outside it, where it may close connections and write files.
namespace ExitSignals {

// A library that installs handlers of its own for these signals must do so before a route is
// set (the database client: fb::InstallClientSignalHandlers).

// The reaction runs on the calling thread's Qt event loop.
void RouteToEventLoop(std::function<void(int signal)> onSignal);
// The reaction runs on a watcher thread of its own, for programs without an event loop.
void RouteToThread(std::function<void(int signal)> onSignal);

} // namespace ExitSignals
