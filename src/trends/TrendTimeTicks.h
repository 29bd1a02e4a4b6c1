#pragma once

#include <QString>

#include <vector>

// Where a time axis puts its labels: on round times of the local clock (whole seconds, minutes,
// hours, days) with a step that gives about `wanted` of them between from and to (milliseconds
// since the epoch); each label as precise as its step needs, with the date once the range
// spans more than a day.
struct TimeTick {
    double msecs = 0;
    QString label;
};
std::vector<TimeTick> RoundTimeTicks(double from, double to, int wanted = 7);
