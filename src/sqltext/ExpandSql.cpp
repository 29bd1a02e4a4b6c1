/*
 * Expands one working copy of the text in two passes, parameters before braces, so a value put in
 * for "@DT" inside "{...}" is already part of the expression when it is evaluated.
 */
#include "sqltext/ExpandSql.h"

#include "base/BlankTrim.h"
#include "base/expr/Expression.h"

namespace {

void replaceParameter(QString &text, const QString &name, const QString &value) {
    const QString token = u'@' + name;
    qsizetype from = 0;
    for (qsizetype at; (at = text.indexOf(token, from, Qt::CaseInsensitive)) >= 0;) {
        text.replace(at, token.size(), value);
        from = at + value.size();
    }
}

// An evaluation failure becomes text in the result, so one bad expression does not stop the braces
// after it from being expanded.
QString evaluated(const QString &expression) {
    try {
        return expr::evaluate(expression).toText();
    } catch (const expr::EvalError &) {
        return QStringLiteral("(error: %1)").arg(expression);
    }
}

} // namespace

QString ExpandSqlText(const ParamValues &params, const QString &sql) {
    QString text = sql;
    for (const auto &[name, value] : params) {
        const QString trimmed = TrimBlanks(name);
        if (!trimmed.isEmpty())
            replaceParameter(text, trimmed, value);
    }
    text += u' ';
    for (qsizetype from = 0;;) {
        const qsizetype open = text.indexOf(u'{', from);
        // A "{" with no "}" after it gives -1 here too, which ends the loop and leaves the rest as
        // written.
        const qsizetype close = open < 0 ? -1 : text.indexOf(u'}', open + 1);
        if (close < 0)
            break;
        const QString value = evaluated(text.mid(open + 1, close - open - 1));
        text.replace(open, close - open + 1, value);
        from = open + value.size();
    }
    return text;
}
