// Runs an update script as the script window's "Выполнить" does, printing its log lines: for
// administrators who update many plants from a shell.
#include "base/Errors.h"
#include "gravoltctl/Command.h"
#include "gravoltctl/ItemArgs.h"
#include "reports/scripts/ScriptFiles.h"
#include "reports/scripts/ScriptRunner.h"
#include "session/HeadlessSession.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace {

constexpr const char *kRunScriptUsage =
    "--db DBNAME [--user U --password P] [--home DIR] SCRIPT.scr";

// As given, else within the Script folder.
QString scriptPath(const QString &name) {
    // An absolute path is returned even if no such file exists, so the error then names the path
    // that was asked for. A relative name found from the current folder wins over one in the
    // Script folder.
    if (QFileInfo(name).isAbsolute() || QFileInfo::exists(name))
        return name;
    return QDir(ScriptFolder()).filePath(name);
}

int runScript(const QStringList &args) {
    QTextStream out(stdout), err(stderr);
    // Prints the reason with the usage and returns 2, so that callers can return its result
    // directly.
    auto usage = [&](const QString &why) {
        err << "run-script: " << why << "\nusage: gravoltctl run-script " << kRunScriptUsage
            << '\n';
        return 2;
    };
    ItemArgs a;
    QString home, script;
    for (int i = 0; i < args.size(); ++i) {
        QString why;
        // This command's own arguments are taken before the shared ones. The first plain argument
        // is the script; a second one goes on to TakeItemArg.
        if (args[i] == "--home" && i + 1 < args.size()) {
            home = args[++i];
            continue;
        }
        if (!args[i].startsWith("--") && script.isEmpty()) {
            script = args[i];
            continue;
        }
        // TakeItemArg also accepts options for ids, names, outputs and parameters. The test after
        // it refuses them as soon as one has filled its field, so they are not silently ignored.
        const ItemArg taken = TakeItemArg(args, i, a, why);
        if (taken == ItemArg::Bad)
            return usage(why);
        // Only the database arguments belong to this command.
        if (taken == ItemArg::NotOurs || a.id != 0 || !a.name.isEmpty() || !a.output.isEmpty() ||
            !a.params.isEmpty())
            return usage("unexpected argument " + args[i]);
    }
    if (a.database.database.isEmpty() || script.isEmpty())
        return usage("need --db and a script file");
    // Text with a colon is left alone as "host:path"; a plain path is made absolute.
    if (!a.database.database.contains(':'))
        a.database.database = QFileInfo(a.database.database).absoluteFilePath();
    if (!home.isEmpty()) {
        if (!QFileInfo(home).isDir()) {
            err << "run-script: " << home << " is not a folder\n";
            return 2;
        }
        // Set before the script is looked up and the session starts, so both run with the chosen
        // folder in the environment.
        qputenv("GRAVOLT_HOME", QFileInfo(home).absoluteFilePath().toUtf8());
    }
    QString text;
    try {
        // The script is read before the session is opened, so a wrong file name ends the run
        // without connecting to the database.
        text = ReadScriptText(scriptPath(script));
    } catch (const Error &e) {
        err << "run-script: " << script << ": " << e.text() << '\n';
        return 1;
    }
    try {
        // Declared before the runner and therefore destroyed after it, so the session lasts for
        // the whole run.
        HeadlessSession run(a.database);
        // Each line is flushed at once, so the progress of a long script can be followed, and the
        // lines already logged remain if it breaks off.
        ScriptRunner runner(ScriptFolder(), [&](const QString &line) {
            out << line << '\n';
            out.flush();
        });
        // A script that reports failure gives 1 just as an exception does, so a shell loop over
        // many plants needs to test only the exit code.
        return runner.run(text) ? 0 : 1;
    } catch (const Error &e) {
        err << "run-script: " << e.text() << '\n';
        return 1;
    }
}

} // namespace

GRAVOLTCTL_COMMAND(runScript, "run-script", kRunScriptUsage, runScript);
