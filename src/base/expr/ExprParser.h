#pragma once

#include "base/expr/ExprValue.h"

#include <memory>
#include <vector>

namespace expr {

enum class Operator {
    Add,
    Subtract,
    Multiply,
    Divide,
    IntDivide,
    Modulo,
    Equal,
    NotEqual,
    Less,
    Greater,
    LessEqual,
    GreaterEqual,
    And,
    Or,
    Not,
    Negate
};

struct Node {
    enum class Kind { Literal, Identifier, Unary, Binary, Call };
    Kind kind = Kind::Literal;
    Value literal;
    QString name; // identifier or function name as written
    Operator op = Operator::Add;
    std::vector<std::unique_ptr<Node>> operands; // unary: 1, binary: 2, call: its arguments
};

// Precedence, loosest first: or; and; not; = <> < > <= >=; + -; * / div mod; unary - +.
// Keywords and function names are case-insensitive. Identifiers are letters, digits, "_" and
// "." (starting with a letter or "_"), or any text in square brackets. Nesting is bounded so
// that hostile input ends in an error, not a stack overflow.
std::unique_ptr<Node> Parse(const QString &text);

} // namespace expr
