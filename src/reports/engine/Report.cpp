/*
 * Holds a report's variables and handed-over rows and evaluates expressions against them. A lookup
 * tries the definition's own variables first and the globals after, so an own variable hides a
 * global of the same name.
 */
#include "reports/engine/Report.h"

#include "base/expr/Expression.h"

namespace report {

// O'Neil becomes 'O''Neil'.
QString TextLiteral(const QString &text) {
    QString quoted = text;
    quoted.replace('\'', QLatin1String("''"));
    return '\'' + quoted + '\'';
}

namespace {

bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Categories are skipped, so their names never resolve to a value; among duplicates the first
// entry wins.
const Variable *findIn(const std::vector<Variable> &list, const QString &name) {
    for (const Variable &v : list)
        if (!v.isCategory() && sameName(v.name, name))
            return &v;
    return nullptr;
}

} // namespace

// Categories are compared here too, so adding one again leaves a single entry.
void Report::addGlobal(const QString &name, const QString &value) {
    for (Variable &v : globals_)
        if (sameName(v.name, name)) {
            v.value = value;
            return;
        }
    globals_.push_back({name, value});
}

bool Report::hasOwnVariable(const QString &name) const {
    return findIn(definition_.variables, name) != nullptr;
}

bool Report::hasVariable(const QString &name) const { return findVariable(name) != nullptr; }

const Variable *Report::findVariable(const QString &name) const {
    if (const Variable *own = findIn(definition_.variables, name))
        return own;
    return findIn(globals_, name);
}

void Report::setVariable(const QString &name, const QString &expression) {
    for (Variable &v : definition_.variables)
        if (!v.isCategory() && sameName(v.name, name)) {
            v.value = expression;
            return;
        }
    addGlobal(name, expression);
}

std::optional<QString> Report::variable(const QString &name) const {
    if (const Variable *v = findVariable(name))
        return v->value;
    return std::nullopt;
}

// The upper-cased key makes names case-blind, and a second call for a name replaces its rows.
void Report::setDataSet(const QString &name, RowSet rows) {
    dataSets_.insert(name.toUpper(), std::move(rows));
}

// The pointer leads into the hash, so don't keep it across a later setDataSet.
const RowSet *Report::dataSet(const QString &name) const {
    const auto it = dataSets_.constFind(name.toUpper());
    return it == dataSets_.constEnd() ? nullptr : &*it;
}

expr::Value Report::evaluate(const QString &expression) const {
    expr::Resolver resolver;
    // A variable is passed on as expression text, not as a finished value; nullopt tells the
    // evaluator that the report has no such name.
    resolver.variable = [this](const QString &name) -> std::optional<expr::Variable> {
        if (const auto text = variable(name))
            return expr::Variable::expression(*text);
        return std::nullopt;
    };
    resolver.function = userFunction_;
    return expr::evaluate(expression, resolver);
}

} // namespace report
