/*
 * Converts colours to and from hexadecimal text, parsing the top byte and the low 16 bits as
 * separate groups.
 */
#include "trends/TrendColour.h"

namespace {

// Runs from the right end so a bad character can copy its right neighbour: "G1" gives 0x11, but
// "1G" gives 0x10.
quint32 readGroup(const QString &group) {
    quint32 value = 0;
    int previous = 0;
    for (qsizetype i = group.size() - 1, shift = 0; i >= 0; --i, shift += 4) {
        const QChar c = group[i];
        int digit = previous;
        if (c >= u'0' && c <= u'9')
            digit = c.unicode() - '0';
        else if (c >= u'a' && c <= u'f')
            digit = c.unicode() - 'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c.unicode() - 'A' + 10;
        previous = digit;
        value |= quint32(digit) << shift;
    }
    return value;
}

} // namespace

TrendColour ReadTrendColour(const QString &text) {
    // Short text fills each group from its low end: "123" gives 0x120003.
    return readGroup(text.left(2)) << 16 | readGroup(text.mid(2, 4));
}

QString FormatTrendColour(TrendColour colour) {
    return QString::number(colour, 16).toUpper().rightJustified(6, u'0');
}
