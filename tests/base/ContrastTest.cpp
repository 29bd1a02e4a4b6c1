// The contrast ratio against the published WCAG reference values.
#include "base/Contrast.h"

#include <gtest/gtest.h>

TEST(ContrastRatio, MatchesTheReferenceValuesInEitherOrder) {
    const struct {
        quint32 a, b;
        double ratio;
    } cases[] = {
        {0x000000, 0xFFFFFF, 21.0}, {0xFFFFFF, 0xFFFFFF, 1.0},      {0x123456, 0x123456, 1.0},
        {0x767676, 0xFFFFFF, 4.54}, // the lightest grey legible on white
        {0x777777, 0xFFFFFF, 4.48}, // one step lighter is not
        {0xFF0000, 0xFFFFFF, 4.0},  {0x0000FF, 0xFFFFFF, 8.59},     {0x00FF00, 0x000000, 15.3},
        {0x3399FF, 0xFFFFFF, 2.94}, {0xFF000000, 0x00FFFFFF, 21.0}, // the alpha byte plays no part
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.a << " on " << c.b);
        EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.01);
        EXPECT_NEAR(ContrastRatio(c.b, c.a), c.ratio, 0.01);
    }
}

TEST(ContrastRatio, LuminanceRisesWithEachChannelByItsWeight) {
    EXPECT_DOUBLE_EQ(RelativeLuminance(0x000000), 0.0);
    EXPECT_DOUBLE_EQ(RelativeLuminance(0xFFFFFF), 1.0);
    EXPECT_NEAR(RelativeLuminance(0xFF0000), 0.2126, 1e-9);
    EXPECT_NEAR(RelativeLuminance(0x00FF00), 0.7152, 1e-9);
    EXPECT_NEAR(RelativeLuminance(0x0000FF), 0.0722, 1e-9);
    // The dark end is linear, so a near-black text barely differs from black.
    EXPECT_LT(ContrastRatio(0x0E1A12, 0x000000), 1.2);
}

TEST(BlendColour, MovesEachChannelItsShareOfTheWay) {
    EXPECT_EQ(BlendColour(0x000000, 0xFFFFFF, 0), 0x000000u);
    EXPECT_EQ(BlendColour(0x000000, 0xFFFFFF, 100), 0xFFFFFFu);
    EXPECT_EQ(BlendColour(0xFF0080, 0x00FF80, 50), 0x807F80u);   // halves cut towards from
    EXPECT_EQ(BlendColour(0xFF102030, 0x000000, 50), 0x081018u); // alpha dropped
}

TEST(LegibleVariant, KeepsALegibleColourAndMovesAnotherJustFarEnough) {
    const struct {
        quint32 colour, background, expected;
    } cases[] = {
        {0xFF0000, 0x000000, 0xFF0000}, // red reads on black as it is
        {0x000000, 0xFFFFFF, 0x000000},
        {0xFF0000, 0xEFEFEF, 0xD90000}, // darkened on a light window
        {0xFF0000, 0x4A4A4A, 0xFFA5A5}, // lightened on a grey one
        {0x000000, 0x0E1A12, 0x8C8C8C}, // black on near-black becomes grey
        {0x808080, 0x808080, 0x141414}, // the same grey goes nearly black
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.colour << " on " << c.background);
        const quint32 variant = LegibleVariant(c.colour, c.background);
        EXPECT_EQ(variant, c.expected) << std::hex << variant;
        EXPECT_GE(ContrastRatio(variant, c.background), LegibleContrast);
    }
}
