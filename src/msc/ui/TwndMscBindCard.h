#pragma once

#include "msc/MscPersons.h"

#include <QDialog>
#include <QList>

class QPushButton;
class QTreeWidget;
class TdmMsc;

// The unbound cards: bind one to a person, delete one, or mark them all deleted.
class TwndMscBindCard : public QDialog {
    Q_OBJECT
  public:
    TwndMscBindCard(TdmMsc &msc, int personId, QWidget *parent,
                    const QString &caption = QStringLiteral("Непривязанные карты"));

    QTreeWidget *lvCards;
    QPushButton *btBind, *btCancel, *btDelete, *btDeleteAll;
    int sortMode = 0;

    void btBindClick();
    void btDeleteClick();
    void btDeleteAllClick();
    // A click on a column title: the sort mode moves on, the number cells are rebuilt, the rows
    // sorted.
    void sortBy(int column);

  private:
    TdmMsc &msc_;
    int personId_;
    QList<UnboundCard> cards_; // as listed, for the check that they are still unbound
};
