#pragma once

#include <QString>
#include <QStringList>

// Text helpers of the trend formats.

// Trims every character up to the blank (control characters included) from both ends, as the
// plant's older programs did; other white space such as a no-break space stays.
QString TrimBlanks(const QString &text);

// CR LF, CR and LF all end a line; a final line break adds no empty line.
QStringList SplitLines(const QString &text);

inline const QString kCrLf = QStringLiteral("\r\n");
