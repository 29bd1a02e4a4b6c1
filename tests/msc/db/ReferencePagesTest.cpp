/*
 * Checks the reader, person and card pages: name clashes, group membership, binding of cards,
 * report queries and the live cells of readers. The database tests call the page functions in the
 * order a user would, then read the lists or tables back, since one step often needs the row or id
 * from the step before. A card goes from bound to unbound to marked deleted, and can be bound
 * again while it is unbound. The ReaderLive tests need no database: a small tag table, reached
 * through two callbacks, plays the data server.
 */
#include "tests/msc/db/MscDemoDb.h"

#include "msc/MscPersons.h"
#include "msc/MscReaders.h"

#include <QHash>

// The demo plant's readers ("Цех 1" = 1 with 3 and 4, "Цех 2" = 2 with 5 and 6; reader 3
// "Дробилка №1" is "KST01"), persons ("Слесари" = 1 with 3 and 4, "Электрики" = 2 with 5 and 6)
// and cards (1 to 4 bound to persons 3 to 6, 5 and 6 unbound).
using ReferencePages = MscDemoDb;

// Both names must be free for a yes, so each refusal pairs one taken name with a free one to show
// which of the two clashed.
TEST_F(ReferencePages, ReaderNamesClashOnlyNameWithNameAndIdnameWithIdname) {
    EXPECT_FALSE(ReaderNamesFree(*msc, "Дробилка №1", "NEW"));
    EXPECT_FALSE(ReaderNamesFree(*msc, "Новый", "KST01"));
    EXPECT_TRUE(ReaderNamesFree(*msc, "KST01", "NEW"));            // a name equal to a reader name
    EXPECT_TRUE(ReaderNamesFree(*msc, "Дробилка №1", "KST01", 3)); // the reader itself
    EXPECT_TRUE(ReaderNamesFree(*msc, "Склад сырья", "KST05"));    // deleted
    EXPECT_TRUE(ReaderNamesFree(*msc, "Цех 1", "NEW"));            // a group's name

    // The kind picks the groups to search, and the trailing id exempts a group from clashing with
    // itself, so that it can be saved under its present name.
    EXPECT_FALSE(GroupNameFree(*msc, "reader", "Цех 1"));
    EXPECT_TRUE(GroupNameFree(*msc, "reader", "Цех 1", 1));
    EXPECT_TRUE(GroupNameFree(*msc, "reader", "Дробилка №1"));
    EXPECT_FALSE(PersonNameFree(*msc, "Иванов Иван Иванович"));
    EXPECT_TRUE(PersonNameFree(*msc, "Иванов Иван Иванович", 3));
    EXPECT_TRUE(PersonNameFree(*msc, "Слесари"));
    // A quote in a typed name is a value like any other.
    EXPECT_TRUE(ReaderNamesFree(*msc, "O'Brien", "x' OR '1'='1"));
}

TEST_F(ReferencePages, NewReaderJoinsTheSelectedGroup) {
    const int id = AddReader(*msc, {"Гранулятор №2", "kestrano", "KST09"}, 2);
    ASSERT_GT(id, 0);
    // The group passed to AddReader must show up as a membership row of the new reader.
    EXPECT_EQ(MemberGroups(*msc, MembershipOf("reader"), id), QSet<int>{2});
    // Group 0 stands for no group: the reader is added without a membership, and so is missing
    // from the group 2 list below.
    const int loose = AddReader(*msc, {"Весы", "kestrano", "KST10"}, 0);
    EXPECT_TRUE(MemberGroups(*msc, MembershipOf("reader"), loose).isEmpty());
    const MscListRows members = ReadListRows(*msc, ReaderListSql(*msc, 2), {}, {}, 100);
    QStringList names;
    for (const MscListRow &row : members.rows)
        names << row.caption.trimmed();
    // The new reader joins the two existing members, and the list is in name order, not in order
    // of creation.
    EXPECT_EQ(names, (QStringList{"Гранулятор №2", "Котельная", "Смеситель"}));
    EXPECT_EQ(members.rows[0].cells.size(), 6); // type, reader name and four live cells
}

