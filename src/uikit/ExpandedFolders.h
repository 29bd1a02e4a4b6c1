#pragma once

#include <QSet>
#include <QString>

class QTreeWidget;

// The folders a user opened in a tree that is cleared and filled again (each login, a new item):
// remembered by their path of texts, opened again where the same path comes back.
class ExpandedFolders {
  public:
    void remember(const QTreeWidget *tree);
    void restore(QTreeWidget *tree) const;

  private:
    QSet<QString> paths_;
};
