/*
 * Checks the steps between loaded points and what the user gets: reducing a long series to the
 * columns of a view, turning a line into stairs, finding the point nearest to an X, and writing
 * series as CSV. The reduction tests use the generated wave; the others use a few points written
 * by hand, small enough to work out the result on paper.
 */
#include "trends/TrendPoints.h"
#include "trends/TrendCsv.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <cmath>

namespace {

// X equals the index, so the tests can turn a position in the view straight into an index. For a
// million points the spikes sit at 333333 and 666666. finish comes after the last point and before
// any use.
TrendSeriesPoints wave(size_t n) {
    TrendSeriesPoints p;
    for (size_t i = 0; i < n; ++i) {
        p.x.push_back(double(i));
        // A slow wave with a single-point spike up and one down.
        p.y.push_back(i == n / 3 ? 1000.0 : i == 2 * n / 3 ? -1000.0 : std::sin(double(i) / 5000));
    }
    p.finish();
    return p;
}

TEST(TrendPoints, ReductionKeepsEveryColumnsMinimumAndMaximum) {
    const TrendSeriesPoints p = wave(1000000);
    struct View {
        double x0, x1;
        int columns;
    };
    // The views hold about 833, 250 and 4 points per column; the last one lies around the upward
    // spike.
    for (const View v :
         {View{0, 999999, 1200}, View{200000, 400000, 800}, View{333000, 333400, 100}}) {
        SCOPED_TRACE(v.x0);
        const QList<QPointF> drawn = ReduceTrendPoints(p, v.x0, v.x1, v.columns);
        // Four points per column at most, plus one neighbour outside each edge: 4802 for 1200
        // columns.
        EXPECT_LE(drawn.size(), 4 * v.columns + 2);
        // Every column's extremes of the exact points are among the drawn ones.
        const double width = (v.x1 - v.x0) / v.columns;
        for (int c = 0; c < v.columns; ++c) {
            // Columns are half-open, so no point belongs to two of them. In the second view a
            // column is 250 wide, and column 0 covers indexes 200000 to 200249.
            const size_t from = size_t(std::ceil(v.x0 + c * width));
            const size_t to = std::min(size_t(std::ceil(v.x0 + (c + 1) * width)), p.size());
            // An empty range has no extremes, and its end iterator must not be read as a point.
            if (from >= to)
                continue;
            const auto [lo, hi] =
                std::minmax_element(p.y.begin() + qsizetype(from), p.y.begin() + qsizetype(to));
            auto drawnAt = [&](size_t i) { return drawn.contains(QPointF(double(i), p.y[i])); };
            ASSERT_TRUE(drawnAt(size_t(lo - p.y.begin()))) << "column " << c;
            ASSERT_TRUE(drawnAt(size_t(hi - p.y.begin()))) << "column " << c;
        }
        // In X order, and the line enters and leaves the view from outside.
        EXPECT_TRUE(
            std::is_sorted(drawn.begin(), drawn.end(),
                           [](const QPointF &a, const QPointF &b) { return a.x() < b.x(); }));
        // A view that starts at the first point has no neighbour on its left.
        if (v.x0 > 0) {
            EXPECT_LT(drawn.first().x(), v.x0);
        }
        // The full view has nothing beyond 999999, so its last drawn point may be the edge itself;
        // hence the 1 taken off.
        EXPECT_GT(drawn.last().x(), v.x1 - 1);
    }
    // The spikes survive the full view.
    const QList<QPointF> all = ReduceTrendPoints(p, 0, 999999, 300);
    EXPECT_TRUE(all.contains(QPointF(333333, 1000)));
    EXPECT_TRUE(all.contains(QPointF(666666, -1000)));
}

TEST(TrendPoints, FewPointsAreDrawnAsTheyAre) {
    const TrendSeriesPoints p = wave(50);
    EXPECT_EQ(ReduceTrendPoints(p, 0, 49, 100).size(), 50);
    // X from 10 to 20 is eleven points, and 9 and 21 make thirteen.
    EXPECT_EQ(ReduceTrendPoints(p, 10, 20, 100).size(), 13); // with one neighbour on each side
    EXPECT_TRUE(ReduceTrendPoints(TrendSeriesPoints{}, 0, 1, 10).isEmpty());
}

TEST(TrendPoints, StairsAndTheNearestPoint) {
    // The old value is held up to the next X and then jumps, so n points become 2n - 1, here five
    // from three.
    EXPECT_EQ(StairPoints({{0, 1}, {1, 2}, {2, 0}}),
              (QList<QPointF>{{0, 1}, {1, 1}, {1, 2}, {2, 2}, {2, 0}}));
    TrendSeriesPoints p;
    p.x = {10, 20, 30};
    p.y = {1, 2, 3};
    EXPECT_EQ(NearestTrendPoint(p, 0), 0u);
    EXPECT_EQ(NearestTrendPoint(p, 15), 0u); // a tie goes to the earlier point
    EXPECT_EQ(NearestTrendPoint(p, 16), 1u);
    EXPECT_EQ(NearestTrendPoint(p, 99), 2u);
    // Without points there is no index at all, which differs from index 0.
    EXPECT_FALSE(NearestTrendPoint(TrendSeriesPoints{}, 1));
}

TEST(TrendCsv, OneLinePerPointWithTheSeriesName) {
    // Local time, as the CSV writes it, so the expected text holds in any time zone.
    auto ms = [](int h, int m) {
        return double(QDateTime(QDate(2025, 3, 2), QTime(h, m)).toMSecsSinceEpoch());
    };
    TrendSeriesPoints a, b;
    a.x = {ms(8, 0), ms(8, 10)};
    a.y = {12.5, -3};
    b.x = {ms(9, 0)};
    b.y = {1e-7};
    // A name with a semicolon or quotes is quoted and its quotes are doubled; numbers take a
    // decimal comma.
    const QByteArray csv = FormatTrendCsv({{"Весы №1", &a}, {"Линия; \"2\"", &b}}, false);
    EXPECT_EQ(QString::fromUtf8(csv), QString::fromUtf8("\xEF\xBB\xBF"
                                                        "Серия;Время;Значение\r\n"
                                                        "Весы №1;02.03.2025 08:00:00;12,5\r\n"
                                                        "Весы №1;02.03.2025 08:10:00;-3\r\n"
                                                        "\"Линия; \"\"2\"\"\";02.03.2025 09:00:00;"
                                                        "1e-07\r\n"));
    // QString::fromUtf8 drops a leading byte order mark, so the comparison above cannot notice a
    // missing one; this looks at the raw bytes.
    EXPECT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
    // Values of a date-time axis are written as moments.
    TrendSeriesPoints t;
    t.x = {ms(8, 0)};
    t.y = {ms(9, 30)};
    EXPECT_EQ(FormatTrendCsv({{"t", &t}}, true),
              QByteArray("\xEF\xBB\xBF"
                         "Серия;Время;Значение\r\nt;02.03.2025 08:00:00;02.03.2025 09:30:00\r\n"));
}

} // namespace
