/*
 * Builds an item's state file path, the id zero-padded: 42 gives r0000000042.tmp.
 */
#include "params/ParamStateFile.h"

#include "base/ProgramFolder.h"

QString ParamStateFileName(qint32 itemId) {
    return ProgramPath(QStringLiteral("TempFiles/r%1.tmp").arg(QString::asprintf("%.10d", itemId)));
}
