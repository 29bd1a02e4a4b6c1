/*
 * Shapes the schedule-driven task generator as a dialog whose working data, the schedule rows and
 * the candidates, live in the dialog object and end with it. TwndMscTask::btCreateTasksClick hands
 * it the reader and person fields, runs it with exec() and then refills its own list whatever the
 * result.
 */
#pragma once

#include "msc/TaskGeneration.h"

#include <QDialog>

class MscFilterField;
class QCheckBox;
class QDateEdit;
class QHBoxLayout;
class QPushButton;
class QSplitter;
class QTimeEdit;
class QTreeWidget;
class TwndMainMsc;

// The task generator: the schedules' due times of a period as candidate tasks to review, edit,
// tick and create.
class TwndMscScheduleTaskCreator : public QDialog {
    Q_OBJECT
  public:
    // The filters start as the caller's fields show them.
    TwndMscScheduleTaskCreator(TwndMainMsc &main, const MscFilterField &reader,
                               const MscFilterField &person, QWidget *parent);
    ~TwndMscScheduleTaskCreator() override;

    QPushButton *btBack, *btForward, *btToday;
    // Each end of the period is split over a date field and a time field, so the two must be read
    // and set together.
    QDateEdit *dtBegDate, *dtEndDate;
    QTimeEdit *dtBegTime, *dtEndTime;
    MscFilterField *edReader, *edPerson;
    QTreeWidget *lvTasks, *lvPersons, *lvSchedules;
    QWidget *pnlBottom;
    QPushButton *btAddPerson, *btDelPerson, *btCreate, *btClose, *btStop;
    QCheckBox *cbAll;

    // Returns a reference to the live list, so it changes with the dialog's data and must not be
    // kept beyond the dialog.
    const QList<TaskCandidate> &candidates() const { return candidates_; }

    void Expand();
    void Generate();
    void Navigate(int direction); // -1 "<<<", +1 ">>>", 0 "сегодня"
    void btCreateClick();
    void btStopClick();
    void btAddPersonClick();
    void btDelPersonClick();
    void editCandidate(int row);

  protected:
    // QDialog's accept() and reject() both end here, so one override covers either way of closing.
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void createPeriodControls(const MscFilterField &reader, const MscFilterField &person);
    void createLists();
    QHBoxLayout *periodBar();
    QSplitter *taskSplitter();
    void createBottomPanel();
    void connectControls();
    QDateTime begin() const;
    QDateTime end() const;
    void setPeriod(const QDateTime &begin, const QDateTime &end);
    void render();
    void showPersons();
    int currentRow() const;

    // Held by reference: the main window must outlive the dialog.
    TwndMainMsc &main_;
    QList<ScheduleReaderRow> rows_;
    QList<TaskCandidate> candidates_;
    bool creating_ = false;
    bool filling_ = false;
};
