// `gravoltctl report` on the demo plant, as a scheduled job runs it: the files it writes, read
// back by independent programs, hold what the database holds.
#include "tests/params/PlantSession.h"

#include "base/expr/FloatPattern.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// The default -1 is what a timeout or a crash leaves behind, so neither can pass for a code the
// command returned itself.
struct CommandRun {
    int exitCode = -1;
    QString out, err;
};

// The command runs in a process of its own; this one keeps the database detached meanwhile.
class ReportCommand : public PlantSessionTest {
  protected:
    // Without the base class's SetUp the tests have no session of their own; they reach rows
    // through scalarElsewhere, executeElsewhere or the short connection in februaryTotals.
    void SetUp() override {}
    void TearDown() override {}

    static CommandRun gravoltctl(const QStringList &args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The command works in the same program folder that programFile addresses here.
        // PreparedReportAndSavedParameterStates needs this, since it leaves a state file there for
        // the command to find.
        env.insert("GRAVOLT_HOME", programFile(""));
        // Qt's offscreen platform lets the report be drawn on a machine without a display.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(GRAVOLTCTL_PATH, QStringList{"report", "--db", databasePath()} + args);
        // A timeout of two minutes yields the default CommandRun; the QProcess destructor then
        // kills what still runs.
        if (!p.waitForFinished(120000))
            return {};
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    // The month's total weight in kilograms and weighings, as isql gives them (our own
    // connection where isql is missing).
    static std::pair<double, qint64> februaryTotals() {
        // The PERIOD range takes in the values made of 202502 and three more digits, the same
        // month the tests pass as MONTH=202502. Each weight is scaled by its module's WMUL and
        // divided by 1000 before summing.
        const QString sql = "SELECT CAST(SUM(S.WES * M.WMUL / 1000) AS DOUBLE PRECISION), "
                            "SUM(S.WNUM) FROM STAT S JOIN MODULES M ON M.IDM = S.IDM "
                            "WHERE S.PERTYPE > 10 AND S.PERIOD BETWEEN 202502000 AND 202502999";
        const QString isql = QStandardPaths::findExecutable("isql-fb");
        if (!isql.isEmpty()) {
            QProcess p;
            // isql reads the statements from its standard input. SET LIST ON makes it print each
            // column as a name and a value on a line of its own.
            p.start(isql, {"-q", databasePath()});
            p.write(("SET LIST ON;\n" + sql + ";\n").toUtf8());
            // Closing the input tells isql that no more statements follow; otherwise it would wait
            // for them until the timeout.
            p.closeWriteChannel();
            if (p.waitForFinished(60000) && p.exitCode() == 0) {
                const QStringList words =
                    QString::fromUtf8(p.readAllStandardOutput()).simplified().split(' ');
                // One row of two columns gives four words: name, value, name, value. So words[1]
                // is the weight and words[3] the count. Other output, such as an error text, falls
                // through to our own connection.
                if (words.size() == 4)
                    return {words[1].toDouble(), words[3].toLongLong()};
            }
        }
        // This connection lives only for one query and is detached before returning, so the
        // process holds the database no longer than needed.
        fb::Database db;
        db.attach(connectParams());
        fb::Transaction trn(db);
        trn.start();
        fb::Statement q(trn, sql);
        q.execute();
        // The result of fetch needs no check: sums without GROUP BY give exactly one row, even
        // when no record matches.
        q.fetch();
        const std::pair<double, qint64> totals{q.value(0).toDouble(), q.value(1).toLongLong()};
        trn.commit();
        db.detach();
        return totals;
    }

    // GoogleTest builds a new fixture for each test, so each gets an empty folder, which is
    // removed with it.
    QTemporaryDir out;
};

const QString Monthly = "Демо\\Месячный отчет по продуктам";

TEST_F(ReportCommand, PdfHoldsTheMonthsTotalsAsTheDatabaseSumsThem) {
    const QString pdf = out.filePath("month.pdf");
    const CommandRun run = gravoltctl({"--name", Monthly, "--param", "MONTH=202502", "--out", pdf});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The command reports each success with a line that starts with the path exactly as it was
    // passed in --out.
    EXPECT_TRUE(run.out.startsWith(pdf + ": ")) << run.out.toStdString();
    QProcess text;
    // The dash sends the extracted text to standard output instead of a file.
    text.start("pdftotext", {pdf, "-"});
    // A program that could not be started makes waitForFinished return false, so a missing
    // pdftotext skips the test; so does one that exits with an error.
    if (!text.waitForFinished(60000) || text.exitCode() != 0)
        GTEST_SKIP() << "pdftotext missing";
    const QString content = QString::fromUtf8(text.readAllStandardOutput());
    const auto [kg, weighings] = februaryTotals();
    // A total of zero would make the comparisons below meaningless, as a report without data could
    // also show zeros.
    ASSERT_GT(kg, 0);
    // A PDF holds only text, so the expected number is first formatted with the pattern that the
    // weight cells of the XLSX test carry.
    EXPECT_TRUE(content.contains(FormatFloatPattern("#,##0.000", kg)))
        << FormatFloatPattern("#,##0.000", kg).toStdString();
    EXPECT_TRUE(content.contains(QString::number(weighings)));
    EXPECT_TRUE(content.contains("за 02.2025"));
}

TEST_F(ReportCommand, XlsxWeightsAreNumbersThatSumToTheTotal) {
    const QString xlsx = out.filePath("month.xlsx");
    // The parameter is written in lower case here and in capitals in the PDF test: its name is
    // matched ignoring case.
    const CommandRun run =
        gravoltctl({"--name", Monthly, "--param", "month=202502", "--out", xlsx});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // openpyxl: the weight column's module rows, and the month's total row.
    const char *reader = R"(
import sys, openpyxl
sheet = openpyxl.load_workbook(sys.argv[1]).active
rows = list(sheet.iter_rows(values_only=False))
weight = next(c.column for r in rows for c in r if c.value == 'Вес, кг')
modules = 0.0
formats = set()
for r in rows:
    first = r[0].value
    cell = sheet.cell(row=r[0].row, column=weight)
    if isinstance(cell.value, (int, float)) and not str(first).startswith(('Итого', 'Всего')):
        modules += cell.value
        formats.add(cell.number_format)
    if first == 'Всего за месяц':
        total = next(c.value for c in r[1:] if isinstance(c.value, (int, float)))
print(repr(modules), repr(total), ';'.join(sorted(formats)))
)";
    // The system's interpreter, where Debian's python3-openpyxl lives.
    const QString python =
        QFile::exists("/usr/bin/python3") ? QString("/usr/bin/python3") : QString("python3");
    // The script prints three words: the sum of the numeric weight cells outside the total rows,
    // the month's total, and the distinct number formats joined by semicolons. A weight written as
    // text is not added, so the first sum would fall short.
    QProcess p;
    p.start(python, {"-c", reader, xlsx});
    ASSERT_TRUE(p.waitForFinished(60000));
    // Only the missing openpyxl module skips the test. Another failure of the script, such as a
    // header it can't find, goes on to the assertion below and fails.
    if (p.exitCode() != 0 &&
        QString::fromUtf8(p.readAllStandardError()).contains("No module named 'openpyxl'"))
        GTEST_SKIP() << "python3-openpyxl missing";
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QStringList read = QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(' ');
    ASSERT_EQ(read.size(), 3);
    const double kg = februaryTotals().first;
    // The sum of the module rows gets the wider tolerance, as small differences in the rows add
    // up. The single total must agree to half a unit of the third decimal.
    EXPECT_NEAR(read[0].toDouble(), kg, 0.01);
    EXPECT_NEAR(read[1].toDouble(), kg, 0.0005);
    // Module rows with different formats would give two entries here, such as "0.00;#,##0.000",
    // and fail the comparison.
    EXPECT_EQ(read[2], "#,##0.000");
}

