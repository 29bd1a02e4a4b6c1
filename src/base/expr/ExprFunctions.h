#pragma once

#include "base/expr/ExprValue.h"

#include <QList>

#include <optional>

namespace expr {

// The built-in functions (all but IF, which the evaluator runs lazily). nullopt when the name
// is not a built-in; EvalError for a wrong number or kind of arguments.
std::optional<Value> CallBuiltin(const QString &name, const QList<Value> &args);

// div and mod: both sides cut to whole numbers toward zero.
Value IntegerDivision(const Value &a, const Value &b, bool remainder);

// Built-ins that may be written without brackets: DATE, TIME, NOW.
bool IsBuiltinConstant(const QString &name);

} // namespace expr
