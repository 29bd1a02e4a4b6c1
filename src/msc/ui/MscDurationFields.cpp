/*
 * Presents one number of minutes as three spin boxes and joins them again on reading. A user's
 * edit in any box is passed on as a single changed() signal.
 */
#include "msc/ui/MscDurationFields.h"

#include "msc/MscSchedules.h"

#include <QGridLayout>
#include <QSignalBlocker>
#include <QSpinBox>

namespace {

QSpinBox *spin(int max, QWidget *parent) {
    auto *box = new QSpinBox(parent);
    box->setRange(0, max);
    return box;
}

} // namespace

MscDurationFields::MscDurationFields(QWidget *parent)
    : QObject(parent), days(spin(365, parent)), hours(spin(23, parent)), mins(spin(59, parent)) {
    for (QSpinBox *box : {days, hours, mins})
        connect(box, &QSpinBox::valueChanged, this, &MscDurationFields::changed);
}

int MscDurationFields::value() const {
    return MinutesOf(days->value(), hours->value(), mins->value());
}

void MscDurationFields::setValue(int minutes) {
    const DayHourMinute split = SplitMinutes(minutes);
    // Blocked until the function returns; otherwise listeners could read a half-set duration up to
    // three times. The boxes clamp to their ranges, so more than 365 days shows as 365.
    const QSignalBlocker d(days), h(hours), m(mins);
    days->setValue(split.days);
    hours->setValue(split.hours);
    mins->setValue(split.minutes);
}

void MscDurationFields::addTo(QGridLayout *grid, int row, int column) {
    grid->addWidget(days, row, column);
    grid->addWidget(hours, row, column + 1);
    grid->addWidget(mins, row, column + 2);
}
