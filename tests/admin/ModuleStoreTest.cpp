/*
 * Checks how modules and module types are listed, validated, saved, read back and deleted. A
 * module travels as a ModuleRecord: PrepareModuleForSave returns the first error text or an empty
 * one, SaveModule writes the record and puts a new id into it, and LoadModule gives the stored
 * values back, many numbers as text. Failures come out as return values together with messages in
 * the scripted dialogs. The last fixture repeats the save with the recording plug-in loaded and
 * compares the calls it logged.
 */
#include "admin/ModuleStore.h"
#include "admin/ModPropPlugin.h"
#include "admin/ModuleList.h"
#include "base/Cp1251.h"
#include "tests/admin/AdminTestSupport.h"

#include <QFile>
#include <QLibrary>

namespace {

QStringList names(const QList<IdName> &items) {
    QStringList list;
    for (const IdName &i : items)
        list.append(i.name);
    return list;
}

// Fills in just what the checks before a save ask for: type, schedule, description and name. Each
// test passes a name of its own, because saved rows stay in the shared database and some tests
// count them by name.
ModuleRecord newModule(const QString &name) {
    ModuleRecord r;
    r.typeId = 29; // Standard
    r.scheduleId = 1;
    r.descr = "Тест\\" + name;
    r.name = name;
    return r;
}

using ModuleStoreTest = AdminDbTest;

TEST(ModuleTypes, StandardAndVantorComeFirstThenTheEmptyEntry) {
    // The two special types move to the front, the "---" entry with a null id follows, and the
    // others keep the order they came in.
    const QList<IdName> arranged =
        ArrangeModuleTypes({{1, "Alpha"}, {2, "Standard"}, {3, "Tensor"}, {4, "Vantor"}});
    EXPECT_EQ(names(arranged), (QStringList{"Standard", "Vantor", "---", "Alpha", "Tensor"}));
    EXPECT_TRUE(arranged[2].id.isNull());
    EXPECT_EQ(names(ArrangeModuleTypes({})), QStringList{"---"});
    // With Vantor absent the "---" entry still stands at index 2, so "A" comes before it: its
    // place goes by position, not by the last special type. In the empty list above it is simply
    // the only entry.
    EXPECT_EQ(names(ArrangeModuleTypes({{1, "A"}, {2, "Standard"}, {3, "B"}})),
              (QStringList{"Standard", "A", "---", "B"}));
}

TEST_F(ModuleStoreTest, TypeListOfTheDatabaseStartsWithTheSpecialTypes) {
    const QStringList list = names(LoadModuleTypeChoices(db()));
    ASSERT_GT(list.size(), 4);
    EXPECT_EQ(list.mid(0, 3), (QStringList{"Standard", "Vantor", "---"}));
    QStringList rest = list.mid(3);
    QStringList sorted = rest;
    // std::sort compares QStrings by character code, so the order expected of the list is that one
    // and not a locale order.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(rest, sorted);
}

TEST(ModuleChecks, FirstFailedCheckInOrder) {
    // The order is type, description, name, schedule, and the first failure wins. The second case
    // lacks description, name and schedule at once and must name only the description. Texts of
    // blanks count as missing, while padded ones such as " a " pass and give an empty message.
    struct Case {
        QVariant type;
        QString descr, name;
        QVariant schedule;
        const char *message;
    } cases[] = {
        {QVariant(), "a", "b", 1, "Укажите тип модуля!"},
        {29, "  ", "", QVariant(), "Укажите название модуля!"},
        {29, "a", " ", QVariant(), "Укажите имя модуля!"},
        {29, "a", "b", QVariant(), "Укажите смены!"},
        {29, " a ", " b ", 1, ""},
    };
    for (const Case &c : cases) {
        ModuleRecord r;
        r.typeId = c.type;
        r.descr = c.descr;
        r.name = c.name;
        r.scheduleId = c.schedule;
        EXPECT_EQ(PrepareModuleForSave(r), QString::fromUtf8(c.message)) << c.message;
    }
}

TEST_F(ModuleStoreTest, NewModuleIsSavedWithEveryDefault) {
    ModuleRecord r = newModule("TDEF01");
    // The outer blanks are dropped and the 12 letters left are cut to 9, so "абвгдежзи" is stored.
    r.dime = " абвгдежзийкл ";
    // The bits 2 and 16 are stored as their sum, the 18 expected in ARCSTATUS_OFF and in the
    // record read back.
    r.statusOff = 2 | 16;
    ASSERT_EQ(PrepareModuleForSave(r), "");
    ASSERT_EQ(SaveModule(db(), r, nullptr, true), RowWrite::Written);
    ASSERT_GT(r.id, 0);
    EXPECT_EQ(scalar(QString("SELECT ENABLED || '/' || ARCSTATUS_OFF || '/' || DIME || '/' || "
                             "ARCVALSIZE || '/' || ARCOUTSIZE || '/' || ARCOUTPER || '/' || "
                             "ARCOUTTIME || '/' || OUTCALCMODE || '/' || TIMEIDLE "
                             "FROM MODULES WHERE IDM=%1")
                         .arg(r.id))
                  .toString(),
              "1/18/абвгдежзи/10000/10000/60/600/0/0");
    // WMUL and WNORM are compared as numbers, so the text form the engine gives a floating value
    // does not matter.
    EXPECT_DOUBLE_EQ(scalar(QString("SELECT WMUL FROM MODULES WHERE IDM=%1").arg(r.id)).toDouble(),
                     1.0);
    EXPECT_DOUBLE_EQ(scalar(QString("SELECT WNORM FROM MODULES WHERE IDM=%1").arg(r.id)).toDouble(),
                     0.0);

    ModuleRecord read;
    ASSERT_TRUE(LoadModule(db(), r.id, true, read));
    // wnorm comes back with six decimals, while wmul comes back in its short form "1".
    EXPECT_EQ(read.wnorm, "0.000000");
    EXPECT_EQ(read.dime, "абвгдежзи");
    EXPECT_EQ(read.statusOff, 18);
    // The stored OUTCALCMODE 0 stands for true here.
    EXPECT_TRUE(read.outputFromTag);
    EXPECT_EQ(read.wmul, "1");
    EXPECT_EQ(read.timeIdle, "0");

    ModuleListRow row;
    ASSERT_TRUE(LoadModuleListRow(db(), r.id, row));
    EXPECT_EQ(row.type, "Standard");
    EXPECT_TRUE(row.enabled);
}

TEST_F(ModuleStoreTest, SecondSaveOfANewModuleUpdatesIt) {
    ModuleRecord r = newModule("TTWICE");
    // Text that is not a number in wnorm does not stop the save.
    r.wnorm = "abc";
    ASSERT_EQ(SaveModule(db(), r, nullptr, false), RowWrite::Written);
    // The first save has put the new id into r. The second one finds it there and updates that
    // row, so the id stays and the count by name remains 1.
    const int id = r.id;
    r.wnorm = "12.5";
    r.enabled = false;
    r.outputFromTag = false;
    r.wmul = "0.5";
    ASSERT_EQ(SaveModule(db(), r, nullptr, false), RowWrite::Written);
    EXPECT_EQ(r.id, id);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM MODULES WHERE NAME='TTWICE'").toInt(), 1);
    ModuleRecord read;
    ASSERT_TRUE(LoadModule(db(), id, false, read));
    EXPECT_EQ(read.wnorm, "12.500000");
    EXPECT_FALSE(read.enabled);
    EXPECT_FALSE(read.outputFromTag);
    EXPECT_EQ(read.wmul, "0.5");
}

TEST_F(ModuleStoreTest, NullArchiveNumbersKeepTheDefaults) {
    ModuleRecord r = newModule("TNULLS");
    ASSERT_EQ(SaveModule(db(), r, nullptr, true), RowWrite::Written);
    // A save fills these columns with its defaults, so the NULLs have to be set by hand. Reading
    // them must give the same values as an untouched new module, with a NULL OUTCALCMODE read like
    // 0.
    exec(QString("UPDATE MODULES SET ARCVALSIZE=NULL, WMUL=NULL, OUTCALCMODE=NULL, TIMEIDLE=NULL, "
                 "WNORM=NULL WHERE IDM=%1")
             .arg(r.id));
    ModuleRecord read;
    ASSERT_TRUE(LoadModule(db(), r.id, true, read));
    EXPECT_EQ(read.arcValSize, "10000");
    EXPECT_EQ(read.wmul, "1");
    EXPECT_TRUE(read.outputFromTag);
    EXPECT_EQ(read.timeIdle, "0");
    EXPECT_EQ(read.wnorm, "0.000000");
}

TEST_F(ModuleStoreTest, FailedSaveIsLoggedWithItsStatementAndReported) {
    // Removes what earlier tests logged, so the text found below comes from this save.
    QFile::remove(AdminProgramFolder() + "error.log");
    ModuleRecord r = newModule("TFAIL");
    // A word where a number belongs: the engine fails to convert it, and its "conversion" text
    // must reach the message.
    r.arcOutPer = "шестьдесят";
    ASSERT_EQ(SaveModule(db(), r, nullptr, true), RowWrite::Failed);
    const QStringList shown = dialogs->messageTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("Ошибка записи свойств модуля!\n")) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains("conversion")) << shown[0].toStdString();
    QFile log(AdminProgramFolder() + "error.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The log is written in code page 1251, so its bytes are decoded before the Russian text is
    // looked for.
    const QString text = cp1251::decode(log.readAll());
    EXPECT_TRUE(text.contains("Ошибка записи свойств модуля! UPDATE MODULES SET ARCVALSIZE=?"))
        << text.toStdString();
    // The module row itself was committed before the failing step.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM MODULES WHERE NAME='TFAIL'").toInt(), 1);
}

