#pragma once

#include "trends/TrendRec.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// One axis tab of the trend editor ("Ось X", "Ось Y"): title, date/time, scale flags and the
// maximum and minimum shown as labels, each set with its "Уст" button.
class TrendPropAxisPage : public QWidget {
    Q_OBJECT

  public:
    explicit TrendPropAxisPage(QWidget *parent = nullptr);

    void setAxis(const TTrendAxis &axis);
    TTrendAxis axis() const;

    QLineEdit *edTitle;
    QCheckBox *cbDateTime, *cbAutomatic, *cbAutoMax, *cbAutoMin;
    QLabel *lbMax, *lbMin;
    QPushButton *btSetMax, *btSetMin;

  private:
    void askValue(QLabel *label);
};
