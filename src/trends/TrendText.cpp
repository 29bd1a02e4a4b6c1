/*
 * Cuts text into lines; CR LF is matched first, as one break, and empty text gives an empty list.
 */
#include "trends/TrendText.h"

#include <QRegularExpression>

QStringList SplitLines(const QString &text) {
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineBreak);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