TEST_F(ModuleStoreTest, DeletingAReferencedModuleIsReported) {
    EXPECT_FALSE(DeleteModule(db(), 1)); // granted to users, in groups
    EXPECT_EQ(dialogs->messageTexts(), QStringList{"Ошибка удаления модуля!"});
    // A module made just now has nothing referring to it, so the call that failed for module 1
    // succeeds here.
    ModuleRecord r = newModule("TDEL");
    ASSERT_EQ(SaveModule(db(), r, nullptr, false), RowWrite::Written);
    EXPECT_TRUE(DeleteModule(db(), r.id));
    EXPECT_EQ(scalar(QString("SELECT COUNT(*) FROM MODULES WHERE IDM=%1").arg(r.id)).toInt(), 0);
}

TEST_F(ModuleStoreTest, ModuleListIsSortedByOpcNameIgnoringCase) {
    const QList<ModuleListRow> rows = LoadModuleList(db());
    ASSERT_FALSE(rows.isEmpty());
    // Comparing neighbours is enough to prove the order; names that differ only in case count as
    // equal and may stand either way.
    for (int i = 1; i < rows.size(); ++i)
        EXPECT_LE(rows[i - 1].name.compare(rows[i].name, Qt::CaseInsensitive), 0);
}

TEST_F(ModuleStoreTest, ModuleTypesAreSavedTrimmedAndDeleted) {
    // Id 0 marks a type not yet stored; the save replaces it with the new id. The blanks around
    // both texts must be gone when the row is read back.
    ModuleTypeRow t{0, " Тестовый ", " tplug.dll ", ""};
    SaveModuleType(db(), t);
    ASSERT_GT(t.id, 0);
    ModuleTypeRow read;
    ASSERT_TRUE(LoadModuleType(db(), t.id, read));
    EXPECT_EQ(read.name, "Тестовый");
    EXPECT_EQ(read.propertyPlugin, "tplug.dll");
    EXPECT_EQ(ModuleTypePluginName(db(), t.id), "tplug.dll");
    read.name = "Тестовый2";
    SaveModuleType(db(), read);
    EXPECT_EQ(read.id, t.id);
    const QList<ModuleTypeRow> rows = LoadModuleTypeRows(db());
    // The rows are ordered by the id as text, so 10 stands before 2. Ids are unique, hence the
    // strict comparison.
    for (int i = 1; i < rows.size(); ++i)
        EXPECT_LT(QString::number(rows[i - 1].id), QString::number(rows[i].id));
    EXPECT_TRUE(DeleteModuleType(db(), t.id));
    EXPECT_FALSE(DeleteModuleType(db(), 29)); // Standard has modules
    // Exactly one message: the successful delete before it shows none.
    EXPECT_EQ(dialogs->messageTexts(), QStringList{"Ошибка удаления типа модуля!"});
}

