/*
 * Evaluates expression trees to values, with variables and extra functions supplied by the
 * caller's Resolver. Each evaluation makes its own Evaluator, which walks the nodes recursively
 * through eval(). A variable that is itself an expression re-enters run() or eval() on the same
 * Evaluator, so done_ and active_ cover the whole call: the first saves repeated work, the second
 * finds cycles. Neither is kept for the next evaluation.
 */
#include "base/expr/Expression.h"

#include "base/expr/ExprFunctions.h"
#include "base/expr/ExprParser.h"

#include <QHash>
#include <QStringList>

namespace expr {

namespace {

// Comes on top of the parser's limit for each single tree, so the total recursion stays bounded.
// The 65th nested expression variable is refused; ready values do not count.
constexpr int kMaxVariableDepth = 64;

// An error already named after the variable it happened in; outer variables pass it on as is.
class VariableError : public EvalError {
  public:
    using EvalError::EvalError;
};

// An empty value counts as numeric and reads as 0.
bool isNumeric(const Value &v) { return !v.isText(); }

// Reads a text as a number if it is one.
std::optional<double> asNumber(const Value &v) {
    try {
        return v.toNumber();
    } catch (const EvalError &) {
        return std::nullopt;
    }
}

Value add(const Value &a, const Value &b, bool subtract) {
    using T = Value::Type;
    // True when both sides are text or empty and at least one is text; an empty side then adds
    // nothing.
    if (!subtract && (a.isText() || b.isText()) && (a.isText() || a.isEmpty()) &&
        (b.isText() || b.isEmpty()))
        return Value::text(a.toText() + b.toText());
    // Two empty values stay empty instead of turning into 0, for + and - alike.
    if (a.isEmpty() && b.isEmpty())
        return Value();
    const double x = a.toNumber(), y = b.toNumber();
    const bool aDate = a.type() == T::DateTime, bDate = b.type() == T::DateTime;
    // Only a date minus a non-date stays a date; a number minus a date is a plain number.
    if (subtract)
        return aDate && !bDate ? Value::dateTime(x - y) : Value::number(x - y);
    return aDate || bDate ? Value::dateTime(x + y) : Value::number(x + y);
}

int compare(const Value &a, const Value &b) {
    // Text order, so '10' comes before '9'.
    if (a.isText() && b.isText())
        return a.toText().compare(b.toText());
    // An empty value beside a text acts as '', so it differs from '0' although it equals the
    // number 0.
    if (a.isText() != b.isText() && (a.isEmpty() || b.isEmpty()))
        return a.toText().compare(b.toText());
    if (isNumeric(a) && isNumeric(b)) {
        const double x = a.toNumber(), y = b.toNumber();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    // Just one side is a text here. '10' against 9 compares as numbers; 'abc' against 9 falls
    // through to the texts.
    const auto x = asNumber(a), y = asNumber(b);
    if (x && y)
        return *x < *y ? -1 : *x > *y ? 1 : 0;
    return a.toText().compare(b.toText());
}

class Evaluator {
  public:
    explicit Evaluator(const Resolver &resolver) : resolver_(resolver) {}

    Value run(const QString &text) {
        if (text.trimmed().isEmpty())
            return Value();
        // The tree lives just until eval() returns, so a result must not point into it.
        return eval(*Parse(text));
    }

    Value run(const Node &root) { return eval(root); }

  private:
    Value eval(const Node &n) {
        switch (n.kind) {
        case Node::Kind::Literal:
            return n.literal;
        case Node::Kind::Identifier:
            return identifier(n.name);
        case Node::Kind::Unary:
            return unary(n);
        case Node::Kind::Binary:
            return binary(n);
        case Node::Kind::Call:
            return call(n);
        }
        return Value();
    }

    Value unary(const Node &n) {
        const Value v = eval(*n.operands[0]);
        if (n.op == Operator::Not)
            return Value::boolean(!v.toBool());
        // A negated date-time keeps its type; other operands become numbers, so -(1=1) is -1.
        return v.type() == Value::Type::DateTime ? Value::dateTime(-v.toNumber())
                                                 : Value::number(-v.toNumber());
    }

    Value binary(const Node &n) {
        const Value a = eval(*n.operands[0]);
        // The right side is skipped when the left one decides, so in x <> 0 and 10/x > 1 the
        // division is not reached for x = 0.
        if (n.op == Operator::And && !a.toBool())
            return Value::boolean(false);
        if (n.op == Operator::Or && a.toBool())
            return Value::boolean(true);
        const Value b = eval(*n.operands[1]);
        switch (n.op) {
        case Operator::Add:
            return add(a, b, false);
        case Operator::Subtract:
            return add(a, b, true);
        case Operator::Multiply:
            return Value::number(a.toNumber() * b.toNumber());
        case Operator::Divide:
            if (b.toNumber() == 0)
                throw EvalError(QStringLiteral("Division by zero"));
            return Value::number(a.toNumber() / b.toNumber());
        case Operator::IntDivide:
            return IntegerDivision(a, b, false);
        case Operator::Modulo:
            return IntegerDivision(a, b, true);
        case Operator::Equal:
            return Value::boolean(compare(a, b) == 0);
        case Operator::NotEqual:
            return Value::boolean(compare(a, b) != 0);
        case Operator::Less:
            return Value::boolean(compare(a, b) < 0);
        case Operator::Greater:
            return Value::boolean(compare(a, b) > 0);
        case Operator::LessEqual:
            return Value::boolean(compare(a, b) <= 0);
        case Operator::GreaterEqual:
            return Value::boolean(compare(a, b) >= 0);
        // The left side did not decide, so the right one alone gives the result.
        case Operator::And:
        case Operator::Or:
            return Value::boolean(b.toBool());
        case Operator::Not:
        case Operator::Negate:
            break;
        }
        return Value();
    }

    Value call(const Node &n) {
        if (n.name.compare(QLatin1String("IF"), Qt::CaseInsensitive) == 0) {
            if (n.operands.size() != 3)
                throw EvalError(QStringLiteral("Wrong number of arguments for IF"));
            // Only the chosen branch is evaluated, so IF(x = 0, 0, 10/x) does not divide by zero.
            return eval(*n.operands[eval(*n.operands[0]).toBool() ? 1 : 2]);
        }
        QList<Value> args;
        for (const auto &operand : n.operands)
            args.append(eval(*operand));
        // Built-ins come first, so the resolver cannot replace one in a call with brackets.
        if (auto v = CallBuiltin(n.name, args))
            return *v;
        if (resolver_.function)
            if (auto v = resolver_.function(n.name, args))
                return *v;
        throw EvalError(QStringLiteral("Unknown function %1").arg(n.name));
    }

    Value identifier(const QString &name) {
        // Makes Total and TOTAL one entry in done_ and active_, while the resolver still gets the
        // name as written.
        const QString key = name.toUpper();
        if (const auto it = done_.constFind(key); it != done_.constEnd())
            return *it;
        if (resolver_.variable) {
            if (const auto var = resolver_.variable(name)) {
                const Value v = var->isExpression ? variable(key, *var) : var->ready;
                done_.insert(key, v);
                return v;
            }
        }
        // Variables were tried first, so one named DATE hides the built-in here, though DATE()
        // still calls it. The dereference relies on CallBuiltin knowing each name that
        // IsBuiltinConstant accepts.
        if (IsBuiltinConstant(name))
            return *CallBuiltin(name, {});
        if (resolver_.function)
            if (auto v = resolver_.function(name, {}))
                return *v;
        if (resolver_.variable)
            throw EvalError(QStringLiteral("Unknown variable %1").arg(name));
        return Value();
    }

    Value variable(const QString &key, const Variable &var) {
        // Tested before the depth, so a cycle is reported as one. If A uses B and B uses A, the
        // message shows A -> B -> A.
        if (active_.contains(key))
            throw VariableError(QStringLiteral("Circular reference: %1 -> %2")
                                    .arg(active_.join(QLatin1String(" -> ")), key));
        if (active_.size() >= kMaxVariableDepth)
            throw VariableError(QStringLiteral("Variables nested too deeply"));
        active_.append(key);
        Value v;
        // The derived class is caught first and passed on, so the innermost failing variable is
        // the one named: when A uses B, the message is "Division by zero in variable B".
        try {
            if (!var.text.isEmpty())
                v = run(var.text);
            else if (const Node *root = var.parsed.root())
                v = eval(*root);
        } catch (const VariableError &) {
            throw;
        } catch (const EvalError &e) {
            throw VariableError(QStringLiteral("%1 in variable %2").arg(e.text(), key));
        }
        // Skipped when an error is thrown; that error ends the whole evaluation, so the leftover
        // entry is not read again.
        active_.removeLast();
        return v;
    }

    const Resolver &resolver_;
    QHash<QString, Value> done_; // variables evaluated in this call
    QStringList active_;         // variables being evaluated, outermost first
};

} // namespace

Value evaluate(const QString &text, const Resolver &resolver) {
    return Evaluator(resolver).run(text);
}

Expression::Expression(const QString &text) {
    if (!text.trimmed().isEmpty())
        root_ = Parse(text);
}

// Copies of an Expression share one constant tree. The new Evaluator per call makes variables be
// looked up afresh for each row.
Value Expression::evaluate(const Resolver &resolver) const {
    return root_ ? Evaluator(resolver).run(*root_) : Value();
}

} // namespace expr
