#pragma once

#include "base/DelphiFormat.h"
#include "base/expr/ExprValue.h"
#include "base/expr/FloatPattern.h"
#include "reports/engine/PreparedReport.h"

#include <QVariant>

#include <optional>

// Between database values and the expression language.
namespace report {

// NULL is the empty value; integers and decimals are numbers; DATE, TIME and TIMESTAMP are
// date-times; everything else is text.
expr::Value ValueFromVariant(const QVariant &v);

// For statement parameters: whole numbers become 64-bit integers so that integer columns compare
// exactly; the empty value is NULL.
QVariant VariantFromValue(const expr::Value &v);

// How a value is printed: FORMATFLOAT for 'N', FORMATDATETIME for 'D', else its own text. The
// pattern is taken apart once, when the report is compiled.
class ValueFormat {
  public:
    ValueFormat(QChar kind, const QString &pattern);
    // Throws expr::EvalError when the value does not fit the kind.
    QString format(const expr::Value &v) const;
    // What a spreadsheet cell holds for v shown in this format.
    CellValue cellValue(const expr::Value &v) const;

  private:
    QString spreadsheetPattern_;
    std::optional<FloatFormat> float_;
    std::optional<DateTimeFormat> dateTime_;
};

} // namespace report
