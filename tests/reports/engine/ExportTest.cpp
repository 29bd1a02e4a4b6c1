/*
 * Exports one prepared report to each format and reads the file back with something other than the
 * exporter: command line tools, Qt's HTML import or a small CSV parser. The report is prepared
 * once for the suite, and each test writes into a temporary directory of its own. Tests that
 * depend on an external tool skip themselves when it does not run. The expected texts, record
 * counts and page numbers all follow from the sample report, so a change to its rows or band
 * heights affects most of the tests here.
 */
#include "reports/engine/Report.h"
#include "reports/engine/ReportExport.h"
#include "tests/reports/engine/ExternalTools.h"
#include "tests/reports/engine/ReportBuilder.h"
#include "tests/support/QtPrinters.h"

#include "base/Errors.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>

#include <gtest/gtest.h>

using namespace report;
using namespace report::testing;

namespace {

// Three columns, texts that need care in every format (quotes, ";", "<&>", Cyrillic, a line
// break), two pages.
PreparedReport sampleReport() {
    ReportDefinition d;
    d.title = "Отчёт <смена>";
    // The source has no SQL; its rows come from setDataSet below, which must use the same name.
    d.dataSources = {{"Rows", "", "", ""}};
    ReportPage p;
    Band header = MakeBand(BandKind::PageHeader, 8,
                           {Text(0, 0, 40, 8, "Модуль"), Text(40, 0, 60, 8, "Описание"),
                            Text(100, 0, 30, 8, "Вес, кг")});
    header.objects[0].style.bold = true;
    Band data = MakeBand(BandKind::MasterData, 7,
                         {Text(0, 0, 40, 7, "[NAME]"), Text(40, 0, 60, 7, "[DESCR]"),
                          Text(100, 0, 30, 7, "[WES #N0.0]")},
                         "Rows");
    Band footer = MakeBand(BandKind::PageFooter, 6, {Text(0, 0, 60, 6, "Лист [PAGE#]")});
    p.bands = {header, footer, data};
    d.pages = {p};
    NumberIds(d);
    RowSet rows;
    rows.columns = {"NAME", "DESCR", "WES"};
    // The weights are chosen for the format N0.0: 1234.5 prints unchanged, while 0.25 prints
    // rounded as 0.3.
    rows.rows.push_back({"VES01", "Весы \"большие\"; №1", 1234.5});
    rows.rows.push_back({"VES02", "a < b & c > d", 0.25});
    // Rows 3 to 45, numbered with two digits as in VES03. At 7 mm each, 45 rows take 315 mm, more
    // than the 297 mm of an A4 sheet, so a second page is needed.
    for (int i = 3; i <= 45; ++i)
        rows.rows.push_back({QString("VES%1").arg(i, 2, 10, QChar('0')), "Дозатор", i * 10.0});
    Report r(d);
    r.setDataSet("Rows", rows);
    return r.prepare();
}

// Shares one prepared report between the tests, as laying it out does not depend on the format.
// The directory is a normal member, so files are removed after each test and names cannot clash.
class Export : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { report_ = new PreparedReport(sampleReport()); }
    static void TearDownTestSuite() { delete report_; }

    // The extension of the name alone selects the exporter. Returns the full path for the reader
    // to open.
    QString write(const QString &name) {
        const QString path = dir_.filePath(name);
        const auto format = ExportFormatForFile(path);
        EXPECT_TRUE(format.has_value()) << name.toStdString();
        ExportReport(*report_, *format, path);
        return path;
    }

