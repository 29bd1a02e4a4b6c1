#pragma once

#include <QDate>
#include <QObject>

class QDateEdit;
class QHBoxLayout;
class QPushButton;
class QWidget;

// The period of the tasks and journal pages: "<<<", "с", "по", ">>>" and "сегодня"; both
// dates start at today. Emits changed() once per change of the period.
class MscPeriodBar : public QObject {
    Q_OBJECT
  public:
    explicit MscPeriodBar(QWidget *parent);
    void addTo(QHBoxLayout *layout);

    QDate from() const;
    QDate to() const;
    void setPeriod(const QDate &from, const QDate &to);
    // n = to − from + 1 days forward (1) or back (−1).
    void step(int direction);

    QPushButton *btBack, *btForward, *btToday;
    QDateEdit *dtFrom, *dtTo;

  signals:
    void changed();

  private:
    bool setting_ = false;
};
