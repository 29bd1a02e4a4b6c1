#pragma once

#include "msc/MscTasks.h"
#include "msc/ui/MscPage.h"

class MscFilterField;
class MscPeriodBar;
class QCheckBox;
class QTreeWidget;

// The journal page: the card readings of a period, newest first.
class TwndMscInput : public MscPage {
    Q_OBJECT
  public:
    TwndMscInput(TwndMainMsc &main, QWidget *parent);
    void Activate() override;
    void Print() override;

    JournalFilters filters() const;
    void FillJournal();

    MscPeriodBar *period;
    MscFilterField *edReader, *edPerson;
    QCheckBox *cbUnbound;
    QTreeWidget *lvInput;
};
