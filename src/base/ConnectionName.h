#pragma once

#include <QString>

// The database name of the settings, taken apart by connection type and put back together.
// Types in the order of the connection dialog's list.
enum class ConnectionType { Local = 0, TcpIp = 1, NetBeui = 2, Spx = 3 };

struct ConnectionName {
    ConnectionType type = ConnectionType::Local;
    QString server;
    QString path;
};

// A ":" at the second character is a drive letter (local); at the third or later it ends the
// server name (TCP/IP), whatever else the name holds. Otherwise "\\server\path" is NetBEUI and
// "server@path" SPX; anything else is a local path.
ConnectionName SplitDatabaseName(const QString &name);

// The inverse: path alone, server:path, \\server\path, server@path.
QString BuildDatabaseName(const ConnectionName &parts);