    // Gives an empty array when the file cannot be opened, so a missing file surfaces in the
    // caller's comparisons.
    static QByteArray bytes(const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static PreparedReport *report_;
    QTemporaryDir dir_;
};

PreparedReport *Export::report_ = nullptr;

TEST_F(Export, PdfReadsBackWithPdftotextPageByPage) {
    ASSERT_EQ(report_->pages.size(), 2u);
    const QString path = write("report.pdf");
    bool ok = false;
    const QString info = ToolOutput("pdfinfo", {path}, &ok);
    if (!ok)
        GTEST_SKIP() << "poppler-utils missing";
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+2"))) << info.toStdString();
    // A4 in points, 210 by 297 mm at 72 points to the inch. Both spellings are accepted because
    // the tool may print the size rounded or with decimals.
    EXPECT_TRUE(info.contains("595 x 842") || info.contains("595.276 x 841.89"))
        << info.toStdString();
    const QString page2 =
        ToolOutput("pdftotext", {"-layout", "-f", "2", "-l", "2", path, "-"}, &ok);
    ASSERT_TRUE(ok);
    // The last row is on page 2 and, as checked below, not on page 1. Finding Описание here shows
    // that the page header is repeated.
    EXPECT_TRUE(page2.contains("VES45")) << page2.toStdString();
    EXPECT_TRUE(page2.contains("Лист 2")) << page2.toStdString();
    EXPECT_TRUE(page2.contains("Описание")) << page2.toStdString();
    const QString page1 =
        ToolOutput("pdftotext", {"-layout", "-f", "1", "-l", "1", path, "-"}, &ok);
    EXPECT_TRUE(page1.contains("Весы \"большие\"; №1")) << page1.toStdString();
    EXPECT_TRUE(page1.contains("1234.5")) << page1.toStdString();
    EXPECT_FALSE(page1.contains("VES45"));
}

// A reader written from the format's rules, independent of the writer: quoted fields with
// doubled quotes, ";" between fields, CR LF between records.
std::vector<QStringList> parseCsv(const QString &text) {
    // Starts with one open record; fields are added to the last record in the list.
    std::vector<QStringList> records(1);
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Inside quotes a semicolon or a line break is data. Only a quote is special: a pair
        // stands for one quote character and the second is skipped, while a single one ends the
        // quoted part.
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"')
                field += c, ++i;
            else if (c == '"')
                quoted = false;
            else
                field += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ';') {
            records.back() << field;
            field.clear();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            // A line end closes both the field and the record, and opens the next record straight
            // away.
            records.back() << field;
            field.clear();
            records.emplace_back();
            ++i;
        } else {
            field += c;
        }
    }
    // The final line end has opened a record that stays empty, and it is dropped here. Text
    // without a final line end would lose its last record, which the record count in the test
    // would reveal.
    records.pop_back();
    return records;
}

TEST_F(Export, CsvIsSemicolonSeparatedWithQuoting) {
    const QByteArray data = bytes(write("report.csv"));
    // The UTF-8 byte order mark takes three bytes. They are cut off before parsing so that they
    // cannot become part of the first header.
    ASSERT_TRUE(data.startsWith("\xEF\xBB\xBF"));
    const auto records = parseCsv(QString::fromUtf8(data.mid(3)));
    ASSERT_GE(records.size(), 5u);
    EXPECT_EQ(records[0], QStringList({"Модуль", "Описание", "Вес, кг"}));
    EXPECT_EQ(records[1], QStringList({"VES01", "Весы \"большие\"; №1", "1234,5"}));
    // As the report shows it, with the decimal mark of a Russian spreadsheet.
    EXPECT_EQ(records[2], QStringList({"VES02", "a < b & c > d", "0,3"}));
    for (const QStringList &r : records)
        EXPECT_EQ(r.size(), 3) << r.join('|').toStdString();
    // One table across both pages: the column headers once, no page footers between the rows.
    EXPECT_EQ(records.size(), 46u);
}

TEST_F(Export, HtmlTableReadsBackAsATable) {
    QTextDocument doc;
    doc.setHtml(QString::fromUtf8(bytes(write("report.htm"))));
    QTextTable *table = nullptr;
    // Walks the text blocks until one lies inside a table; outside a table currentTable returns
    // null.
    for (QTextBlock b = doc.begin(); b.isValid() && !table; b = b.next())
        table = QTextCursor(b).currentTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->columns(), 3);
    // Selects from the first to the last cursor position in the cell, which yields its text with
    // the HTML escapes already resolved.
    auto cell = [&](int r, int c) {
        QTextCursor from = table->cellAt(r, c).firstCursorPosition();
        from.setPosition(table->cellAt(r, c).lastCursorPosition().position(),
                         QTextCursor::KeepAnchor);
        return from.selectedText();
    };
    EXPECT_EQ(cell(0, 1), "Описание");
    // Row 0 holds the headers, so row 2 is the second data row, VES02.
    EXPECT_EQ(cell(2, 1), "a < b & c > d");
    EXPECT_EQ(doc.metaInformation(QTextDocument::DocumentTitle), "Отчёт <смена>");
}

