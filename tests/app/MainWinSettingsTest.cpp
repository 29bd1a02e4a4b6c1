// The window keys of the settings file: where they come from, the start minimums, the
// restrictions, and what is written back on exit.
#include "tests/app/AppTestSupport.h"

#include "app/globals.h"
#include "app/ui/main.h"
#include "base/IniFile.h"
#include "tests/support/FileSizeLimit.h"
#include "uikit/ModeView.h"

#include <QApplication>
#include <QPalette>

namespace {

// Each test writes keys, lets a TForm1 live inside a block and reads the file afterwards. The
// block matters: the window has saved its settings once it is destroyed, so a read inside it would
// find the old values.
class MainWinSettingsTest : public ShellTest {
  protected:
    // Makes a new IniFile on each call, so a check after the window is gone does not depend on an
    // object opened before it saved.
    IniFile ini(const QString &name = QStringLiteral("gravolt.ini")) {
        return IniFile(TestProgramFolder() + name);
    }
};

TEST_F(MainWinSettingsTest, BlankArgumentKeepsTheDefaultFile) {
    ini().writeInteger("MainWin", "Width", 900);
    {
        // An argument of blanks only counts as no argument, so the width of 900 comes from the
        // default file.
        TForm1 form({QStringLiteral("   ")});
        EXPECT_EQ(globals().IniFileName, "gravolt.ini");
        EXPECT_EQ(form.width(), 900);
        // Differs from the stored 900, so the 1000 read later can only have been written by the
        // window.
        form.resize(1000, 700);
    }
    EXPECT_EQ(ini().readInteger("MainWin", "Width", 0), 1000);
}

TEST_F(MainWinSettingsTest, ArgumentNamesAnotherFileInTheProgramFolder) {
    ini("plant2.ini").writeString("MainWin", "Caption", "Весовая №2");
    {
        // The blanks around the name are trimmed before it is used.
        TForm1 form({QStringLiteral(" plant2.ini ")});
        EXPECT_EQ(form.windowTitle(), "Весовая №2");
        form.resize(1000, 700);
    }
    EXPECT_EQ(ini("plant2.ini").readInteger("MainWin", "Width", 0), 1000);
    // The default file must stay untouched when another one is named, so not even the section
    // appears in it.
    EXPECT_FALSE(ini().sectionExists("MainWin"));
}

TEST_F(MainWinSettingsTest, MissingFileGivesTheDefaults) {
    TForm1 form({});
    EXPECT_EQ(form.windowTitle(), "Gravolt");
    EXPECT_EQ(form.pos(), QPoint(6, 4));
    // The stored default 624 x 453 is below the start minimums.
    EXPECT_EQ(form.size(), QSize(640, 480));
    EXPECT_EQ(globals().connection.DBUser, "SYSDBA");
    EXPECT_EQ(globals().connection.DBPass, DefaultDatabasePassword());
    EXPECT_EQ(globals().connection.DBLibraryName, "gds32.dll");
    EXPECT_EQ(form.view(Mode::Reports)->treeWidth(), 200);
}

TEST_F(MainWinSettingsTest, SmallSizeAndTreeWidthAreRaisedAtStart) {
    // Expected results: 300 x 200 becomes 640 x 480, a tree width of 5 is raised to 20, 20 is just
    // enough and 250 passes unchanged.
    IniFile file = ini();
    file.writeInteger("MainWin", "Width", 300);
    file.writeInteger("MainWin", "Height", 200);
    file.writeInteger("MainWin", "treeRepWidth", 5);
    file.writeInteger("MainWin", "treeTrendWidth", 20);
    file.writeInteger("MainWin", "treeInpWidth", 250);
    {
        TForm1 form({});
        EXPECT_EQ(form.size(), QSize(640, 480));
        EXPECT_EQ(form.view(Mode::Reports)->treeWidth(), 20);
        EXPECT_EQ(form.view(Mode::Trends)->treeWidth(), 20);
        EXPECT_EQ(form.view(Mode::ManualInput)->treeWidth(), 250);
        // Only the start is limited: the user may make the window smaller.
        form.resize(500, 300);
        EXPECT_EQ(form.size(), QSize(500, 300));
    }
    // What is saved is the raised width of 20 and not the 5 that was read.
    EXPECT_EQ(ini().readInteger("MainWin", "treeRepWidth", 0), 20);
    EXPECT_EQ(ini().readInteger("MainWin", "treeInpWidth", 0), 250);
}

TEST_F(MainWinSettingsTest, ForbiddenMoveReturnsToTheStoredPlaceAndIsNotSaved) {
    IniFile file = ini();
    file.writeInteger("MainWin", "Left", 40);
    file.writeInteger("MainWin", "Top", 30);
    file.writeInteger("MainWin", "CanMoveForm", 0);
    {
        TForm1 form({});
        // This test shows the window and runs the event loop after each move, so that the move is
        // delivered and can be answered by moving back.
        form.show();
        form.move(300, 200);
        QApplication::processEvents();
        EXPECT_EQ(form.pos(), QPoint(40, 30));
        // The stored place is read again at every move.
        ini().writeInteger("MainWin", "Left", 70);
        form.move(10, 10);
        QApplication::processEvents();
        // Only Left was rewritten, so the window goes to 70 and keeps the stored 30 for the top.
        EXPECT_EQ(form.pos(), QPoint(70, 30));
        form.resize(800, 600);
    }
    // This 70 is the test's own value: the window saved no position. The width of 800 is saved,
    // since only moving is forbidden.
    EXPECT_EQ(ini().readInteger("MainWin", "Left", 0), 70);
    EXPECT_EQ(ini().readInteger("MainWin", "Top", 0), 30);
    EXPECT_EQ(ini().readInteger("MainWin", "Width", 0), 800);
}

TEST_F(MainWinSettingsTest, ForbiddenResizeKeepsTheSizeAndIsNotSaved) {
    IniFile file = ini();
    file.writeInteger("MainWin", "Width", 700);
    file.writeInteger("MainWin", "Height", 500);
    file.writeInteger("MainWin", "CanChangeSize", 0);
    {
        TForm1 form({});
        form.resize(1000, 800);
        // The size is already back when resize returns; no event loop is needed here, unlike with
        // a forbidden move.
        EXPECT_EQ(form.size(), QSize(700, 500));
        form.move(100, 120);
    }
    EXPECT_EQ(ini().readInteger("MainWin", "Width", 0), 700);
    // The position is still saved, so each restriction holds back only its own pair of keys.
    EXPECT_EQ(ini().readInteger("MainWin", "Left", 0), 100);
    // The restriction keys belong to whoever edits the file.
    EXPECT_EQ(ini().readInteger("MainWin", "CanChangeSize", -1), 0);
}

// A full disk at exit: the file keeps every section it held and the user reads why.
TEST_F(MainWinSettingsTest, SettingsThatCannotBeWrittenKeepTheFileAndSaySo) {
    ini().writeString("Main", "DBName", "server:/data/plant.fdb");
    ini().writeString("Main", "DBUser", "OPERATOR");
    ini().writeInteger("MainWin", "Width", 900);
    // The whole file is kept byte for byte, so the later comparison also covers the Main section
    // that the window keys have nothing to do with.
    const QByteArray before = ProgramFile("gravolt.ini");
    {
        // Declared before the window and so destroyed after it: the save made while the window
        // goes away still runs under the limit.
        const FileSizeLimit full(16);
        TForm1 form({});
        form.resize(1000, 700);
    }
    EXPECT_EQ(ProgramFile("gravolt.ini"), before);
    const QStringList shown = dialogs->messageTexts();
    // Fatal, because the next check reads the first message. One failed save must give one
    // message, not one for each key.
    ASSERT_EQ(shown.size(), 1) << shown.join('|').toStdString();
    EXPECT_TRUE(shown[0].startsWith("Ошибка записи настроек!\nCannot write " + TestProgramFolder() +
                                    "gravolt.ini"))
        << shown[0].toStdString();
}

TEST_F(MainWinSettingsTest, ChosenStyleIsRestoredAtTheNextStart) {
    {
        TForm1 form({});
        // Style 0 is the choice when the file names none.
        ASSERT_TRUE(form.styleAction(0)->isChecked());
        form.styleAction(12)->trigger();
        EXPECT_TRUE(form.styleAction(12)->isChecked());
        EXPECT_FALSE(form.styleAction(0)->isChecked());
    }
    // Read after the first window is gone; the default of -1 tells a missing key from a stored
    // style.
    EXPECT_EQ(ini().readInteger("MainWin", "StyleNumber", -1), 12);
    TForm1 form({});
    EXPECT_TRUE(form.styleAction(12)->isChecked());
    EXPECT_EQ(form.styleAction(12)->text(), "Terminal");
    // The colour shows that the second window applied the stored style and did not merely tick its
    // menu item.
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(Qt::black));
}

} // namespace
