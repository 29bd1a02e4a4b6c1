#pragma once

#include "base/expr/ExprValue.h"

#include <QVariant>

// Between database values and the expression language.
namespace report {

// NULL is the empty value; integers and decimals are numbers; DATE, TIME and TIMESTAMP are
// date-times; everything else is text.
expr::Value ValueFromVariant(const QVariant &v);

// For statement parameters: whole numbers become 64-bit integers so that integer columns compare
// exactly; the empty value is NULL.
QVariant VariantFromValue(const expr::Value &v);

// The text printed for a value: FORMATFLOAT for 'N', FORMATDATETIME for 'D', else its own text.
QString FormatValue(const expr::Value &v, QChar formatKind, const QString &format);

} // namespace report
