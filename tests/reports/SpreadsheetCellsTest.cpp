// What the spreadsheet exports make of the texts of a prepared report.
#include "reports/engine/SpreadsheetCells.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using report::SpreadsheetCell;

TEST(SpreadsheetCells, NumbersAndMomentsAsTheReportWritesThem) {
    using Kind = SpreadsheetCell::Kind;
    const struct {
        const char *text;
        Kind kind;
        double number;
        const char *format;
        const char *csv;
    } cases[] = {
        {"1 130 144.040", Kind::Number, 1130144.04, "#,##0.000", "1130144.040"},
        {"-12 345", Kind::Number, -12345, "#,##0", "-12345"},
        {"970.000", Kind::Number, 970, "0.000", "970.000"},
        {"1234.5", Kind::Number, 1234.5, "", "1234.5"},
        {"42", Kind::Number, 42, "", "42"},
        {"0", Kind::Number, 0, "", "0"},
        {"007", Kind::Text, 0, "", "007"},           // a code keeps its zeros
        {"1 13 144", Kind::Text, 0, "", "1 13 144"}, // not a grouping
        {"Итого 12", Kind::Text, 0, "", "Итого 12"},
        {"12 кг", Kind::Text, 0, "", "12 кг"},
        {"15.02.2025", Kind::DateTime, 0, "dd.mm.yyyy", "2025.02.15 00:00:00"},
        {"15.02.2025 07:30:05", Kind::DateTime, 0, "dd.mm.yyyy hh:mm:ss", "2025.02.15 07:30:05"},
        {"31.02.2025", Kind::Text, 0, "", "31.02.2025"},
        {"02.2025", Kind::Text, 0, "", "02.2025"},
    };
    for (const auto &c : cases) {
        const SpreadsheetCell cell = report::ClassifyCell(QString::fromUtf8(c.text));
        EXPECT_EQ(cell.kind, c.kind) << c.text;
        if (c.kind == Kind::Number) {
            EXPECT_DOUBLE_EQ(cell.number, c.number) << c.text;
        }
        EXPECT_EQ(cell.format, c.format) << c.text;
        EXPECT_EQ(report::CsvCellText(QString::fromUtf8(c.text)), QString::fromUtf8(c.csv))
            << c.text;
    }
}
