// The kinds of parameters as a panel uses them, against the demo plant: tokens, values, saved
// states and the queries of the list kinds.
#include "tests/params/PlantSession.h"

#include "base/IniFile.h"
#include "params/ParamKinds.h"
#include "params/ParamSet.h"
#include "params/ParamStateFile.h"
#include "session/Session.h"

#include <QFile>

namespace {

// Builds parameter sets from text lines and checks what a panel would get from them: names,
// tokens, values, hints, and the dialogs raised by a button. The tests share one item id, and with
// it one saved-state file, which SetUp removes so that a choice saved by one test can't show up in
// the next. Tests of saved state build a set, change it, call SaveParamStates and then build a
// second set from the text to see what was read back. The kinds that query run against the demo
// plant, and several tests also check that the read transaction is not left active.
class ParamKinds : public PlantSessionTest {
  protected:
    void SetUp() override {
        PlantSessionTest::SetUp();
        QFile::remove(ParamStateFileName(itemId));
    }

    // The EXPECTs record a failure but don't stop the test, so nullptr comes back for an empty set
    // or another kind, and a caller should assert before using it. The set still owns the object:
    // keep the set alive as long as the pointer.
    template <class Kind> Kind *single(const ParamSet &set) {
        EXPECT_EQ(set.size(), 1u);
        auto *kind = set.empty() ? nullptr : dynamic_cast<Kind *>(set.front().get());
        EXPECT_NE(kind, nullptr);
        return kind;
    }

    const int itemId = 77;
};

// The name lies between the first and the second blank. Here the two are adjacent, so the name is
// empty and "PRM {LABEL=Имя}" is left as token text.
TEST_F(ParamKinds, LineWithTwoBlanksHasAnEmptyNameAndStillFindsItsTokens) {
    const ParamSet set = BuildParamSet(itemId, "EDIT  PRM {LABEL=Имя}");
    auto *edit = single<EditParam>(set);
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->name(), "");
    EXPECT_EQ(edit->labelTokens().label, "Имя");
    // Taking LABEL also took the text before it.
    EXPECT_EQ(edit->remainingTokens(), "");
}

TEST_F(ParamKinds, FirstTokenWinsAndAddTakesEveryOccurrence) {
    const ParamSet set =
        BuildParamSet(itemId, "combobox C {label=a}{LABEL=b}{ADD=x}{COLOR=255}{ADD=y}{ADD=z}");
    auto *combo = single<ComboboxParam>(set);
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->labelTokens().label, "a");
    EXPECT_EQ(combo->items(), QStringList({"x", "y", "z"}));
    EXPECT_EQ(combo->general().color, 255);
    // Token names match in any case, so {label=a} was taken as the first LABEL. The second stays
    // behind, while all three ADD tokens are gone although COLOR stood between them.
    EXPECT_EQ(combo->remainingTokens(), "{LABEL=b}");
}

TEST_F(ParamKinds, GeneralTokensReachTheWholePanel) {
    const ParamSet set = BuildParamSet(
        itemId, "EDIT A {HIDE}{HEIGHT=80}{WIDTH=10}{SIZEX=120}{SIZEY=30}{X=5}{Y=$10}{ALIGN=1}"
                "{font.size=big}\r\nEDIT B {LABEL=b}");
    ASSERT_EQ(set.size(), 2u);
    const GeneralTokens &g = set[0]->general();
    EXPECT_TRUE(g.hidePanel);
    EXPECT_EQ(g.panelHeight, 80);
    // SIZEX=120 wins over WIDTH=10. HEIGHT is no rival of SIZEY: it sets the height of the panel
    // around the parameters, SIZEY that of the parameter itself.
    EXPECT_EQ(g.width, 120);
    EXPECT_EQ(g.height, 30);
    EXPECT_EQ(g.x, 5);
    // A leading $ marks a hexadecimal number, so $10 is 16.
    EXPECT_EQ(g.y, 16);
    EXPECT_EQ(g.align, GeneralTokens::Top);
    // "big" is not a number, and the size comes out as 8.
    EXPECT_EQ(g.fontSize, 8);
    // The second line has neither ALIGN nor HIDE: the first line's tokens don't carry over to its
    // own general tokens.
    EXPECT_EQ(set[1]->general().align, GeneralTokens::Left);
    EXPECT_FALSE(set[1]->general().hidePanel);
}

