#pragma once

#include <QList>
#include <QPair>
#include <QString>

// Parameter values in panel order: (parameter name, current value as text).
using ParamValues = QList<QPair<QString, QString>>;

// Puts parameter values and evaluated expressions into a SQL text:
// 1. for each parameter in order, every "@" + name (case ignored, plain substring: a parameter D
//    also takes the start of "@DT" when it comes first) is replaced by the value; parameters
//    with an empty name are skipped, as "@" alone would take every "@" of the text;
// 2. one blank is appended;
// 3. every "{expression}" is replaced by its value from the expression evaluator in plain mode,
//    or by "(error: expression)" when it fails; each "{" pairs with the first "}" after it, and
//    a "}" with no "{" before it stays as written.
// Inserted text is never searched again (the search goes on after it), so a value holding
// "@" + its own name, or an expression yielding braces, cannot make the expansion loop.
QString ExpandSqlText(const ParamValues &params, const QString &sql);
