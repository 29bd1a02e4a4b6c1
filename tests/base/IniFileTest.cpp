/*
 * Checks reading and writing of INI settings, down to the exact bytes on disk. Each test has
 * gravolt.ini in a temporary folder of its own: put lays down the starting bytes, an IniFile reads
 * or changes them, and bytes or a second IniFile shows what reached the file. Writes go to disk at
 * once, with no separate save. Text counts as Windows-1251 unless the file starts with the UTF-8
 * mark and is valid UTF-8.
 */
#include "base/IniFile.h"
#include "base/Cp1251.h"
#include "base/Errors.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class IniFileTest : public ::testing::Test {
  protected:
    QString path() const { return dir.filePath(QStringLiteral("gravolt.ini")); }

    // Replaces the whole file. A failed ASSERT leaves only this helper, not the test that called
    // it.
    void put(const QByteArray &bytes) const {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Gives empty bytes for a missing file too, so a test that cares whether the file exists asks
    // QFile::exists.
    QByteArray bytes() const {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
};

// The caption is UTF-8 here. The reading test encodes the text to Windows-1251 first; others put
// it down raw, where it only has to survive as bytes.
const QByteArray kSettings = "; plant settings\r\n"
                             "[MainWin]\r\n"
                             "Left=10\r\n"
                             "  Width  =  800  \r\n"
                             "; window caption\r\n"
                             "Caption=\"  Весы  \"\r\n"
                             "\r\n"
                             "[Main]\r\n"
                             "DBName=srv:C:\\db\\plant.fdb\r\n"
                             "Color=$FF\r\n"
                             "Mask=$FFFFFFFF\r\n"
                             "Ratio=2.5\r\n"
                             "Empty=\r\n"
                             "Bad=12abc\r\n";

} // namespace

TEST_F(IniFileTest, ReadsCaseInsensitivelyTrimmedAndTyped) {
    put(cp1251::encode(QString::fromUtf8(kSettings)));
    const IniFile ini(path());
    EXPECT_EQ(ini.readString("mainwin", "LEFT"), "10");
    EXPECT_EQ(ini.readInteger("MAINWIN", "width", 0), 800);
    // Quotes are removed but protect the spaces inside them, while the unquoted Width above loses
    // the spaces around its value.
    EXPECT_EQ(ini.readString("MainWin", "Caption"), QString::fromUtf8("  Весы  "));
    EXPECT_EQ(ini.readString("main", "dbname"), "srv:C:\\db\\plant.fdb");
    EXPECT_EQ(ini.readInteger("Main", "Color", 0), 255);
    // $FFFFFFFF is 4294967295, too large for a 32-bit int, so it is taken as a bit pattern and
    // gives -1.
    EXPECT_EQ(ini.readInteger("Main", "Mask", 0), -1);
    EXPECT_DOUBLE_EQ(ini.readFloat("Main", "Ratio", 0), 2.5);
    // A present empty value is an empty text, but no number.
    EXPECT_EQ(ini.readString("Main", "Empty", "def"), "");
    EXPECT_EQ(ini.readInteger("Main", "Empty", 7), 7);
    EXPECT_EQ(ini.readInteger("Main", "Bad", 7), 7);
    // Bad is no number, so either default comes back unchanged, while the 255 in Color counts as
    // true.
    EXPECT_TRUE(ini.readBool("Main", "Bad", true));
    EXPECT_FALSE(ini.readBool("Main", "Bad", false));
    EXPECT_TRUE(ini.readBool("Main", "Color", false));
    EXPECT_EQ(ini.readString("Main", "Missing", "def"), "def");
    EXPECT_EQ(ini.readString("Nowhere", "Left", "def"), "def");
    EXPECT_TRUE(ini.sectionExists("MAIN"));
    EXPECT_FALSE(ini.sectionExists("Mai"));
    EXPECT_TRUE(ini.valueExists("main", "EMPTY"));
    EXPECT_FALSE(ini.valueExists("main", "window caption"));
    EXPECT_EQ(ini.sections(), QStringList({"MainWin", "Main"}));
    EXPECT_EQ(ini.keys("mainwin"), QStringList({"Left", "Width", "Caption"}));
}

