#pragma once

#include "base/expr/ExprValue.h"

#include <QList>

#include <functional>
#include <memory>
#include <optional>

// The report engine's expression language.
//
//   literals     'text' (a doubled quote inside), 12, 12.5, 1e3
//   names        letters, digits, "_" and "."; or any text in square brackets: [Дата начала]
//   operators    + - * / div mod, = <> < > <= >=, and or not (also callable: AND(a,b), NOT(a))
//   functions    COPY IF STRTODATE STRTOTIME INT FRAC ROUND STR MOD AND OR NOT FORMATFLOAT
//                FORMATDATETIME DATE TIME NOW UPPERCASE LOWERCASE TRIM LENGTH POS DATETOSTR
//                TIMETOSTR STRTOINT STRTOFLOAT, and the caller's own through the resolver
//
// Mixing types. "+" joins two texts ('2'+'3' is '23'); when one side is a text and the other a
// number, boolean or date-time, the text is read as a number ('2'+3 is 5), and a text that is not
// a number is an error. An empty value counts as '' beside a text and as 0 otherwise. Comparisons
// of two texts compare the texts; a text beside a number is compared as a number when it reads
// as one, else as text. Date-times are day counts: date + number moves by days, date - date is
// a number of days, date + time is a date-time. and/or/not and IF read 0, '', 'false' and empty
// as false and other numbers and 'true' as true. ROUND takes halves to the even neighbour;
// INT and FRAC cut toward zero; div and mod work on whole numbers.
namespace expr {

struct Node;
struct Resolver;

// An expression parsed once and evaluated as often as needed, as a report does row by row.
class Expression {
  public:
    Expression() = default; // blank: evaluates to the empty value
    // Throws EvalError on bad syntax.
    explicit Expression(const QString &text);
    Value evaluate(const Resolver &resolver) const;
    bool isBlank() const { return !root_; }
    const Node *root() const { return root_.get(); } // null when blank

  private:
    std::shared_ptr<const Node> root_;
};

// What a variable stands for: an expression (report variables are expressions themselves), given
// as text or parsed, or a ready value such as a field of a data set.
struct Variable {
    static Variable expression(const QString &text) { return {text, {}, {}, true}; }
    static Variable expression(const Expression &parsed) { return {{}, parsed, {}, true}; }
    static Variable value(const Value &value) { return {{}, {}, value, false}; }

    QString text; // empty when parsed holds the expression
    Expression parsed;
    Value ready;
    bool isExpression = false;
};

// Both callbacks are optional. Names reach them as written; compare without case.
struct Resolver {
    // nullopt: no such variable.
    std::function<std::optional<Variable>(const QString &name)> variable;
    // nullopt: no such function. Arguments arrive evaluated.
    std::function<std::optional<Value>(const QString &name, const QList<Value> &args)> function;
};

// Evaluates text. Without a variable callback (plain mode) an unknown name yields the empty
// value; with one, an unknown name is an error. A variable that refers to itself, directly or
// through others, is an error rather than a loop; each variable is evaluated once per call.
// Blank text gives the empty value. Throws EvalError.
Value evaluate(const QString &text, const Resolver &resolver = {});

} // namespace expr
