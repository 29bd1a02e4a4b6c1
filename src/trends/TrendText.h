#pragma once

#include <QString>
#include <QStringList>

// Text helpers of the trend formats.

// CR LF, CR and LF all end a line; a final line break adds no empty line.
QStringList SplitLines(const QString &text);

inline const QString kCrLf = QStringLiteral("\r\n");
