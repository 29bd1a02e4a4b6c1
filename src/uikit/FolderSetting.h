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

  private:
    QString iniPath_, section_, key_;
};
