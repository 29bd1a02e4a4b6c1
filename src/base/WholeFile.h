#pragma once

#include <QByteArray>
#include <QString>

class QSaveFile;

// Reading and writing a file in one piece. A write goes through a temporary file, so a failed
// write leaves the old file whole. Both throw FileError naming the path and the system's reason.
QByteArray ReadWholeFile(const QString &path);
// InPlaceInReadOnlyFolder: a file in a folder we may not create files in (so no temporary file
// beside it) is rewritten in place, without that guarantee.
enum class WriteFallback { None, InPlaceInReadOnlyFolder };
void WriteWholeFile(const QString &path, const QByteArray &bytes,
                    WriteFallback fallback = WriteFallback::None);

// Commits a save file whose writes all succeeded, or throws FileError and leaves the old file.
// It flushes first: QSaveFile::commit() renames the temporary file over the old one even when
// writing out the last buffered bytes fails (a full disk), leaving a short or empty file.
void CommitSaveFile(QSaveFile &file);