TEST_F(IniFileTest, MissingFileReadsAsEmptyAndIsCreatedOnWrite) {
    IniFile ini(path());
    EXPECT_EQ(ini.readInteger("MainWin", "Left", 6), 6);
    EXPECT_TRUE(ini.sections().isEmpty());
    EXPECT_FALSE(QFile::exists(path()));
    ini.deleteKey("MainWin", "Left"); // nothing to delete: the file is not created
    EXPECT_FALSE(QFile::exists(path()));
    ini.writeInteger("MainWin", "Left", 6);
    ini.writeBool("Main", "FastConnectEnable", true);
    // A new file gets CR LF line ends, its sections in the order they were first written, and true
    // stored as 1.
    EXPECT_EQ(bytes(), "[MainWin]\r\nLeft=6\r\n[Main]\r\nFastConnectEnable=1\r\n");
}

TEST_F(IniFileTest, WritingKeepsCommentsOtherEntriesAndOrder) {
    put(kSettings);
    IniFile ini(path());
    ini.writeInteger("mainwin", "WIDTH", 1024); // replaces in place, keeps the key's spelling
    ini.writeString("MainWin", "Top", "4");     // joins its section before the blank line
    ini.writeString("Main", "DBUser", "SYSDBA");
    // Built from the starting text with three changes, so a difference in any other byte fails the
    // test. The replaced line loses its indent and the spaces around the equals sign.
    QByteArray expected = kSettings;
    expected.replace("  Width  =  800  \r\n", "Width=1024\r\n");
    expected.replace("Caption=\"  \xD0\x92\xD0\xB5\xD1\x81\xD1\x8B  \"\r\n",
                     "Caption=\"  \xD0\x92\xD0\xB5\xD1\x81\xD1\x8B  \"\r\nTop=4\r\n");
    expected.append("DBUser=SYSDBA\r\n");
    EXPECT_EQ(bytes(), expected);
    EXPECT_EQ(IniFile(path()).readInteger("MainWin", "Top", 0), 4);
}

TEST_F(IniFileTest, DeleteAndEraseRemoveOnlyTheirLines) {
    put("[A]\nx=1\nX=2\ny=3\n[b]\nz=4\n[B]\nw=5\n[C]\nv=6\n");
    IniFile ini(path());
    ini.deleteKey("a", "x"); // duplicates go too, or the second would surface
    EXPECT_FALSE(ini.valueExists("A", "x"));
    // Names match without regard to case, so [b] and [B] are one section in two blocks, and both
    // must go.
    ini.eraseSection("B");
    EXPECT_EQ(ini.sections(), QStringList({"A", "C"}));
    EXPECT_EQ(bytes(), "[A]\ny=3\n[C]\nv=6\n"); // the file's LF line ends are kept
}

TEST_F(IniFileTest, WritesThroughAnotherObjectAreKept) {
    IniFile first(path());
    IniFile second(path());
    first.writeString("Main", "DBName", "a.fdb");
    // second was created before first wrote. If it saved only what it knew then, DBName would be
    // lost, so a write has to start from the file as it now is.
    second.writeString("MainWin", "Left", "6");
    const IniFile fresh(path());
    EXPECT_EQ(fresh.readString("Main", "DBName"), "a.fdb");
    EXPECT_EQ(fresh.readString("MainWin", "Left"), "6");
    EXPECT_EQ(second.readString("Main", "DBName"), "a.fdb");
}

TEST_F(IniFileTest, CyrillicRoundTripsAsWindows1251) {
    const QString section = QString::fromUtf8("Отчёты");
    const QString value = QString::fromUtf8("Сводный отчёт № 5");
    IniFile(path()).writeString(section, QString::fromUtf8("Имя"), value);
    EXPECT_EQ(bytes(),
              cp1251::encode("[" + section + "]\r\n" + QString::fromUtf8("Имя=") + value + "\r\n"));
    // Names are looked up in the other letter case, so case folding must cover Cyrillic as well as
    // Latin letters.
    EXPECT_EQ(IniFile(path()).readString(QString::fromUtf8("ОТЧЁТЫ"), QString::fromUtf8("имя")),
              value);
}

