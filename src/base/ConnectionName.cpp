/*
 * Sorts a database name by its first colon, a leading double backslash and then an "@", and joins
 * the parts again with the same separators.
 */
#include "base/ConnectionName.h"

ConnectionName SplitDatabaseName(const QString &name) {
    const qsizetype colon = name.indexOf(u':');
    if (colon >= 2)
        return {ConnectionType::TcpIp, name.left(colon), name.mid(colon + 1)};
    if (colon != 1 && name.startsWith(QLatin1String("\\\\"))) {
        const QString rest = name.mid(2);
        const qsizetype slash = rest.indexOf(u'\\');
        // Without a second backslash the whole rest is the server and the path stays empty.
        if (slash < 0)
            return {ConnectionType::NetBeui, rest, QString()};
        return {ConnectionType::NetBeui, rest.left(slash), rest.mid(slash + 1)};
    }
    const qsizetype at = name.indexOf(u'@');
    if (colon == 1 || at < 0)
        return {ConnectionType::Local, QString(), name};
    return {ConnectionType::Spx, name.left(at), name.mid(at + 1)};
}

QString BuildDatabaseName(const ConnectionName &parts) {
    switch (parts.type) {
    case ConnectionType::Local:
        break;
    case ConnectionType::TcpIp:
        return parts.server + u':' + parts.path;
    case ConnectionType::NetBeui:
        return QLatin1String("\\\\") + parts.server + u'\\' + parts.path;
    case ConnectionType::Spx:
        return parts.server + u'@' + parts.path;
    }
    return parts.path;
}
