#pragma once

#include "msc/MscTasks.h"
#include "msc/ui/MscPage.h"

class FlowLayout;
class MscFilterField;
class MscPeriodBar;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The tasks page: the tasks of a period with their state and details; tasks added by hand or by
// the generator, edited and cancelled while open, deleted, found by number.
class TwndMscTask : public MscPage {
    Q_OBJECT
  public:
    TwndMscTask(TwndMainMsc &main, QWidget *parent);
    void Activate() override;
    void Print() override;

    TaskFilters filters() const;
    void FillTasks();
    // The selected row's details, the status panel, the buttons and the assigned persons.
    void TaskSelected();
    void btNewTaskClick();
    void btCreateTasksClick();
    void editTask(QTreeWidgetItem *item);
    void btCancelTaskClick();
    void btDeleteTaskClick();
    // "Найти задачу по номеру": asks the number and selects its row when listed.
    void FindTask();

    MscPeriodBar *period;
    MscFilterField *edReader, *edPerson;
    QComboBox *cbStatus;
    QPushButton *btNewTask, *btCreateTasks, *btCancelTask, *btDeleteTask;
    QTreeWidget *lvTask, *lvPersons;
    QLabel *pnlStatus;
    QLineEdit *edId, *edReaderName, *edCreated, *edBegin, *edEnd, *edExpire;
    QLineEdit *edPerformer, *edRegistered, *edDelay;
    QLabel *lbPerformer, *lbRegistered, *lbDelay;
    QPlainTextEdit *mmDescr;

  private:
    void createFilterControls();
    QAction *createTaskList();
    void createDetailControls();
    FlowLayout *filterBar();
    QWidget *detailsPanel();
    void connectControls(QAction *find);
    int limit() const;
    int selectedStatus() const;
    void paintStatus(int status);
    void showDetails(const QTreeWidgetItem *item);
    void paintStatusFilter();

    bool filling_ = false;
};
