#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The frame of a command that writes one stored item out (export-report, export-trend): parses
// the arguments, opens the session, turns --name into an id through `findId` (nullopt: no item
// has that name) and runs `write` with the id and --out. Database errors go to stderr as
// "COMMAND: text". Returns the exit code: 2 for bad arguments, else write's own or 1.
int RunItemExport(const char *command, const char *item, const char *usage, const QStringList &args,
                  const std::function<std::optional<int>(const QString &name)> &findId,
                  const std::function<int(int id, const QString &output)> &write);
