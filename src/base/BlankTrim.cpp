/*
 * Two indexes close in from both ends, so a text of nothing but blanks gives an empty one.
 */
#include "base/BlankTrim.h"

QString TrimBlanks(const QString &text) {
    qsizetype begin = 0, end = text.size();
    while (begin < end && text[begin].unicode() <= ' ')
        ++begin;
    while (end > begin && text[end - 1].unicode() <= ' ')
        --end;
    return text.mid(begin, end - begin);
}
