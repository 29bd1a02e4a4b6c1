#pragma once

#include "trends/TrendRec.h"

#include <optional>
#include <utility>

// One chart axis as the trend view keeps it between trends: its three automatic flags and its
// current bounds. The bounds are what the axis last showed, so a trend that fixes only one end
// is compared with the range the previous trend left.
struct ChartAxisState {
    bool automatic = true;
    bool autoMax = true;
    bool autoMin = true;
    double min = 0;
    double max = 0;
};

// Applies a trend's axis in the view's order: the flags; a non-automatic axis takes both bounds
// together; an automatic one takes a fixed maximum (moving the minimum down to it first when the
// maximum is not above it), then a fixed minimum (moving the maximum up to it first when the
// minimum is not below it). `scale` turns the stored whole numbers into axis values (date-time
// axes store days).
void ApplyTrendAxis(ChartAxisState &axis, const TTrendAxis &trendAxis,
                    double (*scale)(double) = nullptr);

// The range the axis shows for the data's range (nullopt when there are no points): fixed
// bounds where set, the data's where automatic; a range without width is widened by `pad` on
// both sides so that it can be drawn. The state's bounds become that range, as the chart
// component's did.
std::pair<double, double> ShowAxisRange(ChartAxisState &axis,
                                        std::optional<std::pair<double, double>> dataRange,
                                        double pad = 1.0);
