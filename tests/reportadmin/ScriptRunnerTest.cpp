// Script commands against the demo plant: the runner's log lines, installing reports and trends
// twice, renaming into _BACKUP, generating and saving scripts.
#include "tests/params/PlantSession.h"

#include "reports/ReportAdmin.h"
#include "reports/scripts/ScriptCommand.h"
#include "reports/scripts/ScriptFiles.h"
#include "reports/scripts/ScriptRunner.h"
#include "trends/TrendAdmin.h"
#include "trends/TrendFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

// Runs scripts against the demo plant from a script folder emptied before each test. Results are
// read back over a separate connection, so a check passes only if the command committed its work.
class Scripts : public PlantSessionTest {
  protected:
    void SetUp() override {
        PlantSessionTest::SetUp();
        folder = ScriptFolder();
        // The suite's tests share this folder; a script left by an earlier one would turn up in
        // ListScripts.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder + "rep");
    }

    // An exchange pair in Script/rep made from the first demo report, renamed.
    void exportReport(const QString &base, const QString &name) {
        const QList<ReportListRow> list = ReadReportAdminList();
        // A fatal failure here leaves only this helper, and the calling test goes on.
        ASSERT_FALSE(list.isEmpty());
        ReportProperties props = ReadReportPropertiesOf(list.first().props.idrep);
        // Only the local copy is renamed, so the database holds no report of this name until a
        // script installs it.
        props.name = name;
        ASSERT_TRUE(ExportReport(props, folder + base));
    }

    // Returns the log lines in the order the runner sent them. The result check is not fatal, so
    // the caller can still compare the log after a mismatch.
    QStringList run(const QString &script, bool expectOk = true) {
        QStringList log;
        ScriptRunner runner(folder, [&](const QString &line) { log << line; });
        EXPECT_EQ(runner.run(script), expectOk) << log.join('\n').toStdString();
        return log;
    }

    static int reportsNamed(const QString &name) {
        return scalarElsewhere("SELECT COUNT(*) FROM REPORTS WHERE NAME=?", {name}).toInt();
    }
    static int reportId(const QString &name) {
        return scalarElsewhere("SELECT IDREP FROM REPORTS WHERE NAME=?", {name}).toInt();
    }

    // Ends with a separator, as file names are appended to it directly.
    QString folder;
};

TEST(ScriptCommand, WordIsUpperCasedAndABlankAfterTheHashMakesNoCommand) {
    const auto lower = ParseScriptCommand("  #setreport   rep\\a.fri  ");
    ASSERT_TRUE(lower);
    EXPECT_EQ(lower->word, "SETREPORT");
    EXPECT_EQ(lower->argument, "rep\\a.fri");
    // Still parsed as a command line, but with an empty word that matches no command; without the
    // hash there is no command at all.
    EXPECT_EQ(ParseScriptCommand("# SETREPORT rep\\a.fri")->word, "");
    EXPECT_EQ(ParseScriptCommand("#BACKUPREPORT")->word, "BACKUPREPORT");
    EXPECT_FALSE(ParseScriptCommand("SETREPORT a.fri"));
    EXPECT_EQ(ScriptQuotedValue("oldname=\"A\\B\" NewName=\"C\"", "OLDNAME="), "A\\B");
    EXPECT_EQ(ScriptQuotedValue("oldname=\"A\\B\" NewName=\"C\"", "NEWNAME="), "C");
    // A value counts only between two quotes, so a bare or unclosed one gives nothing.
    EXPECT_FALSE(ScriptQuotedValue("OLDNAME=A", "OLDNAME="));
    EXPECT_FALSE(ScriptQuotedValue("OLDNAME=\"A", "OLDNAME="));
    // The old name stays whole as the tail, and two blanks separate the date from the time.
    EXPECT_EQ(BackupReportName("A\\B", QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7))),
              "_BACKUP\\2025.03.04  05:06:07\\A\\B");
}

