/*
 * Decides where the program keeps its files, trying a home folder from the environment, then the
 * executable's own folder, then the user's data folder. The chosen folder ends with a slash, which
 * lets ProgramPath append a relative name directly. The choice is made anew on each call.
 */
#include "base/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString withSlash(const QString &folder) {
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    // cleanPath drops a trailing slash except for the root, so "/opt/x/" becomes "/opt/x" and gets
    // it back, while "/" stays single.
    return clean.endsWith('/') ? clean : clean + '/';
}

// Not the application name: the window sets a Russian product title as that.
QString userDataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/gravolt");
}

} // namespace

bool IsInstalledBinFolder(const QString &executableFolder) {
    return QFileInfo(QDir(executableFolder).filePath(QStringLiteral(GRAVOLT_INSTALLED_DATA_DIR)))
        .isDir();
}

QString ChooseProgramFolder(const QString &home, const QString &executableFolder,
                            const QString &userFolder) {
    if (!home.isEmpty())
        return withSlash(home);
    // Root may write to /usr/bin; an installed program still keeps its files apart.
    if (!executableFolder.isEmpty() && QFileInfo(executableFolder).isWritable() &&
        !IsInstalledBinFolder(executableFolder))
        return withSlash(executableFolder);
    QDir().mkpath(userFolder);
    return withSlash(userFolder);
}

QString ProgramFolder() {
    QString executable = QCoreApplication::applicationDirPath();
    // applicationDirPath is empty while no QCoreApplication exists.
    if (executable.isEmpty())
        executable = QDir::currentPath();
    return ChooseProgramFolder(qEnvironmentVariable("GRAVOLT_HOME"), executable, userDataFolder());
}

QString ProgramPath(const QString &relative) {
    if (QFileInfo(relative).isAbsolute())
        return relative;
    return ProgramFolder() + relative;
}
