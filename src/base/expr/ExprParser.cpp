/*
 * Turns expression text into a tree of Node objects by recursive descent with one token of
 * lookahead. Parse builds a Parser over the text; its constructor loads the first token, and from
 * then on t_ holds the token not yet used, while advance() pulls the next one from the Lexer on
 * demand. Control runs from parseOr down to parsePrimary, each level handing its operands to the
 * next tighter one, and comes back to parseOr for brackets and call arguments. Errors leave as
 * EvalError and end the parse; there is no recovery or second try.
 */
#include "base/expr/ExprParser.h"

#include <cmath>

namespace expr {

namespace {

// Limits depth_, which brackets, prefix operators and chain links share. A bracket costs two
// levels (parseOr and parsePrimary), so 127 nested brackets around a number still parse; a plain
// a+b+c chain may have 254 operators, as its last operand needs a level of its own.
constexpr int kMaxDepth = 256;

struct Token {
    enum class Kind { End, Number, Text, Name, Symbol };
    Kind kind = Kind::End;
    QString text; // symbol, name, or literal text
    QString raw;  // as written, for messages
    double number = 0;
    // Counted from 1, at the token's first character after any spaces.
    qsizetype position = 0;
    bool bracketed = false; // [name]: never a keyword
};

class Lexer {
  public:
    explicit Lexer(const QString &text) : s_(text) {}

    Token next() {
        while (i_ < s_.size() && s_[i_].isSpace())
            ++i_;
        const qsizetype start = i_;
        Token t = scan();
        t.raw = s_.mid(start, i_ - start);
        return t;
    }

  private:
    Token scan() {
        Token t;
        t.position = i_ + 1;
        if (i_ >= s_.size())
            return t;
        const QChar c = s_[i_];
        if (c == u'\'')
            return text(t);
        // A leading point starts a number only with a digit behind it, so .5 is a number while a
        // lone point falls through to the error below.
        if (c.isDigit() || (c == u'.' && i_ + 1 < s_.size() && s_[i_ + 1].isDigit()))
            return number(t);
        if (c.isLetter() || c == u'_')
            return name(t);
        if (c == u'[')
            return bracketName(t);
        // Two-character symbols are tried first; otherwise <= would come out as < followed by =.
        for (const char *symbol : {"<>", "<=", ">="}) {
            if (s_.mid(i_, 2) == QLatin1String(symbol)) {
                i_ += 2;
                t.kind = Token::Kind::Symbol;
                t.text = QLatin1String(symbol);
                return t;
            }
        }
        if (QStringLiteral("+-*/=<>(),").contains(c)) {
            ++i_;
            t.kind = Token::Kind::Symbol;
            t.text = c;
            return t;
        }
        throw EvalError(QStringLiteral("Unexpected character '%1' at %2").arg(c).arg(t.position));
    }

    Token text(Token t) {
        t.kind = Token::Kind::Text;
        for (++i_;; ++i_) {
            if (i_ >= s_.size())
                throw EvalError(QStringLiteral("Unterminated string at %1").arg(t.position));
            if (s_[i_] == u'\'') {
                // A doubled quote stands for one: 'it''s' yields it's. This step moves to the
                // second quote and the loop's own step moves past it.
                if (i_ + 1 < s_.size() && s_[i_ + 1] == u'\'') {
                    t.text += u'\'';
                    ++i_;
                    continue;
                }
                ++i_;
                return t;
            }
            t.text += s_[i_];
        }
    }

    Token number(Token t) {
        const qsizetype start = i_;
        while (i_ < s_.size() && s_[i_].isDigit())
            ++i_;
        if (i_ < s_.size() && s_[i_] == u'.')
            for (++i_; i_ < s_.size() && s_[i_].isDigit();)
                ++i_;
        // The exponent is taken only when a digit follows, which j checks before i_ moves. 2e3 is
        // one number, but 2em stays the number 2 followed by the name em, which the parser then
        // rejects.
        if (i_ < s_.size() && (s_[i_] == u'e' || s_[i_] == u'E')) {
            qsizetype j = i_ + 1;
            if (j < s_.size() && (s_[j] == u'+' || s_[j] == u'-'))
                ++j;
            if (j < s_.size() && s_[j].isDigit()) {
                i_ = j;
                while (i_ < s_.size() && s_[i_].isDigit())
                    ++i_;
            }
        }
        bool ok = false;
        t.number = s_.mid(start, i_ - start).toDouble(&ok);
        // Catches overflow such as 1e999, so a Number token is finite.
        if (!ok || !std::isfinite(t.number))
            throw EvalError(QStringLiteral("Bad number at %1").arg(t.position));
        t.kind = Token::Kind::Number;
        return t;
    }