TEST_F(ReferencePages, GroupMembershipEdits) {
    const Membership readers = MembershipOf("reader");
    EXPECT_EQ(MemberGroups(*msc, readers, 3), QSet<int>{1});
    // The two sets are the reader's groups before and after the edit. Going from {1} to {2}
    // removes one link and adds another.
    ASSERT_EQ(ApplyMembership(*msc, readers, 3, {1}, {2}), RowWrite::Written);
    EXPECT_EQ(MemberGroups(*msc, readers, 3), QSet<int>{2});
    // Group 2 is in both sets, so its link stays and only the one to group 1 is added.
    ASSERT_EQ(ApplyMembership(*msc, readers, 3, {2}, {1, 2}), RowWrite::Written);
    EXPECT_EQ(MemberGroups(*msc, readers, 3), (QSet<int>{1, 2}));

    const Membership persons = MembershipOf("person");
    // An empty target set takes the person out of its last group. Group 2 had members 5 and 6, so
    // one link must remain.
    ASSERT_EQ(ApplyMembership(*msc, persons, 5, {2}, {}), RowWrite::Written);
    EXPECT_TRUE(MemberGroups(*msc, persons, 5).isEmpty());
    EXPECT_EQ(scalar("SELECT count(*) FROM msc_persongroup WHERE person_group_id = 2").toInt(), 1);
}

TEST_F(ReferencePages, CardsBindUnbindAndBulkRemoval) {
    EXPECT_FALSE(CardCodeFree(*msc, "12,34567"));
    EXPECT_FALSE(CardCodeFree(*msc, "15,10001")); // unbound still counts
    const int card = AddCard(*msc, 4, "17,20001", kDemoNow);
    ASSERT_GT(card, 0);
    EXPECT_FALSE(CardCodeFree(*msc, "17,20001"));

    // Ten minutes after the card was added, so the date in the unbound list can be told apart from
    // its creation date.
    const QDateTime unbound = kDemoNow.addSecs(600);
    ASSERT_TRUE(UnbindCard(*msc, card, 4, unbound));
    QList<UnboundCard> cards = ReadUnboundCards(*msc);
    // Demo cards 5 and 6 and the card just unbound.
    ASSERT_EQ(cards.size(), 3);
    EXPECT_EQ(cards[0].id, card); // newest first, dated by its unbinding
    EXPECT_EQ(cards[0].created, unbound);
    EXPECT_EQ(cards[1].code, "15,10002");

    // Card 5 is looked up by id, because BindCard takes the whole row as it was read from the
    // unbound list.
    const auto listed =
        std::find_if(cards.begin(), cards.end(), [](const UnboundCard &c) { return c.id == 5; });
    ASSERT_NE(listed, cards.end());
    ASSERT_TRUE(BindCard(*msc, *listed, 6));
    EXPECT_EQ(ReadUnboundCards(*msc).size(), 2);
    const MscListRows owned = ReadListRows(*msc, CardListSql(*msc, 6), {}, {}, 100);
    // Person 6 already held card 4 and now has card 5 too.
    EXPECT_EQ(owned.rows.size(), 2);

    // Only the unbound cards are marked deleted; nothing is removed from the table.
    ASSERT_TRUE(RemoveUnboundCards(*msc));
    EXPECT_TRUE(ReadUnboundCards(*msc).isEmpty());
    // Of the 7 cards, the new one and card 6 were unbound and get the mark. Card 5 escaped it by
    // being bound just before, which leaves 5.
    EXPECT_EQ(scalar("SELECT count(*) FROM msc_card WHERE deleted = 1").toInt(), 2);
    EXPECT_EQ(scalar("SELECT count(*) FROM msc_card WHERE deleted = 0").toInt(), 5);
    EXPECT_EQ(scalar("SELECT count(*) FROM msc_card").toInt(), 7);
    EXPECT_TRUE(CardCodeFree(*msc, "15,10002")); // a deleted card's code is free again
}

TEST_F(ReferencePages, DeletingAPersonUnbindsItsCards) {
    // Person 3 holds card 1, "12,34567".
    EXPECT_EQ(HeldCardCount(*msc, 3), 1);
    // The count only shapes the text: with 0 the sentence about unbinding is left out.
    EXPECT_EQ(DeletePersonQuestion("Иванов Иван Иванович", 1),
              "Удалить сотрудника \"Иванов Иван Иванович\"?\n"
              "Привязанные к нему карты (1) будут отвязаны.");
    EXPECT_EQ(DeletePersonQuestion("Иванов Иван Иванович", 0),
              "Удалить сотрудника \"Иванов Иван Иванович\"?");

    const QDateTime now = kDemoNow.addSecs(600);
    ASSERT_TRUE(DeletePerson(*msc, 3, now));
    // Unlike a card, which is only marked, a person's row is really removed.
    EXPECT_EQ(scalar("SELECT count(*) FROM msc_person WHERE id = 3").toInt(), 0);
    const QList<UnboundCard> cards = ReadUnboundCards(*msc);
    // Cards 5 and 6 are joined by card 1, which lost its holder.
    ASSERT_EQ(cards.size(), 3);
    EXPECT_EQ(cards[0].id, 1); // newest first, dated by its unbinding
    EXPECT_EQ(cards[0].created, now);

    // Back in use: bound to another person, shown in that person's card list.
    ASSERT_TRUE(BindCard(*msc, cards[0], 4));
    const MscListRows owned = ReadListRows(*msc, CardListSql(*msc, 4), {}, {}, 100);
    // Person 4 keeps card 2 and gains card 1.
    ASSERT_EQ(owned.rows.size(), 2);
    EXPECT_EQ(owned.rows[0].caption.trimmed(), "12,34567");
    EXPECT_TRUE(dialogs->messageTexts().isEmpty());
}

