// The program as it runs, logged in through the fast login at start, for the tests that stop
// it with signals. Prints "connected" (or "not connected") once the login has run.
// With GRAVOLT_SIGNAL_WHILE_ATTACHING=N it sends itself signal N during the login's attach: the
// moment the database client's own SIGTERM handler takes the place of the program's, should the
// program let that happen, and otherwise once the login is over.
#include "app/ui/Program.h"
#include "app/ui/main.h"
#include "session/Session.h"

#include <QAction>
#include <QApplication>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <thread>
#include <unistd.h>

namespace {

std::atomic<bool> loginOver{false};

void signalWhileAttaching(int signal) {
    struct sigaction programs {};
    ::sigaction(SIGTERM, nullptr, &programs);
    std::thread([signal, handler = programs.sa_handler] {
        for (;;) {
            struct sigaction now {};
            ::sigaction(SIGTERM, nullptr, &now);
            if (now.sa_handler != handler || loginOver)
                break;
            std::this_thread::yield();
        }
        ::kill(::getpid(), signal);
    }).detach();
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    const int signal = qEnvironmentVariableIntValue("GRAVOLT_SIGNAL_WHILE_ATTACHING");
    return RunProgram(app, [signal](TForm1 &form) {
        if (signal)
            signalWhileAttaching(signal);
        form.acConnect->trigger();
        loginOver = true;
        std::puts(session().IsConnected ? "connected" : "not connected");
        std::fflush(stdout);
    });
}
