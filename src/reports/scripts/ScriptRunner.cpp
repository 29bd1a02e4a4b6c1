/*
 * Runs a script line by line, importing reports and trends from files beside the script and
 * renaming stored reports, with progress going to a log callback. Each command checks its argument
 * or file first, then looks the item up by name in a freshly read list, and only then writes. A
 * failed command makes the overall result false but does not stop the lines after it. Failed list
 * and property reads also raise a message box, while problems with a command's file appear in the
 * script's log.
 */
#include "reports/scripts/ScriptRunner.h"

#include "base/Dialogs.h"
#include "base/ErrorLog.h"
#include "base/Errors.h"
#include "reports/ReportAdmin.h"
#include "reports/scripts/ScriptCommand.h"
#include "reports/scripts/ScriptFiles.h"
#include "trends/TrendAdmin.h"
#include "trends/TrendFile.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString kNotDone = QStringLiteral(" - команда не выполнена!");

QString quoted(const QString &text) { return u'"' + text + u'"'; }

const QString kReportListFailed = QStringLiteral("Ошибка запроса списка отчетов!");
const QString kReportFailed = QStringLiteral("Ошибка запроса свойств отчета!");

// A database read of a command: on failure the driver's text goes to the error log and the user
// sees the fixed box, as in the windows.
template <class Read>
auto readOrReport(Read read, const QString &failure) -> std::optional<decltype(read())> {
    try {
        return read();
    } catch (const Error &e) {
        LogError(e.text());
        Dialogs::error(failure);
        // Lets the caller tell a failed read from an empty list.
        return std::nullopt;
    }
}

} // namespace

ScriptRunner::ScriptRunner(QString scriptFolder, Log log, std::function<void()> afterLine)
    : folder_(std::move(scriptFolder)), log_(std::move(log)), afterLine_(std::move(afterLine)) {}

bool ScriptRunner::run(const QString &scriptText) {
    const QStringList lines = scriptText.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    // The first line is the description: it is logged and never run, even if it begins with "#".
    log_(lines.value(0));
    log_(QStringLiteral("========="));
    bool ok = true;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // runLine stands left of the && so that it still runs after an earlier failure.
        ok = runLine(lines[i]) && ok;
        // The callback may be empty; when set it follows every line after the first, blank ones
        // included.
        if (afterLine_)
            afterLine_();
    }
    log_(QStringLiteral("========="));
    log_(QStringLiteral("Выполнено."));
    return ok;
}

bool ScriptRunner::runLine(const QString &line) {
    const auto command = ParseScriptCommand(line);
    // Lines without "#" are plain text and count as success.
    if (!command)
        return true;
    // The parser has already put the word into upper case, so an exact comparison ignores the
    // script's case.
    if (command->word == QLatin1String("SETREPORT"))
        return setReport(command->argument);
    if (command->word == QLatin1String("SETTREND"))
        return setTrend(command->argument);
    if (command->word == QLatin1String("RENAMEREPORT"))
        return renameReport(command->argument);
    if (command->word == QLatin1String("BACKUPREPORT"))
        return backupReport(command->argument);
    // An unknown command word is skipped without a log entry and does not make the run fail.
    return true;
}

// Returns its argument, so a command can log its outcome and return it in one statement.
bool ScriptRunner::finish(bool ok) {
    log_(ok ? QStringLiteral(" - успешно!") : kNotDone);
    log_(QString());
    return ok;
}

std::optional<ScriptRunner::CommandFile>
ScriptRunner::commandFile(const QString &argument,
                          const std::function<QString(const QString &)> &readName) {
    // This function logs its own reason for each failure, which is why callers return false
    // directly instead of going through finish.
    const QString file = QStringLiteral("Ошибка: Файл ") + argument;
    const std::optional<QString> path = ScriptArgumentPath(folder_, argument);
    if (!path) {
        log_(file + QStringLiteral(" находится вне папки скриптов!"));
        return std::nullopt;
    }
    if (!QFileInfo(*path).isFile()) {
        log_(file + QStringLiteral(" не найден!"));
        return std::nullopt;
    }
    try {
        // Reading the name also proves that the file can be parsed, before the database is
        // touched.
        return CommandFile{*path, readName(*path)};
    } catch (const DamagedFileError &e) {
        log_(file + QStringLiteral(" поврежден: ") + e.text() + u'!');
    } catch (const Error &e) {
        // The technical text goes to the error log and the script's log gets a general sentence; a
        // damaged file instead shows its reason in the script's log.
        LogError(e.text());
        log_(file + QStringLiteral(" невозможно прочитать!"));
    }
    return std::nullopt;
}

