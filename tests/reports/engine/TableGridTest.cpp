// The report as one table for the spreadsheet exports: a long report with page headers and
// footers, group totals and a right-aligned grand total spanning two columns.
#include "reports/engine/TableGrid.h"
#include "reports/engine/Report.h"
#include "tests/reports/engine/ReportBuilder.h"

#include <gtest/gtest.h>

using namespace report;
using namespace report::testing;

namespace {

PreparedReport monthly() {
    ReportDefinition d;
    d.dataSources = {{"Rows", "", "", ""}};
    ReportPage p;
    Band header = MakeBand(BandKind::PageHeader, 8,
                           {Text(0, 0, 40, 8, "Модуль"), Text(40, 0, 20, 8, "Смен"),
                            Text(60, 0, 30, 8, "Вес, кг"), Text(90, 0, 20, 8, "Взвеш.")});
    Band data = MakeBand(BandKind::MasterData, 7,
                         {Text(0, 0, 40, 7, "[NAME]"), Text(40, 0, 20, 7, "[N]"),
                          Text(60, 0, 30, 7, "[WES #N#,##0.000]"), Text(90, 0, 20, 7, "[N]")},
                         "Rows");
    data.objects[2].style.alignment = Qt::AlignRight | Qt::AlignTop;
    // The total's box spans "Смен" and "Вес, кг"; its figure shows under the weights.
    Band summary = MakeBand(
        BandKind::Summary, 7,
        {Text(0, 0, 40, 7, "Всего за месяц"), Text(40, 0, 50, 7, "[SUM(WES) #N#,##0.000]")});
    summary.objects[1].style.alignment = Qt::AlignRight | Qt::AlignTop;
    // Centred under the weights and the count: a column edge of its own, which stays empty.
    Band footer = MakeBand(BandKind::PageFooter, 6, {Text(70, 0, 30, 6, "Стр. [PAGE#]")});
    p.bands = {header, footer, data, summary};
    d.pages = {p};
    NumberIds(d);
    RowSet rows;
    rows.columns = {"NAME", "N", "WES"};
    for (int i = 1; i <= 60; ++i)
        rows.rows.push_back({QString("M%1").arg(i), i, i * 1000.1 + 0.0004});
    Report r(d);
    r.setDataSet("Rows", rows);
    return r.prepare();
}

TEST(TableGrid, IsOneTableWithEachValueUnderItsHeader) {
    const PreparedReport report = monthly();
    ASSERT_GE(report.pages.size(), 2u);
    const TableGrid grid = BuildTableGrid(report);

    ASSERT_EQ(grid.columnCount(), 4); // no column for the footer's edge
    ASSERT_EQ(grid.rows.size(), 62u); // the headers once, 60 rows, the total; no footers
    EXPECT_EQ(grid.rows[0][2].text, "Вес, кг");
    EXPECT_EQ(grid.rows[1][2].text, "1 000.100");
    const std::vector<GridCell> &total = grid.rows.back();
    EXPECT_EQ(total[0].text, "Всего за месяц");
    EXPECT_TRUE(total[1].text.isEmpty());
    EXPECT_EQ(total[2].value.kind, CellValue::Kind::Number);
    EXPECT_NEAR(total[2].value.number, 1000.1 * 1830 + 60 * 0.0004, 1e-6);
    for (size_t r = 1; r < grid.rows.size(); ++r)
        EXPECT_NE(grid.rows[r][0].text, "Модуль") << "headers repeated in row " << r;
    // Widths as on the page: up to the next column's edge, the last to its widest text.
    EXPECT_EQ(grid.columnWidths, (std::vector<double>{40, 20, 30, 20}));
}

} // namespace
