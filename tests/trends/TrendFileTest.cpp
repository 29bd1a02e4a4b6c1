/*
 * Checks the text form of a trend file in both directions: the bytes FormatTrendFile makes, what
 * ParseTrendFile reads back from them, and the damage it refuses with DamagedFileError. The damage
 * tests start from the whole file of twoSeriesFile, alter copies of it and compare the text that
 * damageOf returns. The last test takes the same format through the disk with WriteTrendFile and
 * ReadTrendFile in a temporary folder.
 */
#include "trends/TrendFile.h"
#include "base/Errors.h"
#include "trends/TrendBody.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// A file of two series and a parameter, as the writer makes it.
QByteArray twoSeriesFile() {
    // The parsed new body already holds one series, so the one appended below gives the Count=2,
    // [SERIES_1] and [SQL_1] that the missing-section test searches for.
    TTrendRec trend = ParseTrendBody(NewTrendBody());
    trend.series << TTrendSeriesRec{"Вторая", 0xFF0000, 3, "select 2\r\nfrom t\r\n"};
    return FormatTrendFile({"Цех\\Тренд", "ARC", FormatTrendBody(trend)});
}

// Turns both outcomes into a string, "read" for success, so that tests can compare them alike. An
// exception of another type is not caught and fails the test.
QString damageOf(const QByteArray &bytes) {
    try {
        ParseTrendFile(bytes);
        return "read";
    } catch (const DamagedFileError &e) {
        return e.text();
    }
}

TEST(TrendFile, WindowsCyrillicWithCrLf) {
    const TrendFile f{"Цех\\Тренд", "ARC", FormatTrendBody(ParseTrendBody(NewTrendBody()))};
    const QByteArray bytes = FormatTrendFile(f);
    // The name is one Windows-1251 byte per letter, so Ц is D6; the alias takes the second line
    // and the body starts on the third.
    EXPECT_TRUE(bytes.startsWith("\xD6\xE5\xF5\\\xD2\xF0\xE5\xED\xE4\r\nARC\r\n[CHART]\r\n"));
    EXPECT_TRUE(bytes.endsWith("TREND_NAVIGATOR DT {heigth=35}\r\n\r\n\r\n"));
    // Blank lines are CR LF CR LF, so two LFs side by side would mean a line end without its CR.
    EXPECT_FALSE(bytes.contains("\n\n"));

    const TrendFile back = ParseTrendFile(bytes);
    EXPECT_EQ(back.name, f.name);
    EXPECT_EQ(back.extraDb, "ARC");
    // The line end the writer adds after the body stays in the body that is read back. The next
    // check therefore compares the normal forms, where that extra line end no longer counts.
    EXPECT_EQ(back.body, f.body + "\r\n");
    EXPECT_EQ(FormatTrendBody(ParseTrendBody(back.body)), FormatTrendBody(ParseTrendBody(f.body)));
}

TEST(TrendFile, WholeFilesAreReadLenientlyWithEitherLineEnd) {
    const struct {
        QByteArray bytes;
        const char *name, *extraDb, *body;
    } cases[] = {
        {"n\r\nalias\r\n[CHART]\r\nTitle=x\r\n[PARAMS]\r\n\r\n\r\n", "n", "alias",
         "[CHART]\r\nTitle=x\r\n[PARAMS]\r\n\r\n\r\n"},
        {"n\nalias\n[CHART]\nTitle=x\n[PARAMS]\n\n\n", "n", "alias",
         "[CHART]\r\nTitle=x\r\n[PARAMS]\r\n\r\n\r\n"},
        // Hand-written: no [CHART], a section name in lower case, series beyond the count.
        {"n\r\n\r\n[SQL_4]\r\nselect 1\r\n[ params ]\r\nP\r\n\r\n\r\n", "n", "",
         "[SQL_4]\r\nselect 1\r\n[ params ]\r\nP\r\n\r\n\r\n"},
    };
    for (const auto &c : cases) {
        const TrendFile f = ParseTrendFile(c.bytes);
        EXPECT_EQ(f.name, c.name);
        // An empty second line is a file without an extra database, not damage.
        EXPECT_EQ(f.extraDb, c.extraDb);
        // The body comes out with CR LF whatever the input used, so the LF case expects the same
        // text as the first one.
        EXPECT_EQ(f.body, c.body);
    }
}

TEST(TrendFile, EveryCutAndEveryChangedLineEndIsRefused) {
    const QByteArray whole = twoSeriesFile();
    ASSERT_EQ(damageOf(whole), "read");
    // Covers each proper prefix, from the empty file at size 0 to the file short of its last byte.
    for (qsizetype size = 0; size < whole.size(); ++size)
        EXPECT_EQ(damageOf(whole.left(size)), "он обрывается раньше конца") << size;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        if (whole[i] != '\r' && whole[i] != '\n')
            continue;
        // CR (0x0D) and LF (0x0A) differ in three bits, so a single flip never turns one into the
        // other and always leaves a broken line end.
        for (int bit = 0; bit < 8; ++bit) {
            QByteArray flipped = whole;
            flipped[i] = char(flipped[i] ^ (1 << bit));
            EXPECT_NE(damageOf(flipped), "read") << i << " bit " << bit;
        }
    }
}

TEST(TrendFile, AFileWithoutTheSectionsItsCountGivesIsRefused) {
    // Each a single flipped bit.
    const struct {
        const char *from, *to, *damage;
    } cases[] = {
        {"Count=2", "Count=3", "Count=3, а раздела [SERIES_2] в нем нет"},
        {"[SERIES_1]", "[SERIES_0]", "Count=2, а раздела [SERIES_1] в нем нет"},
        {"[SQL_1]", "[SQL_0]", "Count=2, а раздела [SQL_1] в нем нет"},
        {"[PARAMS]", "[PARAMQ]", "в нем нет раздела [PARAMS]"},
    };
    const QByteArray whole = twoSeriesFile();
    for (const auto &c : cases) {
        // Replacing a text that is not there would leave the file whole, and the case would test
        // nothing.
        ASSERT_TRUE(whole.contains(c.from)) << c.from;
        EXPECT_EQ(damageOf(QByteArray(whole).replace(c.from, c.to)), c.damage) << c.to;
    }
}

TEST(TrendFile, ReadWriteAndFailures) {
    QTemporaryDir dir;
    const QString path = dir.filePath(TrendFileName(12));
    EXPECT_TRUE(path.endsWith("/t0000000012.trd"));
    WriteTrendFile(path, {"Имя", "", "[PARAMS]\r\n\r\n"});
    const TrendFile back = ReadTrendFile(path);
    EXPECT_EQ(back.name, "Имя");
    // One line end longer than the body written, as in the first test.
    EXPECT_EQ(back.body, "[PARAMS]\r\n\r\n\r\n");

    EXPECT_THROW(ReadTrendFile(dir.filePath("missing.trd")), FileError);
    EXPECT_THROW(WriteTrendFile(dir.filePath("no/such/dir.trd"), back), FileError);
    // A name Windows-1251 cannot hold is refused and the existing file stays as it was.
    EXPECT_THROW(WriteTrendFile(path, {"名前", "", ""}), FileError);
    // Reading the old name back shows that the refused write did not truncate or replace the file.
    EXPECT_EQ(ReadTrendFile(path).name, "Имя");
}

} // namespace