    Token name(Token t) {
        const qsizetype start = i_;
        // Points belong to the name, so a.b is a single identifier.
        while (i_ < s_.size() && (s_[i_].isLetterOrNumber() || s_[i_] == u'_' || s_[i_] == u'.'))
            ++i_;
        t.kind = Token::Kind::Name;
        t.text = s_.mid(start, i_ - start);
        return t;
    }

    Token bracketName(Token t) {
        // The name ends at the first ], so it cannot contain one itself. Spaces just inside the
        // brackets are dropped.
        const qsizetype close = s_.indexOf(u']', i_);
        if (close < 0)
            throw EvalError(QStringLiteral("Missing ']' for the name at %1").arg(t.position));
        t.kind = Token::Kind::Name;
        t.text = s_.mid(i_ + 1, close - i_ - 1).trimmed();
        t.bracketed = true;
        i_ = close + 1;
        return t;
    }

    // Refers to the caller's string, which must outlive the lexer; Parse meets this by finishing
    // within one call.
    const QString &s_;
    qsizetype i_ = 0;
};

class Parser {
  public:
    explicit Parser(const QString &text) : lexer_(text) { advance(); }

    std::unique_ptr<Node> parseAll() {
        auto node = parseOr();
        // Leftover input is an error: in "1 2" the tree for 1 is complete, but the result is
        // "Unexpected 2 at 3".
        if (t_.kind != Token::Kind::End)
            unexpected();
        return node;
    }

  private:
    // One guard per level of the tree, so both deep brackets and long operator chains stop.
    struct DepthGuard {
        explicit DepthGuard(int &depth) : depth_(depth) {
            // If this throws, the destructor does not run and depth_ stays raised; the error ends
            // the whole parse, so the count is not used again.
            if (++depth_ > kMaxDepth)
                throw EvalError(QStringLiteral("Expression nested too deeply"));
        }
        ~DepthGuard() { --depth_; }
        int &depth_;
    };

    void advance() { t_ = lexer_.next(); }

    bool isSymbol(const char *symbol) const {
        return t_.kind == Token::Kind::Symbol && t_.text == QLatin1String(symbol);
    }

