#include "reports/engine/SpreadsheetCells.h"

#include "base/DelphiFormat.h"

#include <QRegularExpression>

namespace report {

SpreadsheetCell ClassifyCell(const QString &text) {
    static const QRegularExpression number(
        QStringLiteral("^(-?)(0|[1-9][0-9]{0,2}(?:[ \\x{00A0}][0-9]{3})+|[1-9][0-9]{0,14})"
                       "(?:\\.([0-9]+))?$"));
    static const QRegularExpression moment(
        QStringLiteral("^([0-9]{2})\\.([0-9]{2})\\.([0-9]{4})(?: ([0-9]{2}):([0-9]{2})"
                       "(?::([0-9]{2}))?)?$"));
    SpreadsheetCell cell;
    if (const auto m = number.match(text); m.hasMatch()) {
        QString digits = m.captured(2);
        const bool grouped = digits.size() > 3 && !digits[digits.size() - 4].isDigit();
        digits.remove(u' ').remove(QChar(0x00A0));
        const QString decimals = m.captured(3);
        const auto value =
            ParseFloat(m.captured(1) + digits + (decimals.isEmpty() ? QString() : u'.' + decimals));
        if (!value)
            return cell;
        cell.kind = SpreadsheetCell::Kind::Number;
        cell.number = *value;
        // The general format already shows a plain number as written, unless it has trailing
        // zeros among its decimals.
        if (grouped || decimals.endsWith(u'0'))
            cell.format = QString::fromLatin1(grouped ? "#,##0" : "0") +
                          (decimals.isEmpty() ? QString() : u'.' + QString(decimals.size(), u'0'));
        return cell;
    }
    if (const auto m = moment.match(text); m.hasMatch()) {
        const QDate date(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
        const bool hasTime = !m.captured(4).isEmpty();
        const bool hasSeconds = !m.captured(6).isEmpty();
        const QTime time(hasTime ? m.captured(4).toInt() : 0, hasTime ? m.captured(5).toInt() : 0,
                         hasSeconds ? m.captured(6).toInt() : 0);
        if (!date.isValid() || !time.isValid())
            return cell;
        cell.kind = SpreadsheetCell::Kind::DateTime;
        cell.moment = QDateTime(date, time);
        cell.format =
            QStringLiteral("dd.mm.yyyy") +
            (hasTime ? QString::fromLatin1(hasSeconds ? " hh:mm:ss" : " hh:mm") : QString());
    }
    return cell;
}

QString CsvCellText(const QString &text) {
    const SpreadsheetCell cell = ClassifyCell(text);
    switch (cell.kind) {
    case SpreadsheetCell::Kind::Number: {
        const qsizetype dot = text.indexOf(u'.');
        return FormatFloat(cell.number, dot < 0 ? 0 : int(text.size() - dot - 1));
    }
    case SpreadsheetCell::Kind::DateTime:
        return FormatDateTime(QStringLiteral("yyyy.mm.dd hh:nn:ss"), cell.moment);
    case SpreadsheetCell::Kind::Text:
        break;
    }
    return text;
}

} // namespace report
