// What the spreadsheet exports make of a prepared text: the value behind a text that is one
// expression, in the display format's spreadsheet notation, and its CSV form.
#include "reports/engine/SpreadsheetCells.h"
#include "reports/engine/ValueConvert.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using report::CellValue;

TEST(SpreadsheetCells, ValuesKeepTheirNumberAndTheLookOfTheirFormat) {
    using Kind = CellValue::Kind;
    const expr::Value moment =
        expr::Value::dateTime(QDateTime(QDate(2025, 2, 15), QTime(7, 30, 5)));
    // Midnight matters twice: without a pattern such a value gets a date-only cell format, and its
    // day count is whole. 1 January 2025 is day 45658, and 45 days later is 45703, as checked at
    // the end.
    const expr::Value day = expr::Value::dateTime(QDateTime(QDate(2025, 2, 15), QTime(0, 0)));
    const struct {
        expr::Value value;
        // N marks a number pattern, D a date pattern, and a blank means no display format, where
        // the cell format follows from the value alone.
        char kind;
        const char *pattern;
        Kind cell;
        // Minutes change from nn to mm and milliseconds from zzz to 000, while quoted text is
        // escaped letter by letter: 'нет' becomes \н\е\т. The empty middle section for negatives
        // is filled in as -0.00.
        const char *format;
        // Numbers use a decimal comma, no thousands separators and the pattern's decimals:
        // 1130144.0403 under "#,##0.000" gives 1130144,040. Moments are written with full date and
        // time whatever the pattern, with milliseconds only where there are some.
        const char *csv;
    } cases[] = {
        {expr::Value::number(1130144.0403), 'N', "#,##0.000", Kind::Number, "#,##0.000",
         "1130144,040"},
        {expr::Value::number(-12345), 'N', "0,", Kind::Number, "#,##0", "-12345"},
        {expr::Value::number(0.25), 'N', "0.0#", Kind::Number, "0.0#", "0,25"},
        {expr::Value::number(0.25), 'N', "0.0", Kind::Number, "0.0", "0,3"}, // as the report rounds
        {expr::Value::number(47195887.11699999), ' ', "", Kind::Number, "", "47195887,117"},
        {expr::Value::number(5), 'N', "#.##' кг'", Kind::Number, "#.## \\к\\г", "5"},
        {expr::Value::number(-3), 'N', "0.00;;'нет'", Kind::Number, "0.00;-0.00;\\н\\е\\т",
         "-3,00"},
        {expr::Value::number(42), ' ', "", Kind::Number, "", "42"},
        {expr::Value::text("007"), ' ', "", Kind::None, "", "007"}, // a code stays text
        {expr::Value(), 'N', "0.00", Kind::None, "", ""},           // NULL stays an empty cell
        {moment, 'D', "dd.mm.yyyy hh:nn", Kind::DateTime, "dd.mm.yyyy hh:mm",
         "15.02.2025 07:30:05"},
        {moment, 'D', "hh:nn:ss.zzz", Kind::DateTime, "hh:mm:ss.000", "15.02.2025 07:30:05"},
        {expr::Value::dateTime(QDateTime(QDate(2025, 2, 15), QTime(7, 30, 5, 250))), 'D',
         "hh:nn:ss.zzz", Kind::DateTime, "hh:mm:ss.000", "15.02.2025 07:30:05.250"},
        {moment, 'D', "d mmmm yyyy 'г.' am/pm", Kind::DateTime, "d mmmm yyyy \\г. AM/PM",
         "15.02.2025 07:30:05"},
        {moment, ' ', "", Kind::DateTime, "dd.mm.yyyy hh:mm:ss", "15.02.2025 07:30:05"},
        {day, ' ', "", Kind::DateTime, "dd.mm.yyyy", "15.02.2025 00:00:00"},
    };
    for (const auto &c : cases) {
        const report::ValueFormat format(QChar(c.kind), QString::fromUtf8(c.pattern));
        const CellValue cell = format.cellValue(c.value);
        const QString text = format.format(c.value);
        EXPECT_EQ(cell.kind, c.cell) << c.pattern << " " << text.toStdString();
        EXPECT_EQ(cell.format, QString::fromUtf8(c.format)) << c.pattern;
        // The displayed text goes in with the cell, because a cell of kind None has no value and
        // the text is what gets written, as with "007".
        EXPECT_EQ(report::CsvCellText({text, cell}), QString::fromUtf8(c.csv)) << c.pattern;
    }
    // A day count is what a spreadsheet reads as that moment.
    EXPECT_DOUBLE_EQ(report::ValueFormat('D', "dd.mm.yyyy").cellValue(day).number, 45703.0);
}
