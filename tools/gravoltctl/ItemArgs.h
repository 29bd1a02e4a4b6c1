#pragma once

#include "db/FbDatabase.h"

#include <QList>
#include <QPair>
#include <QStringList>

#include <optional>

// The arguments the commands that render a stored item (report, trend) share:
// --db DBNAME [--user U --password P] (--id N | --name NAME) [--param NAME=VALUE]... --out FILE.
struct ItemArgs {
    fb::ConnectParams database;
    int id = 0;
    QString name;
    QList<QPair<QString, QString>> params;
    QString output;
};

// "NAME=VALUE" split at the first "="; nullopt without one or without a name.
std::optional<QPair<QString, QString>> ParseAssignment(const QString &text);

enum class ItemArg { NotOurs, Taken, Bad };
// Takes args[i] and its value when it is one of the shared arguments, moving i past the value.
// `why` says what is wrong with a bad one.
ItemArg TakeItemArg(const QStringList &args, int &i, ItemArgs &out, QString &why);

// After the arguments: what is missing, if anything (`item` names the kind in the message). A
// plain database path becomes absolute for the embedded engine; "host:path" names a server's.
std::optional<QString> FinishItemArgs(ItemArgs &out, const char *item);

// The arguments of a command that names one stored item to write out (export-report,
// export-trend): the shared ones without --param. A bad or missing one writes the reason and
// the usage to stderr and gives nullopt.
std::optional<ItemArgs> ParseItemExportArgs(const char *command, const char *item,
                                            const char *usage, const QStringList &args);
