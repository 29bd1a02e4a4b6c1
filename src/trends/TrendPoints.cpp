/*
 * Thins a series' exact points for drawing, turns a point list into a step line and finds the
 * point closest to a position. The range and nearest-point searches are binary, so x must be in
 * ascending order, as TrendSeriesPoints::finish() leaves it. Thinning copies points and leaves the
 * exact ones untouched.
 */
#include "trends/TrendPoints.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int kPointsPerColumn = 4;

} // namespace

QList<QPointF> ReduceTrendPoints(const TrendSeriesPoints &points, double x0, double x1,
                                 int columns) {
    const std::vector<double> &xs = points.x;
    const std::vector<double> &ys = points.y;
    QList<QPointF> out;
    if (xs.empty())
        return out;
    // Zero columns would make the division for the width below meaningless.
    columns = std::max(columns, 1);
    // First point at or after x0, first point after x1; one more on each side when there is one.
    size_t from = size_t(std::lower_bound(xs.begin(), xs.end(), x0) - xs.begin());
    size_t to = size_t(std::upper_bound(xs.begin(), xs.end(), x1) - xs.begin());
    if (from > 0)
        --from;
    if (to < xs.size())
        ++to;
    const size_t count = to - from;
    // At 100 columns, up to 400 points are copied as they are. An empty or reversed range also
    // comes here, because its column width would be zero or negative.
    if (count <= size_t(columns) * kPointsPerColumn || x1 <= x0) {
        out.reserve(qsizetype(count));
        for (size_t i = from; i < to; ++i)
            out.append(QPointF(xs[i], ys[i]));
        return out;
    }
    out.reserve(columns * kPointsPerColumn + 2);
    const double width = (x1 - x0) / columns;
    size_t i = from;
    while (i < to) {
        // The column of point i; points left of x0 or right of x1 form columns of their own.
        const double column = std::floor((xs[i] - x0) / width);
        size_t first = i, low = i, high = i, last = i;
        for (++i; i < to && std::floor((xs[i] - x0) / width) == column; ++i) {
            // The strict comparisons keep the earliest of equal extremes.
            if (ys[i] < ys[low])
                low = i;
            if (ys[i] > ys[high])
                high = i;
            last = i;
        }
        // Sorting the indices restores drawing order and puts repeats side by side for the check
        // below: 5, 7, 5, 7 yields points 5 and 7 once each.
        std::array<size_t, 4> keep{first, low, high, last};
        std::sort(keep.begin(), keep.end());
        for (size_t k = 0; k < keep.size(); ++k)
            if (k == 0 || keep[k] != keep[k - 1])
                out.append(QPointF(xs[keep[k]], ys[keep[k]]));
    }
    return out;
}

QList<QPointF> StairPoints(const QList<QPointF> &points) {
    QList<QPointF> out;
    out.reserve(points.size() * 2);
    for (qsizetype i = 0; i < points.size(); ++i) {
        // The corner takes the new X and the old Y: (0,1), (10,3) becomes (0,1), (10,1), (10,3).
        if (i > 0)
            out.append(QPointF(points[i].x(), points[i - 1].y()));
        out.append(points[i]);
    }
    return out;
}

std::optional<size_t> NearestTrendPoint(const TrendSeriesPoints &points, double x) {
    const std::vector<double> &xs = points.x;
    if (xs.empty())
        return std::nullopt;
    const size_t after = size_t(std::lower_bound(xs.begin(), xs.end(), x) - xs.begin());
    if (after == 0)
        return 0;
    if (after == xs.size())
        return xs.size() - 1;
    // The two returns above guarantee a neighbour on both sides here.
    return x - xs[after - 1] <= xs[after] - x ? after - 1 : after;
}
