#pragma once

#include <QString>

#include <vector>

// The expressions in square brackets of a text object's text, as the designer shows and edits
// them: where each stands and its display format ("[expr #N#,##0.00]", "[expr #Ddd.mm.yyyy]").
namespace report::design {

struct ExpressionSpan {
    qsizetype start = 0;  // of the opening bracket
    qsizetype length = 0; // up to and including the closing bracket
    QString expression;   // without the format
    QChar formatKind;     // 'N', 'D' or null
    QString format;
};

// The top-level bracketed expressions; brackets nest and quotes protect them.
std::vector<ExpressionSpan> ExpressionSpans(const QString &text);

// The span holding the position (a cursor), or nullptr.
const ExpressionSpan *SpanAt(const std::vector<ExpressionSpan> &spans, qsizetype position);

// The bracketed form of an expression with its format.
QString ExpressionText(const QString &expression, QChar formatKind, const QString &format);

// The text with one span's format replaced (a null kind removes it).
QString WithFormat(const QString &text, const ExpressionSpan &span, QChar formatKind,
                   const QString &format);

// The text with every expression's display format left out: "[WES #N0.00]" shows as "[WES]".
QString WithoutFormats(const QString &text);

struct FunctionInfo {
    QString name;
    QString call;        // what is inserted inside the brackets
    QString description; // for the user
};

// The functions and system values a text may use, in the order the editor lists them.
const std::vector<FunctionInfo> &ReportFunctions();

} // namespace report::design
