/*
 * Converts between the stored parameter list and the rows and token groups that can be edited,
 * building on the line splitting that ParamSet and ParamLine provide.
 */
#include "params/ParamListText.h"

#include "params/ParamSet.h"

QList<ParamLine> ParamRows(const QString &paramList) {
    QList<ParamLine> rows;
    for (const QString &line : ParamListLines(paramList))
        rows << SplitParamLine(line);
    return rows;
}

QString ParamRowsText(const QList<ParamLine> &rows) {
    QString text;
    for (const ParamLine &r : rows)
        text += r.keyword + u' ' + r.name + u' ' + r.tokens + QStringLiteral("\r\n");
    return text;
}

// Text outside braces is skipped: "{A=1} x {B}" gives "A=1" and "B". Braces do not nest, so a
// group ends at the first closing one.
QStringList TokenGroups(const QString &tokens) {
    QStringList groups;
    for (qsizetype from = 0;;) {
        const qsizetype open = tokens.indexOf(u'{', from);
        const qsizetype close = open < 0 ? -1 : tokens.indexOf(u'}', open + 1);
        // An opening brace that is never closed ends the scan and adds no group.
        if (close < 0)
            return groups;
        groups << tokens.mid(open + 1, close - open - 1);
        from = close + 1;
    }
}

QString TokensFromLines(const QStringList &lines) {
    QString tokens;
    for (const QString &line : lines)
        tokens += u'{' + line + u'}';
    return tokens;
}