TEST_F(IniFileTest, Utf8WithBomIsReadAndKept) {
    put("\xEF\xBB\xBF[Main]\r\nCaption=\xD0\x92\xD0\xB5\xD1\x81\xD1\x8B \xE4\xB8\xAD\r\n");
    IniFile ini(path());
    EXPECT_EQ(ini.readString("Main", "Caption"), QString::fromUtf8("Весы 中"));
    // The Chinese character already in the file has no Windows-1251 byte, so this write succeeds
    // only if the file stays UTF-8.
    ini.writeString("Main", "Left", QString::fromUtf8("Ж"));
    EXPECT_EQ(bytes(), "\xEF\xBB\xBF[Main]\r\nCaption=\xD0\x92\xD0\xB5\xD1\x81\xD1\x8B "
                       "\xE4\xB8\xAD\r\nLeft=\xD0\x96\r\n");
}

TEST_F(IniFileTest, BomWithoutValidUtf8ReadsAsWindows1251) {
    // In UTF-8, C2 must be followed by a byte from 80 to BF, and here E5 follows. The mark is
    // therefore overruled and the four bytes read as Cyrillic letters.
    put("\xEF\xBB\xBF; x\r\n[Main]\r\nName=\xC2\xE5\xF1\xFB\r\n");
    EXPECT_EQ(IniFile(path()).readString("Main", "Name"), QString::fromUtf8("Весы"));
}

// A line break in a value, an equals sign in a key or a closing bracket in a section name would
// read back as something else, so these are refused before anything is written.
TEST_F(IniFileTest, RejectedWritesLeaveFileUntouched) {
    put(kSettings);
    IniFile ini(path());
    const struct {
        QString section, key, value;
    } cases[] = {
        {"Main", "DBName", "a\r\nb"},
        {"Main", "Key=x", "1"},
        {"Ma]in", "Key", "1"},
        {"Main", " ", "1"},
        {"Main", "Caption", QString::fromUtf8("中")}, // no Windows-1251 byte for it
    };
    for (const auto &c : cases) {
        EXPECT_THROW(ini.writeString(c.section, c.key, c.value), Error) << c.key.toStdString();
    }
    EXPECT_EQ(bytes(), kSettings);
    // The object must still answer with the old value as well, not just the file.
    EXPECT_EQ(ini.readString("Main", "DBName"), "srv:C:\\db\\plant.fdb");
}

TEST_F(IniFileTest, WriteFailureThrowsFileErrorWithReason) {
    put("x");
    // A path below a regular file cannot be created, whoever runs the test.
    IniFile ini(path() + QStringLiteral("/gravolt.ini"));
    try {
        ini.writeString("Main", "DBName", "a");
        FAIL() << "no error";
    } catch (const FileError &e) {
        EXPECT_TRUE(e.text().contains(ini.path())) << e.what();
        // More than 20 characters beyond the path means the text gives a reason and not the path
        // alone.
        EXPECT_GT(e.text().size(), ini.path().size() + 20) << e.what();
    }
    // A value that never reached the disk must not be readable from the object either.
    EXPECT_FALSE(ini.valueExists("Main", "DBName"));
}

TEST_F(IniFileTest, TypedValuesRoundTrip) {
    IniFile ini(path());
    const QDateTime moment(QDate(2024, 12, 31), QTime(23, 59, 58));
    ini.writeFloat("S", "F", 0.1);
    ini.writeFloat("S", "Big", -1234567.125);
    ini.writeDateTime("S", "D", moment);
    ini.writeBool("S", "B", false);
    // The smallest int is written as a difference because 2147483648 does not fit an int, so the
    // plain literal would have a wider type.
    ini.writeInteger("S", "I", -2147483647 - 1);
    const IniFile back(path());
    EXPECT_EQ(back.readString("S", "F"), "0.1");
    EXPECT_EQ(back.readFloat("S", "Big", 0), -1234567.125);
    EXPECT_EQ(back.readString("S", "D"), "31.12.2024 23:59:58");
    EXPECT_EQ(back.readDateTime("S", "D", {}), moment);
    EXPECT_FALSE(back.readBool("S", "B", true));
    EXPECT_EQ(back.readInteger("S", "I", 0), -2147483647 - 1);
    EXPECT_EQ(back.readDateTime("S", "F", moment), moment); // not a date: the default
}
