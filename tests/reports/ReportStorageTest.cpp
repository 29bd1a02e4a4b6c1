// Report storage against the demo plant: the workstation cache and its stamp, variables of a
// loaded report, global variables, SPRM_VAL and the exchange files.
#include "tests/params/PlantSession.h"

#include "base/Cp1251.h"
#include "base/WholeFile.h"
#include "reports/ReportCache.h"
#include "reports/ReportExchange.h"
#include "reports/ReportHost.h"
#include "reports/ReportStorage.h"
#include "reports/ReportVariables.h"
#include "reports/ReportVars.h"
#include "reports/engine/ReportFile.h"
#include "reports/engine/SampleReports.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The tests run in this process on the base class's session: LoadReport fills the shared
// frReport() and the cache file, while executeElsewhere changes rows behind the session's back, as
// another workstation would.
class ReportStorage : public PlantSessionTest {
  protected:
    // The names and values of the global variables outlive a test, so both lists are emptied
    // together before each one; otherwise variables loaded by an earlier test would still be
    // visible.
    void SetUp() override {
        PlantSessionTest::SetUp();
        ReportVarNames().clear();
        ReportVarValues().clear();
    }

    // A report row of the test's own, holding a copy of the first sample.
    int addReport(const QString &name, const QByteArray &definition,
                  const QString &paramList = "EDIT NAME {LABEL=Имя}\r\nCOMBOBOX SMENA {ADD=1}") {
        const int idrep =
            scalarElsewhere("SELECT GEN_ID(GEN_REPORTS_ID, 1) FROM RDB$DATABASE").toInt();
        executeElsewhere("INSERT INTO REPORTS (IDREP, NAME, DTUPDATE, FRFILE, PRMLIST) VALUES "
                         "(?, ?, ?, ?, ?)",
                         {idrep, name, stamp, definition, paramList});
        // A cache file left under the same id by an earlier run could answer in place of the new
        // row. With it gone, the first LoadReport has to read FRFILE.
        QFile::remove(ReportCacheFileName(idrep));
        return idrep;
    }

    // The definitions differ only in the title, so the pages of two results can be compared
    // whatever their titles are.
    static report::ReportDefinition titled(const QString &title) {
        report::ReportDefinition d =
            report::LoadDefinition(report::SampleDefinition(report::SampleReports()[0]));
        d.title = title;
        return d;
    }

    // A fixed DTUPDATE makes the cache stamp predictable: 10 January 2025, 08:15:42 becomes
    // 20250110081542.
    const QDateTime stamp{QDate(2025, 1, 10), QTime(8, 15, 42)};
};

TEST_F(ReportStorage, CacheServesTheReportUntilAnotherWorkstationChangesIt) {
    const int idrep = addReport("Кэш\\Первый", report::SaveDefinition(titled("исходный")));
    ASSERT_TRUE(LoadReport(idrep));
    EXPECT_EQ(frReport().definition().title, "Кэш\\Первый"); // the title becomes the name
    EXPECT_EQ(ReadCacheStamp(ReportCacheFileName(idrep)), "20250110081542");

    // FRFILE changes without a new DTUPDATE: the cache answers, FRFILE is not read.
    executeElsewhere("UPDATE REPORTS SET FRFILE=? WHERE IDREP=?",
                     {report::SaveDefinition(titled("другой")), idrep});
    ASSERT_TRUE(LoadReport(idrep));
    EXPECT_EQ(frReport().definition().title, "Кэш\\Первый");

    // Saving the properties elsewhere moves DTUPDATE by a second: the next showing reloads.
    executeElsewhere("UPDATE REPORTS SET DTUPDATE=? WHERE IDREP=?", {stamp.addSecs(1), idrep});
    // The row's stamp now ends in 43 and the cached one in 42. One second of difference is enough
    // to make LoadReport read FRFILE and rewrite the cache.
    ASSERT_TRUE(LoadReport(idrep));
    EXPECT_EQ(frReport().definition().title, "Кэш\\Первый");
    // The title is the report's name in either case, so it is the pages that are compared with the
    // definition now in the row.
    EXPECT_EQ(report::LoadDefinitionFile(ReportCacheFileName(idrep)).pages, titled("другой").pages);
    EXPECT_EQ(ReadCacheStamp(ReportCacheFileName(idrep)), "20250110081543");
    EXPECT_TRUE(dialogs->messageTexts().isEmpty());
}

