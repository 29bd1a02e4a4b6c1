#pragma once

#include "db/FbDatabase.h"

#include <QString>
#include <QStringList>

#include <optional>

// The options the administration commands share: --db DBNAME, --user U, --password P or
// --password-file FILE (else ISC_PASSWORD), --id N or --name NAME, --out PATH, --home DIR, and
// plain arguments. Only the options a command names in `allowed` are accepted.
struct DbCommandArgs {
    fb::ConnectParams database;
    int id = 0;
    QString name;
    QString out;
    QString home;
    QStringList plain;
};

// Writes "<command>: <why>" and the usage to stderr and returns nullopt on a bad argument or a
// missing --db. A plain database path becomes absolute (a "host:path" names a server's).
std::optional<DbCommandArgs> ParseDbCommandArgs(const char *command, const char *usage,
                                                const QStringList &args,
                                                const QStringList &allowed);

// Exactly one of --id and --name was given.
inline bool NamesOneItem(const DbCommandArgs &a) { return (a.id != 0) != !a.name.isEmpty(); }
