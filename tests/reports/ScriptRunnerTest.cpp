// Script commands against the demo plant: the runner's log lines, installing reports and trends
// twice, renaming into _BACKUP, generating and saving scripts.
#include "tests/params/PlantSession.h"

#include "base/WholeFile.h"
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

// Works on a real Script folder emptied before every test. The helpers write exchange files
// through the program's own export functions, run a script text against the folder and query the
// database for what the script left there.
class Scripts : public PlantSessionTest {
  protected:
    void SetUp() override {
        PlantSessionTest::SetUp();
        // The tests append relative names straight to this string, so it has to end with a
        // separator.
        folder = ScriptFolder();
        // Files left by an earlier test would appear in the script list or turn a file meant to be
        // missing into an existing one. The mkpath after it brings back both the folder and its
        // rep subfolder.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder + "rep");
    }

    // An exchange pair in Script/rep made from the first demo report, renamed.
    void exportReport(const QString &base, const QString &name) {
        // An ASSERT that fails in this helper ends the helper alone; the calling test goes on, and
        // its own checks then fail too.
        const QList<ReportListRow> list = ReadReportAdminList();
        ASSERT_FALSE(list.isEmpty());
        ReportProperties props = ReadReportPropertiesOf(list.first().props.idrep);
        // The new name goes into the local copy only, so no report of that name is installed until
        // a script does it.
        props.name = name;
        // The base carries no extension: "rep/a" gives rep/a.fri, which scripts name, and
        // rep/a.frf, which holds the definition.
        ASSERT_TRUE(ExportReport(props, folder + base));
    }

    // Each call makes its own runner, so nothing but the folder and the database carries over
    // between two runs in one test. A wrong result prints the whole log, and the log is returned
    // either way.
    QStringList run(const QString &script, bool expectOk = true) {
        QStringList log;
        ScriptRunner runner(folder, [&](const QString &line) { log << line; });
        EXPECT_EQ(runner.run(script), expectOk) << log.join('\n').toStdString();
        return log;
    }

    static int reportsNamed(const QString &name) {
        return scalarElsewhere("SELECT COUNT(*) FROM REPORTS WHERE NAME=?", {name}).toInt();
    }
    // The query sets no order, so the id is definite only while a single report bears the name.
    static int reportId(const QString &name) {
        return scalarElsewhere("SELECT IDREP FROM REPORTS WHERE NAME=?", {name}).toInt();
    }

    QString folder;
};

TEST(ScriptCommand, WordIsUpperCasedAndABlankAfterTheHashMakesNoCommand) {
    const auto lower = ParseScriptCommand("  #setreport   rep\\a.fri  ");
    ASSERT_TRUE(lower);
    EXPECT_EQ(lower->word, "SETREPORT");
    EXPECT_EQ(lower->argument, "rep\\a.fri");
    // The line still counts as a command, hence the unchecked dereference, but its word is empty
    // and so matches no known command.
    EXPECT_EQ(ParseScriptCommand("# SETREPORT rep\\a.fri")->word, "");
    EXPECT_EQ(ParseScriptCommand("#BACKUPREPORT")->word, "BACKUPREPORT");
    EXPECT_FALSE(ParseScriptCommand("SETREPORT a.fri"));
    // The key is found whatever its case in the line, and its equals sign is part of the key. A
    // backslash between the quotes is an ordinary character, since report names use it to separate
    // folders.
    EXPECT_EQ(ScriptQuotedValue("oldname=\"A\\B\" NewName=\"C\"", "OLDNAME="), "A\\B");
    EXPECT_EQ(ScriptQuotedValue("oldname=\"A\\B\" NewName=\"C\"", "NEWNAME="), "C");
    // A value needs both quotes: without the opening or the closing one there is no value at all,
    // rather than a partial one.
    EXPECT_FALSE(ScriptQuotedValue("OLDNAME=A", "OLDNAME="));
    EXPECT_FALSE(ScriptQuotedValue("OLDNAME=\"A", "OLDNAME="));
    // Two blanks stand between date and time, and the old name follows whole, so its own folder A
    // survives under the backup folder.
    EXPECT_EQ(BackupReportName("A\\B", QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7))),
              "_BACKUP\\2025.03.04  05:06:07\\A\\B");
}

