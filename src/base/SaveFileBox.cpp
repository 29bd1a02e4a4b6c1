/*
 * Turns a filter and a title into what a save box needs, then settles the path the box returns.
 * AskSaveFileName runs the filter through QtFileFilter, shows the box, completes a bare name with
 * firstExtension and asks before an existing file is replaced. The title functions build a path in
 * the documents folder.
 */
#include "base/SaveFileBox.h"

#include "base/Dialogs.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>

QString QtFileFilter(const QString &filter) {
    if (!filter.contains(u'|'))
        return filter;
    const QStringList parts = filter.split(u'|');
    QStringList entries;
    // Parts are taken in twos, so a last caption without a mask is dropped; "Отчет|*.frp;*.txt"
    // gives "Отчет (*.frp *.txt)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString masks = QString(parts[i + 1]).replace(u';', u' ');
        entries << (parts[i] == parts[i + 1] ? masks
                                             : parts[i] + QStringLiteral(" (") + masks + u')');
    }
    return entries.join(QStringLiteral(";;"));
}

QString FileNameOfTitle(const QString &title) {
    return title.section(u'\\', -1).replace(u'/', u'-').trimmed();
}

QString DocumentsFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString DocumentsPathOfTitle(const QString &title) {
    const QString name = FileNameOfTitle(title);
    // A title ending in a backslash leaves no name, so the folder alone is returned.
    return name.isEmpty() ? DocumentsFolder() : DocumentsFolder() + u'/' + name;
}

namespace {

// ".png" of "Рисунок (*.png *.PNG)" or of "*.png"; empty for "*" or "*.*".
QString firstExtension(const QString &entry) {
    static const QRegularExpression mask(QStringLiteral(R"(\*(\.[^\s;()*?]+))"));
    const QRegularExpressionMatch m = mask.match(entry);
    return m.hasMatch() ? m.captured(1) : QString();
}

} // namespace

QString AskSaveFileName(const QString &caption, const QString &start, const QString &filter) {
    const QString entries = QtFileFilter(filter);
    QString chosen;
    QString path = Dialogs::instance().saveFileName(caption, start, entries, &chosen).trimmed();
    if (path.isEmpty())
        return {};
    if (QFileInfo(path).suffix().isEmpty())
        path +=
            firstExtension(chosen.isEmpty() ? entries.section(QStringLiteral(";;"), 0, 0) : chosen);
    // Checked after the extension is added, because "report" may have become an existing
    // "report.frp".
    if (QFileInfo::exists(path) &&
        !Dialogs::confirm(QStringLiteral("Файл %1 уже существует.\nЗаменить его?").arg(path)))
        return {};
    return path;
}
