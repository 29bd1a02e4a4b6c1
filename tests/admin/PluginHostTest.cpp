/*
 * Drives the extended properties of a module through a recording plug-in and checks the calls it
 * logs. A test scripts the statements the plug-in hands out and how often PutInitData answers
 * true, then runs ShowExtendedProperties or SaveExtendedProperties. These fetch a statement, run
 * it on the database and return the resulting row to the plug-in as text, until it wants no more
 * or a statement fails. The remaining tests cover library names, loading and the list of plug-ins
 * to choose from.
 */
#include "admin/ExtendedProperties.h"
#include "admin/ModPropPlugin.h"
#include "admin/PluginChooser.h"
#include "tests/admin/AdminTestSupport.h"

#include <QLibrary>

namespace {

// The recording plug-in loaded from the dll folder, with its test entry points.
class PluginHostTest : public AdminDbTest {
  protected:
    void SetUp() override {
        AdminDbTest::SetUp();
        InstallPlugin(TestPluginPath("tplug"), "tplug.so");
        ASSERT_TRUE(plugin.load(PluginLibraryPath("tplug.dll")));
        // Opens the same library as plugin, so both handles share its state: what script sets is
        // what plugin gets as answers.
        control.setFileName(PluginLibraryPath("tplug.dll"));
        ASSERT_TRUE(control.load());
    }
    void TearDown() override {
        plugin.unload();
        control.unload();
        AdminDbTest::TearDown();
    }

    // PutInitData answers true trueAnswers times and false after that. Each call also empties the
    // log, while reading the log leaves it as it is.
    void script(const char *init, const char *write, const char *read, int trueAnswers) {
        using Fn = void (*)(const char *, const char *, const char *, int);
        reinterpret_cast<Fn>(control.resolve("TestScript"))(init, write, read, trueAnswers);
    }
    QString log() {
        using Fn = const char *(*)();
        return QString::fromLatin1(reinterpret_cast<Fn>(control.resolve("TestLog"))());
    }

    ModPropPlugin plugin;
    QLibrary control;
};

TEST(PluginFiles, StoredNamesMapToThePlatformLibraryInTheDllFolder) {
    // The stored ".dll" is replaced by ".so"; a name without an extension gets one, and
    // surrounding blanks are dropped.
    EXPECT_EQ(PluginLibraryPath("vantor.dll"), AdminProgramFolder() + "dll/vantor.so");
    EXPECT_EQ(PluginLibraryPath(" tensor "), AdminProgramFolder() + "dll/tensor.so");
}

TEST_F(PluginHostTest, RowTextEndsEveryValueWithCodeOneAndNullIsEmpty) {
    // The literal is split after \x01 because the letter A is a hex digit and would be drawn into
    // the escape. The NULL adds only its end mark, hence two marks in a row at the end.
    EXPECT_EQ(PluginRowText(db(), "SELECT 1, 'A', NULL FROM RDB$DATABASE"), QString("1\x01"
                                                                                    "A\x01\x01"));
    // A statement that finds no row gives an empty text, the same as a blank statement, which is
    // not an error.
    EXPECT_EQ(PluginRowText(db(), "SELECT 1 FROM RDB$DATABASE WHERE 1=0"), QString());
    EXPECT_EQ(PluginRowText(db(), "  "), QString());
    EXPECT_EQ(PluginRowText(db(), "SELECT 2.5, CAST('Весы' AS VARCHAR(8)) FROM RDB$DATABASE"),
              QString("2.5\x01Весы\x01"));
}

TEST_F(PluginHostTest, DialogInitialisesOnceWithOneStatementWhenThePluginWantsNoMore) {
    script("SELECT 1, 'A', NULL FROM RDB$DATABASE", "", "", 0);
    ShowExtendedProperties(plugin, db(), -1);
    EXPECT_EQ(log(), "SetData(-1);SetDBParams(db,lines);GetInitSQL;PutInitData(1\x01"
                     "A\x01\x01);"
                     "ShowDialog;");
    EXPECT_TRUE(plugin.initialized);
    // Empties the log but leaves plugin.initialized true, so the second showing goes straight to
    // the dialog.
    script("", "", "", 0);
    ShowExtendedProperties(plugin, db(), -1);
    EXPECT_EQ(log(), "ShowDialog;");
}

TEST_F(PluginHostTest, InitLoopRunsWhilePutInitDataAsksForMore) {
    script("SELECT 7 FROM RDB$DATABASE", "", "", 2);
    ShowExtendedProperties(plugin, db(), 5);
    // Two true answers and the final false one make three rounds, each fetching the statement
    // again.
    EXPECT_EQ(log().count("GetInitSQL"), 3);
    EXPECT_EQ(log().count("PutInitData(7\x01)"), 3);
    EXPECT_TRUE(dialogs->messageTexts().isEmpty());
}

TEST_F(PluginHostTest, FailingInitStatementEndsTheLoopButTheDialogStillShows) {
    script("SELECT NOSUCHCOLUMN FROM RDB$DATABASE", "", "", 5);
    ShowExtendedProperties(plugin, db(), 5);
    EXPECT_EQ(dialogs->messageTexts(), QStringList{"Ошибка запроса расширенных свойств модуля!"});
    // Five true answers would allow six rounds; the failing statement ends the loop in the first.
    EXPECT_EQ(log().count("GetInitSQL"), 1);
    EXPECT_TRUE(log().endsWith("ShowDialog;"));
    // The flag is set even though the statement failed, so a later showing does not repeat the
    // initialisation.
    EXPECT_TRUE(plugin.initialized);
}

TEST_F(PluginHostTest, SaveLoopWritesInItsOwnTransactionThenReads) {
    // RECREATE also replaces a table left in the shared database by an earlier run of the test.
    exec("RECREATE TABLE PLUGTEST (N INTEGER)");
    script("", "INSERT INTO PLUGTEST VALUES (42)", "SELECT COUNT(*), MAX(N) FROM PLUGTEST", 0);
    EXPECT_TRUE(SaveExtendedProperties(plugin, db()));
    // The read statement already sees the written row: count 1 and greatest value 42. The split
    // literal keeps the digits 42 out of the escape.
    EXPECT_EQ(log(), "GetWriteSQL;GetReadSQL;PutInitData(1\x01"
                     "42\x01);");
    EXPECT_EQ(scalar("SELECT N FROM PLUGTEST").toInt(), 42);
}

TEST_F(PluginHostTest, FailingWriteIsReportedAndEndsTheSaveLoop) {
    script("", "INSERT INTO NOSUCHTABLE VALUES (1)", "SELECT 1 FROM RDB$DATABASE", 3);
    EXPECT_FALSE(SaveExtendedProperties(plugin, db()));
    // After the failed write neither the read statement nor another round is asked for, despite
    // the three true answers.
    EXPECT_EQ(log(), "GetWriteSQL;");
    const QStringList shown = dialogs->messageTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("Ошибка записи расширенных свойств модуля!\n"));
    EXPECT_TRUE(shown[0].contains("NOSUCHTABLE")) << shown[0].toStdString();
}