// The report's name decides: the first run finds none and creates it, the second finds that row
// and changes it under the same id.
TEST_F(Scripts, SetReportRunTwiceUpdatesTheSameReport) {
    // The apostrophes would end an SQL literal early if the name were pasted into a statement as
    // it is.
    exportReport("rep/a", "Скрипт\\Отчет 'А'");
    const QString script = "Установка отчета\r\n#SETREPORT rep\\a.fri\r\n";
    const QStringList first = run(script);
    ASSERT_EQ(reportsNamed("Скрипт\\Отчет 'А'"), 1);
    const int idrep = reportId("Скрипт\\Отчет 'А'");
    // The script's first line is its description and is logged as such; the commands' lines stand
    // between the two separators.
    EXPECT_EQ(first, QStringList({"Установка отчета", "=========",
                                  "Команда SETREPORT - добавление или изменение отчета:",
                                  " - поиск отчета \"Скрипт\\Отчет 'А'\"...",
                                  " - отчет не найден. Создание нового...", " - успешно!", "",
                                  "=========", "Выполнено."}));
    const QStringList second = run(script);
    EXPECT_EQ(reportsNamed("Скрипт\\Отчет 'А'"), 1);
    // Index 4 follows the description, the separator, the command's heading and the search line.
    EXPECT_EQ(second[4], QString(" - отчет найден с id=%1. Изменение...").arg(idrep));
    EXPECT_TRUE(dialogs->messageTexts().isEmpty());
}

TEST_F(Scripts, LowerCaseCommandWordRunsAndABlankAfterTheHashIsIgnored) {
    exportReport("rep/b", "Скрипт\\Нижний регистр");
    // The ignored line logs nothing and does not count as a failure, so only the frame of the log
    // is left.
    EXPECT_EQ(run("x\r\n# SETREPORT rep\\b.fri\r\n"),
              QStringList({"x", "=========", "=========", "Выполнено."}));
    EXPECT_EQ(reportsNamed("Скрипт\\Нижний регистр"), 0);
    // The last line needs no line break to be run.
    run("x\r\n#setreport rep\\b.fri");
    EXPECT_EQ(reportsNamed("Скрипт\\Нижний регистр"), 1);
}

TEST_F(Scripts, MissingFileIsLoggedAndTheScriptGoesOn) {
    exportReport("rep/c", "Скрипт\\После ошибки");
    // One failed command is enough to make the whole run return false, though the later ones are
    // still carried out.
    const QStringList log =
        run("y\n#SETREPORT rep\\none.fri\n#SETTREND none.trd\n#SETREPORT rep\\c.fri\n", false);
    // Skips the description and the separator. A missing file is noticed before any search, so
    // each such command logs just its heading and the error.
    EXPECT_EQ(log.mid(2, 4), QStringList({"Команда SETREPORT - добавление или изменение отчета:",
                                          "Ошибка: Файл rep\\none.fri не найден!",
                                          "Команда SETTREND - добавление или изменение тренда:",
                                          "Ошибка: Файл none.trd не найден!"}));
    EXPECT_EQ(reportsNamed("Скрипт\\После ошибки"), 1);
}

TEST_F(Scripts, FailedImportIsReportedAsNotDoneRatherThanSuccess) {
    exportReport("rep/d", "Скрипт\\Без определения");
    // The .fri file remains, so the name can be read and searched for; the import fails only when
    // it comes to the definition in the .frf file.
    ASSERT_TRUE(QFile::remove(folder + "rep/d.frf"));
    const QStringList log = run("w\r\n#SETREPORT rep\\d.fri\r\n", false);
    EXPECT_EQ(log.mid(2, 5), QStringList({"Команда SETREPORT - добавление или изменение отчета:",
                                          " - поиск отчета \"Скрипт\\Без определения\"...",
                                          " - отчет не найден. Создание нового...",
                                          " - команда не выполнена!", ""}));
    // The cause goes to a dialog, while the log says only that the command was not carried out.
    EXPECT_EQ(dialogs->messageTexts(), QStringList({"Ошибка загрузки репорта отчета!"}));
    // The failed creation leaves no row behind.
    EXPECT_EQ(reportsNamed("Скрипт\\Без определения"), 0);
}

TEST_F(Scripts, BackupReportMovesTheReportUnderBackupAndTheTime) {
    // Stored with id 0 as a new report; the id is then read from props, which is how the row is
    // found once its name has changed.
    ReportProperties props{0, "A\\B", "", ""};
    ASSERT_TRUE(StoreReportProperties(props));
    const QStringList log = run("z\r\n#BACKUPREPORT OLDNAME=\"A\\B\"\r\n");
    const QString name =
        scalarElsewhere("SELECT NAME FROM REPORTS WHERE IDREP=?", {props.idrep}).toString();
    // The time comes from the clock during the run, so only its shape can be checked, as in
    // "_BACKUP\2025.03.04  05:06:07\A\B".
    EXPECT_TRUE(QRegularExpression(R"(^_BACKUP\\\d{4}\.\d\d\.\d\d  \d\d:\d\d:\d\d\\A\\B$)")
                    .match(name)
                    .hasMatch())
        << name.toStdString();
    EXPECT_EQ(log.mid(2, 5),
              QStringList({"Команда BACKUPREPORT - переименование отчета в backup-каталог:",
                           " - поиск отчета \"A\\B\"...",
                           QString(" - отчет найден с id=%1. Изменение...").arg(props.idrep),
                           " - успешно!", ""}));
}

