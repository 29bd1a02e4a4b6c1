#pragma once

#include <QDialog>

class QDoubleSpinBox;
class QSpinBox;

// "Данные за час работы": the weight and count "Ввод данных" puts into every hour of the
// shift.
class HourValuesDialog : public QDialog {
    Q_OBJECT

  public:
    HourValuesDialog(double kg, int count, QWidget *parent = nullptr);

    double kg() const;
    int count() const;

  private:
    QDoubleSpinBox *kg_;
    QSpinBox *count_;
};

// The last values used for a module, kept in the settings file (section "InputStatHr").
struct HourValues {
    double kg = 0;
    int count = 0;
};
HourValues ReadHourValues(const QString &settingsFile, int idm);
void WriteHourValues(const QString &settingsFile, int idm, const HourValues &values);
