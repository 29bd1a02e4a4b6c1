/*
 * Runs the sample reports against a filled demo database and compares the printed lines with
 * figures that the tests query from the same tables. Each report is loaded from its stored blob,
 * given its variables, prepared, and read back as lines of text per page. Expected rows and totals
 * come from SQL written in the tests, so a fault in a report's own query or sums shows up as a
 * mismatch. Further tests take a definition file through to a PDF and search a report in the
 * preview window. The database is built once and shared, while each test opens its own connection.
 */
#include "reports/engine/RenderReport.h"
#include "reports/engine/Report.h"
#include "reports/engine/ReportBlob.h"
#include "reports/engine/SampleReports.h"
#include "reports/engine/ui/ReportPreview.h"
#include "tests/reports/engine/ExternalTools.h"
#include "tests/support/QtPrinters.h"

#include "base/expr/FloatPattern.h"
#include "db/Fb.h"
#include "db/TransactionParams.h"
#include "db/schema/DemoPlant.h"
#include "db/schema/PlantSchema.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace report;

namespace {

// The demo plant with forty days of statistics up to 3 March 2025 and the sample reports, made
// once for the suite: filling it is the slow part.
class DemoReports : public ::testing::Test {
  protected:
    // The order matters: the database file must exist before attaching, and both fill steps work
    // through that connection. The directory and the parameters are kept in static pointers
    // because every test needs them after this function returns.
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir;
        params_ = new fb::ConnectParams;
        params_->database = dir_->filePath("plant.fdb");
        CreatePlantDatabase(*params_);
        fb::Database db;
        db.attach(*params_);
        FillDemoPlant(db, QDateTime(QDate(2025, 3, 3), QTime(0, 0)), 40);
        InstallSampleReports(db);
    }
    // Deleting the QTemporaryDir removes the directory with the database in it, so this has to
    // wait until the last test is over.
    static void TearDownTestSuite() {
        delete params_;
        delete dir_;
    }

    // The connection is new for each test but the data is not: whatever a test commits is there
    // for the tests after it.
    void SetUp() override { db_.attach(*params_); }

    // The sample stored under that name, loaded from REPORTS.FRFILE as the report view does.
    Report load(const QString &name) {
        // The transaction is needed only to find the id and read the definition. The report's own
        // queries run later, in prepare, through the connection handed over below.
        fb::Transaction trn(db_, trnparams::readCommitted());
        trn.start();
        const int idrep =
            fb::Statement(trn).scalar("SELECT IDREP FROM REPORTS WHERE NAME = ?", {name}).toInt();
        Report r(LoadDefinitionBlob(trn, idrep));
        trn.commit();
        // The lambda captures the fixture, so the report must not be prepared after the test that
        // loaded it has ended. Only the name pFIBDb resolves to a connection; other names give
        // null.
        r.setConnections(
            [this](const QString &c) { return c == QLatin1String("pFIBDb") ? &db_ : nullptr; });
        return r;
    }

    // Copies the whole result into variants, so that callers can go on using it after the
    // transaction is committed.
    QList<QVariantList> rows(const QString &sql) {
        fb::Transaction trn(db_, trnparams::readCommitted());
        trn.start();
        fb::Statement q(trn, sql);
        q.execute();
        QList<QVariantList> result;
        while (q.fetch()) {
            QVariantList row;
            for (int i = 0; i < q.columnCount(); ++i)
                row << q.value(i);
            result << row;
        }
        trn.commit();
        return result;
    }

    // Expected weights go through the number pattern that the printed lines are compared in, with
    // thousands separators and three decimals.
    static QString kg(double v) { return FormatFloatPattern("#,##0.000", v); }

    static QTemporaryDir *dir_;
    static fb::ConnectParams *params_;
    fb::Database db_;
};

QTemporaryDir *DemoReports::dir_ = nullptr;
fb::ConnectParams *DemoReports::params_ = nullptr;

TEST_F(DemoReports, SamplesAreStoredWithTheirParameterListsAndGrantedToEveryone) {
    // The two subqueries give the number of grants for the report and the number of users; if they
    // are equal, each user has the report. Ordering by IDREP lines the rows up with SampleReports,
    // so the samples must be stored in list order.
    const auto stored = rows("SELECT NAME, PRMLIST, (SELECT COUNT(*) FROM USERREP U WHERE "
                             "U.IDREP = R.IDREP), (SELECT COUNT(*) FROM USERS) FROM REPORTS R "
                             "ORDER BY IDREP");
    ASSERT_EQ(stored.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(stored[i][0].toString(), SampleReports()[size_t(i)].name);
        EXPECT_EQ(stored[i][1].toString(), SampleReports()[size_t(i)].prmList);
        EXPECT_EQ(stored[i][2], stored[i][3]);
    }
    EXPECT_TRUE(stored[0][1].toString().startsWith("DATETIME DT {LABEL=Дата}"));
}

