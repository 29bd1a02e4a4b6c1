/*
 * Declares an MscPage subclass that overrides Activate and Print and keeps its lists, buttons and
 * filter fields as public pointers, so code outside the class can reach them directly. Links are
 * added and removed through one pair of methods that take the entity as a string, and linkList
 * gives the tree widget for such a string. The timetable reaches its list as a single text.
 */
#pragma once

#include "msc/ui/MscPage.h"

class MscFilterField;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The schedules page: schedules with their timetables, bound readers and persons.
class TwndMscSchedule : public MscPage {
    Q_OBJECT
  public:
    TwndMscSchedule(TwndMainMsc &main, QWidget *parent);
    void Activate() override;
    void Print() override;

    QTreeWidget *lvSchedule, *lvTimetbl, *lvReaders, *lvPersons;
    QPushButton *btAddSchedule, *btDelSchedule, *btAddPlan, *btDelPlan;
    QPushButton *btAddReader, *btDelReader, *btAddPerson, *btDelPerson;
    MscFilterField *edReader, *edPerson;

    void FillSchedules();
    void btAddScheduleClick();
    void editSchedule(QTreeWidgetItem *item);
    void btDelScheduleClick();
    void btAddPlanClick();
    void editPlan(QTreeWidgetItem *item);
    void btDelPlanClick();
    void addLink(const QString &entity);
    void deleteLink(const QString &entity);

  private:
    int limit() const;
    int descrLength() const; // the schedule description's column
    void scheduleSelected();
    void fillTimetable(const QString &text);
    void saveTimetable();
    QTreeWidget *linkList(const QString &entity) const;
};
