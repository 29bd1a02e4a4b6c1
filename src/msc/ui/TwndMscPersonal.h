/*
 * Selection runs from group to person to card, so reloading the persons also reloads the cards,
 * and handlers that change a person's data can finish with FillPersons alone.
 */
#pragma once

#include "msc/ui/MscPage.h"

class MscGroupList;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The persons page: person groups, persons and their staff cards.
class TwndMscPersonal : public MscPage {
    Q_OBJECT
  public:
    TwndMscPersonal(TwndMainMsc &main, QWidget *parent);
    void Activate() override;
    void Print() override;

    void FillPersons();
    void FillCards();
    void btAddPersonClick();
    void editPerson(QTreeWidgetItem *item);
    void btDelPersonClick();
    void btPersonGroupsClick();
    void btNewCardClick();
    void btUnbindCardClick();
    void btBindCardClick();

    MscGroupList *groups;
    QTreeWidget *lvPersons, *lvCards;
    QPushButton *btAddPerson, *btDelPerson, *btPersonGroups;
    QPushButton *btNewCard, *btUnbindCard, *btBindCard;

  private:
    // Reads the setting on each call, so a changed limit counts from the next fill.
    int limit() const;
};