TEST_F(Scripts, SetReportRunTwiceUpdatesTheSameReport) {
    // The apostrophe in the name would end a string literal if the name were pasted into SQL text,
    // so this name also checks the quoting on the way to the database.
    exportReport("rep/a", "Скрипт\\Отчет 'А'");
    const QString script = "Установка отчета\r\n#SETREPORT rep\\a.fri\r\n";
    const QStringList first = run(script);
    ASSERT_EQ(reportsNamed("Скрипт\\Отчет 'А'"), 1);
    const int idrep = reportId("Скрипт\\Отчет 'А'");
    // The script's first line is its description: it is echoed to the log and not run. The
    // commands' output stands between the two separator lines.
    EXPECT_EQ(first, QStringList({"Установка отчета", "=========",
                                  "Команда SETREPORT - добавление или изменение отчета:",
                                  " - поиск отчета \"Скрипт\\Отчет 'А'\"...",
                                  " - отчет не найден. Создание нового...", " - успешно!", "",
                                  "=========", "Выполнено."}));
    const QStringList second = run(script);
    EXPECT_EQ(reportsNamed("Скрипт\\Отчет 'А'"), 1);
    // Index 4 is the line after the search message. It must show the id from the first run, which
    // proves that the report is matched by name and changed in place.
    EXPECT_EQ(second[4], QString(" - отчет найден с id=%1. Изменение...").arg(idrep));
    EXPECT_TRUE(dialogs->messageTexts().isEmpty());
}

TEST_F(Scripts, LowerCaseCommandWordRunsAndABlankAfterTheHashIsIgnored) {
    exportReport("rep/b", "Скрипт\\Нижний регистр");
    // The two separators stand next to each other because no command was run. The unknown line is
    // no error either: the run still counts as successful.
    EXPECT_EQ(run("x\r\n# SETREPORT rep\\b.fri\r\n"),
              QStringList({"x", "=========", "=========", "Выполнено."}));
    EXPECT_EQ(reportsNamed("Скрипт\\Нижний регистр"), 0);
    // This script has no line end after its last command, which must be run all the same.
    run("x\r\n#setreport rep\\b.fri");
    EXPECT_EQ(reportsNamed("Скрипт\\Нижний регистр"), 1);
}

TEST_F(Scripts, MissingFileIsLoggedAndTheScriptGoesOn) {
    exportReport("rep/c", "Скрипт\\После ошибки");
    const QStringList log =
        run("y\n#SETREPORT rep\\none.fri\n#SETTREND none.trd\n#SETREPORT rep\\c.fri\n", false);
    // The slice skips the description and the separator. The file is named as the script wrote it,
    // backslashes included, and one failure makes the whole run return false although the last
    // command still installs its report.
    EXPECT_EQ(log.mid(2, 4), QStringList({"Команда SETREPORT - добавление или изменение отчета:",
                                          "Ошибка: Файл rep\\none.fri не найден!",
                                          "Команда SETTREND - добавление или изменение тренда:",
                                          "Ошибка: Файл none.trd не найден!"}));
    EXPECT_EQ(reportsNamed("Скрипт\\После ошибки"), 1);
}

TEST_F(Scripts, FailedImportIsReportedAsNotDoneRatherThanSuccess) {
    exportReport("rep/d", "Скрипт\\Без определения");
    // The .fri file stays, so the name can be read and the search done. The failure comes only at
    // the import itself, after the log has announced a new report.
    ASSERT_TRUE(QFile::remove(folder + "rep/d.frf"));
    const QStringList log = run("w\r\n#SETREPORT rep\\d.fri\r\n", false);
    EXPECT_EQ(log.mid(2, 5), QStringList({"Команда SETREPORT - добавление или изменение отчета:",
                                          " - поиск отчета \"Скрипт\\Без определения\"...",
                                          " - отчет не найден. Создание нового...",
                                          " - команда не выполнена!", ""}));
    EXPECT_EQ(dialogs->messageTexts(), QStringList({"Ошибка загрузки репорта отчета!"}));
    // The failed import must leave no row behind under the new name.
    EXPECT_EQ(reportsNamed("Скрипт\\Без определения"), 0);
}

