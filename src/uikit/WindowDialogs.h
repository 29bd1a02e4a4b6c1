#pragma once

#include "base/Dialogs.h"

// The Dialogs service of the running program: messages in the program's own message window,
// input and file boxes from Qt.
class WindowDialogs : public Dialogs {
  public:
    int message(const QString &text, Kind kind, int buttons) override;
    std::optional<QString> input(const QString &caption, const QString &prompt,
                                 const QString &value, int maxLength = 0) override;
    QString openFileName(const QString &caption, const QString &dir,
                         const QString &filter) override;
    QString saveFileName(const QString &caption, const QString &dir, const QString &filter,
                         QString *chosenFilter = nullptr) override;
    QString directory(const QString &caption, const QString &dir) override;
};