TEST_F(ParamKinds, ComboboxStateSurvivesARebuildAndAnIndexOutsideTheListChoosesNothing) {
    const QString list = "COMBOBOX SMENA {ADD=a}{ADD=b}{ADD=c}";
    {
        const ParamSet set = BuildParamSet(itemId, list);
        // -1 stands for no choice, as indexes count from 0.
        EXPECT_EQ(CollectParamValues(set), ParamValues({{"SMENA", "-1"}}));
        single<ComboboxParam>(set)->setIndex(1);
        SaveParamStates(set);
    }
    // The state is filed under the kind's keyword as section and the parameter's name as key, and
    // holds the index, not the item's text.
    EXPECT_EQ(IniFile(ParamStateFileName(itemId)).readString("COMBOBOX", "SMENA"), "1");
    EXPECT_EQ(CollectParamValues(BuildParamSet(itemId, list)), ParamValues({{"SMENA", "1"}}));

    // Three items have the indexes 0 to 2, so 3 is the first one outside, as happens when a list
    // gets shorter after a choice was saved.
    IniFile(ParamStateFileName(itemId)).writeInteger("COMBOBOX", "SMENA", 3);
    EXPECT_EQ(CollectParamValues(BuildParamSet(itemId, list)), ParamValues({{"SMENA", "-1"}}));
}

// In a format mm is the month and nn the minutes. {DATE} drops the time: "yyyymmdd hh" then gives
// the date and the blank, with nothing in place of hh.
TEST_F(ParamKinds, DateTimeValueFollowsItsFormat) {
    const struct {
        const char *tokens;
        const char *value;
    } cases[] = {
        {"{FORMAT=yyyymmdd hh}", "20250215 07"},
        {"{FORMAT=yyyymmdd hh}{DATE}", "20250215 "},
        {"", "2025.02.15"}, // no FORMAT: the date alone, even with a time picked
        {"{FORMAT=dd.mm.yyyy}", "15.02.2025"},
        {"{FORMAT=yyyy.mm.dd hh:nn:ss}", "2025.02.15 07:30:00"},
    };
    for (const auto &c : cases) {
        const ParamSet set = BuildParamSet(itemId, QString("DATETIME DT ") + c.tokens);
        auto *dt = single<DateTimeParam>(set);
        ASSERT_TRUE(dt);
        dt->setDate(QDate(2025, 2, 15));
        dt->setTime(QTime(7, 30));
        EXPECT_EQ(dt->GetValue(), c.value) << c.tokens;
    }
}

TEST_F(ParamKinds, DateTimeStartsTodayAtMidnightAndRestoresItsSavedMoment) {
    {
        const ParamSet set = BuildParamSet(itemId, "DATETIME DT {FORMAT=yyyy.mm.dd hh:nn}");
        auto *dt = single<DateTimeParam>(set);
        EXPECT_EQ(dt->date(), QDate::currentDate());
        EXPECT_EQ(dt->time(), QTime(0, 0));
        dt->setDate(QDate(2024, 12, 31));
        dt->setTime(QTime(23, 15));
        SaveParamStates(set);
    }
    // Both date and time must come from the state file, since a fresh parameter would show today
    // at 00:00.
    EXPECT_EQ(CollectParamValues(BuildParamSet(itemId, "DATETIME DT {FORMAT=yyyy.mm.dd hh:nn}")),
              ParamValues({{"DT", "2024.12.31 23:15"}}));
}

TEST_F(ParamKinds, EditKeepsItsTextAndTestItsHint) {
    {
        const ParamSet set = BuildParamSet(itemId, "EDIT NAME {LABEL=Имя}");
        single<EditParam>(set)->setText("O'Brien");
        SaveParamStates(set);
    }
    // The second text has one more line than the saved one. NAME still gets its text back, because
    // states are found by kind and name.
    const ParamSet set =
        BuildParamSet(itemId, "EDIT NAME {LABEL=Имя}\nTEST T {X=1}{CAPTION=Go}{XY} note");
    EXPECT_EQ(CollectParamValues(set), ParamValues({{"NAME", "O'Brien"}, {"T", "test"}}));
    auto *test = dynamic_cast<TestParam *>(set[1].get());
    ASSERT_TRUE(test);
    // X is a general token and is cut out of the text. CAPTION and XY are read but left in place,
    // so they remain part of the hint.
    EXPECT_EQ(test->hint(), "{CAPTION=Go}{XY} note");
    EXPECT_EQ(test->caption(), "Go");
    EXPECT_TRUE(test->xy());
}

TEST_F(ParamKinds, UpdateIntervalAndItsHint) {
    const ParamSet set = BuildParamSet(itemId, "UPDATE U {}");
    auto *update = single<UpdateParam>(set);
    EXPECT_EQ(update->GetValue(), "0");
    EXPECT_EQ(update->hint(), "Автоматическое обновление отключено");
    update->setInterval(5000);
    // The interval is kept in milliseconds and shown in seconds: 5000 reads as 5 сек.
    EXPECT_EQ(update->hint(), "Автоматическое обновление включено (5 сек.)");
    SaveParamStates(set);
    EXPECT_EQ(CollectParamValues(BuildParamSet(itemId, "UPDATE U {}")),
              ParamValues({{"U", "5000"}}));
}