TEST_F(Scripts, DamagedReportFileIsRefusedAndChangesNothing) {
    exportReport("rep/a", "Скрипт\\Целый");
    const QString params = "DATETIME DT {LABEL=Дата}{DATE}\r\nCOMBOBOX SMENA {ADD=1}{ADD=2}\r\n";
    // The contents are built here so that the name, the EXTRADB value and the parameter lines are
    // known exactly. The damaged copies below carry the same report name, so one that slipped
    // through could overwrite the installed report.
    const QByteArray whole = ReportInfoBytes({0, "Скрипт\\Целый", "ARC", params});
    WriteWholeFile(folder + "rep/a.fri", whole);
    run("i\r\n#SETREPORT rep\\a.fri\r\n");
    const int idrep = reportId("Скрипт\\Целый");
    // Counted after the good install, so a report that a damaged file adds under any name shows up
    // as a difference.
    const int reports = scalarElsewhere("SELECT COUNT(*) FROM REPORTS").toInt();
    // The definition beside d.fri is whole, so a refusal can come only from the damage in d.fri.
    ASSERT_TRUE(QFile::copy(folder + "rep/a.frf", folder + "rep/d.frf"));

    // Flips bits of one byte in a copy and leaves the original as it is. With 0x01 a CR (0x0D)
    // becomes a form feed (0x0C); with 0x40 an LF (0x0A) becomes the letter J (0x4A).
    const auto flipped = [&](qsizetype at, char bit) {
        QByteArray bytes = whole;
        bytes[at] = char(bytes[at] ^ bit);
        return bytes;
    };
    const QString endsEarly = "он обрывается раньше конца";
    const QString lineEnds = "концы строк в нем разные";
    const struct {
        QByteArray bytes;
        QString damage;
    } cases[] = {
        {whole.left(whole.indexOf("COMBOBOX")), endsEarly}, // would cut the parameter list
        {whole.chopped(2), endsEarly},
        {whole.chopped(1), endsEarly},
        {whole.left(10), endsEarly},
        {flipped(whole.indexOf('\r'), 0x01), lineEnds}, // would install "<name>\f" beside it
        {flipped(whole.indexOf('\n'), 0x40), lineEnds}, // would read EXTRADB "JARC"
        {flipped(whole.size() - 1, 0x40), lineEnds},
        {"\r\n" + whole.mid(whole.indexOf('\n') + 1), "в первой строке нет имени отчета"},
    };
    for (const auto &c : cases) {
        WriteWholeFile(folder + "rep/d.fri", c.bytes);
        const QStringList log = run("d\r\n#SETREPORT rep\\d.fri\r\n", false);
        // The slice runs to the end of the log and holds no search message: the file is refused
        // before a report is looked for.
        EXPECT_EQ(log.mid(2), QStringList({"Команда SETREPORT - добавление или изменение отчета:",
                                           "Ошибка: Файл rep\\d.fri поврежден: " + c.damage + "!",
                                           "=========", "Выполнено."}))
            << c.bytes.toStdString();
    }
    EXPECT_EQ(scalarElsewhere("SELECT COUNT(*) FROM REPORTS").toInt(), reports);
    EXPECT_EQ(scalarElsewhere("SELECT PRMLIST FROM REPORTS WHERE IDREP=?", {idrep}), params);
    EXPECT_TRUE(dialogs->messageTexts().isEmpty());

    // What is whole is read as before, LF line ends too.
    WriteWholeFile(folder + "rep/d.fri", QByteArray(whole).replace("\r\n", "\n"));
    run("d\r\n#SETREPORT rep\\d.fri\r\n");
    EXPECT_EQ(scalarElsewhere("SELECT COUNT(*) FROM REPORTS").toInt(), reports);
    // The stored parameters equal the CRLF text although the file had bare LFs, so the line ends
    // are restored on the way in.
    EXPECT_EQ(scalarElsewhere("SELECT PRMLIST FROM REPORTS WHERE IDREP=?", {idrep}), params);
}

