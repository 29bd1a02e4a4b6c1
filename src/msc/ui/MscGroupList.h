#pragma once

#include "msc/ui/TwndMscGroup.h"

#include <QObject>

class QPushButton;
class QTreeWidget;
class TwndMainMsc;

// The group list of the readers and persons pages: "Все" and the entity's groups, with adding
// ("+ гр"), renaming (double-click) and deleting ("- гр").
class MscGroupList : public QObject {
    Q_OBJECT
  public:
    // entity: "reader" or "person"; the hints of the two buttons.
    MscGroupList(TwndMainMsc &main, const QString &entity, const QString &addHint,
                 const QString &deleteHint, QWidget *parent);

    void Fill();
    // The selected group's id; 0 for "Все" or none.
    int selectedGroup() const;
    // The groups listed, without "Все", for the membership dialog.
    QList<TwndMscGroup::Group> groups() const;

    void btAddGroupClick();
    void renameGroup();
    void btDelGroupClick();

    QTreeWidget *lvGroups;
    QPushButton *btAddGroup, *btDelGroup;

  signals:
    // The selection moved, or a group was added (the members' list follows).
    void groupChanged();

  private:
    TwndMainMsc &main_;
    QString entity_;
};
