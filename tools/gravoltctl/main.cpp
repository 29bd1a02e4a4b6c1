#include "gravoltctl/Command.h"
#include "gravoltctl/Password.h"

#include "base/ExitSignals.h"
#include "db/FbDatabase.h"
#include "db/FbError.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>

bool CommandRegistry::add(const Command &command) {
    const_cast<std::vector<Command> &>(all()).push_back(command);
    return true;
}

const std::vector<Command> &CommandRegistry::all() {
    static std::vector<Command> commands;
    return commands;
}

// Batch jobs tell an outage, which a later run may get past, from a failure of the job itself.
static constexpr int kExitDatabaseUnreachable = 3;
static std::atomic<bool> databaseLinkLost{false};

// Asked for (--help) it goes to standard output, which man pages and shell completion read.
static int usage(FILE *to, int code) {
    QTextStream out(to);
    out << "usage: gravoltctl COMMAND [ARGS]\n";
    for (const Command &c : CommandRegistry::all())
        out << "  gravoltctl " << c.name << ' ' << c.usage << '\n';
    out << kPasswordUsage << '\n';
    out << "Exit codes: 0 done, 1 failed, 2 wrong arguments, " << kExitDatabaseUnreachable
        << " the database could not be reached or the connection to it was lost.\n";
    return code;
}

static const Command *find(const char *name) {
    for (const Command &c : CommandRegistry::all())
        if (qstrcmp(name, c.name) == 0)
            return &c;
    return nullptr;
}

int main(int argc, char **argv) {
    // A stopped command ends at once with the shell's code for the signal, but closes its
    // attachments first so the server does not hold them until they time out.
    fb::InstallClientSignalHandlers();
    ExitSignals::RouteToThread([](int signal) {
        fb::ShutdownClient();
        std::_Exit(128 + signal);
    });
    fb::SetConnectionLossHandler([](const fb::DbError &) { databaseLinkLost = true; });
    const Command *command = argc > 1 ? find(argv[1]) : nullptr;
    if (!command) {
        QCoreApplication app(argc, argv);
        if (argc == 2 && qstrcmp(argv[1], "--version") == 0) {
            QTextStream(stdout) << "gravoltctl " GRAVOLT_VERSION "\n";
            return 0;
        }
        if (argc == 2 && qstrcmp(argv[1], "--help") == 0)
            return usage(stdout, 0);
        return usage(stderr, 2);
    }
    std::unique_ptr<QCoreApplication> app;
    if (command->needsGui) {
        // The offscreen platform keeps the command headless.
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        if (command->needsWidgets)
            app = std::make_unique<QApplication>(argc, argv);
        else
            app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    const int code = command->run(app->arguments().mid(2));
    return code != 0 && databaseLinkLost ? kExitDatabaseUnreachable : code;
}