TEST_F(Scripts, CutTrendFileIsRefusedAndTheStoredTrendStays) {
    TrendDraft draft = NewTrendDraft();
    draft.name = "Скрипт\\Целый тренд";
    ASSERT_TRUE(ExportTrendDraft(draft, folder + "rep/t.trd"));
    run("t\r\n#SETTREND rep\\t.trd\r\n");
    // Reads the stored trend anew on each call, so the body from before the damaged run can be
    // compared with the one after it.
    const auto stored = [] {
        return scalarElsewhere("SELECT BODY FROM TRENDS WHERE NAME=?", {"Скрипт\\Целый тренд"});
    };
    const QVariant body = stored();
    const QByteArray whole = ReadWholeFile(folder + "rep/t.trd");
    // Cut within the series' SQL: read leniently, it would store the trend without its
    // parameters and with half its query.
    WriteWholeFile(folder + "rep/t.trd", whole.left(whole.indexOf("a.idm=m.idm")));
    const QStringList log = run("t\r\n#SETTREND rep\\t.trd\r\n", false);
    EXPECT_EQ(log.mid(2, 2),
              QStringList({"Команда SETTREND - добавление или изменение тренда:",
                           "Ошибка: Файл rep\\t.trd поврежден: он обрывается раньше конца!"}));
    EXPECT_EQ(stored(), body);
    EXPECT_EQ(scalarElsewhere("SELECT COUNT(*) FROM TRENDS WHERE NAME=?", {"Скрипт\\Целый тренд"})
                  .toInt(),
              1);
    EXPECT_TRUE(dialogs->messageTexts().isEmpty());
}

TEST_F(Scripts, FilesOutsideTheScriptFolderAreNeverRead) {
    // A whole exchange pair and trend file beside the Script folder, where scripts must not reach.
    exportReport("../outside", "Снаружи");
    TrendDraft draft = NewTrendDraft();
    draft.name = "Снаружи";
    ASSERT_TRUE(ExportTrendDraft(draft, folder + "../outside.trd"));
    const QString absolute = QDir::cleanPath(folder + "../outside.fri");
    // The second argument enters rep, returns to the Script folder and then leaves it. The third
    // is the full path of a file that exists, so it is the place and not a missing file that gets
    // it refused.
    const QStringList reportArguments = {"..\\outside.fri", "rep\\..\\..\\outside.fri", absolute,
                                         "/etc/hostname", "C:\\outside.fri"};
    QString script = "o\r\n";
    QStringList expected = {"o", "========="};
    // Script and expected log grow together, one command and its two log lines at a time. All
    // refusals happen in one run, which shows that none of them stops the script.
    for (const QString &argument : reportArguments) {
        script += "#SETREPORT " + argument + "\r\n";
        expected << "Команда SETREPORT - добавление или изменение отчета:"
                 << "Ошибка: Файл " + argument + " находится вне папки скриптов!";
    }
    script += "#SETTREND ..\\outside.trd\r\n";
    expected << "Команда SETTREND - добавление или изменение тренда:"
             << "Ошибка: Файл ..\\outside.trd находится вне папки скриптов!"
             << "========="
             << "Выполнено.";
    EXPECT_EQ(run(script, false), expected);
    EXPECT_EQ(reportsNamed("Снаружи"), 0);
    EXPECT_EQ(scalarElsewhere("SELECT COUNT(*) FROM TRENDS WHERE NAME=?", {"Снаружи"}).toInt(), 0);

    // A name that only passes through ".." on its way stays inside.
    exportReport("rep/in", "Скрипт\\Внутри");
    // The path comes down to rep\in.fri, so it is where the path ends that decides, not whether it
    // contains "..".
    run("i\r\n#SETREPORT rep\\..\\rep\\in.fri\r\n");
    EXPECT_EQ(reportsNamed("Скрипт\\Внутри"), 1);
}

