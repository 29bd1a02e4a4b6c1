#pragma once

#include <QString>

// A folder remembered in the settings file (section and key), where a file box starts and whose
// value is renewed after every successful choice of a file.
class FolderSetting {
  public:
    FolderSetting(QString iniPath, QString section, QString key);

    QString folder() const;
    // Stores the folder of the chosen file; a settings file that cannot be written is logged.
    void remember(const QString &chosenFile) const;

    // The open and save file boxes started in the folder, which then remembers the chosen
    // file's; empty when cancelled. name: the file name (or pattern) the save box suggests.
    QString askOpenFile(const QString &caption, const QString &filter) const;
    QString askSaveFile(const QString &caption, const QString &name, const QString &filter) const;

  private:
    QString iniPath_, section_, key_;
};
