#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// One command line of a script: "#" + the command word, a blank, the argument.
struct ScriptCommand {
    QString word;     // upper case
    QString argument; // trimmed
};

// nullopt for a line that, trimmed, does not begin with "#". "# SETREPORT" gives an empty word.
std::optional<ScriptCommand> ParseScriptCommand(const QString &line);

// The value of a marker such as OLDNAME= in a RENAMEREPORT argument: the text after the marker
// and its double quote up to the next double quote; the marker is found without regard to case.
// nullopt when the marker, its opening or its closing quote is missing.
std::optional<QString> ScriptQuotedValue(const QString &argument, const QString &marker);

// "_BACKUP\" + now as "yyyy.mm.dd  hh:nn:ss" + "\" + the old name.
QString BackupReportName(const QString &oldName, const QDateTime &now);
