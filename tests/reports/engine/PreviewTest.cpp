/*
 * Drives the preview window as a user would: paging, zooming, searching, printing, saving and
 * exporting a five-page report. The fixture installs scripted dialogs, shows the window and loads
 * the report before each test. File dialogs and questions take their answers from queues the test
 * fills beforehand, and the dialogs shown are recorded for checking afterwards. Printing goes
 * through a small service that stands in for the print dialog, either choosing pages 2 to 3 into a
 * PDF or cancelling.
 */
#include "reports/engine/PreparedFile.h"
#include "reports/engine/Report.h"
#include "reports/engine/ui/PageView.h"
#include "reports/engine/ui/PrintService.h"
#include "reports/engine/ui/ReportPreview.h"
#include "tests/reports/engine/ExternalTools.h"
#include "tests/reports/engine/ReportBuilder.h"
#include "tests/support/QtPrinters.h"

#include "base/ScriptedDialogs.h"

#include <QPrinter>
#include <QScrollArea>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace report;
using namespace report::testing;

namespace {

// Five pages, "Строка N" on each row; the word "особая" only on rows 7 and 150.
PreparedReport fivePages() {
    ReportDefinition d;
    d.dataSources = {{"Rows", "", "", ""}};
    ReportPage p;
    p.bands = {
        MakeBand(BandKind::PageFooter, 5, {Text(0, 0, 40, 5, "[PAGE#]")}),
        MakeBand(BandKind::MasterData, 10, {Text(0, 0, 100, 10, "Строка [N] [MARK]")}, "Rows")};
    d.pages = {p};
    RowSet rows;
    rows.columns = {"N", "MARK"};
    // With 10 mm rows and a 5 mm footer, 27 rows fit in the 277 mm of a page, so 130 rows fill
    // four pages and part of a fifth. Row 7 falls on the first page and row 120 on the last, which
    // the search tests rely on.
    for (int i = 1; i <= 130; ++i)
        rows.rows.push_back({i, i == 7 || i == 120 ? "особая" : ""});
    Report r(d);
    r.setDataSet("Rows", rows);
    return r.prepare();
}

// Answers the print dialog by printing pages 2 to 3 into a PDF file.
class PdfPrintService : public PrintService {
  public:
    explicit PdfPrintService(QString path) : path_(std::move(path)) {}
    // Returning true lets the printing go on with the printer as set here; the page range counts
    // from 1.
    bool setUp(QPrinter &printer, int pageCount, QWidget *) override {
        seenPageCount = pageCount;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path_);
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 3);
        return true;
    }
    // Kept so that the test can check how many pages the dialog would have offered.
    int seenPageCount = 0;

  private:
    QString path_;
};

class CancelPrintService : public PrintService {
  public:
    bool setUp(QPrinter &, int, QWidget *) override { return false; }
};

class Preview : public ::testing::Test {
  protected:
    void SetUp() override {
        // The raw pointer is kept because install takes ownership; it is good only until TearDown
        // installs nullptr.
        auto scripted = std::make_unique<ScriptedDialogs>();
        dialogs_ = scripted.get();
        Dialogs::install(std::move(scripted));
        preview_.resize(800, 600);
        preview_.show();
        preview_.setReport(fivePages());
    }
    void TearDown() override { Dialogs::install(nullptr); }

    ScriptedDialogs *dialogs_ = nullptr;
    // A widget needs the application object, which the global test environment creates before any
    // fixture is constructed.
    ReportPreview preview_;
    QTemporaryDir dir_;
};

TEST_F(Preview, NavigatesAndZoomsWithinBounds) {
    ASSERT_EQ(preview_.pageCount(), 5);
    // Pages count from 0 here, so the last of five is 4; numbers outside the range go to the
    // nearest end.
    preview_.setCurrentPage(3);
    EXPECT_EQ(preview_.currentPage(), 3);
    preview_.setCurrentPage(99);
    EXPECT_EQ(preview_.currentPage(), 4);
    preview_.setCurrentPage(-1);
    EXPECT_EQ(preview_.currentPage(), 0);
    preview_.setZoom(1.0);
    preview_.zoomIn();
    EXPECT_DOUBLE_EQ(preview_.zoom(), 1.25);
    preview_.setZoom(100);
    EXPECT_DOUBLE_EQ(preview_.zoom(), 8.0);
    // The exact zoom depends on the window and screen, so only a plausible range is checked.
    preview_.fitWidth();
    EXPECT_GT(preview_.zoom(), 0.1);
    EXPECT_LT(preview_.zoom(), 2.0);
    preview_.clear();
    EXPECT_TRUE(preview_.isEmpty());
    // An emptied preview prints nothing and reports 0 pages, though no print service was set.
    EXPECT_EQ(preview_.print(), 0);
}

// At a zoom where a page is taller than the window, each match is scrolled into sight.
TEST_F(Preview, FindScrollsTheMatchIntoSight) {
    preview_.setZoom(4.0);
    auto *scroll = preview_.findChild<QScrollArea *>();
    auto *page = preview_.findChild<PageView *>();
    ASSERT_TRUE(scroll && page);
    // Three searches visit row 7, row 120 and, after wrapping, row 7 again, so the view has to
    // scroll both down and back up.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(preview_.find("особая"));
        const std::optional<QRect> mark = page->markArea();
        ASSERT_TRUE(mark);
        // The visible part of the page in the page's own coordinates, the same ones markArea uses.
        // mapFrom requires the page to lie inside the viewport.
        const QRect inSight(page->mapFrom(scroll->viewport(), QPoint(0, 0)),
                            scroll->viewport()->size());
        // Rows are wider than the window: the start of the text counts.
        EXPECT_TRUE(inSight.contains(mark->topLeft()) && inSight.contains(mark->bottomLeft()))
            << preview_.foundObject()->text.toStdString() << " at " << mark->y()
            << ", in sight from " << inSight.y() << " to " << inSight.bottom();
    }
}

