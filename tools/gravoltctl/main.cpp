#include "Command.h"

#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

bool CommandRegistry::add(const Command &command) {
    const_cast<std::vector<Command> &>(all()).push_back(command);
    return true;
}

const std::vector<Command> &CommandRegistry::all() {
    static std::vector<Command> commands;
    return commands;
}

static int usage() {
    QTextStream err(stderr);
    err << "usage: gravoltctl COMMAND [ARGS]\n";
    for (const Command &c : CommandRegistry::all())
        err << "  gravoltctl " << c.name << ' ' << c.usage << '\n';
    return 2;
}

int main(int argc, char **argv) {
    // Rendering reports lays text out with fonts, which needs a GUI application; the offscreen
    // platform keeps every command headless.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString name = args.takeFirst();
    for (const Command &c : CommandRegistry::all())
        if (name == QLatin1String(c.name))
            return c.run(args);
    return usage();
}
