#pragma once

#include "msc/MscList.h"

#include <QDialog>

class QPushButton;
class QTreeWidget;
class TdmMsc;

// The chooser of a reader or a person, or of one of their groups.
class TwndMscChooseGr : public QDialog {
    Q_OBJECT
  public:
    // entity: "reader" or "person".
    TwndMscChooseGr(TdmMsc &msc, int limit, const QString &caption, const QString &entity,
                    const MscFilter &preselected, bool groupsSelectable, QWidget *parent);

    MscFilter chosen;
    QString chosenName;

    QTreeWidget *lvGroups;
    QTreeWidget *lvItems;
    QPushButton *btChoose;
    QPushButton *btCancel;

  private:
    void fillItems();
    void chooseGroup();
    void chooseItem();

    TdmMsc &msc_;
    int limit_;
    QString entity_;
    bool groupsSelectable_;
};

// Opens the chooser; true with `chosen` and `name` set when the user chose.
bool ChooseMscEntity(TdmMsc &msc, int limit, const QString &caption, const QString &entity,
                     bool groupsSelectable, MscFilter &chosen, QString &name, QWidget *parent);
