#pragma once

#include "msc/MscSchedules.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The schedule dialog: description, duration and expire as days, hours and minutes, and the
// automatic-creation flag.
class TwndMscScheduleProp : public QDialog {
    Q_OBJECT
  public:
    TwndMscScheduleProp(const QString &caption, const ScheduleFields &fields, bool isNew,
                        QWidget *parent);
    ScheduleFields fields() const { return fields_; }

    QLineEdit *edDescr;
    QSpinBox *edDurDays, *edDurHours, *edDurMinutes;
    QSpinBox *edExpDays, *edExpHours, *edExpMinutes;
    QCheckBox *cbAutotask;
    QPushButton *btOk, *btCancel;

  private:
    void showFields();
    void changed();
    ScheduleFields fields_;
    bool filling_ = false;
};
