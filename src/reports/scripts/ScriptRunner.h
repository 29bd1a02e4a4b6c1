#pragma once

#include <QString>

#include <functional>
#include <optional>

// Runs script commands without dialogs of its own, through the same import and save operations
// as the report and trend windows (their error boxes included). The log receives the lines the
// script window shows; afterLine runs after each script line (the window repaints its log).
class ScriptRunner {
  public:
    using Log = std::function<void(const QString &line)>;

    // scriptFolder: where the arguments' relative file names start (ScriptFolder()).
    ScriptRunner(QString scriptFolder, Log log, std::function<void()> afterLine = {});

    // The whole run: line 1, "=========", every command of the following lines, "=========",
    // "Выполнено.". Returns whether every command ran.
    bool run(const QString &scriptText);

    // One script line; lines that are not known commands do nothing and succeed.
    bool runLine(const QString &line);

  private:
    bool setReport(const QString &argument);
    bool setTrend(const QString &argument);
    bool renameReport(const QString &argument);
    bool backupReport(const QString &argument);
    bool renameTo(const QString &oldName, const QString &newName);
    struct CommandFile {
        QString path;
        QString name; // its first line
    };
    // The file a SETREPORT or SETTREND argument names, read whole by readName; nullopt after
    // logging why it cannot be used.
    std::optional<CommandFile> commandFile(const QString &argument,
                                           const std::function<QString(const QString &)> &readName);
    bool finish(bool ok);

    QString folder_;
    Log log_;
    std::function<void()> afterLine_;
};
