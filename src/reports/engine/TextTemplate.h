#pragma once

#include <QString>

#include <vector>

// The text of a text object taken apart once per prepare: literal pieces and the expressions in
// square brackets. Brackets nest, so "[SUM([WES])]" is one expression, and quotes inside an
// expression protect brackets. An expression may end in " #N<pattern>" (FORMATFLOAT) or
// " #D<pattern>" (FORMATDATETIME). Aggregate calls SUM, COUNT, AVG, MIN, MAX are lifted out of
// the expressions and replaced by the placeholder names AggregatePlaceholder(i), because their
// arguments are evaluated for every row of a band rather than where the text is printed.
namespace report {

enum class Aggregate { Sum, Count, Avg, Min, Max };

struct AggregateCall {
    Aggregate kind = Aggregate::Sum;
    QString argument; // an expression; for COUNT possibly a band name or nothing
    QString band;     // the data band whose rows count; empty: the nearest one
};

struct TemplatePart {
    QString text; // literal text, or the expression
    bool isExpression = false;
    QChar formatKind; // 'N', 'D' or null
    QString format;
};

struct TextTemplate {
    std::vector<TemplatePart> parts;
    std::vector<AggregateCall> aggregates;
    bool usesTotalPages = false;
    bool isConstant() const {
        return parts.empty() || (parts.size() == 1 && !parts[0].isExpression);
    }
};

// A bracketed expression of a text and where it stands, found as CompileTemplate finds it: for
// editors that show and change the expressions. The part holds the expression with its format
// split off and its aggregates left in.
struct TemplateSpan {
    qsizetype start = 0;  // of the opening bracket
    qsizetype length = 0; // up to and including the closing bracket
    TemplatePart part;
};

std::vector<TemplateSpan> TemplateSpans(const QString &text);

TextTemplate CompileTemplate(const QString &text);
QString AggregatePlaceholder(int index);
// The index of a placeholder name, or -1.
int AggregateIndex(const QString &name);

} // namespace report
