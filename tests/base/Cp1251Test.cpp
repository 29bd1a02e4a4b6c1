/*
 * Checks the conversion between Unicode text and Windows-1251 bytes in both directions, including
 * the count of characters that have no byte.
 */
#include "base/Cp1251.h"

#include <gtest/gtest.h>

TEST(Cp1251, RoundTripsEveryDefinedByte) {
    QByteArray all;
    // 0x98 is the one byte Windows-1251 leaves undefined; it decodes to U+FFFD and could not come
    // back.
    for (int b = 0; b < 256; ++b)
        if (b != 0x98)
            all.append(char(b));
    // Starts at -1 so that the 0 below proves encode stores the count even when nothing is
    // replaced.
    int replaced = -1;
    EXPECT_EQ(cp1251::encode(cp1251::decode(all), &replaced), all);
    EXPECT_EQ(replaced, 0);
}

TEST(Cp1251, CyrillicAndPunctuation) {
    const QString text = QString::fromUtf8("Ёжик № 5 — «Весы»");
    const QByteArray bytes = cp1251::encode(text);
    EXPECT_EQ(bytes, QByteArray("\xA8\xE6\xE8\xEA \xB9 5 \x97 \xAB\xC2\xE5\xF1\xFB\xBB"));
    EXPECT_EQ(cp1251::decode(bytes), text);
}

TEST(Cp1251, UnmappableCharactersAreReplacedAndCounted) {
    int replaced = 0;
    // A CJK character and an emoji (a surrogate pair) each become one '?'.
    EXPECT_EQ(cp1251::encode(QString::fromUtf8("a\u4e2db\U0001F600c"), &replaced), "a?b?c");
    EXPECT_EQ(replaced, 2);
    EXPECT_EQ(cp1251::decode(QByteArray("\x98")), QString(QChar(0xFFFD)));
}
