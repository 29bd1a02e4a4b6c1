/*
 * Works out a chart axis in two steps on one ChartAxisState: ApplyTrendAxis puts in the trend's
 * flags and fixed ends, then ShowAxisRange merges them with the data and stores the range shown.
 * That stored range is what the next trend's fixed end is compared with, so the order of calls
 * matters.
 */
#include "trends/TrendAxes.h"

#include <utility>

void ApplyTrendAxis(ChartAxisState &axis, const TTrendAxis &trendAxis, double (*scale)(double)) {
    const double max = scale ? scale(trendAxis.max) : trendAxis.max;
    const double min = scale ? scale(trendAxis.min) : trendAxis.min;
    axis.automatic = trendAxis.automatic;
    axis.autoMax = trendAxis.autoMax;
    axis.autoMin = trendAxis.autoMin;
    if (!axis.automatic) {
        axis.min = min;
        axis.max = max;
        return;
    }
    if (!axis.autoMax) {
        // From 0..100, a fixed maximum of -5 first pulls the minimum to -5, so the bounds never
        // cross.
        if (max <= axis.min)
            axis.min = max;
        axis.max = max;
    }
    if (!axis.autoMin) {
        if (min >= axis.max)
            axis.max = min;
        axis.min = min;
    }
}

std::pair<double, double> ShowAxisRange(ChartAxisState &axis,
                                        std::optional<std::pair<double, double>> dataRange,
                                        double pad) {
    double lo = axis.min, hi = axis.max;
    if (axis.automatic && dataRange) {
        if (axis.autoMin)
            lo = dataRange->first;
        if (axis.autoMax)
            hi = dataRange->second;
        // A fixed end on the wrong side of the data's other end leaves no range: the fixed end
        // stands and the automatic one gives way.
        if (lo > hi) {
            // With a fixed maximum of 10 and data from 20 to 30, both ends become 10, and a pad of
            // 1 then shows 9..11.
            if (!axis.autoMax)
                lo = hi;
            else
                hi = lo;
        }
    }
    // Still reversed here means that the bounds were stored that way.
    if (lo > hi)
        std::swap(lo, hi);
    if (lo == hi) {
        lo -= pad;
        hi += pad;
    }
    axis.min = lo;
    axis.max = hi;
    return {lo, hi};
}
