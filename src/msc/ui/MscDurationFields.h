#pragma once

#include <QObject>

class QGridLayout;
class QSpinBox;
class QWidget;

// A duration of the maintenance dialogs as three up-down fields: days (0–365), hours (0–23)
// and minutes (0–59).
class MscDurationFields : public QObject {
    Q_OBJECT
  public:
    explicit MscDurationFields(QWidget *parent);

    // Whole minutes, and back; setting emits nothing.
    int value() const;
    void setValue(int minutes);
    // The three fields side by side in a grid row from `column` on.
    void addTo(QGridLayout *grid, int row, int column);

    QSpinBox *days, *hours, *mins;

  signals:
    void changed();
};
