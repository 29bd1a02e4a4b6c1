/*
 * Logs the tags of dropped writes as one comma-separated error entry; an empty list logs nothing.
 */
#include "dataclient/DroppedCommands.h"

#include "base/ErrorLog.h"

void LogDroppedCommands(const QStringList &tags) {
    if (!tags.isEmpty())
        LogError(QStringLiteral("Команды не отправлены, связь с сервером данных была потеряна: ") +
                 tags.join(QStringLiteral(", ")));
}