bool ScriptRunner::setReport(const QString &argument) {
    log_(QStringLiteral("Команда SETREPORT - добавление или изменение отчета:"));
    const auto file =
        commandFile(argument, [](const QString &p) { return ReadReportInfoFile(p).name; });
    if (!file)
        return false;
    // Read again for each command, so a report that an earlier line created or renamed is found
    // under its present name.
    const auto reports = readOrReport(ReadReportAdminList, kReportListFailed);
    if (!reports)
        return finish(false);
    log_(QStringLiteral(" - поиск отчета ") + quoted(file->name) + QStringLiteral("..."));
    // Left at its defaults, this stands for a new report; for a known one the stored properties
    // replace it, so the import works on the existing row.
    ReportProperties props;
    if (const ReportListRow *found = FindReportByName(*reports, file->name)) {
        log_(QStringLiteral(" - отчет найден с id=%1. Изменение...").arg(found->props.idrep));
        // The row found points into the list read above, which has to stay alive until its id has
        // been used.
        const auto stored =
            readOrReport([&] { return ReadReportPropertiesOf(found->props.idrep); }, kReportFailed);
        if (!stored)
            return finish(false);
        props = *stored;
    } else {
        log_(QStringLiteral(" - отчет не найден. Создание нового..."));
    }
    return finish(ImportReportFile(file->path, props) == RowWrite::Written);
}

bool ScriptRunner::setTrend(const QString &argument) {
    log_(QStringLiteral("Команда SETTREND - добавление или изменение тренда:"));
    const auto file = commandFile(argument, [](const QString &p) { return ReadTrendFile(p).name; });
    if (!file)
        return false;
    const auto trends =
        readOrReport(ReadTrendList, QStringLiteral("Ошибка запроса списка трендов!"));
    if (!trends)
        return finish(false);
    log_(QStringLiteral(" - поиск тренда ") + quoted(file->name) + QStringLiteral("..."));
    // Starts as a new trend; loading by id fills it with the stored one, and the import then takes
    // whichever it is.
    TrendDraft draft = NewTrendDraft();
    if (const TrendListRow *found = FindTrendByName(*trends, file->name)) {
        log_(QStringLiteral(" - тренда найден с id=%1. Изменение...").arg(found->id));
        if (!LoadTrendDraft(found->id, draft))
            return finish(false);
    } else {
        log_(QStringLiteral(" - тренда не найден. Создание нового..."));
    }
    return finish(ImportTrendDraft(file->path, draft));
}

bool ScriptRunner::renameReport(const QString &argument) {
    log_(QStringLiteral("Команда RENAMEREPORT - переименование отчета:"));
    const auto oldName = ScriptQuotedValue(argument, QStringLiteral("OLDNAME="));
    const auto newName = ScriptQuotedValue(argument, QStringLiteral("NEWNAME="));
    // Both names must be present and not empty, as in OLDNAME="A" NEWNAME="B"; otherwise the
    // command ends before any database read.
    if (!oldName || oldName->isEmpty() || !newName || newName->isEmpty()) {
        log_(kNotDone);
        return false;
    }
    return renameTo(*oldName, *newName);
}

bool ScriptRunner::backupReport(const QString &argument) {
    log_(QStringLiteral("Команда BACKUPREPORT - переименование отчета в backup-каталог:"));
    const auto oldName = ScriptQuotedValue(argument, QStringLiteral("OLDNAME="));
    if (!oldName || oldName->isEmpty()) {
        log_(kNotDone);
        return false;
    }
    // A backup is only a rename: the report leaves its old name for one under "_BACKUP\" that
    // carries the current time, which frees the old name for a later SETREPORT.
    return renameTo(*oldName, BackupReportName(*oldName, QDateTime::currentDateTime()));
}

bool ScriptRunner::renameTo(const QString &oldName, const QString &newName) {
    log_(QStringLiteral(" - поиск отчета ") + quoted(oldName) + QStringLiteral("..."));
    const auto reports = readOrReport(ReadReportAdminList, kReportListFailed);
    if (!reports)
        return finish(false);
    const ReportListRow *found = FindReportByName(*reports, oldName);
    // A missing report is a failure here, unlike in SETREPORT, which creates it.
    if (!found) {
        log_(QStringLiteral(" - отчет не найден."));
        log_(kNotDone);
        return false;
    }
    log_(QStringLiteral(" - отчет найден с id=%1. Изменение...").arg(found->props.idrep));
    // The full properties are read and only the name is changed, so the store call gets the other
    // fields as they were just read.
    auto props =
        readOrReport([&] { return ReadReportPropertiesOf(found->props.idrep); }, kReportFailed);
    if (!props)
        return finish(false);
    props->name = newName;
    return finish(StoreReportProperties(*props) == RowWrite::Written);
}
