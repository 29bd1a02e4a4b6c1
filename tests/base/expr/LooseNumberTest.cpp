/*
 * Checks two lenient readers, one for whole numbers and one for decimals, which return what they
 * can read from the text, or 0, where a strict reader would report an error.
 */
#include "base/expr/LooseNumber.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

TEST(LooseNumber, WholeNumbersNeverFail) {
    // A minus is kept only if nothing unreadable follows: "-12" is -12 but "-12a" is 12. With too
    // many digits, the longest leading part that fits 32 bits counts: ten digits of 21474836470,
    // but nine of 99999999999.
    const struct {
        const char *text;
        qint32 value;
    } cases[] = {{"", 0},
                 {"1", 1},
                 {" 1", 1},
                 {"-12", -12},
                 {"+7", 7},
                 {"-12a", 12},
                 {"true", 0},
                 {"$FF", 255},
                 {"xff", 255},
                 {"0x1F", 31},
                 {"0X1f", 31},
                 {"-$10", -16},
                 {"$", 0},
                 {"1 2", 1},
                 {"2147483647", 2147483647},
                 {"21474836470", 2147483647},
                 {"99999999999", 999999999},
                 {"１２", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(ReadWholeNumber(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(LooseNumber, DecimalsNeverFail) {
    // A comma ends the number, as does a second point.
    const struct {
        const char *text;
        double value;
    } cases[] = {{"12.4", 12.4}, {" -0.5", -0.5}, {"12,5", 12},   {"-3kg", 3},
                 {"", 0},        {".", 0},        {"1.2.3", 1.2}, {"abc", 0}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(ReadLooseDecimal(QString::fromUtf8(c.text)), c.value) << c.text;
}
