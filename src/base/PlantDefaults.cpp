/*
 * Finds the defaults folder and copies a file from it to a user's path, leaving a file already
 * there as it is.
 */
#include "base/PlantDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString PlantDefaultsFolder() {
    QString folder = qEnvironmentVariable("GRAVOLT_PLANT_DEFAULTS");
    if (folder.isEmpty())
        folder = QStringLiteral(GRAVOLT_PLANT_DEFAULTS_DIR);
    return folder.endsWith('/') ? folder : folder + '/';
}

bool SeedFromPlantDefaults(const QString &path) {
    const QFileInfo target(path);
    const QString source = PlantDefaultsFolder() + target.fileName();
    // Nothing to copy counts as success: an existing target and a missing default both return
    // true.
    if (target.exists() || !QFileInfo(source).isFile())
        return true;
    QDir().mkpath(target.absolutePath());
    return QFile::copy(source, path) &&
           QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