TEST_F(Scripts, BackupReportMovesTheReportUnderBackupAndTheTime) {
    // Id 0 stands for a report not stored yet. Storing it puts the new id into props, which the
    // queries below rely on.
    ReportProperties props{0, "A\\B", "", ""};
    ASSERT_EQ(StoreReportProperties(props), RowWrite::Written);
    const QStringList log = run("z\r\n#BACKUPREPORT OLDNAME=\"A\\B\"\r\n");
    const QString name =
        scalarElsewhere("SELECT NAME FROM REPORTS WHERE IDREP=?", {props.idrep}).toString();
    // The time comes from the clock during the run, so the name is checked by its shape, and the
    // row is found by id because its name has changed.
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
    ASSERT_EQ(StoreReportProperties(props), RowWrite::Written);
    // The first command has no new name and fails before any search, the second finds no such
    // report, and the third, in lower case, succeeds. Two failures are enough for the run to
    // return false.
    const QStringList log = run("r\r\n#RENAMEREPORT OLDNAME=\"Старое имя\"\r\n"
                                "#RENAMEREPORT OLDNAME=\"Нет такого\" NEWNAME=\"x\"\r\n"
                                "#renamereport oldname=\"Старое имя\" newname=\"Новое имя\"\r\n",
                                false);
    EXPECT_EQ(
        log.mid(2, 7),
        QStringList({"Команда RENAMEREPORT - переименование отчета:", " - команда не выполнена!",
                     "Команда RENAMEREPORT - переименование отчета:",
                     " - поиск отчета \"Нет такого\"...", " - отчет не найден.",
                     " - команда не выполнена!", "Команда RENAMEREPORT - переименование отчета:"}));
    // The slice above ends at the third command's heading, so its success is checked here, in the
    // database.
    EXPECT_EQ(scalarElsewhere("SELECT NAME FROM REPORTS WHERE IDREP=?", {props.idrep}).toString(),
              "Новое имя");
}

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
    // The files are empty because only their names count. The .frf and .txt files must be left
    // out, and deep/b.fri too, as subfolders are not searched.
    for (const char *file : {"upd/a.fri", "upd/a.frf", "upd/t.TRD", "upd/x.txt", "upd/deep/b.fri"})
        QFile(folder + file).open(QIODevice::WriteOnly);
    // Arguments are relative to the Script folder given first, not to the folder being listed,
    // because the runner resolves them from there. The extension is recognised in capitals and
    // kept as it is.
    EXPECT_EQ(GenerateScriptLines(folder, folder + "upd"),
              QStringList({"#SETREPORT upd\\a.fri", "#SETTREND upd\\t.TRD"}));
    EXPECT_EQ(GenerateScriptLines(folder, folder + "upd/deep"),
              QStringList({"#SETREPORT upd\\deep\\b.fri"}));
}

TEST_F(Scripts, SavedScriptIsListedWithItsDescription) {
    SaveScriptFile(folder + "u.scr", "Обновление", "#SETREPORT a.fri\n#SETTREND t.trd");
    QFile f(folder + "u.scr");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is in Windows-1251, one byte for each of the description's ten letters. The LF
    // between the commands becomes CRLF, and nothing is added after the last line.
    EXPECT_EQ(f.readAll(), QByteArray("\xce\xe1\xed\xee\xe2\xeb\xe5\xed\xe8\xe5\r\n"
                                      "#SETREPORT a.fri\r\n#SETTREND t.trd"));
    const QList<ScriptEntry> scripts = ListScripts(folder);
    ASSERT_EQ(scripts.size(), 1);
    EXPECT_EQ(scripts[0].fileName, "u.scr");
    // The description is the first line decoded back, so writing and listing must agree on the
    // encoding.
    EXPECT_EQ(scripts[0].description, "Обновление");
}

} // namespace
