// Labels of a value axis: round multiples of a round step, never the noise of summed steps.
#include "trends/TrendValueTicks.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

QStringList labels(double from, double to) {
    QStringList texts;
    for (const ValueTick &t : RoundValueTicks(from, to))
        texts << t.label;
    return texts;
}

TEST(TrendValueTicks, LabelsAreRoundMultiplesOfARoundStep) {
    const struct {
        double from, to;
        QStringList labels;
    } cases[] = {
        // An empty chart's range around zero: zero reads "0".
        {-1, 1, {"-1", "-0.8", "-0.6", "-0.4", "-0.2", "0", "0.2", "0.4", "0.6", "0.8", "1"}},
        {448.3, 570.9, {"460", "480", "500", "520", "540", "560"}},
        // Ends that fall on a step are labelled, though 7 × 0.1 exceeds 0.7 in floating point.
        {0.1, 0.7, {"0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7"}},
        {-30000, 30000, {"-30000", "-20000", "-10000", "0", "10000", "20000", "30000"}},
        {5, 5, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(labels(c.from, c.to), c.labels) << c.from << ".." << c.to;
}

TEST(TrendValueTicks, PaddingLeavesRoomAtBothEnds) {
    const auto [from, to] = PaddedRange(1000.0, 6000.0);
    EXPECT_DOUBLE_EQ(from, 900.0);
    EXPECT_DOUBLE_EQ(to, 6100.0);
}

} // namespace