TEST_F(ReportStorage, DeletedOrDamagedCacheFileIsWrittenAgainWithTheRowsStamp) {
    const int idrep = addReport("Кэш\\Второй", report::SaveDefinition(titled("x")));
    ASSERT_TRUE(LoadReport(idrep));
    const QString path = ReportCacheFileName(idrep);
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(LoadReport(idrep));
    EXPECT_TRUE(QFile::exists(path));
    // The new file is stamped with the row's DTUPDATE and not with the time of writing; otherwise
    // the next load would find the stamps different.
    EXPECT_EQ(ReadCacheStamp(path), "20250110081542");

    // Text that does not parse as a definition must not make the load fail: the row is read again
    // and the file replaced.
    WriteWholeFile(path, "not a definition");
    ASSERT_TRUE(LoadReport(idrep));
    EXPECT_EQ(report::LoadDefinitionFile(path).title, "Кэш\\Второй");
}

TEST_F(ReportStorage, EmptyDefinitionWithoutCacheFailsToLoad) {
    // FRFILE is empty and addReport has removed the cache file, so the definition has no source
    // left. The second load fails because it has no row.
    const int idrep = addReport("Кэш\\Пустой", QByteArray());
    EXPECT_FALSE(LoadReport(idrep));
    EXPECT_FALSE(LoadReport(999999));
    // Each with its cause beneath.
    const QStringList shown = dialogs->messageTexts();
    ASSERT_EQ(shown.size(), 2);
    for (const QString &text : shown)
        EXPECT_TRUE(text.startsWith("Ошибка загрузки отчета!\n")) << text.toStdString();
    // A failed load must also end its read transaction, or the next one would find it still open.
    EXPECT_FALSE(data->trnRead.isActive());
    // A cache file written from an empty definition would only cause trouble at the next load, so
    // none may appear.
    EXPECT_FALSE(QFile::exists(ReportCacheFileName(idrep)));
}

TEST_F(ReportStorage, ParametersAndGlobalVariablesReachTheReport) {
    // The table is emptied so that the names compared below are exactly the three inserted here.
    executeElsewhere("DELETE FROM REPORTVARS");
    // VARVALUE holds an expression, not plain text. The tripled quotes in SQL store 'Цех 1' with
    // its quotes, which evaluates to the text, while 2+3 evaluates to 5.
    executeElsewhere("INSERT INTO REPORTVARS (VARNAME, VARVALUE) VALUES ('SHOP', '''Цех 1''')");
    executeElsewhere("INSERT INTO REPORTVARS (VARNAME, VARVALUE) VALUES ('SUM5', '2+3')");
    executeElsewhere("INSERT INTO REPORTVARS (VARNAME, VARVALUE) VALUES ('SRC', "
                     "'''[M1]W=12;N=3#[M2]W=7#[M1]N=9''')");
    // The rows were added after SetUp, so the variables have to be loaded explicitly, and before
    // evaluate looks for them.
    LoadReportVars(*data);
    EXPECT_EQ(ReportVarNames(), QStringList({"SHOP", "SUM5", "SRC"}));

    const int idrep = addReport("Переменные", report::SaveDefinition(titled("v")));
    ASSERT_TRUE(LoadReport(idrep));
    report::Report &r = frReport();
    // Declared although the definition has no such variables.
    EXPECT_FALSE(r.hasOwnVariable("NAME"));
    EXPECT_TRUE(r.hasVariable("NAME"));
    EXPECT_TRUE(r.hasVariable("SMENA"));
    // The values are taken as plain text: the apostrophe in O'Brien must not end a string. A name
    // that the parameter list does not declare is dropped, and no variable is made for it.
    ApplyParameters(r, {{"NAME", "O'Brien"}, {"SMENA", "1"}, {"UNDECLARED", "x"}});
    EXPECT_EQ(r.evaluate("NAME").toText(), "O'Brien");
    EXPECT_EQ(r.evaluate("SHOP").toText(), "Цех 1");
    EXPECT_EQ(r.evaluate("SUM5").toText(), "5");
    EXPECT_FALSE(r.hasVariable("UNDECLARED"));
    // SRC is evaluated first and gives the text with the sections. M1 occurs twice, and its first
    // section decides, so N is 3 and not 9.
    EXPECT_EQ(r.evaluate("SPRM_VAL('M1', 'N', SRC)").toText(), "3");
    EXPECT_EQ(r.evaluate("SPRM_VAL('M2', 'N', SRC)").toText(), "0");
    executeElsewhere("DELETE FROM REPORTVARS");
}

