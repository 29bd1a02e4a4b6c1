/*
 * Formats numbers by patterns whose sections, separated by semicolons, serve positive, negative
 * and zero values, and rewrites such patterns for spreadsheets. FloatFormat splits the pattern
 * once and turns each part into a Section with its digit counts and surrounding text; format()
 * then picks a section by the sign of the value. The section formats the absolute value through
 * roundedDigits(), which rounds on decimal digits. A minus sign is added afterwards, when the
 * first section serves a negative value.
 */
#include "base/expr/FloatPattern.h"

#include "base/DelphiFormat.h"

#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace {

// Splits at semicolons outside quotes but keeps the quotes, which Section needs to tell text from
// placeholders: 0;'a;b' gives 0 and 'a;b'. The list has at least one entry, so parts[0] exists
// later on.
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
        // Only the quote that opened the run closes it; the other kind inside is kept as text.
        if (!quote.isNull() && c == quote)
            quote = QChar();
        else if (quote.isNull() && (c == u'\'' || c == u'"'))
            quote = c;
        else
            out += c;
    }
    return out;
}

// value with exactly `decimals` decimals ("1234.50"; no point when there are none), rounded half
// away from zero on its 15 significant digits (so 1.005 gives 1.01 although its binary neighbour
// lies below).
std::string roundedDigits(double value, int decimals) {
    // The power of ten of the leading digit: 3 for 1234.5. Zero has no logarithm and takes 0.
    const int magnitude =
        value > 0 && std::isfinite(value) ? int(std::floor(std::log10(value))) : 0;
    // Decimals that fill up 15 significant digits: 14 - 3 = 11 for 1234.5.
    const int exact = std::clamp(14 - magnitude, 0, 20);
    char buf[400]; // the largest double has 309 digits before the point
    const char *end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed,
                                    std::max(exact, decimals))
                          .ptr;
    const std::string_view text(buf, size_t(end - buf));
    const size_t point = text.find('.');
    std::string all(text.substr(0, point));
    const std::string_view frac = point == text.npos ? std::string_view() : text.substr(point + 1);
    // 1.005 is written as 1.00500000000000, so for two decimals the next digit is 5 and it rounds
    // up. When no digit follows the wanted ones, to_chars has already rounded.
    const bool up = frac.size() > size_t(decimals) && frac[size_t(decimals)] >= '5';
    all.append(frac.substr(0, size_t(decimals)));
    // Carries the increment leftwards through nines: 9.996 to two decimals starts as 999, turns to
    // 000 and then 1000, which is 10.00 once the point is back.
    for (size_t i = all.size(); up;) {
        if (i == 0) {
            all.insert(all.begin(), '1');
            break;
        }
        if (all[--i] == '9') {
            all[i] = '0';
            continue;
        }
        ++all[i];
        break;
    }
    if (decimals > 0)
        all.insert(all.size() - size_t(decimals), 1, '.');
    return all;
}

} // namespace

// One section taken apart: the text around the digit area and what the area asks for.
struct FloatFormat::Section {
    QString before, after; // literal text, quotes removed; all of it when there are no digits
    bool hasDigits = false;
    int minInt = 0, minFrac = 0, maxFrac = 0;
    bool group = false;
    bool blank = false; // an empty section stands for the first one

    // Only a section without any characters is blank. One that holds just '' is not, and prints
    // nothing.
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
        // Without a placeholder the section is fixed text and the value itself is not shown.
        if (first < 0) {
            before = literal(section);
            return;
        }
        hasDigits = true;
        const QString area = section.mid(first, last - first + 1);
        const qsizetype point = area.indexOf(u'.');
        const QString intPart = point < 0 ? area : area.left(point);
        const QString fracPart = point < 0 ? QString() : area.mid(point + 1);
        // For #,##0.0# the counts are minInt 1, minFrac 1 and maxFrac 2, with group set.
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
        // With the digits added below, this gives #,##0 for one required digit and #,### for none.
        QString digits = group ? QStringLiteral("#,##") : QString();
        digits += minInt > 0 ? QString(minInt, u'0') : QStringLiteral("#");
        if (maxFrac > 0)
            digits += u'.' + QString(minFrac, u'0') + QString(maxFrac - minFrac, u'#');
        return SpreadsheetLiteral(before) + digits + SpreadsheetLiteral(after);
    }

    QString format(double value) const {
        if (!hasDigits)
            return before;
        const std::string digits = roundedDigits(std::fabs(value), maxFrac);
        const size_t point = digits.find('.');
        std::string_view whole = std::string_view(digits).substr(0, point);
        std::string_view frac =
            point == digits.npos ? std::string_view() : std::string_view(digits).substr(point + 1);
        // Optional decimals lose their trailing zeros: under 0.0#, 1.50 becomes 1.5 while 2.00
        // stops at 2.0.
        while (frac.size() > size_t(minFrac) && frac.back() == '0')
            frac.remove_suffix(1);
        // Without a required digit a zero whole part vanishes, so under #.## 0.5 gives .5 and 0
        // gives nothing.
        if (whole == "0" && minInt == 0)
            whole = {};
        // Padding up to minInt: 7 under 000 needs two zeros.
        const qsizetype zeros = std::max<qsizetype>(0, minInt - qsizetype(whole.size()));
        const qsizetype wholeSize = zeros + qsizetype(whole.size());
        QString number;
        number.reserve(before.size() + wholeSize * 4 / 3 + qsizetype(frac.size()) + 1 +
                       after.size());
        number += before;
        for (qsizetype i = 0; i < wholeSize; ++i) {
            // Groups count from the right, padding included: with seven digits the gaps come
            // before i = 1 and i = 4, as in 1 234 567.
            if (group && i > 0 && (wholeSize - i) % 3 == 0)
                number += u' ';
            number += i < zeros ? u'0' : QChar(whole[size_t(i - zeros)]);
        }
        if (!frac.empty()) {
            number += u'.';
            number += QLatin1StringView(frac.data(), qsizetype(frac.size()));
        }
        number += after;
        return number;
    }
};

FloatFormat::FloatFormat(const QString &pattern) {
    // Leaves sections_ null, which format() takes as the default number format and
    // spreadsheetPattern() as an empty pattern.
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
    // Tests the value before rounding, so 0.001 under a two-decimal pattern does not use the zero
    // section.
    if (value == 0 && parts.size() > 2 && !parts[2].blank)
        return parts[2].format(value);
    // A negative section gets no automatic sign and must bring its own marking: -5 under 0;(0)
    // gives (5).
    if (value < 0 && parts.size() > 1 && !parts[1].blank)
        return parts[1].format(value);
    QString text = parts[0].format(value);
    // Rounding may leave only zeros, and then no sign is wanted: -0.001 under 0.00 gives 0.00. A
    // sign goes ahead of leading text, so -5 under 'EUR '0 gives -EUR 5.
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
    // Sections are written in pattern order: 0;; yields the first section, the same with a minus,
    // and the first again. Sections after the third are ignored.
    QStringList out{first};
    if (parts.size() > 1)
        out << (parts[1].blank ? u'-' + first : parts[1].spreadsheetPattern());
    if (parts.size() > 2)
        out << (parts[2].blank ? first : parts[2].spreadsheetPattern());
    return out.join(u';');
}

// Takes the pattern apart on every call; for many values, a FloatFormat kept by the caller does
// that once.
QString FormatFloatPattern(const QString &pattern, double value) {
    return FloatFormat(pattern).format(value);
}