TEST_F(ParamKinds, ModuleListsAreTheUsersModules) {
    const ParamSet set = BuildParamSet(itemId, "CMB_MODULE M {LABEL=Модуль}\nVIEWMODULESLIST L {}");
    auto *module = dynamic_cast<ModuleParam *>(set[0].get());
    ASSERT_TRUE(module);
    EXPECT_EQ(module->items().size(), 10);
    // Until a module is chosen the value is 0. After setIndex(0) it is the module's IDM, which the
    // query below turns back into the description shown in the list.
    EXPECT_EQ(module->GetValue(), "0");
    QStringList ids;
    for (int idm : session().UserModules)
        ids << QString::number(idm);
    EXPECT_EQ(set[1]->GetValue(), ids.join(','));
    module->setIndex(0);
    const QVariant descr =
        scalarElsewhere("SELECT DESCR FROM MODULES WHERE IDM=?", {module->GetValue().toInt()});
    EXPECT_EQ(module->items()[0], descr.toString());

    // The list depends on who is logged in when the set is built, hence a new set after the login.
    // For this user the value is "-1", not an empty string.
    loginAs(DemoUser::Mechanic, "Механик");
    EXPECT_EQ(CollectParamValues(BuildParamSet(itemId, "VIEWMODULESLIST L {}")),
              ParamValues({{"L", "-1"}}));
}

// The query's first column is the text shown and the second the id. Without RESULT the id is the
// value, and "both" gives the id first, then a semicolon and the text. Before a choice the value
// is 0 in every form.
TEST_F(ParamKinds, SqlComboboxResultForms) {
    const QString sql = "{SQL=SELECT 'Линия 1', 7 FROM RDB$DATABASE}";
    const struct {
        const char *result;
        const char *value;
    } cases[] = {{"", "7"},
                 {"{RESULT=id}", "7"},
                 {"{RESULT=text}", "Линия 1"},
                 {"{RESULT=both}", "7;Линия 1"}};
    for (const auto &c : cases) {
        const ParamSet set = BuildParamSet(itemId, "SQL_COMBOBOX S " + sql + c.result);
        auto *combo = single<SqlComboboxParam>(set);
        EXPECT_EQ(combo->GetValue(), "0") << c.result;
        combo->setIndex(0);
        EXPECT_EQ(combo->GetValue(), c.value) << c.result;
    }
}

TEST_F(ParamKinds, SqlComboboxReplacesTheUserConstantsAndShowsItsErrorAsAnEntry) {
    // @CURIDUSER stands bare and @CURUSERNAME inside quotes, so the constants are replaced in the
    // query's text before it runs. The one row found shows that both were. The unknown alias in DB
    // doesn't keep the query from giving its row.
    const ParamSet users = BuildParamSet(
        itemId, "SQL_COMBOBOX U {SQL=SELECT NAME, IDUSER FROM USERS WHERE IDUSER=@CURIDUSER "
                "AND NAME='@CURUSERNAME'}{DB=NOSUCHALIAS}");
    EXPECT_EQ(single<SqlComboboxParam>(users)->items(), QStringList({"Оператор"}));

    const ParamSet broken = BuildParamSet(itemId, "SQL_COMBOBOX S {SQL=SELECT FROM NOWHERE}");
    auto *combo = single<SqlComboboxParam>(broken);
    // A failed query must not break the panel: the error takes the place of the items, choosing it
    // gives 0, no dialog appears and the read transaction is closed.
    EXPECT_EQ(combo->items(), QStringList({"SQL ERROR!"}));
    combo->setIndex(0);
    EXPECT_EQ(combo->GetValue(), "0");
    EXPECT_FALSE(data->trnRead.isActive());
    EXPECT_TRUE(dialogs->messageTexts().isEmpty());
}

