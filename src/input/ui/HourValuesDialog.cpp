/*
 * Asks for one weight and count to be put into every hour of a shift, and keeps the last pair for
 * each module in the settings file. The dialog only collects the values; the caller reads the
 * stored pair to preset it, and writes the new pair back after acceptance.
 */
#include "input/ui/HourValuesDialog.h"

#include "base/IniFile.h"
#include "uikit/DialogButtons.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

namespace {

const QString kSection = QStringLiteral("InputStatHr");

// Module 7 with the suffix _Wes gives Mod7_Wes, so modules share one section without clashing.
QString key(int idm, const char *suffix) {
    return QStringLiteral("Mod%1%2").arg(idm).arg(QLatin1String(suffix));
}

} // namespace

HourValuesDialog::HourValuesDialog(double kg, int count, QWidget *parent)
    : QDialog(parent), kg_(new QDoubleSpinBox), count_(new QSpinBox) {
    setWindowTitle(QStringLiteral("Данные за час работы"));
    // Decimals and range come before the value, because the spin box rounds and clamps a value to
    // the settings in force when it is set; its default maximum would cut larger weights.
    kg_->setDecimals(3);
    kg_->setRange(0, 1e9);
    kg_->setValue(kg);
    count_->setRange(0, std::numeric_limits<int>::max());
    count_->setValue(count);

    auto *note = new QLabel(QStringLiteral("По каждому часу выбранной смены\nбудут установлены "
                                           "введенные значения\nвеса и кол-ва навесок"));
    note->setAlignment(Qt::AlignCenter);
    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Вес, кг"), kg_);
    fields->addRow(QStringLiteral("Количество навесок"), count_);
    QDialogButtonBox *buttons = OkCancelButtons(this);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addLayout(fields);
    layout->addWidget(buttons);
}

double HourValuesDialog::kg() const { return kg_->value(); }
int HourValuesDialog::count() const { return count_->value(); }

HourValues ReadHourValues(const QString &settingsFile, int idm) {
    const IniFile ini(settingsFile);
    // A module without stored values starts from 0 for both.
    return {ini.readFloat(kSection, key(idm, "_Wes"), 0),
            ini.readInteger(kSection, key(idm, "_Wnum"), 0)};
}

void WriteHourValues(const QString &settingsFile, int idm, const HourValues &values) {
    IniFile ini(settingsFile);
    ini.writeFloat(kSection, key(idm, "_Wes"), values.kg);
    ini.writeInteger(kSection, key(idm, "_Wnum"), values.count);
}
