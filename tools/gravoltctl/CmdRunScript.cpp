// Runs an update script as the script window's "Выполнить" does, printing its log lines: for
// administrators who update many plants from a shell.
#include "base/Errors.h"
#include "gravoltctl/Command.h"
#include "gravoltctl/DbArgs.h"
#include "reports/HeadlessSession.h"
#include "reports/scripts/ScriptFiles.h"
#include "reports/scripts/ScriptRunner.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace {

constexpr const char *kUsage = "--db DBNAME [--user U --password P] [--home DIR] SCRIPT.scr";

// As given, else within the Script folder.
QString scriptPath(const QString &name) {
    if (QFileInfo(name).isAbsolute() || QFileInfo::exists(name))
        return name;
    return QDir(ScriptFolder()).filePath(name);
}

int runScript(const QStringList &args) {
    const auto a = ParseDbCommandArgs("run-script", kUsage, args, {"--db", "--user", "--home"});
    if (!a)
        return 2;
    QTextStream out(stdout), err(stderr);
    if (a->plain.size() != 1) {
        err << "run-script: need one script file\nusage: gravoltctl run-script " << kUsage << '\n';
        return 2;
    }
    if (!a->home.isEmpty()) {
        if (!QFileInfo(a->home).isDir()) {
            err << "run-script: " << a->home << " is not a folder\n";
            return 2;
        }
        qputenv("GRAVOLT_HOME", QFileInfo(a->home).absoluteFilePath().toUtf8());
    }
    QString text;
    try {
        text = ReadScriptText(scriptPath(a->plain.first()));
    } catch (const Error &e) {
        err << "run-script: " << a->plain.first() << ": " << e.text() << '\n';
        return 1;
    }
    try {
        HeadlessSession run(a->database);
        ScriptRunner runner(ScriptFolder(), [&](const QString &line) {
            out << line << '\n';
            out.flush();
        });
        return runner.run(text) ? 0 : 1;
    } catch (const Error &e) {
        err << "run-script: " << e.text() << '\n';
        return 1;
    }
}

} // namespace

GRAVOLTCTL_COMMAND(runScript, "run-script", kUsage, runScript);
