/*
 * Splits script lines into command word and argument, extracts quoted values from arguments and
 * builds backup names, all as pure text work without state.
 */
#include "reports/scripts/ScriptCommand.h"

std::optional<ScriptCommand> ParseScriptCommand(const QString &line) {
    const QString text = line.trimmed();
    if (!text.startsWith(u'#'))
        return std::nullopt;
    // Only a space ends the word. In "#SETREPORT a.fri" it is at 10, so the 9 characters from 1 on
    // are the word.
    const qsizetype blank = text.indexOf(u' ');
    if (blank < 0)
        return ScriptCommand{text.mid(1).toUpper(), {}};
    return ScriptCommand{text.mid(1, blank - 1).toUpper(), text.mid(blank + 1).trimmed()};
}

std::optional<QString> ScriptQuotedValue(const QString &argument, const QString &marker) {
    const QString opening = marker + u'"';
    const qsizetype at = argument.indexOf(opening, 0, Qt::CaseInsensitive);
    if (at < 0)
        return std::nullopt;
    const qsizetype start = at + opening.size();
    // Searching from behind the opening quote; an empty pair of quotes gives an empty text, not
    // nullopt.
    const qsizetype end = argument.indexOf(u'"', start);
    if (end < 0)
        return std::nullopt;
    return argument.mid(start, end - start);
}

QString BackupReportName(const QString &oldName, const QDateTime &now) {
    return QStringLiteral("_BACKUP\\") + now.toString(QStringLiteral("yyyy.MM.dd  hh:mm:ss")) +
           u'\\' + oldName;
}
