#pragma once

#include <QString>

#include <utility>
#include <vector>

// Where a value axis puts its labels: on whole multiples of a round step (1, 2 or 5 times a
// power of ten) that gives about `wanted` of them between from and to, each label as precise as
// the step, so that a label never shows the rounding noise of adding steps up ("-5.55e-17").
struct ValueTick {
    double value = 0;
    QString label;
};
std::vector<ValueTick> RoundValueTicks(double from, double to, int wanted = 6);

// The range an automatic axis shows for data from `from` to `to`: a little wider, so that the
// first and last points, and lines along the extremes, stand clear of the frame.
std::pair<double, double> PaddedRange(double from, double to);
