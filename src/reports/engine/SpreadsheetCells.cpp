#include "reports/engine/SpreadsheetCells.h"

#include "base/CsvText.h"
#include "base/expr/ExprValue.h"
#include "base/expr/FloatPattern.h"

namespace report {

namespace {

// Decimal places a spreadsheet number format shows after the point of its first section:
// `required` ('0'), up to `most` ('0' or '#'). The general form (no format) shows what it needs.
struct Decimals {
    int required = 0;
    int most = 0;
    bool general = true;
};

Decimals decimalsOf(const QString &format) {
    if (format.isEmpty() || format.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
        return {};
    Decimals d{0, 0, false};
    bool quoted = false;
    bool afterPoint = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == u'"') {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (c == u'\\') {
            ++i; // an escaped literal
        } else if (c == u';') {
            break;
        } else if (c == u'.' && !afterPoint) {
            afterPoint = true;
        } else if (afterPoint && (c == u'0' || c == u'#')) {
            d.required += c == u'0' && d.required == d.most;
            ++d.most;
        } else if (afterPoint) {
            break;
        }
    }
    return d;
}

// The number as the report's own format rounds it (half away from zero), without grouping and
// with "." for the decimal mark; the general form keeps fifteen significant digits, as a
// spreadsheet does, and so drops the noise of binary fractions.
QString shownText(const CellValue &value) {
    const Decimals d = decimalsOf(value.format);
    if (d.general)
        return QString::number(value.number, 'g', 15);
    QString pattern = QStringLiteral("0");
    if (d.most > 0)
        pattern += u'.' + QString(d.required, u'0') + QString(d.most - d.required, u'#');
    return FormatFloatPattern(pattern, value.number);
}

} // namespace

double ShownNumber(const CellValue &value) { return shownText(value).toDouble(); }

QString CsvCellText(const GridCell &cell) {
    switch (cell.value.kind) {
    case CellValue::Kind::Number:
        return shownText(cell.value).replace(u'.', u',');
    case CellValue::Kind::DateTime:
        return CsvDateTime(expr::DateTimeFromDays(cell.value.number));
    case CellValue::Kind::None:
        break;
    }
    return cell.text;
}

} // namespace report
