#pragma once

#include <QString>

#include <memory>
#include <vector>

// FORMATFLOAT's pattern: "0" a digit always shown, "#" a digit shown when significant, "." the
// decimal point, "," anywhere in the integer part groups thousands with a blank, text in quotes
// and any other character outside the digits is copied; up to three sections separated by ";"
// for positive, negative (written without its sign) and zero values. Halves round away from
// zero at the last shown digit. An empty pattern gives the shortest form.
QString FormatFloatPattern(const QString &pattern, double value);

// A FORMATFLOAT pattern taken apart once, for formatting many values with it.
class FloatFormat {
  public:
    explicit FloatFormat(const QString &pattern);
    QString format(double value) const;
    // The same look in a spreadsheet's number-format notation ("#,##0.000"); empty for the
    // shortest form, which the spreadsheet's general format matches.
    QString spreadsheetPattern() const;

  private:
    struct Section;
    std::shared_ptr<const std::vector<Section>> sections_; // null: the shortest form
};