TEST_F(DemoReports, ShiftReportListsEveryModuleOfTheShiftWithTotals) {
    Report r = load("Демо\\Сменный отчет по модулям");
    r.setVariable("DT", TextLiteral("20250215"));
    r.setVariable("SMENA", TextLiteral("1")); // the second shift
    const PreparedReport p = r.prepare();
    ASSERT_EQ(p.pages.size(), 1u);
    const QStringList lines = p.pageLines(0);

    // PERIOD is the date followed by the shift number: 20250215 and shift 2 make 202502152. SMENA
    // counts from zero, so its value 1 selects that shift.
    const auto expected = rows("SELECT M.NAME, CAST(S.WES * M.WMUL / 1000 AS DOUBLE PRECISION), "
                               "S.WNUM FROM STAT S JOIN MODULES M ON M.IDM = S.IDM "
                               "WHERE S.PERIOD = 202502152 AND S.PERTYPE = 12 ORDER BY M.NAME");
    ASSERT_GE(expected.size(), 5);
    EXPECT_EQ(lines.value(1), "за 15.02.2025, смена 2");
    EXPECT_EQ(lines.value(2), "Модуль Описание Вес, кг Взвешиваний");
    // The sums use the unrounded weights and are formatted once at the end. Adding up the printed,
    // rounded figures could differ in the last decimal.
    double total = 0;
    qint64 count = 0;
    for (int i = 0; i < expected.size(); ++i) {
        const QString line = lines.value(3 + i);
        EXPECT_TRUE(line.startsWith(expected[i][0].toString() + " ")) << line.toStdString();
        EXPECT_TRUE(
            line.endsWith(" " + kg(expected[i][1].toDouble()) + " " + expected[i][2].toString()))
            << line.toStdString();
        total += expected[i][1].toDouble();
        count += expected[i][2].toLongLong();
    }
    EXPECT_EQ(lines.value(3 + int(expected.size())),
              QString("Итого по %1 модулям %2 %3").arg(expected.size()).arg(kg(total)).arg(count));
    EXPECT_TRUE(lines.last().endsWith("Стр. 1 из 1")) << lines.last().toStdString();
}

TEST_F(DemoReports, MonthlyReportGroupsByProductAcrossPages) {
    Report r = load("Демо\\Месячный отчет по продуктам");
    r.setVariable("MONTH", TextLiteral("202502"));
    const PreparedReport p = r.prepare();
    // The bounds cover each day and shift of the month, because PERIOD starts with the year and
    // month 202502 and ends in three more digits for day and shift.
    const auto products =
        rows("SELECT P.NAME, CAST(SUM(S.WES * M.WMUL / 1000) AS DOUBLE PRECISION), SUM(S.WNUM) "
             "FROM STAT S JOIN MODULES M ON M.IDM = S.IDM JOIN PRODUCT P ON P.IDPROD = S.IDPROD "
             "WHERE S.PERTYPE > 10 AND S.PERIOD BETWEEN 202502000 AND 202502999 "
             "GROUP BY P.NAME ORDER BY P.NAME");
    ASSERT_GE(products.size(), 3);
    ASSERT_GE(p.pages.size(), 2u);
    QStringList all;
    for (size_t i = 0; i < p.pages.size(); ++i) {
        const QStringList lines = p.pageLines(int(i));
        // Each page states the number of pages in the whole report, a figure that is known only
        // once all the pages are laid out.
        EXPECT_EQ(lines.last(), QString("Стр. %1 из %2").arg(i + 1).arg(p.pages.size()));
        // On the first page two lines come before the column headers; on later pages the repeated
        // headers are the first line.
        EXPECT_EQ(lines.value(i == 0 ? 2 : 0), "Модуль Описание Смен Вес, кг Взвеш.");
        all << lines;
    }
    double total = 0;
    qint64 count = 0;
    for (const QVariantList &product : products) {
        const QString name = product[0].toString();
        EXPECT_TRUE(all.contains("Продукт: " + name)) << name.toStdString();
        // The arg overload with several strings replaces all markers in one pass, so a percent
        // sign in a product name would not be taken for a marker.
        EXPECT_TRUE(all.contains(QString("Итого по продукту %1 %2 %3")
                                     .arg(name, kg(product[1].toDouble()), product[2].toString())))
            << name.toStdString();
        total += product[1].toDouble();
        count += product[2].toLongLong();
    }
    EXPECT_TRUE(all.contains(QString("Всего за месяц %1 %2").arg(kg(total)).arg(count)))
        << all.join('\n').toStdString();
}

