#pragma once

// A temporary-folder template in /dev/shm when it is writable, else in the system's temporary
// folder: database files are made and written there fastest.
#include <QDir>
#include <QFileInfo>
#include <QString>

inline QString FastTempTemplate(const QString &name) {
    const QString shm = QStringLiteral("/dev/shm");
    return QDir(QFileInfo(shm).isWritable() ? shm : QDir::tempPath())
        .filePath(name + QStringLiteral("-XXXXXX"));
}
