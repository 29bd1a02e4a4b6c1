/*
 * Lays out small report definitions over rows held in memory and checks the pages that come out,
 * mostly as lines of text and sometimes as box positions. One grouped report serves many of the
 * tests: it is joined with generated product rows, prepared, and its pages are compared with sums
 * worked out by hand. Tests that need a variant change its bands by index before building the
 * Report, so the order of its bands matters. Rows must be set under the source name the data band
 * uses before the report is prepared.
 */
#include "reports/engine/PreparedFile.h"
#include "reports/engine/Report.h"
#include "reports/engine/ReportFile.h"
#include "reports/engine/ReportXml.h"
#include "tests/reports/engine/ReportBuilder.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace report;
using namespace report::testing;

namespace {

// Products with their weights, in the order a grouped query returns them.
RowSet productRows(int perProduct) {
    // The same weights repeat for each product: with 2 rows they are 1.5 and 3, so 4.5 per product
    // and 13.5 over all three. Multiples of 1.5 are exact in a double, which keeps the sums in the
    // tests exact.
    RowSet rows;
    rows.columns = {"PRODUCT", "MODULE", "WES"};
    for (const char *product : {"Комбикорм", "Премикс", "Soja"})
        for (int i = 1; i <= perProduct; ++i)
            rows.rows.push_back({QString::fromUtf8(product), QString("M%1").arg(i), i * 1.5});
    return rows;
}

// A4 portrait with 10 mm margins: 277 mm of content; header and footer take 10 mm each.
ReportDefinition groupedReport() {
    ReportDefinition d;
    // "Prod" must be the same here, in the data band and in setDataSet, or the band has no rows to
    // print.
    d.dataSources = {{"Prod", "", "", ""}};
    ReportPage p;
    Band title = MakeBand(BandKind::ReportTitle, 10, {Text(0, 0, 190, 10, "Производство [TITLE]")});
    Band header = MakeBand(BandKind::PageHeader, 10, {Text(0, 0, 190, 10, "Продукт Модуль Вес")});
    // The same SUM([WES]) covers a different range in each band: the rows of this page here, of
    // one group in the group footer, of the whole report in the summary.
    Band footer =
        MakeBand(BandKind::PageFooter, 10,
                 {Text(0, 0, 190, 10, "Стр. [PAGE#] из [TOTALPAGES], на стр. [SUM([WES])]")});
    Band group = MakeBand(BandKind::GroupHeader, 8, {Text(0, 0, 190, 8, "[PRODUCT]")});
    group.condition = "[PRODUCT]";
    Band data = MakeBand(BandKind::MasterData, 5,
                         {Text(0, 0, 20, 5, "[LINE#]"), Text(20, 0, 50, 5, "[MODULE]"),
                          Text(70, 0, 40, 5, "[WES #N0.00]")},
                         "Prod");
    Band groupFooter =
        MakeBand(BandKind::GroupFooter, 6,
                 {Text(0, 0, 190, 6, "Итого [PRODUCT]: [SUM([WES]) #N0.0] в [COUNT()]")});
    Band summary = MakeBand(BandKind::Summary, 6,
                            {Text(0, 0, 190, 6,
                                  "Всего: [SUM([WES])], средний [AVG([WES]) #N0.00], "
                                  "от [MIN([WES])] до [MAX([WES])]")});
    // Tests reach into this list by position: 3 is the group header, 4 the data band, and the
    // summary is last. Keep the order or change those tests as well.
    p.bands = {title, header, footer, group, data, groupFooter, summary};
    d.pages = {p};
    // A variable's value is an expression, so plain text carries its own quotes.
    d.variables = {{"TITLE", "'за март'"}};
    NumberIds(d);
    return d;
}

PreparedReport prepareGrouped(int perProduct) {
    Report r(groupedReport());
    r.setDataSet("Prod", productRows(perProduct));
    return r.prepare();
}

TEST(Prepare, GroupsWithHeadersFootersAndSummaryOnOnePage) {
    const PreparedReport p = prepareGrouped(2);
    ASSERT_EQ(p.pages.size(), 1u);
    EXPECT_EQ(p.pageLines(0),
              QStringList({"Производство за март", "Продукт Модуль Вес", "Комбикорм", "1 M1 1.50",
                           "2 M2 3.00", "Итого Комбикорм: 4.5 в 2", "Премикс", "3 M1 1.50",
                           "4 M2 3.00", "Итого Премикс: 4.5 в 2", "Soja", "5 M1 1.50", "6 M2 3.00",
                           "Итого Soja: 4.5 в 2", "Всего: 13.5, средний 2.25, от 1.5 до 3",
                           "Стр. 1 из 1, на стр. 13.5"}));
}

// The bands need three pages: each group takes 8 + 40 * 5 + 6 = 214 mm, the three with the summary
// 648 mm, while two bodies of 257 mm hold only 514.
TEST(Prepare, BreaksPagesWithHeaderFooterPageTotalsAndTotalPages) {
    // Page 1: title 10 + header 10; 257 mm for the body. 3 groups x (8 + n*5 + 6).
    const PreparedReport p = prepareGrouped(40);
    ASSERT_EQ(p.pages.size(), 3u);
    double pageSum = 0;
    for (int page = 0; page < 3; ++page) {
        const QStringList lines = p.pageLines(page);
        // The title stands above the page header on the first page, so the header is the second
        // line there and the first line on later pages.
        EXPECT_EQ(lines.value(page == 0 ? 1 : 0), "Продукт Модуль Вес") << page;
        ASSERT_TRUE(lines.last().startsWith(QString("Стр. %1 из 3, на стр. ").arg(page + 1)))
            << lines.last().toStdString();
        // The footer ends with the page's own sum, so the text after its last space is the number.
        // A row lost at a break or counted on two pages would move the total away from 3 * 820 *
        // 1.5 = 3690.
        pageSum += lines.last().section(' ', -1).toDouble();
        // Nothing overlaps the footer: every object ends above the bottom margin.
        for (const PreparedObject &o : p.pages[size_t(page)].objects)
            EXPECT_LE(o.rect.bottom(), 287.0 + 1e-6);
    }
    // Every row is counted on exactly one page.
    EXPECT_DOUBLE_EQ(pageSum, 3 * (40 * 41 / 2) * 1.5);
    EXPECT_TRUE(p.pageLines(2).contains("Итого Soja: 1230.0 в 40"));
    EXPECT_TRUE(p.pageLines(2).contains("120 M40 60.00"));
}

TEST(Prepare, ProgressHookIsAskedWhileLayingOutAndItsNoStopsThePrepare) {
    Report r(groupedReport());
    // 1200 rows of 5 mm make 6000 mm, more than twenty pages, so the hook is asked many times and
    // sees the page count grow.
    r.setDataSet("Prod", productRows(400));
    int asked = 0;
    // Answers yes twice and no the third time. The count must then stay at 3: once refused, the
    // prepare may not ask again.
    r.setProgress([&](const PrepareCounts &) { return ++asked < 3; });
    EXPECT_THROW(r.prepare(), PrepareCancelled);
    EXPECT_EQ(asked, 3);
    // A hook that lets it run changes nothing in the result; it is told the pages as they grow.
    std::vector<int> pagesSeen;
    r.setProgress([&](const PrepareCounts &c) {
        pagesSeen.push_back(c.pages);
        return true;
    });
    // The same Report is prepared again after being cancelled, so a stopped run must leave nothing
    // behind that spoils the next one.
    const PreparedReport withHook = r.prepare();
    ASSERT_FALSE(pagesSeen.empty());
    EXPECT_GE(pagesSeen.front(), 1);
    const int most = *std::max_element(pagesSeen.begin(), pagesSeen.end());
    EXPECT_GT(most, pagesSeen.front());
    EXPECT_LE(most, int(withHook.pages.size()));
    r.setProgress({});
    EXPECT_EQ(withHook.pages.size(), r.prepare().pages.size());
}

TEST(Prepare, GroupHeaderWithNewPageStartsEachGroupOnAFreshPage) {
    ReportDefinition d = groupedReport();
    d.pages[0].bands[3].startNewPage = true;
    Report r(d);
    r.setDataSet("Prod", productRows(2));
    const PreparedReport p = r.prepare();
    // Three pages, not four: the first group stays under the title and page header instead of
    // leaving them on a page of their own.
    ASSERT_EQ(p.pages.size(), 3u);
    EXPECT_EQ(p.pageLines(1).value(1), "Премикс");
    EXPECT_EQ(p.pageLines(2).value(1), "Soja");
}

// Column headers in a master header: printed once, or below the page header of every page the
// data continues on when the band asks for it; its data's end stops the repeating.
TEST(Prepare, MasterHeaderRepeatsOnContinuationPagesWhenAsked) {
    for (const bool repeat : {false, true}) {
        ReportDefinition d = groupedReport();
        Band columns = MakeBand(BandKind::MasterHeader, 7, {Text(0, 0, 190, 7, "Модуль | Вес")});
        columns.repeatOnNewPage = repeat;
        auto &bands = d.pages[0].bands;
        // Goes after the title, page header and page footer and before the group header, so it
        // prints ahead of the first group.
        bands.insert(bands.begin() + 3, columns);
        // The summary asks for a page of its own: the header's data is over by then.
        bands.back().startNewPage = true;
        // groupedReport numbered its bands before this one was added, so the ids are given out
        // again in one sequence.
        NumberIds(d);
        Report r(d);
        r.setDataSet("Prod", productRows(40));
        const PreparedReport p = r.prepare();
        ASSERT_GE(p.pages.size(), 3u) << repeat;
        EXPECT_EQ(p.pageLines(0).value(2), "Модуль | Вес");
        // Looks at the middle pages only: the first always shows the columns once, and the last
        // holds just the summary. The three pages asserted above guarantee at least one middle
        // page.
        for (size_t page = 1; page + 1 < p.pages.size(); ++page)
            EXPECT_EQ(p.pageLines(int(page)).value(1) == "Модуль | Вес", repeat)
                << "page " << page + 1 << " " << p.pageLines(int(page)).join('|').toStdString();
        EXPECT_TRUE(p.pageLines(int(p.pages.size() - 1)).value(1).startsWith("Всего:"))
            << p.pageLines(int(p.pages.size() - 1)).join('|').toStdString();
    }
}

TEST(Prepare, StretchedBandBreaksAcrossPagesBetweenLines) {
    QStringList words;
    for (int i = 0; i < 400; ++i)
        words << QString("строка%1").arg(i, 3, 10, QChar('0'));
    ReportDefinition d;
    ReportPage page;
    Band footer = MakeBand(BandKind::PageFooter, 5, {Text(0, 0, 50, 5, "[PAGE#]/[TOTALPAGES]")});
    Band summary = MakeBand(BandKind::Summary, 10, {Text(0, 0, 40, 10, "[LONG]")});
    // Both flags are set: the text box may grow past its 10 mm and the band grows with it.
    summary.stretch = true;
    summary.objects[0].stretch = true;
    page.bands = {footer, summary};
    d.pages = {page};
    d.variables = {{"LONG", TextLiteral(words.join('\n'))}};
    const PreparedReport p = Report(d).prepare();
    ASSERT_GE(p.pages.size(), 2u);
    QStringList printed;
    for (size_t i = 0; i < p.pages.size(); ++i) {
        const QStringList lines = p.pageLines(int(i));
        EXPECT_EQ(lines.last(), QString("%1/%2").arg(i + 1).arg(p.pages.size()));
        for (const PreparedObject &o : p.pages[i].objects)
            EXPECT_LE(o.rect.bottom(), 287.0 + 1e-6);
        // Drops the footer, then splits again by line, since one printed box can hold many of the
        // words.
        printed << lines.mid(0, lines.size() - 1).join('\n').split('\n');
    }
    // Every line printed once, in order, none lost at the breaks.
    EXPECT_EQ(printed, words);
}

TEST(Prepare, VariablesGlobalsAndTheUserFunction) {
    ReportDefinition d;
    ReportPage page;
    page.bands = {
        MakeBand(BandKind::ReportTitle, 10,
                 {Text(0, 0, 190, 5, "[SHOP] [SPRM_VAL('M1', 'N', SRC)] [A + B] [NAME]")})};
    d.pages = {page};
    d.variables = {{" Main_category", ""}, {"A", "2"}, {"B", "A * 10"}, {"NAME", ""}};
    Report r(d);
    r.addGlobal(" Main_category");
    r.addGlobal("SHOP", "'Цех 1'");
    // An entry with a leading space is put into both the report and the globals, yet must not
    // count as a variable.
    r.addGlobal("SRC", "'[M1]W=12;N=3#[M2]W=7'");
    // Replaces the empty value from the definition. TextLiteral turns the text into an expression,
    // so the apostrophe in the name must not end it early.
    r.setVariable("NAME", TextLiteral("O'Brien"));
    QStringList calls;
    r.setUserFunction(
        [&](const QString &name, const QList<expr::Value> &args) -> std::optional<expr::Value> {
            calls << name;
            // An empty result tells the engine that the function is not known here.
            if (name.compare("SPRM_VAL", Qt::CaseInsensitive) != 0 || args.size() != 3)
                return std::nullopt;
            return expr::Value::number(args[2].toText().contains(args[0].toText()) ? 3 : 0);
        });
    // Names are matched without regard to case, and a global is visible to the report without
    // becoming its own variable.
    EXPECT_TRUE(r.hasVariable("shop"));
    EXPECT_FALSE(r.hasOwnVariable("SHOP"));
    EXPECT_FALSE(r.hasVariable(" Main_category"));
    // 3 comes from the user function, as SRC contains "M1"; 22 is A + B, where B is itself
    // computed from A as 2 * 10.
    EXPECT_EQ(r.prepare().pageLines(0), QStringList({"Цех 1 3 22 O'Brien"}));
    // Exactly one call: variables and globals are resolved without asking the user function.
    EXPECT_EQ(calls, QStringList({"SPRM_VAL"}));
    EXPECT_EQ(r.evaluate("B + 1").toNumber(), 21);
}

TEST(Prepare, ErrorsNameTheBandAndTheExpression) {
    ReportDefinition d = groupedReport();
    d.pages[0].bands[4].objects[1].text = "[MODULE + NOSUCH]";
    Report r(d);
    r.setDataSet("Prod", productRows(1));
    try {
        r.prepare();
        FAIL();
    } catch (const PrepareError &e) {
        EXPECT_TRUE(e.text().contains("MODULE + NOSUCH")) << e.text().toStdString();
        EXPECT_TRUE(e.text().contains("NOSUCH")) << e.text().toStdString();
    }
    // The definition names "Prod" but no rows were set: that is an error, not an empty report.
    Report noRows(groupedReport());
    EXPECT_THROW(noRows.prepare(), PrepareError);
}

TEST(PreparedFile, SavedReportLoadsBackEqualAndRejectsDefinitions) {
    const PreparedReport p = prepareGrouped(40);
    EXPECT_EQ(LoadPrepared(SavePrepared(p)), p);
    // A definition is a report file too, but of the other kind, and must be refused rather than
    // read as a report without pages.
    EXPECT_THROW(LoadPrepared(SaveDefinition(groupedReport())), ReportFormatError);
}

} // namespace
