/*
 * Builds the ordered list of folders that may hold shipped files and picks the first one
 * containing a given file. ShippedFolders puts the program folder ahead of those from
 * programOwnFolders.
 */
#include "base/ShippedFiles.h"

#include "base/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString folderPath(const QString &folder) {
    // One spelling per folder makes the duplicate test in ShippedFolders work: "/opt/a/../b" and
    // "/opt/b/" both become "/opt/b/".
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    return clean.endsWith('/') ? clean : clean + '/';
}

QStringList programOwnFolders(Shipped kind) {
    // When set, the variable replaces both folders below, whatever the kind.
    if (qEnvironmentVariableIsSet("GRAVOLT_DATA_DIRS"))
        return qEnvironmentVariable("GRAVOLT_DATA_DIRS").split(':', Qt::SkipEmptyParts);
    const QDir executable(QCoreApplication::applicationDirPath());
    const char *installed =
        kind == Shipped::Data ? GRAVOLT_INSTALLED_DATA_DIR : GRAVOLT_INSTALLED_LIB_DIR;
    return {executable.path(), executable.filePath(QLatin1String(installed))};
}

} // namespace

QStringList ShippedFolders(Shipped kind) {
    QStringList folders{ProgramFolder()};
    for (const QString &folder : programOwnFolders(kind)) {
        const QString path = folderPath(folder);
        if (!folders.contains(path))
            folders.append(path);
    }
    return folders;
}

QString ShippedFile(const QString &relative, Shipped kind) {
    for (const QString &folder : ShippedFolders(kind))
        if (QFileInfo::exists(folder + relative))
            return folder + relative;
    return ProgramPath(relative);
}
