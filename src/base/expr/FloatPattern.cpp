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

} // namespace

// One section taken apart: the text around the digit area and what the area asks for.
struct FloatFormat::Section {
    QString before, after; // literal text, quotes removed; all of it when there are no digits
    bool hasDigits = false;
    int minInt = 0, minFrac = 0, maxFrac = 0;
    bool group = false;
    bool blank = false; // an empty section stands for the first one

    explicit Section(const QString &section) : blank(section.isEmpty()) {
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
        if (first < 0) {
            before = literal(section);
            return;
        }
        hasDigits = true;
        const QString area = section.mid(first, last - first + 1);
        const qsizetype point = area.indexOf(u'.');
        const QString intPart = point < 0 ? area : area.left(point);
        const QString fracPart = point < 0 ? QString() : area.mid(point + 1);
        minInt = int(intPart.count(u'0'));
        minFrac = std::min(15, int(fracPart.count(u'0')));
        maxFrac = std::min(15, int(fracPart.count(u'0') + fracPart.count(u'#')));
        group = intPart.contains(u',');
        before = literal(section.left(first));
        after = literal(section.mid(last + 1));
    }

    QString spreadsheetPattern() const {
        if (!hasDigits)
            return SpreadsheetLiteral(before);
        QString digits = group ? QStringLiteral("#,##") : QString();
        digits += minInt > 0 ? QString(minInt, u'0') : QStringLiteral("#");
        if (maxFrac > 0)
            digits += u'.' + QString(minFrac, u'0') + QString(maxFrac - minFrac, u'#');
        return SpreadsheetLiteral(before) + digits + SpreadsheetLiteral(after);
    }

    QString format(double value) const {
        if (!hasDigits)
            return before;
        const QString digits = roundedDigits(std::fabs(value), maxFrac);
        const qsizetype point = digits.indexOf(u'.');
        QString whole = point < 0 ? digits : digits.left(point);
        QString frac = point < 0 ? QString() : digits.mid(point + 1);
        while (frac.size() > minFrac && frac.endsWith(u'0'))
            frac.chop(1);
        if (whole == QLatin1String("0") && minInt == 0)
            whole.clear();
        while (whole.size() < minInt)
            whole.prepend(u'0');
        if (group)
            whole = groupThousands(whole);
        QString number = before + whole;
        if (!frac.isEmpty())
            number += u'.' + frac;
        return number + after;
    }
};

FloatFormat::FloatFormat(const QString &pattern) {
    if (pattern.isEmpty())
        return;
    auto parts = std::make_shared<std::vector<Section>>();
    for (const QString &part : sections(pattern))
        parts->emplace_back(part);
    sections_ = std::move(parts);
}

QString FloatFormat::format(double value) const {
    if (!sections_)
        return FormatFloat(value);
    const std::vector<Section> &parts = *sections_;
    if (value == 0 && parts.size() > 2 && !parts[2].blank)
        return parts[2].format(value);
    if (value < 0 && parts.size() > 1 && !parts[1].blank)
        return parts[1].format(value);
    QString text = parts[0].format(value);
    const bool anyDigit =
        std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit() && c != u'0'; });
    if (value < 0 && anyDigit)
        text.prepend(u'-');
    return text;
}

QString FloatFormat::spreadsheetPattern() const {
    if (!sections_)
        return {};
    const std::vector<Section> &parts = *sections_;
    // A blank section stands for the first; a spreadsheet would show nothing for it, and
    // without a negative section of its own the first one gets its minus sign back.
    const QString first = parts[0].spreadsheetPattern();
    QStringList out{first};
    if (parts.size() > 1)
        out << (parts[1].blank ? u'-' + first : parts[1].spreadsheetPattern());
    if (parts.size() > 2)
        out << (parts[2].blank ? first : parts[2].spreadsheetPattern());
    return out.join(u';');
}

QString FormatFloatPattern(const QString &pattern, double value) {
    return FloatFormat(pattern).format(value);
}
