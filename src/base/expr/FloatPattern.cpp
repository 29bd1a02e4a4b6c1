#include "base/expr/FloatPattern.h"

#include "base/DelphiFormat.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

QStringList sections(const QString &pattern) {
    QStringList out{QString()};
    QChar quote;
    for (const QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u';') {
            out.append(QString());
            continue;
        }
        out.last() += c;
    }
    return out;
}

bool isPlaceholder(QChar c) { return c == u'0' || c == u'#' || c == u'.' || c == u','; }

// Text outside quotes, with the quotes removed.
QString literal(const QString &part) {
    QString out;
    QChar quote;
    for (const QChar c : part) {
        if (!quote.isNull() && c == quote)
            quote = QChar();
        else if (quote.isNull() && (c == u'\'' || c == u'"'))
            quote = c;
        else
            out += c;
    }
    return out;
}

QString groupThousands(const QString &digits) {
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += u' ';
        out += digits[i];
    }
    return out;
}

// value with exactly `decimals` decimals, rounded half away from zero on its 15 significant
// digits (so 1.005 gives 1.01 although its binary neighbour lies below).
QString roundedDigits(double value, int decimals) {
    const int magnitude = value > 0 ? int(std::floor(std::log10(value))) : 0;
    const int exact = std::clamp(14 - magnitude, 0, 20);
    QString text = QString::number(value, 'f', std::max(exact, decimals));
    const qsizetype point = text.indexOf(u'.');
    QString whole = point < 0 ? text : text.left(point);
    QString frac = point < 0 ? QString() : text.mid(point + 1);
    const bool up = frac.size() > decimals && frac[decimals] >= u'5';
    frac.truncate(decimals);
    QString all = whole + frac;
    for (qsizetype i = all.size() - 1; up; --i) {
        if (i < 0) {
            all.prepend(u'1');
            break;
        }
        if (all[i] == u'9') {
            all[i] = u'0';
            continue;
        }
        all[i] = QChar(all[i].unicode() + 1);
        break;
    }
    whole = all.left(all.size() - decimals);
    frac = all.right(decimals);
    return frac.isEmpty() ? whole : whole + u'.' + frac;
}

QString formatSection(const QString &section, double value) {
    // The digit area runs from the first to the last placeholder outside quotes.
    qsizetype first = -1, last = -1;
    QChar quote;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (isPlaceholder(c)) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0)
        return literal(section);
    const QString area = section.mid(first, last - first + 1);
    const qsizetype point = area.indexOf(u'.');
    const QString intPart = point < 0 ? area : area.left(point);
    const QString fracPart = point < 0 ? QString() : area.mid(point + 1);
    const int minInt = int(intPart.count(u'0'));
    const int minFrac = std::min(15, int(fracPart.count(u'0')));
    const int maxFrac = std::min(15, int(fracPart.count(u'0') + fracPart.count(u'#')));

    const QString digits = roundedDigits(std::fabs(value), maxFrac);
    QString whole = digits.section(u'.', 0, 0);
    QString frac = digits.section(u'.', 1);
    while (frac.size() > minFrac && frac.endsWith(u'0'))
        frac.chop(1);
    if (whole == QLatin1String("0") && minInt == 0)
        whole.clear();
    while (whole.size() < minInt)
        whole.prepend(u'0');
    if (intPart.contains(u','))
        whole = groupThousands(whole);
    QString number = whole;
    if (!frac.isEmpty())
        number += u'.' + frac;
    return literal(section.left(first)) + number + literal(section.mid(last + 1));
}

} // namespace

QString FormatFloatPattern(const QString &pattern, double value) {
    if (pattern.isEmpty())
        return FormatFloat(value);
    const QStringList parts = sections(pattern);
    if (value == 0 && parts.size() > 2 && !parts[2].isEmpty())
        return formatSection(parts[2], value);
    if (value < 0 && parts.size() > 1 && !parts[1].isEmpty())
        return formatSection(parts[1], value);
    QString text = formatSection(parts[0], value);
    const bool anyDigit =
        std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit() && c != u'0'; });
    if (value < 0 && anyDigit)
        text.prepend(u'-');
    return text;
}