TEST_F(Export, XlsxHoldsTextsAndNumbersReadByUnzip) {
    const QString path = write("report.xlsx");
    bool ok = false;
    // The option -p prints the archive member to standard output, so nothing is unpacked to disk.
    // In XML text a quote may be escaped or not, and both forms are accepted.
    const QString strings = ToolOutput("unzip", {"-p", path, "xl/sharedStrings.xml"}, &ok);
    if (!ok)
        GTEST_SKIP() << "unzip missing";
    EXPECT_TRUE(strings.contains("Весы &quot;большие&quot;; №1") ||
                strings.contains("Весы \"большие\"; №1"))
        << strings.toStdString();
    EXPECT_TRUE(strings.contains("a &lt; b &amp; c &gt; d")) << strings.toStdString();
    const QString sheet = ToolOutput("unzip", {"-p", path, "xl/worksheets/sheet1.xml"}, &ok);
    ASSERT_TRUE(ok);
    // 1234.5 is a number cell in the third column of the second row.
    EXPECT_TRUE(sheet.contains(QRegularExpression("<c r=\"C2\" s=\"[0-9]+\"><v>1234.5</v></c>")))
        << sheet.toStdString();
    const QString book = ToolOutput("unzip", {"-p", path, "xl/workbook.xml"}, &ok);
    EXPECT_TRUE(book.contains("name=\"Отчет\"")) << book.toStdString();
}

TEST_F(Export, RtfReadsBackWithUnrtf) {
    const QString path = write("report.rtf");
    bool ok = false;
    // unrtf's HTML keeps every character (its plain text turns Cyrillic into "?").
    const QString html = ToolOutput("unrtf", {"--html", path}, &ok);
    if (!ok)
        GTEST_SKIP() << "unrtf missing";
    QTextDocument doc;
    doc.setHtml(html);
    // Non-breaking spaces become normal ones, or the expected texts of several words would not be
    // found.
    const QString text = doc.toPlainText().replace(QChar::Nbsp, ' ');
    for (const char *expected :
         {"Модуль", "Весы \"большие\"; №1", "a < b & c > d", "VES45", "Лист 2"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << text.toStdString();
}

TEST_F(Export, PlainTextKeepsColumnsAndEndsPagesWithFormFeed) {
    const QString text = QString::fromUtf8(bytes(write("report.txt")));
    // Every page ends with a form feed, so splitting leaves an empty piece after the last one,
    // which is skipped to get two.
    const QStringList pages = text.split('\f', Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 2);
    const QStringList lines = pages[0].split('\n');
    // Columns are kept by padding: a header and the value below it start at the same character
    // position. The weight has a decimal point here, unlike in the CSV.
    EXPECT_EQ(lines[0].indexOf("Описание"), lines[1].indexOf("Весы"));
    EXPECT_EQ(lines[0].indexOf("Вес, кг"), lines[1].indexOf("1234.5"));
    EXPECT_TRUE(pages[1].contains("Лист 2"));
}

TEST_F(Export, PlainTextKeepsEveryLineOfAText) {
    ReportDefinition d;
    ReportPage p;
    // A text of two lines stands beside a text of one line. The second line must get an output
    // line of its own, below the first and at the same indent, while the neighbour stays on the
    // first.
    p.bands = {
        MakeBand(BandKind::ReportTitle, 20,
                 {Text(0, 0, 60, 20, "Сменный отчет\nЛиния 1"), Text(80, 0, 40, 8, "Смена 2")})};
    d.pages = {p};
    NumberIds(d);
    const QString path = dir_.filePath("title.txt");
    ExportReport(Report(d).prepare(), ExportFormat::Text, path);
    const QStringList lines = QString::fromUtf8(bytes(path)).split('\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[0].trimmed().startsWith("Сменный отчет ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith("Смена 2")) << lines[0].toStdString();
    EXPECT_EQ(lines[1].trimmed(), "Линия 1");
    EXPECT_EQ(lines[1].indexOf("Линия"), lines[0].indexOf("Сменный"));
}

TEST_F(Export, FormatsFollowTheExtensionAndUnwritablePathsFail) {
    EXPECT_EQ(ExportFormatForFile("a.PDF"), ExportFormat::Pdf);
    EXPECT_EQ(ExportFormatForFile("a.htm"), ExportFormat::Html);
    EXPECT_EQ(ExportFormatForFile("a.doc"), std::nullopt);
    // Without a dot, pdf is a bare file name and not an extension.
    EXPECT_EQ(ExportFormatForFile("pdf"), std::nullopt);
    // The format is passed explicitly, so the path needs no extension. Whatever way an exporter
    // writes its file, a directory that does not exist must surface as a FileError.
    for (ExportFormat f : {ExportFormat::Pdf, ExportFormat::Rtf, ExportFormat::Csv,
                           ExportFormat::Html, ExportFormat::Xlsx, ExportFormat::Text})
        EXPECT_THROW(ExportReport(*report_, f, "/nonexistent/dir/out"), FileError);
}

} // namespace