TEST_F(PluginHostTest, LibraryLackingAnEntryPointOrMissingIsNotLoaded) {
    InstallPlugin(TestPluginPath("tbroken"), "tbroken.so");
    ModPropPlugin other;
    EXPECT_FALSE(other.load(PluginLibraryPath("tbroken.dll")));
    EXPECT_FALSE(other.isLoaded());
    EXPECT_FALSE(other.load(PluginLibraryPath("nosuch.dll")));
    EXPECT_TRUE(other.load(PluginLibraryPath("tplug.dll")));
    // Set by hand to show that a failed load also clears the flag of the plug-in held before.
    other.initialized = true;
    EXPECT_FALSE(other.load(PluginLibraryPath("nosuch.dll")));
    EXPECT_FALSE(other.initialized);
}

TEST_F(PluginHostTest, ChooserListsModulePropertyPluginsWithShortNamesOnly) {
    InstallPlugin(TestPluginPath("tbroken"), "tbroken.so");
    // The same library as tplug under a name of 11 letters, so only the length of the name can
    // keep it off the list.
    InstallPlugin(TestPluginPath("tplug"), "toolongname.so");
    InstallPlugin(SamplePluginPath(), "gvsample.so");
    const QList<PluginChoice> choices = FindModulePropPlugins();
    ASSERT_EQ(choices.size(), 2);
    EXPECT_EQ(choices[0].fileName, "gvsample.so");
    EXPECT_EQ(choices[0].storedName, "gvsample.dll");
    EXPECT_EQ(choices[0].name, "Образец");
    EXPECT_EQ(choices[1].fileName, "tplug.so");
    EXPECT_EQ(choices[1].name, "Recorder");
    EXPECT_EQ(choices[1].description, "Запись");
}

TEST(PluginInfo, OnlyModulePropKindIsOffered) {
    QString name, description;
    // The first word is the kind, the second the name, and the rest, blanks included, the
    // description.
    EXPECT_TRUE(ParsePluginInfo("MODULEPROP Vantor Весы и дозаторы", name, description));
    EXPECT_EQ(name, "Vantor");
    EXPECT_EQ(description, "Весы и дозаторы");
    EXPECT_FALSE(ParsePluginInfo("DATAINPUT Vantor x", name, description));
    EXPECT_FALSE(ParsePluginInfo("MODULEPROPX", name, description));
}

} // namespace
