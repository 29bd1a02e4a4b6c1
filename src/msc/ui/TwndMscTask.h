#pragma once

#include "msc/ui/MscPage.h"

class MscFilterField;
class QPushButton;

// The tasks page: its filters and the task generator. The task list and its journal come with
// the tasks and journal pages' own work.
class TwndMscTask : public MscPage {
    Q_OBJECT
  public:
    TwndMscTask(TwndMainMsc &main, QWidget *parent);
    void Activate() override;

    MscFilterField *edReader, *edPerson;
    QPushButton *btCreateTasks;

    void btCreateTasksClick();
};