TEST_F(Preview, FindMovesToEachMatchInTurnAndWrapsAround) {
    // The capitals find lower-case text, and repeating the same word moves on from the last match
    // instead of finding it again.
    ASSERT_TRUE(preview_.find("ОСОБАЯ"));
    EXPECT_EQ(preview_.currentPage(), 0);
    EXPECT_EQ(preview_.foundObject()->text, "Строка 7 особая");
    ASSERT_TRUE(preview_.find("ОСОБАЯ"));
    EXPECT_EQ(preview_.currentPage(), 4);
    EXPECT_EQ(preview_.foundObject()->text, "Строка 120 особая");
    ASSERT_TRUE(preview_.find("ОСОБАЯ"));
    EXPECT_EQ(preview_.foundObject()->text, "Строка 7 особая");
    EXPECT_FALSE(preview_.find("нет такого"));
    // A failed search also drops the earlier match, so the pointer must not be kept across calls
    // to find.
    EXPECT_EQ(preview_.foundObject(), nullptr);
}

TEST_F(Preview, PrintsTheChosenPagesThroughThePrintService) {
    const QString pdf = dir_.filePath("printed.pdf");
    auto service = std::make_unique<PdfPrintService>(pdf);
    // The preview owns the service after the move; this pointer is valid until another service
    // replaces it below.
    PdfPrintService *seen = service.get();
    preview_.setPrintService(std::move(service));
    // print returns the number of pages printed: 2 for the range 2 to 3, although the service was
    // told of all 5.
    EXPECT_EQ(preview_.print(), 2);
    EXPECT_EQ(seen->seenPageCount, 5);
    bool ok = false;
    const QString text = ToolOutput("pdftotext", {"-layout", pdf, "-"}, &ok);
    if (!ok)
        GTEST_SKIP() << "poppler-utils missing";
    // Page 2 starts at row 28, so row 30 must be there. The space after 7 keeps rows 70 to 79,
    // which are printed, from matching the row on page 1.
    EXPECT_TRUE(text.contains("Строка 30")) << text.toStdString();
    EXPECT_FALSE(text.contains("Строка 7 ")) << text.toStdString();
    preview_.setPrintService(std::make_unique<CancelPrintService>());
    EXPECT_EQ(preview_.print(), 0);
}

TEST_F(Preview, SavesPreparedReportsAndExportsByTheChosenFile) {
    const QString saved = dir_.filePath("report");
    const QString csv = dir_.filePath("report.csv");
    // Taken in order: one name for the save, then one for each export. The last lies in a folder
    // that does not exist, so writing it must fail.
    dialogs_->fileAnswers << saved << csv << "/nonexistent/x.pdf";
    preview_.save();
    // The name was given without an extension, and the save adds .frp.
    EXPECT_EQ(LoadPreparedFile(saved + ".frp"), preview_.report());
    preview_.exportReport();
    EXPECT_TRUE(QFile::exists(csv));
    EXPECT_TRUE(dialogs_->records[1].filter.contains("*.xlsx"));
    preview_.exportReport();
    // One message in all: the save and the CSV export succeeded without a word, and only the PDF
    // failed.
    ASSERT_EQ(dialogs_->messageTexts().size(), 1);
    EXPECT_TRUE(dialogs_->messageTexts()[0].startsWith("Ошибка сохранения отчета!"));
    // Removes the earlier error, so that any text found below would come from the cancelled save.
    dialogs_->records.clear();
    preview_.save(); // cancelled: nothing written, nothing shown
    EXPECT_TRUE(dialogs_->messageTexts().isEmpty());
}

// A name typed without an extension is written in the type chosen in the box, and an existing
// file is replaced only when the user agrees.
TEST_F(Preview, ExportWithoutAnExtensionWritesTheChosenTypeAndAsksBeforeReplacing) {
    const QString typed = dir_.filePath("book");
    // Both exports get the same name and type, so the second one meets the file written by the
    // first.
    dialogs_->fileAnswers << typed << typed;
    dialogs_->filterAnswers << "Книга Excel (*.xlsx)"
                            << "Книга Excel (*.xlsx)";
    preview_.exportReport();
    QFile book(typed + ".xlsx");
    ASSERT_TRUE(book.open(QIODevice::ReadOnly));
    EXPECT_TRUE(book.read(2) == "PK"); // a workbook, not our prepared-report XML
    book.close();
    // The file must exist only under the completed name, with nothing left under the bare one.
    EXPECT_FALSE(QFile::exists(typed));
    ASSERT_TRUE(QFile::resize(typed + ".xlsx", 10)); // a mark to tell whether it was replaced
    dialogs_->messageAnswers << Dialogs::ResultNo;
    // The existence check has to use the name with its extension added: "book" itself does not
    // exist, so checking the typed name would replace book.xlsx without asking.
    preview_.exportReport();
    EXPECT_EQ(QFileInfo(typed + ".xlsx").size(), 10); // kept as it was
    // Only the second export asked; the first found no file in its way.
    ASSERT_EQ(dialogs_->messageTexts().size(), 1);
    EXPECT_EQ(dialogs_->messageTexts()[0],
              "Файл " + typed + ".xlsx уже существует.\nЗаменить его?");
}

} // namespace
