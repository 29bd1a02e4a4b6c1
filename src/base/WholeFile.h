#pragma once

#include <QByteArray>
#include <QString>

// Reading and writing a file in one piece. A write goes through a temporary file, so a failed
// write leaves the old file whole. Both throw FileError naming the path and the system's reason.
QByteArray ReadWholeFile(const QString &path);
void WriteWholeFile(const QString &path, const QByteArray &bytes);
