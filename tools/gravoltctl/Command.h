#pragma once

#include <QStringList>

#include <vector>

// One subcommand of gravoltctl. Each lives in its own Cmd*.cpp and registers itself.
struct Command {
    const char *name;
    const char *usage; // one line: the arguments after the name
    int (*run)(const QStringList &args);
    bool needsGui = false;     // lays out text with fonts (reports): needs a GUI application
    bool needsWidgets = false; // draws with widgets (trend charts): needs a widget application
};

class CommandRegistry {
  public:
    static bool add(const Command &command);
    static const std::vector<Command> &all();
};

#define GRAVOLTCTL_COMMAND(id, name, usage, fn)                                                    \
    static const bool gravoltctlRegistered_##id = CommandRegistry::add({name, usage, fn})
#define GRAVOLTCTL_GUI_COMMAND(id, name, usage, fn)                                                \
    static const bool gravoltctlRegistered_##id = CommandRegistry::add({name, usage, fn, true})
#define GRAVOLTCTL_WIDGETS_COMMAND(id, name, usage, fn)                                            \
    static const bool gravoltctlRegistered_##id =                                                  \
        CommandRegistry::add({name, usage, fn, true, true})
