/*
 * Drives controller modules against an in-memory tag table in place of a server. A test puts tags
 * into the table, creates a module by its type name, sets Name and calls LookupTags, which finds
 * the tags that belong to that name. After that the module reads current values from the table,
 * and its commands are collected as writes, which TakeWrites returns and clears.
 * DescribeCtrlModule turns client and module into the texts of the view, so many checks compare
 * both the raw number and its text.
 */
#include "ctrlmodules/CtrlModule.h"
#include "ctrlmodules/CtrlModules.h"
#include "tests/ctrlmodules/TagTableClient.h"

#include <gtest/gtest.h>

namespace {

using Writes = QList<QPair<QString, int32_t>>;

struct CtrlModuleTest : testing::Test {
    TagTableClient client;

    // Name has to be set before LookupTags, because the tag names are built from it. Tags that
    // should be found at once must already be in the client when this is called.
    std::unique_ptr<TCtrlModuleBase> make(const QString &type, const QString &name) {
        auto object = CreateCtrlModule(type, client.Source());
        EXPECT_TRUE(object) << type.toStdString();
        if (object) {
            object->Name = name;
            object->LookupTags();
        }
        return object;
    }
    // Lists the tags a Vantor module needs to count as complete, all with the value 0. Calling it
    // again resets the values.
    void putVantor(const QString &p) {
        for (const char *t :
             {".SYSTEM.ErrorFlag", ".CurWeightHigh", ".CurWeightLow", ".SetCmd", ".State",
              ".ErrorCode", ".SumWeightHigh1", ".SumWeightLow1", ".OutputKg", ".OutputLimit"})
            client.Put(p + t, 0);
    }
    // Splits a counter into two 16-bit words: 70000 becomes high 1 and low 4464. The shift is done
    // unsigned, so a negative value gives a high word of at most 0xFFFF.
    void setCounter(const QString &p, int32_t v) {
        client.Put(p + ".CurWeightHigh", int32_t(uint32_t(v) >> 16));
        client.Put(p + ".CurWeightLow", v & 0xFFFF);
    }
};

TEST_F(CtrlModuleTest, KindsByExactTypeName) {
    const struct {
        const char *type;
        const char *caption;
        // The view divides raw weights by this: 66036 shows as 66.036 at scale 1000, while 700
        // shows as 700.000 at scale 1.
        int scale;
    } kinds[] = {{"Vantor", "Vantor 149", 1000},
                 {"Vantor.DozKkorm", "Vantor Дозатор Комбикормовый", 1000},
                 {"DozKRT", "Дозатор", 1},
                 {"Standard", "Standard", 1000}};
    for (const auto &k : kinds) {
        auto object = CreateCtrlModule(k.type, client.Source());
        ASSERT_TRUE(object) << k.type;
        EXPECT_EQ(object->TypeName(), k.type);
        EXPECT_EQ(object->TypeCaption(), QString(k.caption));
        EXPECT_EQ(object->Scale, k.scale);
    }
    // Names are compared whole: a different case, a trailing blank or an unlisted suffix after
    // "Vantor." gives no module.
    for (const char *other : {"vantor", "Vantor.DozJidk", "Standard ", ""})
        EXPECT_FALSE(CreateCtrlModule(other, client.Source())) << other;
}

TEST_F(CtrlModuleTest, VantorWeightFromSignedHalves) {
    putVantor("Dos1");
    auto vantor = make("Vantor", "Dos1");
    client.Put("Dos1.CurWeightHigh", 1);
    client.Put("Dos1.CurWeightLow", 500);
    // 1 * 65536 + 500. The text below is padded on the left to ten characters.
    EXPECT_EQ(vantor->Weight1(), 66036);
    EXPECT_EQ(DescribeCtrlModule(&client, vantor.get()).weight1, "    66.036");
    // The high half is a 16-bit word: all ones in both halves is -1.
    client.Put("Dos1.CurWeightHigh", 0xFFFF);
    client.Put("Dos1.CurWeightLow", 0xFFFF);
    EXPECT_EQ(vantor->Weight1(), -1);
    // The high half may also arrive already signed. -1 and 0xFFFF have the same low 16 bits, so
    // the weight is the same.
    client.Put("Dos1.CurWeightHigh", -1);
    EXPECT_EQ(vantor->Weight1(), -1);
}

TEST_F(CtrlModuleTest, StateTexts) {
    putVantor("Dos1");
    client.Put("Korm.State", 0);
    client.Put("Korm.ErrorCode", 0);
    client.PutString("Dos1.ErrorCode", "17");
    client.PutString("Korm.ErrorCode", "17");
    auto vantor = make("Vantor", "Dos1");
    // Named with a bunker number, but its tags are listed under "Korm" alone.
    auto korm = make("Vantor.DozKkorm", "Korm.1");
    // The same number means different things for the two types: state 1 is running for one and
    // waiting for loading for the other. An unlisted state gives a bare "?" for Vantor, while
    // DozKkorm adds the error code, hence "?17".
    const struct {
        TCtrlModuleBase *object;
        const char *stateTag;
        int state;
        const char *text;
    } cases[] = {
        {vantor.get(), "Dos1.State", 0, "Стоп"},
        {vantor.get(), "Dos1.State", 1, "Работа"},
        {vantor.get(), "Dos1.State", 2, "Авария. Код - 17"},
        {vantor.get(), "Dos1.State", 3, "?"},
        {korm.get(), "Korm.State", 1, "Ожидание загрузки"},
        {korm.get(), "Korm.State", 4, "Старт"},
        {korm.get(), "Korm.State", 5, "Авария - 17"},
        {korm.get(), "Korm.State", 7, "Разгрузка"},
        {korm.get(), "Korm.State", 9, "?17"},
    };
    for (const auto &c : cases) {
        // No new LookupTags is needed: the tag was found earlier, and StateText reads its value at
        // the time of the call.
        client.Put(c.stateTag, c.state);
        EXPECT_EQ(c.object->StateText(), QString(c.text)) << c.stateTag << " " << c.state;
    }

    // Missing tags: the state gives "?", a missing error code shows as "?" or nothing.
    TagTableClient bare;
    bare.Put("V.State", 2);
    // An unlisted state without an ErrorCode tag: nothing follows the "?".
    bare.Put("K.State", 9);
    auto v = CreateCtrlModule("Vantor", bare.Source());
    auto k = CreateCtrlModule("Vantor.DozKkorm", bare.Source());
    auto s = CreateCtrlModule("Standard", bare.Source());
    v->Name = "V", k->Name = "K", s->Name = "S";
    for (auto *o : {v.get(), k.get(), s.get()})
        o->LookupTags();
    EXPECT_EQ(v->StateText(), "Авария. Код - ?");
    EXPECT_EQ(k->StateText(), "?");
    EXPECT_EQ(s->StateText(), "?");
    bare.Put("S.Status1", 2);
    bare.PutString("S.Status2", "5");
    // The tags of S were added after the first lookup, so they have to be looked up before
    // StateText can see them.
    s->LookupTags();
    EXPECT_EQ(s->StateText(), "Авария. Код - 5");
}

TEST_F(CtrlModuleTest, TagPrefixes) {
    // DozKkorm: a last all-digit field is the bunker number and not part of the tags' name.
    for (const auto &[name, prefix] : std::vector<std::pair<QString, QString>>{{"DKK01.1", "DKK01"},
                                                                               {"A.B.12", "A.B"},
                                                                               {"DKK01", "DKK01"},
                                                                               {"DKK.x1", "DKK.x1"},
                                                                               {"DKK.", "DKK."}}) {
        // A fresh client for each name, so a tag left from an earlier case can't match by
        // accident.
        TagTableClient c;
        // The weight exists only under the expected prefix, so 1234 can come back only if the name
        // was cut at the right place.
        c.Put(prefix + ".CurWeight", 1234);
        auto korm = CreateCtrlModule("Vantor.DozKkorm", c.Source());
        korm->Name = name;
        korm->LookupTags();
        EXPECT_EQ(korm->Weight1(), 1234) << name.toStdString();
    }
    // DozKRT: the name is cut at its first point from the first lookup on.
    client.Put("KRT01.NetBunk1H", 0);
    client.Put("KRT01.NetBunk1L", 700);
    client.Put("KRT01.NetBunk2H", 1);
    client.Put("KRT01.NetBunk2L", 0);
    client.Put("KRT01.Cmd", 0);
    auto krt = make("DozKRT", "KRT01.1.5");
    // Name itself is shortened, not just the prefix used for the tags.
    EXPECT_EQ(krt->Name, "KRT01");
    EXPECT_EQ(krt->Weight1(), 700);
    const CtrlModuleViewText v = DescribeCtrlModule(&client, krt.get());
    EXPECT_EQ(v.weight1, "   700.000");
    // The high word alone: 1 * 65536 + 0, at scale 1.
    EXPECT_EQ(v.weight2, " 65536.000");
    EXPECT_EQ(v.output, "-");
    krt->CmdStart();
    // The command goes to the tag under the shortened name.
    EXPECT_EQ(client.TakeWrites(), Writes({{"KRT01.Cmd", 1}}));
}

TEST_F(CtrlModuleTest, CommandsOnlyToFoundTags) {
    client.Put("Dos1.State", 0);
    client.Put("Std1.SetCmd", 0);
    client.Put("Std1.OutputLimit", 30000);
    auto vantor = make("Vantor", "Dos1"); // no SetCmd, no OutputLimit
    auto standard = make("Standard", "Std1");
    vantor->CmdStart();
    vantor->CmdStop();
    vantor->SetOutputLimit(100);
    EXPECT_FALSE(vantor->HasOutputLimit());
    standard->CmdStart(); // Standard controllers take no commands from this window
    EXPECT_EQ(client.TakeWrites(), Writes());

    EXPECT_TRUE(standard->HasOutputLimit());
    EXPECT_EQ(standard->OutputLimit(), 30000);
    // The tag exists here, so it is the negative value that keeps the limit from being written.
    standard->SetOutputLimit(-1);
    EXPECT_EQ(client.TakeWrites(), Writes());
    // Missing output: Vantor shows "-", Standard shows 0.
    EXPECT_EQ(DescribeCtrlModule(&client, vantor.get()).output, "-");
    EXPECT_EQ(DescribeCtrlModule(&client, standard.get()).output, "     0.000");
}

TEST_F(CtrlModuleTest, OutputLimitAnswers) {
    putVantor("Dos1");
    client.Put("Dos1.OutputLimit", 40000);
    auto vantor = make("Vantor", "Dos1");
    EXPECT_EQ(OutputLimitText(vantor->OutputLimit()), "40.000");
    EXPECT_EQ(ParseOutputLimit("1,5"), std::nullopt);
    EXPECT_EQ(ParseOutputLimit("abc"), std::nullopt);
    EXPECT_EQ(ParseOutputLimit("1e10"), std::nullopt); // does not fit the register
    EXPECT_EQ(ParseOutputLimit("0.0025"), 2);          // ties to even
    EXPECT_EQ(ParseOutputLimit("0.0015"), 2);
    // Blanks around the number are ignored, and 12345.6 is rounded to the nearest whole unit.
    EXPECT_EQ(ParseOutputLimit(" 12.3456 "), 12346);
    const std::optional<int32_t> limit = ParseOutputLimit("1.5");
    // Must stop the test on failure, since the optional is dereferenced next.
    ASSERT_EQ(limit, 1500);
    vantor->SetOutputLimit(*limit);
    EXPECT_EQ(client.TakeWrites(), Writes({{"Dos1.OutputLimit", 1500}}));

    // A task is typed in whole units and stored in thousandths, so "1.5" is refused. 3000000 would
    // become 3000000000, more than an int32_t holds.
    EXPECT_EQ(ParseTaskWeight("50"), 50000);
    EXPECT_EQ(ParseTaskWeight("0"), 0);
    for (const char *bad : {"-1", "1.5", "", "x", "3000000"})
        EXPECT_EQ(ParseTaskWeight(bad), std::nullopt) << bad;
}

TEST_F(CtrlModuleTest, VantorTaskStopsUntilSwitchedOff) {
    putVantor("Dos1");
    setCounter("Dos1", 70000);
    auto vantor = make("Vantor", "Dos1");
    // SetTask measures from the counter read by the last Refresh, so one has to run first. The
    // start is 70000 here, and the task is reached at 70000 + 50000 = 120000.
    vantor->Refresh();
    EXPECT_EQ(vantor->TaskCounter(), 70000);
    vantor->SetTask(*ParseTaskWeight("50"));
    EXPECT_TRUE(vantor->TaskActive());
    EXPECT_EQ(vantor->TaskRequired(), 50000);

    // One unit short of the target: 119999 - 70000 = 49999, so no stop command may be sent yet.
    setCounter("Dos1", 119999);
    vantor->Refresh();
    EXPECT_EQ(vantor->TaskDone(), 49999);
    EXPECT_EQ(vantor->TaskRemaining(), 1);
    EXPECT_EQ(client.TakeWrites(), Writes());
    const CtrlModuleViewText v = DescribeCtrlModule(&client, vantor.get());
    EXPECT_TRUE(v.taskBlock);
    EXPECT_EQ(v.taskMode, "Включен");
    // The task block shows raw counter units; Scale is not applied here.
    EXPECT_EQ(v.taskCounter, "119999");
    EXPECT_EQ(v.taskRequired, "50000");
    EXPECT_EQ(v.taskDone, "49999");

    setCounter("Dos1", 120000);
    // The stop command, 2, is sent again on each Refresh and not just once, as long as the task
    // stays on.
    for (int tick = 0; tick < 3; ++tick) {
        vantor->Refresh();
        EXPECT_EQ(client.TakeWrites(), Writes({{"Dos1.SetCmd", 2}})) << tick;
    }
    // A weight of 0 switches the task off. The counter still stands at the target, but the next
    // Refresh writes nothing.
    vantor->SetTask(0); // "Выключить"
    EXPECT_FALSE(vantor->TaskActive());
    vantor->Refresh();
    EXPECT_EQ(client.TakeWrites(), Writes());
    EXPECT_EQ(DescribeCtrlModule(&client, vantor.get()).taskMode, "Выключен");
}

TEST_F(CtrlModuleTest, VantorTaskComparesUnsigned) {
    putVantor("Dos1");
    setCounter("Dos1", 1000);
    auto vantor = make("Vantor", "Dos1");
    vantor->Refresh();
    vantor->SetTask(50000);
    // 400 - 1000 is -600, which read as an unsigned 32-bit number is 4294966696 and so above
    // 50000. A signed comparison would let the dosing run on.
    setCounter("Dos1", 400); // the counter was reset: a negative dosed amount counts as reached
    vantor->Refresh();
    EXPECT_EQ(vantor->TaskDone(), -600);
    EXPECT_EQ(client.TakeWrites(), Writes({{"Dos1.SetCmd", 2}}));
}

TEST_F(CtrlModuleTest, VantorLooksTagsUpAgainWhenIncomplete) {
    client.Put("Dos1.SumWeightHigh1", 0);
    client.Put("Dos1.SumWeightLow1", 0);
    auto vantor = make("Vantor", "Dos1"); // the server lists only part of the tags yet
    putVantor("Dos1");
    setCounter("Dos1", 5000);
    // make() found just two tags, and no LookupTags was called since, so TagsComplete() itself has
    // to search again. The cast is needed because the pointer is to the base class, and valid
    // because the object was created as "Vantor".
    EXPECT_TRUE(static_cast<TCtrlModuleVantor &>(*vantor).TagsComplete());
    vantor->Refresh();
    EXPECT_EQ(vantor->TaskCounter(), 5000);

    // Without an active client every index is dropped and the task is left alone.
    client.active = false;
    EXPECT_FALSE(static_cast<TCtrlModuleVantor &>(*vantor).TagsComplete());
    client.active = true;
    setCounter("Dos1", 9000);
    vantor->Refresh(); // the SumWeight indices are unknown now: nothing is read
    // The counter keeps the value of the last successful reading, not the 9000 now in the table.
    EXPECT_EQ(vantor->TaskCounter(), 5000);
}

TEST_F(CtrlModuleTest, ViewTextsWithoutClientOrObject) {
    putVantor("Dos1");
    auto vantor = make("Vantor", "Dos1");
    // The server link depends on the client alone and the type caption on the module alone, but
    // the module and task blocks need both.
    CtrlModuleViewText none = DescribeCtrlModule(&client, nullptr);
    EXPECT_EQ(none.serverLink, "есть");
    EXPECT_EQ(none.typeCaption, "-");
    EXPECT_FALSE(none.moduleBlock);
    EXPECT_FALSE(none.taskBlock);
    CtrlModuleViewText off = DescribeCtrlModule(nullptr, vantor.get());
    EXPECT_EQ(off.serverLink, "нет");
    EXPECT_EQ(off.typeCaption, "Vantor 149");
    EXPECT_FALSE(off.moduleBlock);
    EXPECT_FALSE(off.taskBlock);

    CtrlModuleViewText on = DescribeCtrlModule(&client, vantor.get());
    EXPECT_TRUE(on.moduleBlock);
    EXPECT_TRUE(on.linkOk);
    EXPECT_EQ(on.link, "есть");
    EXPECT_EQ(on.state, "Стоп");
    // Vantor has no second weight to show, and no value time exists until NoteValues has been
    // called.
    EXPECT_EQ(on.weight2, "-");
    EXPECT_EQ(on.lastValue, "-");
    // The module's own error flag turns its link text to "нет" although the client is still
    // active.
    client.Put("Dos1.SYSTEM.ErrorFlag", 1);
    EXPECT_EQ(DescribeCtrlModule(&client, vantor.get()).link, "нет");
}

TEST_F(CtrlModuleTest, NotesTheLastValueTime) {
    putVantor("Dos1");
    auto vantor = make("Vantor", "Dos1");
    // The time is passed in, so the expected texts don't depend on the clock.
    const QDateTime t0(QDate(2024, 3, 5), QTime(7, 8, 9));
    vantor->NoteValues(t0);
    vantor->NoteValues(t0.addSecs(5)); // nothing changed
    // Still the time of the first call: a call that finds the same values must not move it to
    // 07:08:14.
    EXPECT_EQ(DescribeCtrlModule(&client, vantor.get()).lastValue, "07:08:09");
    setCounter("Dos1", 1);
    // The counter has changed since the last call, so this time is taken: 07:08:09 plus 7 seconds.
    vantor->NoteValues(t0.addSecs(7));
    EXPECT_EQ(DescribeCtrlModule(&client, vantor.get()).lastValue, "07:08:16");
}

} // namespace