TEST_F(ParamKinds, ProcButtonRunsTheProcedureWithThePanelsValues) {
    // Keeps a repeated run of the test in the same process from creating the procedure a second
    // time.
    static bool created = false;
    if (!created) {
        executeElsewhere("CREATE PROCEDURE P_PRM_TEST (A INTEGER, WHO INTEGER) RETURNS "
                         "(CODE INTEGER, MSG VARCHAR(60)) AS BEGIN CODE = A; "
                         "MSG = 'код ' || A || ' от ' || WHO; SUSPEND; END");
        created = true;
    }
    const ParamSet set =
        BuildParamSet(itemId, "EDIT A\nSQL_PROC_BUTTON B {PROC=P_PRM_TEST(@A, @CURIDUSER)}");
    auto *button = dynamic_cast<SqlProcButtonParam *>(set[1].get());
    ASSERT_TRUE(button);
    // The user's id is filled in as the set is built, whereas @A waits for the values handed to
    // Press.
    EXPECT_EQ(button->call(), "P_PRM_TEST(@A, 2)");
    for (const char *a : {"-2", "0", "3"}) {
        button->Press({{"A", a}});
        EXPECT_FALSE(data->trnRead.isActive());
    }
    // Three presses leave two messages: the negative code gives an error, the positive one an
    // information, and 0 passes silently.
    ASSERT_EQ(dialogs->records.size(), 2);
    EXPECT_EQ(dialogs->records[0].kind, Dialogs::Kind::Error);
    EXPECT_EQ(dialogs->records[0].text, "код -2 от 2");
    EXPECT_EQ(dialogs->records[1].kind, Dialogs::Kind::Information);
    EXPECT_EQ(dialogs->records[1].text, "код 3 от 2");

    // The value goes into the call as it stands, quotes included. A text that can't become an
    // INTEGER makes the statement fail, and the message then shows the whole query.
    button->Press({{"A", "'x'"}});
    ASSERT_EQ(dialogs->records.size(), 3);
    EXPECT_TRUE(dialogs->records[2].text.startsWith(
        "SQL ERROR: SELECT * FROM P_PRM_TEST('x', 2) \nMESSAGE: "))
        << dialogs->records[2].text.toStdString();
    EXPECT_FALSE(data->trnRead.isActive());
}

TEST_F(ParamKinds, LineWithoutTokensHasNoName) {
    // Only the second blank ends a name: without one the whole line is token text.
    const ParamSet set = BuildParamSet(itemId, "UPDATE U");
    // The kind is still recognised from its keyword: "0" is the value of an UPDATE with no
    // interval set, here under an empty name.
    EXPECT_EQ(CollectParamValues(set), ParamValues({{"", "0"}}));
}

TEST_F(ParamKinds, UnknownKeywordGivesTheFallbackKind) {
    // TREND_NAVIGATOR is in the list of kinds, yet building it gives the same fallback as a
    // keyword that is in no list.
    const ParamSet set = BuildParamSet(itemId, "TREND_NAVIGATOR N {format=hh}\nNOSUCH X {A=1}");
    ASSERT_EQ(set.size(), 2u);
    for (const auto &p : set) {
        EXPECT_TRUE(dynamic_cast<UnknownParam *>(p.get()));
        EXPECT_EQ(p->GetValue(), "");
    }
}

TEST_F(ParamKinds, DescriptionsEndWithTheGeneralBlock) {
    const auto &kinds = ParamKindList();
    QStringList keywords;
    for (const auto &k : kinds)
        keywords << k.keyword;
    // The order matters too: the checks below pick CMB_MODULE as entry 0 and UPDATE as entry 8.
    EXPECT_EQ(keywords, QStringList({"CMB_MODULE", "COMBOBOX", "COMMANDS", "EDIT", "DATETIME",
                                     "TEST", "TREND_NAVIGATOR", "VIEWMODULESLIST", "UPDATE",
                                     "SQL_COMBOBOX", "SQL_PROC_BUTTON"}));
    EXPECT_EQ(kinds[0].description,
              "Выбор модуля. Описание токенов:\n"
              "  {AUTOUPDATE} - авто-клик кнопки \"Обновить\"\n"
              "--- общие свойства ---\n"
              "  {HEIGHT=<высота родительской панели параметров>}\n"
              "  {COLOR=<цвет панели параметра>}\n"
              "  {WIDTH=<ширина панели параметра>}\n"
              "  {HIDE=<спрятать панель параметров>}\n"
              "  {X=<коор.по X>} - устанавливает X позицию\n"
              "  {Y=<коор.по Y>} - устанавливает Y позицию\n"
              "  {SIZEX=<ширина панели параметра>}\n"
              "  {SIZEY=<высота панели параметра>}\n"
              "  {ALIGN=<al> - устанавливает align. Значения - alNone=0, alTop=1, alBottom=2, "
              "alLeft=3, alRight=4, alClient=5, alCustom=6}\n");
    EXPECT_TRUE(kinds[8].description.startsWith(
        "Автоклик на кнопку \"Обновление\" ч/з N сек.Если 0, то данное обновление отключено.\n"));
}

} // namespace
