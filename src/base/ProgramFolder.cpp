#include "base/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString ProgramFolder() {
    QString folder = qEnvironmentVariable("GRAVOLT_HOME");
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath();
    if (folder.isEmpty())
        folder = QDir::currentPath();
    folder = QDir::cleanPath(QDir(folder).absolutePath());
    return folder.endsWith('/') ? folder : folder + '/';
}

QString ProgramPath(const QString &relative) {
    if (QFileInfo(relative).isAbsolute())
        return relative;
    return ProgramFolder() + relative;
}
