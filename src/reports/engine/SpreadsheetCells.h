#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// What a spreadsheet export makes of a cell's text. A text that is wholly one number as the
// report's number formats write it ("1 130 144.040", "-12.5", "42") is a number, with the
// spreadsheet format matching its look (thousands grouping, decimals); a text that is wholly a
// date or date-time ("15.02.2025", "15.02.2025 07:30:00") is a moment; anything else, and
// numbers with leading zeros such as codes, stays text.
namespace report {

struct SpreadsheetCell {
    enum class Kind { Text, Number, DateTime };
    Kind kind = Kind::Text;
    double number = 0;
    QDateTime moment;
    QString format; // the spreadsheet's number or date format; empty for plain numbers
};

SpreadsheetCell ClassifyCell(const QString &text);

// The CSV form: numbers plain with "." and no grouping, moments as "yyyy.mm.dd hh:nn:ss",
// other texts unchanged.
QString CsvCellText(const QString &text);

} // namespace report