TEST_F(DemoReports, DetailBandPrintsEachModulesShifts) {
    Report r = load("Демо\\Смены модулей за период");
    r.setVariable("DT1", TextLiteral("2025.02.10"));
    r.setVariable("DT2", TextLiteral("2025.02.11"));
    const PreparedReport p = r.prepare();
    // DT2 is an inclusive day: the report for 10 to 11 February must match shifts that begin
    // before 12 February 00:00.
    const auto perModule = rows(
        "SELECT M.NAME, COUNT(*), CAST(SUM(S.WES * M.WMUL / 1000) AS DOUBLE PRECISION) "
        "FROM STAT S JOIN MODULES M ON M.IDM = S.IDM WHERE S.PERTYPE > 10 "
        "AND S.DTBEG >= '2025-02-10' AND S.DTBEG < '2025-02-12' GROUP BY M.NAME ORDER BY M.NAME");
    ASSERT_GE(perModule.size(), 5);
    QStringList all;
    for (size_t i = 0; i < p.pages.size(); ++i)
        all << p.pageLines(int(i));
    int shifts = 0;
    double total = 0;
    for (const QVariantList &m : perModule) {
        const QString name = m[0].toString();
        // Only a prefix is compared, since the footer goes on after the weight. The space at its
        // end makes sure the weight is complete and not the start of a longer number.
        const QString footer = QString("Итого по модулю %1: смен %2 %3 ")
                                   .arg(name, m[1].toString(), kg(m[2].toDouble()));
        EXPECT_TRUE(std::any_of(all.begin(), all.end(), [&](const QString &l) {
            return l.startsWith(footer);
        })) << name.toStdString();
        shifts += m[1].toInt();
        total += m[2].toDouble();
    }
    EXPECT_TRUE(all.contains(
        QString("Всего: модулей %1, смен %2 %3").arg(perModule.size()).arg(shifts).arg(kg(total))))
        << all.join('\n').toStdString();
    EXPECT_TRUE(all.contains("Начало Окончание Смена Бригада Вес, кг Взвеш."));
}

TEST_F(DemoReports, RenderReportWritesThePdfAFileDefinitionAsks) {
    QTemporaryDir out;
    const QString def = out.filePath("shift.frf");
    QFile f(def);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(SampleDefinition(SampleReports()[0]));
    // Closing flushes the buffered text, so RenderReport reads the complete definition.
    f.close();
    RenderRequest request;
    request.definition = def;
    request.database = *params_;
    // The values are expressions, so the inner quotes are part of them. SMENA 0 is the first
    // shift, which the text check below expects as смена 1.
    request.variables = {{"DT", "'20250215'"}, {"SMENA", "'0'"}};
    request.output = out.filePath("shift.pdf");
    // RenderReport gets connection parameters, not db_, and so has to work while the test's own
    // connection is closed.
    db_.detach();
    EXPECT_EQ(RenderReport(request), 1);
    bool ok = false;
    const QString text = ToolOutput("pdftotext", {"-layout", request.output, "-"}, &ok);
    // The skip returns at once, so everything after it runs only where pdftotext is installed.
    if (!ok)
        GTEST_SKIP() << "poppler-utils missing";
    EXPECT_TRUE(text.contains("за 15.02.2025, смена 1")) << text.toStdString();
    EXPECT_TRUE(text.contains("VES01")) << text.toStdString();

    // No export format belongs to this extension, and that is a plain Error.
    request.output = out.filePath("shift.doc");
    EXPECT_THROW(RenderReport(request), Error);
    // The output is valid again, which leaves the missing definition as the only cause of the
    // FileError.
    request.output = out.filePath("shift.csv");
    request.definition = out.filePath("missing.frf");
    EXPECT_THROW(RenderReport(request), FileError);
}

// Also writes docs/report-preview.png when GRAVOLT_SCREENSHOT names the file (run under
// xvfb-run with QT_QPA_PLATFORM=xcb for real fonts and window decorations).
TEST_F(DemoReports, PreviewShowsTheMonthlyReportAndFindsInIt) {
    Report r = load("Демо\\Месячный отчет по продуктам");
    r.setVariable("MONTH", TextLiteral("202502"));
    ReportPreview preview;
    preview.resize(900, 760);
    preview.show();
    preview.setReport(r.prepare());
    preview.fitWidth();
    // Must be an ASSERT: foundObject is dereferenced below and there is nothing to point to when
    // the search fails. Page 0 shows that the search starts from the beginning.
    ASSERT_TRUE(preview.find("Итого по продукту"));
    EXPECT_EQ(preview.currentPage(), 0);
    EXPECT_TRUE(preview.foundObject()->text.startsWith("Итого по продукту "));
    const QString shot = qEnvironmentVariable("GRAVOLT_SCREENSHOT");
    if (!shot.isEmpty()) {
        // Lets pending layout and paint events run before the window is grabbed.
        QCoreApplication::processEvents();
        EXPECT_TRUE(preview.grab().save(shot));
    }
}

} // namespace