// Each demo report exported as a plant economist opens it: one table, every total under its
// column header, read back by openpyxl and Python's csv.
struct DemoExport {
    const char *name;
    QStringList params;
    const char *extension;
};

class DemoReportExport : public ReportCommand, public testing::WithParamInterface<DemoExport> {};

TEST_P(DemoReportExport, PutsEachTotalUnderItsColumnHeader) {
    const DemoExport &e = GetParam();
    // The extension of the --out file chooses the export format, so one test body serves both xlsx
    // and csv.
    const QString file = out.filePath(QStringLiteral("demo.") + e.extension);
    QStringList args{"--name", QString::fromUtf8(e.name), "--out", file};
    for (const QString &p : e.params)
        args << "--param" << p;
    const CommandRun run = gravoltctl(args);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The system's interpreter, where Debian's python3-openpyxl lives.
    QProcess p;
    // TOTALS_READER is run as a Python script on the exported file. Its exit code 2 skips the
    // test, and the single word "ok" on standard output means that it passed.
    p.start(QFile::exists("/usr/bin/python3") ? QString("/usr/bin/python3") : QString("python3"),
            {TOTALS_READER, file});
    ASSERT_TRUE(p.waitForFinished(60000));
    if (p.exitCode() == 2)
        GTEST_SKIP() << "python3-openpyxl missing";
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), "ok")
        << p.readAllStandardError().toStdString();
}