    bool isKeyword(const char *word) const {
        return t_.kind == Token::Kind::Name && !t_.bracketed &&
               t_.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    [[noreturn]] void unexpected() const {
        if (t_.kind == Token::Kind::End)
            throw EvalError(QStringLiteral("Unexpected end of expression"));
        throw EvalError(QStringLiteral("Unexpected %1 at %2").arg(t_.raw).arg(t_.position));
    }

    static std::unique_ptr<Node> binary(Operator op, std::unique_ptr<Node> left,
                                        std::unique_ptr<Node> right) {
        auto node = std::make_unique<Node>();
        node->kind = Node::Kind::Binary;
        node->op = op;
        node->operands.push_back(std::move(left));
        node->operands.push_back(std::move(right));
        return node;
    }

    static std::unique_ptr<Node> unary(Operator op, std::unique_ptr<Node> operand) {
        auto node = std::make_unique<Node>();
        node->kind = Node::Kind::Unary;
        node->op = op;
        node->operands.push_back(std::move(operand));
        return node;
    }

    // Left-associative chains; each link deepens the tree, so each link takes a depth level.
    template <typename Next, typename Match> std::unique_ptr<Node> chain(Next next, Match match) {
        // next parses one operand at the tighter level, and match tells whether t_ is an operator
        // of this level and sets op. The tree so far becomes the left operand of each new node, so
        // 8-3-2 is (8-3)-2 = 3.
        auto left = (this->*next)();
        int links = 0;
        Operator op;
        while (match(op)) {
            advance();
            ++links;
            if (++depth_ > kMaxDepth)
                throw EvalError(QStringLiteral("Expression nested too deeply"));
            left = binary(op, std::move(left), (this->*next)());
        }
        // The levels are given back together, because the left side keeps getting deeper until the
        // chain ends.
        depth_ -= links;
        return left;
    }

    std::unique_ptr<Node> parseOr() {
        // Brackets and call arguments re-enter the grammar through here, so each such round is
        // counted.
        DepthGuard guard(depth_);
        return chain(&Parser::parseAnd, [this](Operator &op) {
            op = Operator::Or;
            return isKeyword("or");
        });
    }

    std::unique_ptr<Node> parseAnd() {
        return chain(&Parser::parseNot, [this](Operator &op) {
            op = Operator::And;
            return isKeyword("and");
        });
    }

    std::unique_ptr<Node> parseNot() {
        // The operator is recognised before parsePrimary can see a call, so NOT(a) = b negates the
        // whole comparison. As the operand of a tighter operator, as in 1 + NOT(a), it becomes a
        // Call node instead.
        if (!isKeyword("not"))
            return parseComparison();
        DepthGuard guard(depth_);
        advance();
        return unary(Operator::Not, parseNot());
    }

    std::unique_ptr<Node> parseComparison() {
        static const std::pair<const char *, Operator> ops[] = {
            {"=", Operator::Equal},   {"<>", Operator::NotEqual},  {"<", Operator::Less},
            {">", Operator::Greater}, {"<=", Operator::LessEqual}, {">=", Operator::GreaterEqual}};
        // Comparisons chain to the left like arithmetic: 3 > 2 > 1 is (3 > 2) > 1, where True
        // counts as 1, so the result is False.
        return chain(&Parser::parseAdditive, [this](Operator &op) {
            for (const auto &[symbol, o] : ops)
                if (isSymbol(symbol)) {
                    op = o;
                    return true;
                }
            return false;
        });
    }

    std::unique_ptr<Node> parseAdditive() {
        return chain(&Parser::parseMultiplicative, [this](Operator &op) {
            // op is set even without a match; chain reads it only after a true result.
            op = isSymbol("+") ? Operator::Add : Operator::Subtract;
            return isSymbol("+") || isSymbol("-");
        });
    }

    std::unique_ptr<Node> parseMultiplicative() {
        return chain(&Parser::parseUnary, [this](Operator &op) {
            if (isSymbol("*"))
                op = Operator::Multiply;
            else if (isSymbol("/"))
                op = Operator::Divide;
            else if (isKeyword("div"))
                op = Operator::IntDivide;
            else if (isKeyword("mod"))
                op = Operator::Modulo;
            else
                return false;
            return true;
        });
    }

    std::unique_ptr<Node> parseUnary() {
        // Signs bind tighter than * and /, so -2*3 is (-2)*3. The recursion below accepts runs
        // such as --2.
        if (!isSymbol("-") && !isSymbol("+"))
            return parsePrimary();
        DepthGuard guard(depth_);
        // Must be read before advance() replaces the sign in t_.
        const bool negate = isSymbol("-");
        advance();
        auto operand = parseUnary();
        // A plus leaves no node and converts nothing, so +'5' stays a text.
        return negate ? unary(Operator::Negate, std::move(operand)) : std::move(operand);
    }

    std::unique_ptr<Node> parsePrimary() {
        DepthGuard guard(depth_);
        auto node = std::make_unique<Node>();
        switch (t_.kind) {
        case Token::Kind::Number:
            node->literal = Value::number(t_.number);
            advance();
            return node;
        case Token::Kind::Text:
            node->literal = Value::text(t_.text);
            advance();
            return node;
        case Token::Kind::Name: {
            // Any name followed by "(" is a call, so AND(a, b), MOD(a, b) and NOT(a) work too.
            const bool keyword = isKeyword("and") || isKeyword("or") || isKeyword("div") ||
                                 isKeyword("mod") || isKeyword("not");
            // Kept because only the token after the name shows whether this is a call.
            const Token name = t_;
            advance();
            node->name = name.text;
            if (isSymbol("(")) {
                node->kind = Node::Kind::Call;
                parseArguments(*node);
                return node;
            }
            if (keyword) {
                // Puts the keyword back so that the message names it and not the token after it:
                // "1 + and 2" complains about "and".
                t_ = name;
                unexpected();
            }
            node->kind = Node::Kind::Identifier;
            return node;
        }
        case Token::Kind::Symbol:
            if (isSymbol("(")) {
                advance();
                // Brackets leave no node of their own; the inner tree replaces the node made
                // above.
                node = parseOr();
                expect(")");
                return node;
            }
            unexpected();
        case Token::Kind::End:
            unexpected();
        }
        unexpected();
    }

    void parseArguments(Node &call) {
        advance(); // "("
        // Covers F() without arguments. After a comma an argument is required, so F(a,) fails in
        // parsePrimary.
        if (isSymbol(")")) {
            advance();
            return;
        }
        for (;;) {
            call.operands.push_back(parseOr());
            if (isSymbol(")")) {
                advance();
                return;
            }
            expect(",");
        }
    }

    void expect(const char *symbol) {
        if (!isSymbol(symbol))
            unexpected();
        advance();
    }

    Lexer lexer_;
    Token t_;
    int depth_ = 0;
};

} // namespace

// The returned tree keeps its own strings and does not refer to the parser.
std::unique_ptr<Node> Parse(const QString &text) { return Parser(text).parseAll(); }

} // namespace expr
