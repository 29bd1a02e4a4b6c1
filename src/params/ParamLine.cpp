/*
 * Cuts a parameter line at its first two blanks: "EDIT name {X=1} {Y=2}" gives "EDIT", "name" and
 * "{X=1} {Y=2}".
 */
#include "params/ParamLine.h"

ParamLine SplitParamLine(const QString &line) {
    const QString s = line.trimmed();
    const qsizetype first = s.indexOf(u' ');
    if (first < 0)
        return {s, QString(), s};
    const qsizetype second = s.indexOf(u' ', first + 1);
    if (second < 0)
        return {s.left(first), QString(), s};
    return {s.left(first), s.mid(first + 1, second - first - 1), s.mid(second + 1)};
}
