#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Script files: Windows-1251 text with CR LF line ends in the program's "Script" folder; line 1
// is the description, the other lines the script text.

// The program's script folder, ending with '/'.
QString ScriptFolder();

struct ScriptEntry {
    QString fileName;    // the name within the folder
    QString description; // line 1
};

// The ".scr" files directly in folder, by name; a file that cannot be read shows an empty
// description.
QList<ScriptEntry> ListScripts(const QString &folder);

// The whole text; throws FileError.
QString ReadScriptText(const QString &path);

// Description as line 1, then the text; throws FileError.
void SaveScriptFile(const QString &path, const QString &description, const QString &text);

// The lines "#SETREPORT " / "#SETTREND " + the folder's path relative to scriptFolder (each
// folder followed by "\") + the file name, for each ".fri" and ".trd" file of folder.
QStringList GenerateScriptLines(const QString &scriptFolder, const QString &folder);

// A script argument ("upd\a.fri") as a path under scriptFolder; nullopt for an absolute name or
// one that leads out of the folder ("..\..\etc\passwd"): a script installs what lies beside it.
std::optional<QString> ScriptArgumentPath(const QString &scriptFolder, const QString &argument);
