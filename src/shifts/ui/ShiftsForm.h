#pragma once

#include "shifts/ShiftSchedules.h"

#include <QDialog>

class QListWidget;
class QTreeWidget;

// "Смены": the schedules (sorted by name) and the shifts of the selected one. Every change is
// written at once; closing runs the order and coverage check and may offer to correct ends.
class TShiftsForm : public QDialog {
    Q_OBJECT

  public:
    explicit TShiftsForm(QWidget *parent = nullptr);

    QListWidget *schedules() const { return schedules_; }
    QTreeWidget *shifts() const { return shifts_; }
    int selectedSchedule() const; // IDSL, 0 when none

    void addSchedule();
    void renameSchedule();
    void deleteSchedule();
    void addShift();
    void editShift();
    void deleteShift();

    void done(int result) override;

  private:
    // Selects the schedule selectIdsl when listed, else the first.
    void loadSchedules(int selectIdsl = 0);
    void loadShifts(int selectId = 0);
    void selectScheduleRow(int row);
    QList<ScheduleItem> listedSchedules() const;
    // What the schedule name boxes take: SMENALIST.NAME as the database declares it.
    int scheduleNameLength() const;

    QListWidget *schedules_;
    QTreeWidget *shifts_;
};

// "Свойства смены": a new shift of a schedule (shift id 0) or an existing one.
class TShiftPropsForm : public QDialog {
    Q_OBJECT

  public:
    TShiftPropsForm(int idsl, int idsmena, QWidget *parent = nullptr);

    int savedId() const { return savedId_; }
    void accept() override;

  private:
    // The shift as the database holds it, into the fields.
    void load();

    int idsl_;
    int idsmena_;
    QVariant version_; // of the shift as read
    int savedId_ = 0;
    class QSpinBox *number_;
    class QLineEdit *name_;
    class QTimeEdit *begin_;
    class QTimeEdit *end_;
};
