/*
 * Reads and writes whole files, turning each failure into a FileError. WriteWholeFile fills a
 * QSaveFile and leaves the last step to CommitSaveFile, which other writers can call for their own
 * save file.
 */
#include "base/WholeFile.h"

#include "base/Errors.h"

#include <QFile>
#include <QSaveFile>

QByteArray ReadWholeFile(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Cannot read %1: %2").arg(path, f.errorString()));
    QByteArray bytes = f.readAll();
    // readAll() returns what it got even when reading breaks off, so only error() tells a partial
    // result from a whole one.
    if (f.error() != QFileDevice::NoError)
        throw FileError(QStringLiteral("Cannot read %1: %2").arg(path, f.errorString()));
    return bytes;
}

namespace {

[[noreturn]] void failedWrite(const QSaveFile &file) {
    throw FileError(QStringLiteral("Cannot write %1: %2").arg(file.fileName(), file.errorString()));
}

} // namespace

void WriteWholeFile(const QString &path, const QByteArray &bytes, WriteFallback fallback) {
    QSaveFile f(path);
    f.setDirectWriteFallback(fallback == WriteFallback::InPlaceInReadOnlyFolder);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        failedWrite(f);
    CommitSaveFile(f);
}

void CommitSaveFile(QSaveFile &file) {
    if (!file.flush() || !file.commit())
        failedWrite(file);
}
