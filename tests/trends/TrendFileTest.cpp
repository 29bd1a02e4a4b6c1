#include "trends/TrendFile.h"
#include "base/Errors.h"
#include "trends/TrendBody.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

TEST(TrendFile, WindowsCyrillicWithCrLf) {
    const TrendFile f{"Цех\\Тренд", "ARC", NewTrendBody()};
    const QByteArray bytes = FormatTrendFile(f);
    EXPECT_TRUE(bytes.startsWith("\xD6\xE5\xF5\\\xD2\xF0\xE5\xED\xE4\r\nARC\r\n[CHART]\r\n"));
    EXPECT_TRUE(bytes.endsWith("TREND_NAVIGATOR DT {heigth=35}\r\n\r\n"));
    EXPECT_FALSE(bytes.contains("\n\n"));

    const TrendFile back = ParseTrendFile(bytes);
    EXPECT_EQ(back.name, f.name);
    EXPECT_EQ(back.extraDb, "ARC");
    EXPECT_EQ(back.body, f.body + "\r\n");
    EXPECT_EQ(FormatTrendBody(ParseTrendBody(back.body)), FormatTrendBody(ParseTrendBody(f.body)));
}

TEST(TrendFile, LineEndsAndShortFiles) {
    const struct {
        QByteArray bytes;
        const char *name, *extraDb, *body;
    } cases[] = {
        {"n\nalias\n[CHART]\nTitle=x", "n", "alias", "[CHART]\r\nTitle=x\r\n"},
        {"n\r\n\r\n[CHART]\r\n", "n", "", "[CHART]\r\n"},
        {"n\r\n", "n", "", ""},
        {"", "", "", ""},
    };
    for (const auto &c : cases) {
        const TrendFile f = ParseTrendFile(c.bytes);
        EXPECT_EQ(f.name, c.name);
        EXPECT_EQ(f.extraDb, c.extraDb);
        EXPECT_EQ(f.body, c.body);
    }
}

TEST(TrendFile, ReadWriteAndFailures) {
    QTemporaryDir dir;
    const QString path = dir.filePath(TrendFileName(12));
    EXPECT_TRUE(path.endsWith("/t0000000012.trd"));
    WriteTrendFile(path, {"Имя", "", "[CHART]\r\n"});
    const TrendFile back = ReadTrendFile(path);
    EXPECT_EQ(back.name, "Имя");
    EXPECT_EQ(back.body, "[CHART]\r\n\r\n");

    EXPECT_THROW(ReadTrendFile(dir.filePath("missing.trd")), FileError);
    EXPECT_THROW(WriteTrendFile(dir.filePath("no/such/dir.trd"), back), FileError);
    // A name Windows-1251 cannot hold is refused and the existing file stays as it was.
    EXPECT_THROW(WriteTrendFile(path, {"名前", "", ""}), FileError);
    EXPECT_EQ(ReadTrendFile(path).name, "Имя");
}

} // namespace
