// The save box's filter entries and the names proposed from titles.
#include "base/SaveFileBox.h"
#include "base/ScopedCurrentFolder.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// The input is caption|pattern pairs. A pair becomes "caption (patterns)" with ';' turned into a
// space, and a caption equal to its pattern is written just once.
TEST(SaveFileBox, PairsBecomeQtFilterEntries) {
    const struct {
        const char *given, *entries;
    } cases[] = {
        {"*.png|*.png|*.svg|*.svg", "*.png;;*.svg"},
        {"Тренды|*.trd|Все файлы|*.*", "Тренды (*.trd);;Все файлы (*.*)"},
        {"Картинки|*.png;*.bmp", "Картинки (*.png *.bmp)"},
        {"Подготовленный отчет (*.frp)", "Подготовленный отчет (*.frp)"}, // already Qt's form
    };
    for (const auto &c : cases)
        EXPECT_EQ(QtFileFilter(QString::fromUtf8(c.given)), QString::fromUtf8(c.entries))
            << c.given;
}

TEST(SaveFileBox, TitlesGiveNamesWithoutFolders) {
    EXPECT_EQ(FileNameOfTitle("Демо\\Сменный отчет по модулям"), "Сменный отчет по модулям");
    // A slash inside a title is replaced by '-', as it would otherwise split the file name, while
    // the part before a backslash is dropped as a folder.
    EXPECT_EQ(FileNameOfTitle("Цех 1/2"), "Цех 1-2");
    EXPECT_TRUE(DocumentsPathOfTitle("Демо\\Отчет").endsWith("/Отчет"));
}

TEST(SaveFileBox, PrintBoxFolderIsSetForItsLifeOnlyAndOnlyWhereItExists) {
    QTemporaryDir documents;
    const QString before = QDir::currentPath();
    {
        const ScopedCurrentFolder inside(documents.path());
        EXPECT_EQ(QDir::currentPath(), QDir(documents.path()).canonicalPath());
        // This folder does not exist, so the current one stays. Both objects end at the brace,
        // before documents deletes its folder.
        const ScopedCurrentFolder missing(documents.filePath("nowhere"));
        EXPECT_EQ(QDir::currentPath(), QDir(documents.path()).canonicalPath());
    }
    EXPECT_EQ(QDir::currentPath(), before);
}
