/*
 * Feeds values into report expressions in two ways: by setting the report's variables, and by
 * answering calls to SPRM_VAL, which picks an integer out of a sectioned settings text.
 */
#include "reports/ReportVariables.h"

#include "reports/ReportVars.h"
#include "reports/engine/Report.h"

void ApplyParameters(report::Report &report, const ParamValues &params) {
    for (const auto &[name, value] : params)
        if (!name.isEmpty() && report.hasVariable(name))
            report.setVariable(name, report::TextLiteral(value));
    // Globals are set second, so a global replaces a parameter value of the same name.
    const QStringList &names = ReportVarNames();
    const QStringList &values = ReportVarValues();
    for (qsizetype i = 0; i < names.size() && i < values.size(); ++i)
        if (report.hasVariable(names[i]))
            report.setVariable(names[i], values[i]);
}

int SprmVal(const QString &section, const QString &key, const QString &source) {
    const QString head = u'[' + section + u']';
    const qsizetype at = source.indexOf(head);
    if (at < 0)
        return 0;
    // With section A and key Y, the source [A]X=5;Y=-12;#[B] is cut to X=5;Y=-12; and then to -12.
    QString body = source.mid(at + head.size());
    if (const qsizetype hash = body.indexOf(u'#'); hash >= 0)
        body.truncate(hash);
    const QString assign = key + u'=';
    const qsizetype k = body.indexOf(assign);
    if (k < 0)
        return 0;
    QString value = body.mid(k + assign.size());
    if (const qsizetype semi = value.indexOf(u';'); semi >= 0)
        value.truncate(semi);
    qsizetype i = 0;
    while (i < value.size() && value[i] == u' ')
        ++i;
    const bool negative = i < value.size() && value[i] == u'-';
    if (negative)
        ++i;
    qint64 result = 0;
    // isDigit() also accepts digits of other scripts; the limit to codes below 128 keeps the
    // subtraction of '0' valid.
    for (; i < value.size() && value[i].isDigit() && value[i].unicode() < 128; ++i) {
        result = result * 10 + (value[i].unicode() - '0');
        if (result > std::numeric_limits<int>::max())
            return 0; // an integer that does not fit reads as none
    }
    return int(negative ? -result : result);
}

std::optional<expr::Value> ReportUserFunction(const QString &name, const QList<expr::Value> &args) {
    if (name.compare(QLatin1String("SPRM_VAL"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    // A missing argument becomes an empty string instead of an index past the end.
    auto text = [&args](int i) { return i < args.size() ? args[i].toText() : QString(); };
    return expr::Value::number(SprmVal(text(0), text(1), text(2)));
}
