/*
 * Lists, reads and writes script files, generates install commands for a folder's files and maps
 * command arguments back to paths. Scripts name files with backslashes relative to the script
 * folder, while paths in the program use forward slashes, so generating and resolving translate in
 * opposite directions.
 */
#include "reports/scripts/ScriptFiles.h"

#include "base/Cp1251.h"
#include "base/Errors.h"
#include "base/ProgramFolder.h"
#include "base/WholeFile.h"

#include <QDir>
#include <QRegularExpression>

QString ScriptFolder() { return ProgramPath(QStringLiteral("Script/")); }

QList<ScriptEntry> ListScripts(const QString &folder) {
    QList<ScriptEntry> scripts;
    const QDir dir(folder);
    for (const QFileInfo &info : dir.entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        if (info.suffix().compare(QLatin1String("scr"), Qt::CaseInsensitive) != 0)
            continue;
        QString description;
        try {
            // The whole file is read for its first line; on a FileError the entry stays in the
            // list without a description.
            description = ReadScriptText(info.filePath())
                              .section(QRegularExpression(QStringLiteral("\r\n|\n|\r")), 0, 0);
        } catch (const FileError &) {
        }
        scripts.append({info.fileName(), description});
    }
    return scripts;
}

QString ReadScriptText(const QString &path) { return cp1251::decode(ReadWholeFile(path)); }

void SaveScriptFile(const QString &path, const QString &description, const QString &text) {
    QString body = text;
    // The pair comes first in the pattern, so an existing CR LF counts as one break and is not
    // doubled. Only the text is normalised: a break within the description would push its rest
    // into the script.
    body.replace(QRegularExpression(QStringLiteral("\r\n|\n|\r")), QStringLiteral("\r\n"));
    int replaced = 0;
    const QByteArray bytes = cp1251::encode(description + QStringLiteral("\r\n") + body, &replaced);
    // Tested before writing, so a refused script leaves an existing file as it was.
    if (replaced > 0)
        throw FileError(QStringLiteral("The script holds characters outside Windows-1251"));
    WriteWholeFile(path, bytes);
}

QStringList GenerateScriptLines(const QString &scriptFolder, const QString &folder) {
    QString relative = QDir(scriptFolder).relativeFilePath(folder);
    // The script folder itself gives ".", which would put ".\" before each name. A subfolder
    // upd/new gives the prefix "upd\new\".
    if (relative == QLatin1String("."))
        relative.clear();
    QString prefix;
    for (const QString &part : relative.split(u'/', Qt::SkipEmptyParts))
        prefix += part + u'\\';
    QStringList lines;
    for (const QFileInfo &info : QDir(folder).entryInfoList(QDir::Files, QDir::Name)) {
        const QString suffix = info.suffix().toUpper();
        if (suffix == QLatin1String("FRI"))
            lines << QStringLiteral("#SETREPORT ") + prefix + info.fileName();
        else if (suffix == QLatin1String("TRD"))
            lines << QStringLiteral("#SETTREND ") + prefix + info.fileName();
    }
    return lines;
}

std::optional<QString> ScriptArgumentPath(const QString &scriptFolder, const QString &argument) {
    QString relative = argument;
    relative.replace(u'\\', u'/');
    // A drive ("C:x.fri") counts as absolute wherever the script runs.
    const bool drive = relative.size() >= 2 && relative[0].isLetter() && relative[1] == u':';
    if (drive || QDir::isAbsolutePath(relative))
        return std::nullopt;
    // cleanPath strips a final slash, so one is added back. Without it a neighbour such as
    // "Script2" would pass the prefix test for "Script".
    const QString folder = QDir::cleanPath(scriptFolder) + u'/';
    // Resolves ".." before the comparison: "x\..\a.fri" stays inside and is accepted, "..\a.fri"
    // is not. The work is on the text alone, and an empty argument is refused too, as the folder
    // without its slash.
    const QString path = QDir::cleanPath(folder + relative);
    if (!path.startsWith(folder))
        return std::nullopt;
    return path;
}
