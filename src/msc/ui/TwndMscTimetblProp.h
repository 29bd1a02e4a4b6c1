#pragma once

#include <QDialog>

class QButtonGroup;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

// One timetable entry: its kind (one of four tabs), its days and its times of day.
class TwndMscTimetblProp : public QDialog {
    Q_OBJECT
  public:
    TwndMscTimetblProp(const QString &caption, QChar kind, const QString &days,
                       const QString &times, QWidget *parent);

    QChar kind() const;
    QString days() const;
    QString times() const;

    QButtonGroup *tabs;
    QStackedWidget *pages;
    QLineEdit *edWeekDays, *edMonthDays, *edDates;
    QPlainTextEdit *mmTimes;
    QPushButton *btNext, *btOk, *btCancel;

    void btOkClick();
    void btNextClick();

  private:
    QLineEdit *daysField() const;
};