TEST_F(Scripts, RenameReportNeedsBothNamesAndAnExistingReport) {
    ReportProperties props{0, "Старое имя", "", ""};
    ASSERT_TRUE(StoreReportProperties(props));
    // Three cases in one script: no new name, which fails before any search; an unknown old name,
    // which fails after it; and a valid pair in lower case, which succeeds despite the two
    // failures before it.
    const QStringList log = run("r\r\n#RENAMEREPORT OLDNAME=\"Старое имя\"\r\n"
                                "#RENAMEREPORT OLDNAME=\"Нет такого\" NEWNAME=\"x\"\r\n"
                                "#renamereport oldname=\"Старое имя\" newname=\"Новое имя\"\r\n",
                                false);
    // Seven lines reach just to the third command's heading; its effect is checked in the table
    // below.
    EXPECT_EQ(
        log.mid(2, 7),
        QStringList({"Команда RENAMEREPORT - переименование отчета:", " - команда не выполнена!",
                     "Команда RENAMEREPORT - переименование отчета:",
                     " - поиск отчета \"Нет такого\"...", " - отчет не найден.",
                     " - команда не выполнена!", "Команда RENAMEREPORT - переименование отчета:"}));
    EXPECT_EQ(scalarElsewhere("SELECT NAME FROM REPORTS WHERE IDREP=?", {props.idrep}).toString(),
              "Новое имя");
}

// Trends follow the same rule as reports: the name is looked up first, so a second run must not
// add a row.
TEST_F(Scripts, SetTrendRunTwiceUpdatesTheSameTrend) {
    TrendDraft draft = NewTrendDraft();
    draft.name = "Скрипт\\Тренд";
    draft.extraDb = "";
    ASSERT_TRUE(ExportTrendDraft(draft, folder + "rep/t.trd"));
    const QString script = "Тренд\r\n#SETTREND rep\\t.trd\r\n";
    const QStringList first = run(script);
    EXPECT_EQ(first.mid(2, 5),
              QStringList({"Команда SETTREND - добавление или изменение тренда:",
                           " - поиск тренда \"Скрипт\\Тренд\"...",
                           " - тренда не найден. Создание нового...", " - успешно!", ""}));
    run(script);
    EXPECT_EQ(
        scalarElsewhere("SELECT COUNT(*) FROM TRENDS WHERE NAME=?", {"Скрипт\\Тренд"}).toInt(), 1);
}

TEST_F(Scripts, GeneratingForASubFolderListsItsReportAndTrendFiles) {
    QDir().mkpath(folder + "upd/deep");
    // Opening for writing creates the files empty, so the generator can go only by their
    // extensions.
    for (const char *file : {"upd/a.fri", "upd/a.frf", "upd/t.TRD", "upd/x.txt", "upd/deep/b.fri"})
        QFile(folder + file).open(QIODevice::WriteOnly);
    // Extensions match in any case, the .frf half of a pair gets no line of its own, and the
    // deeper folder is not entered. Paths are relative to the first argument and written with
    // backslashes.
    EXPECT_EQ(GenerateScriptLines(folder, folder + "upd"),
              QStringList({"#SETREPORT upd\\a.fri", "#SETTREND upd\\t.TRD"}));
    EXPECT_EQ(GenerateScriptLines(folder, folder + "upd/deep"),
              QStringList({"#SETREPORT upd\\deep\\b.fri"}));
}

TEST_F(Scripts, SavedScriptIsListedWithItsDescription) {
    SaveScriptFile(folder + "u.scr", "Обновление", "#SETREPORT a.fri\n#SETTREND t.trd");
    QFile f(folder + "u.scr");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The description is stored with one byte per letter, ten bytes here instead of the twenty of
    // UTF-8. Line feeds become CR LF, and none is added after the last line.
    EXPECT_EQ(f.readAll(), QByteArray("\xce\xe1\xed\xee\xe2\xeb\xe5\xed\xe8\xe5\r\n"
                                      "#SETREPORT a.fri\r\n#SETTREND t.trd"));
    const QList<ScriptEntry> scripts = ListScripts(folder);
    ASSERT_EQ(scripts.size(), 1);
    EXPECT_EQ(scripts[0].fileName, "u.scr");
    // Reading the first line back must undo that encoding.
    EXPECT_EQ(scripts[0].description, "Обновление");
}

} // namespace