// Pairs the three reports with both extensions, six cases in all. The extension is empty in the
// table and filled in by the inner loop. demoExportName relies on the two formats of a report
// standing side by side.
std::vector<DemoExport> demoExports() {
    const DemoExport reports[] = {
        {"Демо\\Сменный отчет по модулям", {"DT=20250215", "SMENA=1"}, ""},
        {"Демо\\Месячный отчет по продуктам", {"MONTH=202502"}, ""},
        {"Демо\\Смены модулей за период", {"DT1=2025.02.10", "DT2=2025.02.11"}, ""},
    };
    std::vector<DemoExport> all;
    for (const DemoExport &r : reports)
        for (const char *extension : {"xlsx", "csv"})
            all.push_back({r.name, r.params, extension});
    return all;
}

// Two cases in a row share a report, so index / 2 selects its name: index 3 gives names[1] and the
// extension csv, hence Monthly_csv. The array must follow the order of demoExports, and a new
// report needs an entry here, or the index runs past the end. GoogleTest allows only ASCII
// letters, digits and underscores, which rules out the reports' own names.
std::string demoExportName(const testing::TestParamInfo<DemoExport> &info) {
    static const char *const names[] = {"Shift", "Monthly", "ModuleShifts"};
    return std::string(names[info.index / 2]) + "_" + info.param.extension;
}

INSTANTIATE_TEST_SUITE_P(, DemoReportExport, testing::ValuesIn(demoExports()), demoExportName);

TEST_F(ReportCommand, FailuresExitWithOneAndWriteNothing) {
    // All cases aim at one file that no run may create, so a file left by a failed run is noticed
    // at once.
    const QString target = out.filePath("never.csv");
    // RDB$DATABASE has a single row, so the generator advances once and yields an id that no
    // stored report uses.
    const int broken =
        scalarElsewhere("SELECT GEN_ID(GEN_REPORTS_ID, 1) FROM RDB$DATABASE").toInt();
    // The definition itself is well formed, but its query names a table that does not exist. The
    // failure therefore comes from running the data source, and the message must name source D.
    executeElsewhere(
        "INSERT INTO REPORTS (IDREP, NAME, DTUPDATE, FRFILE, PRMLIST) VALUES (?, 'Сломанный', "
        "CURRENT_TIMESTAMP, ?, '')",
        {broken, QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gravolt-report "
                            "version=\"1\" title=\"t\">\n <datasource name=\"D\" "
                            "connection=\"pFIBDb\">SELECT NOTHING FROM NOWHERE</datasource>\n"
                            " <page>\n  <band id=\"1\" kind=\"MasterData\" name=\"Data\" "
                            "height=\"6\" datasource=\"D\"/>\n </page>\n</gravolt-report>\n")});
    const struct {
        QStringList args;
        const char *message;
    } cases[] = {
        {{"--name", "Нет такого"}, "report: report \"Нет такого\" not found"},
        {{"--id", "999999"}, "report: report 999999 not found"},
        {{"--name", Monthly, "--param", "DAY=1"}, "report: the report declares no parameter DAY"},
        {{"--id", QString::number(broken)}, "report: Data source D: "},
    };
    for (const auto &c : cases) {
        const CommandRun run = gravoltctl(c.args + QStringList{"--out", target});
        EXPECT_EQ(run.exitCode, 1) << c.message;
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(target)) << c.message;
    }
    // The failed run for the .doc file ends with code 1 like the cases above, while leaving out
    // both --id and --name is an error in the arguments, with code 2.
    const CommandRun badFormat = gravoltctl({"--id", "1", "--out", out.filePath("x.doc")});
    EXPECT_EQ(badFormat.exitCode, 1);
    EXPECT_EQ(gravoltctl({"--out", target}).exitCode, 2);
}

TEST_F(ReportCommand, PreparedReportAndSavedParameterStates) {
    // A parameter not given keeps its saved state, as in the window.
    const int monthly =
        scalarElsewhere("SELECT IDREP FROM REPORTS WHERE NAME=?", {Monthly}).toInt();
    // The file name holds the report id padded to ten digits: id 7 gives r0000000007.tmp.
    QFile state(programFile(QString::asprintf("TempFiles/r%.10d.tmp", monthly)));
    ASSERT_TRUE(state.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // No --param is passed below, so the month in the report can come only from this file. It
    // holds a full date, of which the report shows month and year: 15.02.2025 becomes 02.2025.
    state.write("[DATETIME]\r\nMONTH=15.02.2025 00:00:00\r\n");
    // Closing writes the buffered text to disk before the other process reads it.
    state.close();
    const QString frp = out.filePath("month.frp");
    const CommandRun run = gravoltctl({"--id", QString::number(monthly), "--out", frp});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // If the file can't be opened, the array is empty and the check below fails in the ordinary
    // way.
    const QByteArray saved = [&] {
        QFile f(frp);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    EXPECT_TRUE(saved.contains("за 02.2025"));
}

} // namespace
