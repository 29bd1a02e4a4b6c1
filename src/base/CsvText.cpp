/*
 * Writes text, numbers and moments as single CSV fields.
 */
#include "base/CsvText.h"

#include "base/DelphiFormat.h"

QString CsvField(const QString &text) {
    if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\n') &&
        !text.contains(u'\r'))
        return text;
    // The copy is needed because replace() works in place; 5"; x becomes "5""; x".
    return u'"' + QString(text).replace(u'"', QLatin1String("\"\"")) + u'"';
}

// 0.1 + 0.2 comes out as "0,3".
QString CsvNumber(double value) { return QString::number(value, 'g', 15).replace(u'.', u','); }

QString CsvDateTime(const QDateTime &moment) {
    return FormatDateTime(moment.time().msec() ? QStringLiteral("dd.mm.yyyy hh:nn:ss.zzz")
                                               : QStringLiteral("dd.mm.yyyy hh:nn:ss"),
                          moment);
}