// The module save drives the plug-in: a new module hands its id over before the insert; an
// existing one runs the write loop without SetData.
class ModuleSaveWithPlugin : public AdminDbTest {
  protected:
    void SetUp() override {
        AdminDbTest::SetUp();
        InstallPlugin(TestPluginPath("tplug"), "tplug.so");
        ASSERT_TRUE(plugin.load(PluginLibraryPath("tplug.dll")));
        // The second handle opens the library that plugin has already loaded. Both share one copy
        // of its state, so the test entry points see the calls made through plugin.
        control.setFileName(PluginLibraryPath("tplug.dll"));
        ASSERT_TRUE(control.load());
        using Fn = void (*)(const char *, const char *, const char *, int);
        // Empty statements and no request for another round: the loops then make a single pass.
        // The call also empties the log.
        reinterpret_cast<Fn>(control.resolve("TestScript"))("", "", "", 0);
    }
    void TearDown() override {
        // Both handles have to be released before the library can leave memory, since the next
        // SetUp replaces its file.
        plugin.unload();
        control.unload();
        AdminDbTest::TearDown();
    }
    QString log() {
        using Fn = const char *(*)();
        return QString::fromLatin1(reinterpret_cast<Fn>(control.resolve("TestLog"))());
    }
    ModPropPlugin plugin;
    QLibrary control;
};

TEST_F(ModuleSaveWithPlugin, NewModuleGivesItsIdBeforeTheWriteLoop) {
    ModuleRecord r = newModule("TPLUG1");
    ASSERT_EQ(SaveModule(db(), r, &plugin, true), RowWrite::Written);
    // The id is known only after the save, yet it appears in the first logged call, so the plug-in
    // received the real id of the row. PutInitData gets an empty text because the read statement
    // is empty.
    EXPECT_EQ(log(), QString("SetData(%1);GetWriteSQL;GetReadSQL;PutInitData();").arg(r.id));
}

TEST_F(ModuleSaveWithPlugin, ExistingModuleRunsTheWriteLoopWithoutSetData) {
    ModuleRecord r;
    ASSERT_TRUE(LoadModule(db(), 1, true, r));
    // The stored module has to pass the checks unchanged, otherwise the save would not be a plain
    // repeat.
    ASSERT_EQ(PrepareModuleForSave(r), "");
    ASSERT_EQ(SaveModule(db(), r, &plugin, true), RowWrite::Written);
    EXPECT_EQ(log(), "GetWriteSQL;GetReadSQL;PutInitData();");
}

} // namespace