TEST(SprmVal, ReadsAnIntegerFromSectionsOfKeys) {
    // Each section starts with its name in brackets and ends at #; semicolons separate its keys.
    // The second M1 section must not override the first.
    const QString source = "[M1]W=12;N=3#[M2]W=7#[M1]N=9";
    const struct {
        const char *section, *key;
        // A missing key or section gives 0, and so does m1, because names are matched with regard
        // to case.
        int value;
    } cases[] = {{"M1", "N", 3}, {"M1", "W", 12}, {"M2", "W", 7},
                 {"M2", "N", 0}, {"M3", "W", 0},  {"m1", "N", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(SprmVal(c.section, c.key, source), c.value) << c.section << c.key;
    // Leading spaces are skipped and reading stops at the first character that is not a digit, so
    // "  42x" gives 42. A value that starts with a letter gives 0.
    EXPECT_EQ(SprmVal("A", "K", "[A]K=  42x;"), 42);
    EXPECT_EQ(SprmVal("A", "K", "[A]K=x42"), 0);
}

TEST_F(ReportStorage, ExportAndImportRoundTrip) {
    const QString params = "DATETIME DT {LABEL=Дата}{DATE}\r\nCOMBOBOX SMENA {ADD=1}{ADD=2}\r\n";
    const int idrep = addReport("Обмен\\Отчет", report::SaveDefinition(titled("t")), params);
    QTemporaryDir dir;
    ReportProperties props{idrep, "Обмен\\Отчет", "ARC", params};
    ASSERT_TRUE(ExportReport(props, dir.filePath("a")));
    const QByteArray fri = ReadWholeFile(dir.filePath("a.fri"));
    // The .fri file holds the name, the extra database, then the parameter lines, and closes with
    // an empty line that marks the end of the list.
    EXPECT_EQ(fri, cp1251::encode("Обмен\\Отчет\r\nARC\r\nDATETIME DT {LABEL=Дата}{DATE}\r\n"
                                  "COMBOBOX SMENA {ADD=1}{ADD=2}\r\n\r\n"));
    const report::ReportDefinition frf = report::LoadDefinitionFile(dir.filePath("a.frf"));
    EXPECT_EQ(frf, report::LoadDefinitionFile(dir.filePath("a.fr3")));
    // Only the pages are compared with the sample, since the title may have become the report's
    // name on the way.
    EXPECT_EQ(frf.pages, titled("t").pages);

    ReportProperties imported;
    ASSERT_TRUE(ImportReport(dir.filePath("a.fri"), imported));
    // The import adds a row under a new id even though a report of the same name exists, and
    // writes that id into imported.
    EXPECT_NE(imported.idrep, idrep);
    EXPECT_EQ(imported.name, props.name);
    EXPECT_EQ(imported.extraDb, "ARC");
    EXPECT_EQ(imported.paramList, params);
    EXPECT_EQ(scalarElsewhere("SELECT PRMLIST FROM REPORTS WHERE IDREP=?", {imported.idrep}),
              params);
    ASSERT_TRUE(ExportReport(imported, dir.filePath("b")));
    // Exporting the imported copy must give the same bytes, which shows that no field was lost or
    // changed in either direction.
    EXPECT_EQ(ReadWholeFile(dir.filePath("b.fri")), fri);
    EXPECT_EQ(ReadWholeFile(dir.filePath("b.frf")), ReadWholeFile(dir.filePath("a.frf")));

    // A lone definition keeps the name typed in the dialog.
    ReportProperties typed{0, "Набрано", "", ""};
    // A .frf file has no name, extra database or parameter list beside it, so these come from
    // typed, and the row gets the name set there.
    ASSERT_TRUE(ImportReport(dir.filePath("a.frf"), typed));
    EXPECT_EQ(scalarElsewhere("SELECT NAME FROM REPORTS WHERE IDREP=?", {typed.idrep}), "Набрано");
    EXPECT_TRUE(dialogs->messageTexts().isEmpty());
}

TEST_F(ReportStorage, ImportAndExportFailuresSayWhatFailed) {
    QTemporaryDir dir;
    ReportProperties props;
    EXPECT_FALSE(ImportReport(dir.filePath("missing.fri"), props));
    // This description is complete: a name, an empty extra database and the closing empty line.
    // The import therefore gets past it and fails on the damaged bad.frf.
    WriteWholeFile(dir.filePath("bad.fri"), cp1251::encode("Имя\r\n\r\n\r\n"));
    WriteWholeFile(dir.filePath("bad.frf"), "garbage");
    EXPECT_FALSE(ImportReport(dir.filePath("bad.fri"), props));
    // Cut before its closing empty line, the parameter list may lack any number of lines.
    WriteWholeFile(dir.filePath("bad.fri"), cp1251::encode("Имя\r\n\r\nDATETIME DT\r\n"));
    EXPECT_FALSE(ImportReport(dir.filePath("bad.fri"), props));
    // None of the three failed imports may leave an id in props, or a later save would take it for
    // a stored report.
    EXPECT_EQ(props.idrep, 0);
    // No report has this id, so the load fails first and the export after it. One call thus adds
    // the last two of the five headlines expected below.
    EXPECT_FALSE(ExportReport({999999, "нет", "", ""}, dir.filePath("x")));
    QStringList headlines; // the messages without the causes beneath some of them
    for (const QString &text : dialogs->messageTexts())
        headlines << text.section(u'\n', 0, 0);
    EXPECT_EQ(headlines,
              QStringList({"Ошибка загрузки описания отчета!", "Ошибка загрузки репорта отчета!",
                           "Ошибка загрузки описания отчета!", "Ошибка загрузки отчета!",
                           "Ошибка экспорта отчета!"}));
}

TEST_F(ReportStorage, ExportOfAllNamesTheFilesLikeTheCache) {
    QTemporaryDir dir;
    const QString before = QDir::currentPath();
    const QList<ReportProperties> all = ReadReportList();
    // Other tests add reports to the same database, so the full list has only a lower bound, while
    // the demo reports are picked by their prefix and counted exactly.
    ASSERT_GE(all.size(), 3);
    QList<ReportProperties> samples;
    for (const ReportProperties &r : all)
        if (r.name.startsWith("Демо\\"))
            samples << r;
    ASSERT_EQ(samples.size(), 3);
    ASSERT_TRUE(ExportAllReports(samples, dir.path()));
    // The files are named by the id padded to ten digits, so report 7 gives r0000000007.fri, .frf
    // and .fr3.
    for (const ReportProperties &r : samples)
        for (const char *ext : {".fri", ".frf", ".fr3"})
            EXPECT_TRUE(QFile::exists(
                dir.filePath(QString::asprintf("r%.10d", r.idrep) + QLatin1String(ext))));
    // The working directory belongs to the whole process, so an export that left it changed would
    // redirect later relative paths.
    EXPECT_EQ(QDir::currentPath(), before);
}

} // namespace
