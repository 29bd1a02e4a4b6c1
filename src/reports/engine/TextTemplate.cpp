#include "reports/engine/TextTemplate.h"

#include <QStringList>

#include <algorithm>
#include <array>

namespace report {

namespace {

const QString PlaceholderPrefix = QStringLiteral("#agg");

// Walks s from `from` on and calls visit(i, depth) for each character outside quoted text (the
// quotes themselves excluded); brackets and parentheses nest alike, and depth already counts the
// character at i when it is one of them. Returns the first i for which visit is true, else -1.
template <typename Visit>
qsizetype scanOutsideQuotes(const QString &s, qsizetype from, Visit visit) {
    int depth = 0;
    bool quoted = false;
    for (qsizetype i = from; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == '\'') {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        if (c == '[' || c == '(')
            ++depth;
        else if (c == ']' || c == ')')
            --depth;
        if (visit(i, depth))
            return i;
    }
    return -1;
}

bool isClosing(QChar c) { return c == ']' || c == ')'; }

// Where each bracket or parenthesis of a text closes, as a scan from it would find: skipping
// quoted text and nested pairs of both kinds, with the quotes counted from the opening one on.
// Two stack passes, one per quote parity, instead of a scan per opening: a text full of unclosed
// "[" stays linear.
class Closers {
  public:
    explicit Closers(const QString &s) : close_(size_t(s.size()), -1) {
        for (const bool odd : {false, true}) {
            std::vector<qsizetype> open;
            bool parity = false; // quotes before i, modulo 2
            for (qsizetype i = 0; i < s.size(); ++i) {
                const QChar c = s[i];
                if (c == '\'') {
                    parity = !parity;
                    continue;
                }
                if (parity != odd) // quoted as seen from an opening of this parity
                    continue;
                if (c == '[' || c == '(') {
                    open.push_back(i);
                } else if (isClosing(c) && !open.empty()) {
                    close_[size_t(open.back())] = i;
                    open.pop_back();
                }
            }
        }
    }
    // The closing position; -1 when it is never closed.
    qsizetype of(qsizetype open) const { return close_[size_t(open)]; }

  private:
    std::vector<qsizetype> close_;
};

// Splits "expr #Npattern" into the expression and its format, looking only outside quotes and
// brackets.
void splitFormat(TemplatePart &part) {
    const QString &s = part.text;
    const qsizetype at = scanOutsideQuotes(s, 0, [&](qsizetype i, int depth) {
        if (depth != 0 || s[i] != '#' || i == 0 || i + 1 >= s.size() || !s[i - 1].isSpace())
            return false;
        const QChar kind = s[i + 1].toUpper();
        return kind == 'N' || kind == 'D';
    });
    if (at < 0)
        return;
    part.formatKind = s[at + 1].toUpper();
    part.format = s.mid(at + 2);
    part.text = s.left(at).trimmed();
}

struct AggregateName {
    const char *name;
    Aggregate kind;
};
constexpr std::array<AggregateName, 5> AggregateNames = {{{"SUM", Aggregate::Sum},
                                                          {"COUNT", Aggregate::Count},
                                                          {"AVG", Aggregate::Avg},
                                                          {"MIN", Aggregate::Min},
                                                          {"MAX", Aggregate::Max}}};

bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == '_' || c == '.'; }

// Top-level comma-separated arguments of a call's inner text.
QStringList splitArguments(const QString &inner) {
    QStringList args;
    qsizetype start = 0;
    scanOutsideQuotes(inner, 0, [&](qsizetype i, int depth) {
        if (depth == 0 && inner[i] == ',') {
            args << inner.mid(start, i - start).trimmed();
            start = i + 1;
        }
        return false;
    });
    const QString last = inner.mid(start).trimmed();
    if (!last.isEmpty() || !args.isEmpty())
        args << last;
    return args;
}

// Replaces aggregate calls by placeholders, appending the calls to `out`.
QString liftAggregates(const QString &s, std::vector<AggregateCall> &out) {
    const Closers closers(s);
    QString result;
    bool quoted = false;
    int bracket = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == '\'')
            quoted = !quoted;
        if (!quoted && c == '[')
            ++bracket;
        if (!quoted && c == ']')
            --bracket;
        if (quoted || bracket > 0 || !c.isLetter() || (i > 0 && isNameChar(s[i - 1]))) {
            result += c;
            continue;
        }
        qsizetype end = i;
        while (end < s.size() && isNameChar(s[end]))
            ++end;
        const QString word = s.mid(i, end - i).toUpper();
        qsizetype open = end;
        while (open < s.size() && s[open].isSpace())
            ++open;
        const auto known = std::find_if(AggregateNames.begin(), AggregateNames.end(),
                                        [&](const AggregateName &a) { return word == a.name; });
        const qsizetype close = open < s.size() && s[open] == '(' ? closers.of(open) : -1;
        if (known == AggregateNames.end() || close < 0) {
            result += s.mid(i, end - i);
            i = end - 1;
            continue;
        }
        const QStringList args = splitArguments(s.mid(open + 1, close - open - 1));
        AggregateCall call;
        call.kind = known->kind;
        call.argument = args.value(0);
        call.band = args.value(1);
        result += '[' + AggregatePlaceholder(int(out.size())) + ']';
        out.push_back(call);
        i = close;
    }
    return result;
}

bool mentionsTotalPages(const QString &expression) {
    return expression.contains(QLatin1String("TOTALPAGES"), Qt::CaseInsensitive);
}

} // namespace

QString AggregatePlaceholder(int index) { return PlaceholderPrefix + QString::number(index); }

int AggregateIndex(const QString &name) {
    if (!name.startsWith(PlaceholderPrefix))
        return -1;
    bool ok = false;
    const int index = name.mid(PlaceholderPrefix.size()).toInt(&ok);
    return ok ? index : -1;
}

std::vector<TemplateSpan> TemplateSpans(const QString &text) {
    std::vector<TemplateSpan> spans;
    const Closers closers(text);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype close = text[i] == '[' ? closers.of(i) : -1;
        if (close < 0)
            continue;
        TemplateSpan span{i, close - i + 1, {text.mid(i + 1, close - i - 1), true, {}, {}}};
        splitFormat(span.part);
        spans.push_back(std::move(span));
        i = close;
    }
    return spans;
}

TextTemplate CompileTemplate(const QString &text) {
    TextTemplate t;
    qsizetype literalStart = 0;
    auto literalUpTo = [&](qsizetype end) {
        if (end > literalStart)
            t.parts.push_back({text.mid(literalStart, end - literalStart), false, {}, {}});
    };
    for (TemplateSpan &span : TemplateSpans(text)) {
        literalUpTo(span.start);
        TemplatePart part = std::move(span.part);
        t.usesTotalPages = t.usesTotalPages || mentionsTotalPages(part.text);
        part.text = liftAggregates(part.text, t.aggregates);
        t.parts.push_back(std::move(part));
        literalStart = span.start + span.length;
    }
    literalUpTo(text.size());
    return t;
}

} // namespace report
