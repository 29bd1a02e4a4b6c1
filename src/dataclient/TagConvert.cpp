/*
 * Turns doubles into text or integers and text into numbers for tag values, with a fixed answer
 * for input that does not fit: NaN, infinity, overflow or text that is no number.
 */
#include "dataclient/TagConvert.h"

#include "base/DelphiFormat.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace tagconv {

QString FloatText(double value) {
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (value == 0)
        return QStringLiteral("0");
    // 15 significant digits as d.dddddddddddddde±x, then laid out by hand so that the locale and
    // the C library's exponent style play no part.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14e", value);
    QByteArray text(buf);
    const bool negative = text.startsWith('-');
    if (negative)
        text.remove(0, 1);
    const qsizetype e = text.indexOf('e');
    const int exponent = text.mid(e + 1).toInt();
    // Skips the character after the first digit whatever it is, so a decimal comma from the C
    // locale does no harm. 1234.5 arrives as 1.23450000000000e+03 and becomes digits 12345,
    // exponent 3.
    QByteArray digits = text.left(1) + text.mid(2, e - 2);
    while (digits.size() > 1 && digits.endsWith('0'))
        digits.chop(1);

    QByteArray out;
    // Fixed notation covers exponents -5 to 14. 0.00015 has digits 15 and exponent -4, so three
    // zeros follow the point; 1200 has digits 12 and exponent 3, so two zeros are appended.
    if (exponent >= 15 || exponent < -5) {
        out = digits.left(1);
        if (digits.size() > 1)
            out += '.' + digits.mid(1);
        out += 'E' + QByteArray::number(exponent);
    } else if (exponent < 0) {
        out = "0." + QByteArray(-exponent - 1, '0') + digits;
    } else if (digits.size() <= exponent + 1) {
        out = digits + QByteArray(exponent + 1 - digits.size(), '0');
    } else {
        out = digits.left(exponent + 1) + '.' + digits.mid(exponent + 1);
    }
    return QString::fromLatin1(negative ? '-' + out : out);
}

int64_t TruncToInt64(double value) {
    if (std::isnan(value))
        return 0;
    // The literal rounds to 2^63, the first double too large for the cast, hence >= and not >.
    if (value >= 9223372036854775807.0)
        return std::numeric_limits<int64_t>::max();
    if (value <= -9223372036854775808.0)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}

int32_t TextToInt32(const QString &text) {
    const std::optional<qint64> v = ParseInteger(text);
    // Out of range gives 0 here, not the nearest limit: "3000000000" becomes 0.
    if (!v || *v < std::numeric_limits<int32_t>::min() || *v > std::numeric_limits<int32_t>::max())
        return 0;
    return static_cast<int32_t>(*v);
}

int64_t TextToInt64(const QString &text) { return ParseInteger(text).value_or(0); }

double TextToDouble(const QString &text) { return ParseFloat(text).value_or(0.0); }

} // namespace tagconv