TEST_F(ReferencePages, CardsOfAPersonDeletedBeforeCountAsUnbound) {
    // As a person delete without unbinding left them: card 2 points at no one.
    exec("DELETE FROM msc_person WHERE id = 4");
    QStringList codes;
    for (const UnboundCard &card : ReadUnboundCards(*msc))
        codes << card.code;
    // Card 2 still names person 4, but with that row gone it counts as unbound. It comes last, as
    // nothing gave it a newer date.
    EXPECT_EQ(codes, (QStringList{"15,10002", "15,10001", "12,34568"}));

    // The removal has to use the same idea of unbound as the list, or card 2 would stay and keep
    // its code taken.
    ASSERT_TRUE(RemoveUnboundCards(*msc));
    EXPECT_TRUE(ReadUnboundCards(*msc).isEmpty());
    EXPECT_TRUE(CardCodeFree(*msc, "12,34568"));
    EXPECT_FALSE(CardCodeFree(*msc, "12,34567")); // a bound card is left alone
}

TEST_F(ReferencePages, CardCodeSortModes) {
    // A code is split at the commas into three numbers; a missing or unreadable part becomes 0.
    EXPECT_EQ(CardCodeParts("12,345,678"), (std::array<qint64, 3>{12, 345, 678}));
    EXPECT_EQ(CardCodeParts("15,10001"), (std::array<qint64, 3>{15, 10001, 0}));
    EXPECT_EQ(CardCodeParts("abc"), (std::array<qint64, 3>{0, 0, 0}));
    // The result depends on the present mode and the second argument. With 1 the mode goes 0 to 1
    // and then swaps between 1 and 2; with 0 it swaps between 0 and 2.
    EXPECT_EQ(NextCardSortMode(0, 1), 1);
    EXPECT_EQ(NextCardSortMode(1, 1), 2);
    EXPECT_EQ(NextCardSortMode(2, 1), 1);
    EXPECT_EQ(NextCardSortMode(0, 0), 2);
    EXPECT_EQ(NextCardSortMode(2, 0), 0);
    // Mode 1 shows the whole code, mode 2 drops the first part, in line with the parts that
    // CardLess compares in these modes.
    EXPECT_EQ(CardNumberText("12,345,678", 1), "12,345,678");
    EXPECT_EQ(CardNumberText("12,345,678", 2), "345,678");
    // By all three parts as numbers, then by the last two.
    EXPECT_TRUE(CardLess({}, "2,900,1", {}, "10,1,1", 1));
    // Mode 2 compares 900 with 1 and ignores the first part. In mode 1, 2 is below 10 as a number,
    // though as text it would come after it.
    EXPECT_FALSE(CardLess({}, "2,900,1", {}, "10,1,1", 2));
    // Mode 0 goes by the date text, whose year-first form sorts by time; the codes 9 and 1 would
    // give the opposite answer.
    EXPECT_TRUE(CardLess("2026.01.05", "9", "2026.02.01", "1", 0));
}

TEST_F(ReferencePages, ReportQueriesRun) {
    QStringList groups;
    // Columns are read by position, the reader name at 1 and the group name at 4, so a change in
    // the query's column order breaks this test.
    ASSERT_TRUE(msc->Read(ReaderReportSql(*msc, 0), {}, [&](fb::Statement &st) {
        groups << st.value(1).toString() + "=" + st.value(4).toString();
        return true;
    }));
    EXPECT_EQ(groups.size(), 4);
    EXPECT_TRUE(groups.contains("Дробилка №1=Цех 1")) << groups.join("|").toStdString();
    int inGroup = 0;
    ASSERT_TRUE(msc->Read(ReaderReportSql(*msc, 2), {}, [&](fb::Statement &) {
        ++inGroup;
        return true;
    }));
    EXPECT_EQ(inGroup, 2);
    // Keyed by person name, so the size below counts different persons and not rows.
    QHash<QString, QString> cards;
    ASSERT_TRUE(msc->Read(PersonReportSql(*msc), {}, [&](fb::Statement &st) {
        cards.insert(st.value(1).toString(), st.value(3).toString());
        return true;
    }));
    EXPECT_EQ(cards.size(), 4);
    EXPECT_EQ(cards.value("Сидоров Сергей Николаевич"), "12,34569");
}

