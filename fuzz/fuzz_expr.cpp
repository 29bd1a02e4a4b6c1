// The expression evaluator: the first line is the expression, every further line NAME=EXPR
// defines a report variable, so cycles and deep variable chains get explored too.
#include "base/expr/Expression.h"

#include <QHash>
#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QStringList lines =
        QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)).split(u'\n');
    QHash<QString, QString> vars;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype eq = lines[i].indexOf(u'=');
        if (eq > 0)
            vars.insert(lines[i].left(eq).trimmed().toUpper(), lines[i].mid(eq + 1));
    }
    try {
        (void)expr::evaluate(lines[0]).toText();
    } catch (const expr::EvalError &) {
    }
    expr::Resolver resolver;
    resolver.variable = [&vars](const QString &name) -> std::optional<expr::Variable> {
        const auto it = vars.constFind(name.toUpper());
        if (it == vars.constEnd())
            return std::nullopt;
        return expr::Variable::expression(*it);
    };
    resolver.function = [](const QString &,
                           const QList<expr::Value> &args) -> std::optional<expr::Value> {
        return args.value(0);
    };
    try {
        (void)expr::evaluate(lines[0], resolver).toText();
    } catch (const expr::EvalError &) {
    }
    return 0;
}
