/*
 * Wraps the open and save boxes with a folder kept in an INI file. Each box starts from folder(),
 * and a non-empty answer goes to remember(), so a cancelled box leaves the stored folder as it
 * was.
 */
#include "uikit/FolderSetting.h"

#include "base/Dialogs.h"
#include "base/ErrorLog.h"
#include "base/Errors.h"
#include "base/IniFile.h"
#include "base/SaveFileBox.h"

#include <QFileInfo>

FolderSetting::FolderSetting(QString iniPath, QString section, QString key)
    : iniPath_(std::move(iniPath)), section_(std::move(section)), key_(std::move(key)) {}

QString FolderSetting::folder() const {
    // An empty INI path turns the memory off, while the boxes still work.
    return iniPath_.isEmpty() ? QString() : IniFile(iniPath_).readString(section_, key_);
}

void FolderSetting::remember(const QString &chosenFile) const {
    if (iniPath_.isEmpty())
        return;
    try {
        IniFile(iniPath_).writeString(section_, key_, QFileInfo(chosenFile).absolutePath());
    } catch (const Error &e) {
        // A failed write does not cost the user the choice: the path is still returned.
        LogError(e.text());
    }
}

QString FolderSetting::askOpenFile(const QString &caption, const QString &filter) const {
    const QString path = Dialogs::instance().openFileName(caption, folder(), filter);
    if (!path.isEmpty())
        remember(path);
    return path;
}

QString FolderSetting::askSaveFile(const QString &caption, const QString &name,
                                   const QString &filter) const {
    const QString dir = folder();
    // "C:/Data" and "a.txt" give "C:/Data/a.txt"; with either part empty the other stands alone.
    const QString start = dir.isEmpty() ? name : name.isEmpty() ? dir : dir + u'/' + name;
    const QString path = AskSaveFileName(caption, start, filter);
    if (!path.isEmpty())
        remember(path);
    return path;
}
