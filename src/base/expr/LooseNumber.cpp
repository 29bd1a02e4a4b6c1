/*
 * Reads numbers leniently from text: one helper skips blanks and notes the sign, another turns a
 * character into a digit value, and the two readers collect digits from the left. The sign is
 * applied only when the whole text was used up, so it is carried apart from the digits until the
 * end.
 */
#include "base/expr/LooseNumber.h"

#include <cmath>
#include <limits>

namespace {

struct Start {
    qsizetype pos = 0;
    bool negative = false;
};

Start skipBlanksAndSign(const QString &s) {
    Start st;
    while (st.pos < s.size() && s[st.pos] == u' ')
        ++st.pos;
    if (st.pos < s.size() && (s[st.pos] == u'-' || s[st.pos] == u'+')) {
        st.negative = s[st.pos] == u'-';
        ++st.pos;
    }
    return st;
}

int digitValue(QChar c, int base) {
    const int d = c.isDigit()                ? c.digitValue()
                  : (c >= u'a' && c <= u'f') ? c.unicode() - 'a' + 10
                  : (c >= u'A' && c <= u'F') ? c.unicode() - 'A' + 10
                                             : -1;
    return d >= 0 && d < base && c.unicode() < 128 ? d : -1;
}

} // namespace

qint32 ReadWholeNumber(const QString &s) {
    Start st = skipBlanksAndSign(s);
    int base = 10;
    if (s.mid(st.pos, 2).compare(QLatin1String("0x"), Qt::CaseInsensitive) == 0) {
        base = 16;
        st.pos += 2;
    } else if (st.pos < s.size() && (s[st.pos] == u'$' || s[st.pos] == u'x' || s[st.pos] == u'X')) {
        base = 16;
        st.pos += 1;
    }
    qint64 value = 0;
    for (qsizetype i = st.pos; i < s.size(); ++i) {
        const int d = digitValue(s[i], base);
        // The sum is computed in 64 bits, so the range test itself cannot overflow. The limit is
        // the positive maximum for both signs: "-2147483648" stops before its last 8 and gives
        // 214748364.
        if (d < 0 || value * base + d > std::numeric_limits<qint32>::max())
            return qint32(value);
        value = value * base + d;
    }
    return qint32(st.negative ? -value : value);
}

double ReadLooseDecimal(const QString &s) {
    const Start st = skipBlanksAndSign(s);
    qsizetype i = st.pos;
    bool point = false;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'.' && !point)
            point = true;
        else if (!(c.isDigit() && c.unicode() < 128))
            break;
    }
    // The slice holds just digits and at most one point, so "1.2.3" gives 1.2; an empty slice
    // gives 0.
    const double value = s.mid(st.pos, i - st.pos).toDouble();
    if (!std::isfinite(value))
        return 0;
    const bool complete = i == s.size();
    return complete && st.negative ? -value : value;
}
