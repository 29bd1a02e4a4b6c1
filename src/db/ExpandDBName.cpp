/*
 * Cuts the host part out of the main name and puts it into the placeholders; a name without
 * placeholders comes back unchanged.
 */
#include "db/ExpandDBName.h"

QString ExpandDBName(const QString &name, const QString &mainName) {
    const qsizetype slash = mainName.indexOf('/');
    const qsizetype colon = mainName.indexOf(':');
    // A "/" after the first ":" belongs to the path ("srv:/data/plant.fdb"), not to a port.
    const bool hasPort = slash >= 0 && (colon < 0 || slash < colon);
    // "srv/3051:D:\base" has its slash at 3 and colon at 8, so the host ends at the slash.
    const QString host = hasPort      ? mainName.left(slash)
                         : colon >= 0 ? mainName.left(colon)
                                      : QString();
    const QString hostPort = colon >= 0 ? mainName.left(colon) : QString();
    QString result = name;
    result.replace(QLatin1String("{hostport}"), hostPort);
    result.replace(QLatin1String("{host}"), host);
    return result;
}
