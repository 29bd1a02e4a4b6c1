/*
 * Checks that WriteErrorLog appends dated Windows-1251 lines to error.log in the folder
 * GRAVOLT_HOME names and throws FileError when it cannot, while LogError lets no exception out.
 * Each test points the variable at a temporary folder of its own before it logs and unsets it
 * afterwards.
 */
#include "base/ErrorLog.h"

#include "base/Cp1251.h"
#include "base/DelphiFormat.h"
#include "base/Errors.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ErrorLogTest : public ::testing::Test {
  protected:
    void SetUp() override { qputenv("GRAVOLT_HOME", dir.path().toLocal8Bit()); }
    void TearDown() override { qunsetenv("GRAVOLT_HOME"); }

    QTemporaryDir dir;
};

} // namespace

TEST_F(ErrorLogTest, AppendsDatedWindows1251Lines) {
    // The stamp holds whole seconds, so it may lie up to a second before the real moment; the
    // slack on both sides allows for that.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    WriteErrorLog(QString::fromUtf8("Модуль: Весы 1 не найдены индексы тегов"));
    WriteErrorLog("second");
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);

    QFile file(dir.filePath("error.log"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    // Two lines ending in CR LF, split at LF, give three parts: each line keeps its CR and the
    // last part is empty.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[2].isEmpty());
    const QString first = cp1251::decode(lines[0]);
    ASSERT_TRUE(first.endsWith(QString::fromUtf8(": Модуль: Весы 1 не найдены индексы тегов\r")));
    // A stamp in this pattern is 19 characters long.
    const auto stamp = ParseDateTime("dd.mm.yyyy hh:nn:ss", first.left(19));
    ASSERT_TRUE(stamp);
    EXPECT_LE(before, *stamp);
    EXPECT_LE(*stamp, after);
    EXPECT_TRUE(lines[1].endsWith(": second\r"));
}

TEST_F(ErrorLogTest, UnwritableLogThrows) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("error.log")); // a folder in the file's place
    EXPECT_THROW(WriteErrorLog("x"), FileError);
}

TEST(LogError, AnUnwritableLogNeverThrows) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A folder in the place of the log file: the file cannot be opened for appending.
    ASSERT_TRUE(QDir(dir.path()).mkdir("error.log"));
    qputenv("GRAVOLT_HOME", dir.path().toUtf8());
    EXPECT_THROW(WriteErrorLog("x"), FileError);
    EXPECT_NO_THROW(LogError("x"));
    qunsetenv("GRAVOLT_HOME");
}