namespace {

// A data server's tags by name, in name order, with their values.
struct Tags {
    QStringList names;
    QHash<QString, int> values;
    // Sorting after the insert can move the tags already there, so an index found before a call to
    // add may point to another tag afterwards. The same name must not be added twice, or names
    // would hold it twice.
    void add(const QString &name, int value = 0) {
        names << name;
        names.sort();
        values.insert(name, value);
    }
    // Gives -1 for a tag that does not exist.
    int index(const QString &name) const { return names.indexOf(name); }
    // Needs a valid index; the -1 from a failed lookup must not get here.
    int value(int at) const { return values.value(names[at]); }
};

// Adds the tags a complete reader has, with zero for the ones other than the version. Without led2
// the reader is incomplete.
void addReaderTags(Tags &t, const QString &prefix, int version, bool withLed2 = true) {
    t.add(prefix + ".version", version);
    for (const char *tag :
         {".cnt.read", ".cnt.shift", ".led0", ".led1", ".rec0.code0", ".rec0.code1", ".rec0.code2"})
        t.add(prefix + tag);
    if (withLed2)
        t.add(prefix + ".led2");
}

} // namespace

TEST(ReaderLive, CellsFromTheDataServersTags) {
    Tags t;
    t.add("K1.State", 0);
    t.add("K2.SYSTEM.NetAddr", 17);
    t.add("K2.SYSTEM.ErrorFlag", 1);
    t.add("K2.State", 3);
    t.add("K2.SvrLive", 0);
    // Both callbacks refer to t itself, so they also see tags added later.
    const auto index = [&t](const QString &name) { return t.index(name); };
    const auto value = [&t](int at) { return t.value(at); };

    // The blanks around the name must be trimmed, or no tag would be found.
    const ReaderTags k1 = ResolveReaderTags(" K1 ", index);
    EXPECT_EQ(k1.netAddr, -1);
    const auto cells = ReaderLiveCells(k1, true, false, value);
    // K1 has only a State tag: 0 gives "ок", and the cells whose tags are missing show a dash.
    EXPECT_EQ(QStringList(cells.begin(), cells.end()), (QStringList{"-", "ок", "-", "-"}));
    // K2 has the tags for all four cells: address 17, State 3 as an error, SvrLive 0 and a raised
    // ErrorFlag as "нет".
    const auto k2 = ReaderLiveCells(ResolveReaderTags("K2", index), true, false, value);
    EXPECT_EQ(QStringList(k2.begin(), k2.end()), (QStringList{"17", "ошибка", "нет", "нет"}));
    // With the first flag off the cells are blank, even though the tags exist.
    const auto off = ReaderLiveCells(ResolveReaderTags("K2", index), false, false, value);
    EXPECT_EQ(QStringList(off.begin(), off.end()), (QStringList{"", "", "", ""}));
    // The server gone: its last values, and no link whatever the reader's flag said.
    t.add("K1.SYSTEM.ErrorFlag", 0);
    // The tags are resolved again because the new ErrorFlag tag sorts before K1.State and moves it
    // from index 0 to 1.
    const auto lost = ReaderLiveCells(ResolveReaderTags("K1", index), true, true, value);
    EXPECT_EQ(QStringList(lost.begin(), lost.end()), (QStringList{"-", "ок", "-", "нет"}));
}

TEST(ReaderLive, DiscoveryOffersCompleteReadersOfVersionOne) {
    Tags t;
    // Divided by 256, the versions 300, 257 and 256 give 1, while 200 gives 0 and 600 gives 2.
    // NOLED has a fitting version but lacks a tag, and KNOWN is excluded by name.
    addReaderTags(t, "R300", 300);
    addReaderTags(t, "R200", 200);
    addReaderTags(t, "R600", 600);
    addReaderTags(t, "NOLED", 300, false);
    addReaderTags(t, "KNOWN", 257);
    // Added last but expected first, since the result is in name order.
    addReaderTags(t, "A256", 256);
    const auto index = [&t](const QString &name) { return t.index(name); };
    const auto value = [&t](int at) { return t.value(at); };
    EXPECT_EQ(DiscoverReaders(t.names, index, value, {"KNOWN"}), (QStringList{"A256", "R300"}));
    EXPECT_TRUE(DiscoverReaders(t.names, index, value, {"KNOWN", "A256", "R300"}).isEmpty());
}
