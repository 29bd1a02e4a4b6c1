// The program as it runs, logged in through the fast login at start, for the tests that stop
// it with signals. Prints "connected" (or "not connected") once the login has run.
#include "app/ui/Program.h"
#include "app/ui/main.h"
#include "session/Session.h"

#include <QAction>
#include <QApplication>

#include <cstdio>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    return RunProgram(app, [](TForm1 &form) {
        form.acConnect->trigger();
        std::puts(session().IsConnected ? "connected" : "not connected");
        std::fflush(stdout);
    });
}
