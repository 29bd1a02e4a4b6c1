#pragma once

#include "msc/MscSchedules.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class MscDurationFields;

// The schedule dialog: description (at most descrLength characters, its column's), duration and
// expire as days, hours and minutes, and the automatic-creation flag.
class TwndMscScheduleProp : public QDialog {
    Q_OBJECT
  public:
    TwndMscScheduleProp(const QString &caption, const ScheduleFields &fields, bool isNew,
                        int descrLength, QWidget *parent);
    ScheduleFields fields() const { return fields_; }

    QLineEdit *edDescr;
    MscDurationFields *edDuration, *edExpire;
    QCheckBox *cbAutotask;
    QPushButton *btOk, *btCancel;

  private:
    void showFields();
    void changed();
    ScheduleFields fields_;
};
