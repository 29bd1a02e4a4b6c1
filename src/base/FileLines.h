#pragma once

#include <QString>
#include <QStringList>

// The lines of a text file shared with the plant. Every line ends with CR LF, or every line with
// LF alone (a file that went through a tool that writes them); the last line break adds no
// empty line. A file whose last line has no break was cut short, and one whose line ends differ
// had a byte changed: both throw DamagedFileError.
QStringList FileLines(const QString &text);

// The reasons DamagedFileError gives for files cut short and for line ends that differ.
inline const QString kFileEndsEarly = QStringLiteral("он обрывается раньше конца");
inline const QString kFileLineEndsDiffer = QStringLiteral("концы строк в нем разные");
