/*
 * Names the cached report files and reads and writes the stamp that tells which state of the
 * report they hold. WriteCacheStamp tries the file's birth time first and falls back to a
 * companion file; ReadCacheStamp looks in the opposite order, and the two must stay matched.
 */
#include "reports/ReportCache.h"

#include "base/DelphiFormat.h"
#include "base/ProgramFolder.h"
#include "base/WholeFile.h"

#include <QFile>
#include <QFileInfo>

namespace {

QString companion(const QString &path) { return path + QStringLiteral(".stamp"); }

} // namespace

QString ReportCacheFileName(int idrep) {
    // The precision pads with zeros: 42 gives r0000000042.frf.
    return ProgramPath(QStringLiteral("TempFiles/r%1.frf").arg(QString::asprintf("%.10d", idrep)));
}

QString CacheStampText(const QDateTime &stamp) {
    return FormatDateTime(QStringLiteral("yyyymmddhhnnss"), stamp);
}

std::optional<QString> ReadCacheStamp(const QString &path) {
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    // The companion wins, because it is written when the birth time could not be made to hold the
    // stamp.
    QFile stamp(companion(path));
    if (stamp.open(QIODevice::ReadOnly))
        return QString::fromLatin1(stamp.readAll().trimmed());
    const QDateTime born = info.birthTime();
    if (!born.isValid())
        return std::nullopt;
    return CacheStampText(born);
}

void WriteCacheStamp(const QString &path, const QDateTime &stamp) {
    // The stamp is written as it stands in the row, without a time-zone conversion.
    const QDateTime local(stamp.date(), stamp.time());
    {
        QFile file(path);
        if (file.open(QIODevice::ReadWrite) &&
            file.setFileTime(local, QFileDevice::FileBirthTime)) {
            file.close();
            // Read back, since a successful call does not prove that the stamp was kept.
            if (QFileInfo(path).birthTime().isValid() &&
                CacheStampText(QFileInfo(path).birthTime()) == CacheStampText(local)) {
                // A companion left from an earlier stamp would be read ahead of the birth time.
                QFile::remove(companion(path));
                return;
            }
        }
    }
    WriteWholeFile(companion(path), CacheStampText(local).toLatin1());
}
