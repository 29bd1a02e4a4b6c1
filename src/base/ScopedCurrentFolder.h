#pragma once

#include <QDir>
#include <QString>

// Makes `folder` the current one while it lives (where it exists), then goes back. The print box
// proposes its "print to file" name in the current folder; the user's documents are where that
// file is looked for.
class ScopedCurrentFolder {
  public:
    explicit ScopedCurrentFolder(const QString &folder) : before_(QDir::currentPath()) {
        changed_ = QDir(folder).exists() && QDir::setCurrent(folder);
    }
    ~ScopedCurrentFolder() {
        if (changed_)
            QDir::setCurrent(before_);
    }
    ScopedCurrentFolder(const ScopedCurrentFolder &) = delete;
    ScopedCurrentFolder &operator=(const ScopedCurrentFolder &) = delete;

  private:
    QString before_;
    bool changed_ = false;
};
