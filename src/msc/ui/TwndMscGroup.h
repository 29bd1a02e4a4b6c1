#pragma once

#include "msc/MscReaders.h"

#include <QDialog>
#include <QSet>

class QListWidget;
class QPushButton;
class TdmMsc;

// The groups of one reader or person, ticked in a list; "Установить" links the newly ticked
// groups and unlinks the cleared ones.
class TwndMscGroup : public QDialog {
    Q_OBJECT
  public:
    struct Group {
        int id;
        QString name;
    };
    TwndMscGroup(TdmMsc &msc, const QString &caption, int memberId, const Membership &link,
                 const QList<Group> &groups, QWidget *parent);

    QListWidget *lvGroups;
    QPushButton *btSet, *btCancel;

    void btSetClick();

  private:
    QSet<int> ticked() const;

    TdmMsc &msc_;
    int memberId_;
    Membership link_;
    QSet<int> before_;
};
