/*
 * Checks the tag classes and their table without any network. Set calls store a value directly,
 * while Write calls leave a request: FetchWrite takes it, the SendAs reads show what would go out,
 * and CommitSent makes it the tag's value. The tests cover conversion between the five kinds, this
 * handover within one thread and between two, creation by kind code, comparison, and the lookup,
 * replacement and removal rules of TTagTable.
 */
#include "dataclient/Tags.h"
#include "dataclient/TagTable.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// One stored text and what each read must make of it. Kind 4 cuts 2.9 to 2, but kind 5 reads the
// text "2.5" as integer 0, because it does not parse as a whole number. Kind 5 is true only for
// "on", so "42" is false there although a nonzero number is true in kinds 2 to 4.
struct ReadRow {
    int code;
    const char *stored; // written through WriteString then committed, in the tag's own kind
    bool asBool;
    int32_t asInt;
    int64_t asInt64;
    double asDouble;
    const char *asString;
};

// Every read conversion, one row per kind and value.
const ReadRow kReads[] = {
    {1, "on", true, 1, 1, 1.0, "on"},
    {1, "On", false, 0, 0, 0.0, "off"}, // only "on" exactly is true
    {2, "-7", true, -7, -7, -7.0, "-7"},
    {2, "0", false, 0, 0, 0.0, "0"},
    {3, "4294967301", true, 5, 4294967301LL, 4294967301.0, "4294967301"}, // 2^32 + 5
    {3, "-1", true, -1, -1, -1.0, "-1"},
    {4, "2.9", true, 2, 2, 2.9, "2.9"},
    {4, "-2.9", true, -2, -2, -2.9, "-2.9"},
    {4, "0", false, 0, 0, 0.0, "0"},
    {5, "on", true, 0, 0, 0.0, "on"},
    {5, "42", false, 42, 42, 42.0, "42"},
    {5, "2.5", false, 0, 0, 2.5, "2.5"},
    {5, "abc", false, 0, 0, 0.0, "abc"},
};

TEST(TagConversions, ReadsFollowTheKindTable) {
    for (const ReadRow &row : kReads) {
        SCOPED_TRACE(QString("kind %1 value %2").arg(row.code).arg(row.stored).toStdString());
        auto tag = CreateTag(row.code, "t");
        ASSERT_TRUE(tag);
        tag->WriteString(row.stored);
        // Makes the written value readable but leaves the request pending, which is why FetchWrite
        // below still succeeds.
        tag->CommitWrite();
        EXPECT_EQ(tag->AsBool(), row.asBool);
        EXPECT_EQ(tag->AsInt(), row.asInt);
        EXPECT_EQ(tag->AsInt64(), row.asInt64);
        EXPECT_DOUBLE_EQ(tag->AsDouble(), row.asDouble);
        EXPECT_EQ(tag->AsString(), QString(row.asString));
        // SendValue converts by the same rules once the write is taken.
        ASSERT_TRUE(tag->FetchWrite());
        EXPECT_EQ(tag->SendAsInt(), row.asInt);
        EXPECT_EQ(tag->SendAsString(), QString(row.asString));
    }
}

TEST(TagConversions, StoresFromEveryType) {
    TTagRWInt i("i");
    i.SetInt64(4294967301LL);
    EXPECT_EQ(i.AsInt(), 5);
    // The fraction is cut toward zero: -3.99 becomes -3, not -4.
    i.SetDouble(-3.99);
    EXPECT_EQ(i.AsInt(), -3);
    i.SetBool(true);
    EXPECT_EQ(i.AsInt(), 1);
    // Text that is no number stores 0; it does not leave the earlier 1 in place.
    i.SetString("x12");
    EXPECT_EQ(i.AsInt(), 0);

    TTagRWLong l("l");
    l.SetInt(-5);
    EXPECT_EQ(l.AsInt64(), -5); // sign-extended
    l.SetDouble(1e300);         // out of range saturates instead of being undefined
    EXPECT_EQ(l.AsInt64(), INT64_MAX);

    TTagRWBool b("b");
    // The test for nonzero is made on the double itself. Cutting 0.1 to an integer first would
    // give false.
    b.SetDouble(0.1);
    EXPECT_TRUE(b.AsBool());
    b.SetInt64(0);
    EXPECT_FALSE(b.AsBool());

    TTagRWString s("s");
    s.SetDouble(1.0 / 3.0);
    EXPECT_EQ(s.AsString(), "0.333333333333333");
    s.SetBool(false);
    EXPECT_EQ(s.AsString(), "off");
}

TEST(TagConversions, FloatTextHasFifteenDigitsAndAPoint) {
    // The switch to an exponent depends on size: 123456789012345 has exactly 15 digits and stays
    // plain, while 1e15 would need 16 and becomes 1E15. On the small side 0.00001 is still plain
    // and 1.5e-7 is not. The exponent carries no plus sign and no padding zeros.
    const std::pair<double, const char *> cases[] = {
        {1.5, "1.5"},         {100.0, "100"},
        {-0.25, "-0.25"},     {123456789012345.0, "123456789012345"},
        {1e15, "1E15"},       {1.5e-7, "1.5E-7"},
        {0.00001, "0.00001"}, {2.0 / 3.0, "0.666666666666667"},
    };
    for (const auto &[value, text] : cases)
        EXPECT_EQ(tagconv::FloatText(value), QString(text)) << value;
}

TEST(TagWrites, OnlyTheLastRequestIsSentOnce) {
    TTagRWInt tag("t");
    EXPECT_FALSE(tag.FetchWrite());
    tag.WriteInt(1);
    // Replaces the pending 1; requests are not queued.
    tag.WriteInt(2);
    EXPECT_EQ(tag.AsInt(), 0); // a written value is not Value until the server reports it
    ASSERT_TRUE(tag.FetchWrite());
    EXPECT_EQ(tag.SendAsInt(), 2);
    // Fetching took the request, so the same value cannot be sent twice.
    EXPECT_FALSE(tag.FetchWrite());
    // The request is converted to the tag's own kind, so 7.8 goes out as 7.
    tag.WriteDouble(7.8);
    ASSERT_TRUE(tag.FetchWrite());
    EXPECT_EQ(tag.SendAsInt(), 7);
    // The sent value becomes the tag's value here, without waiting for a report from the server.
    tag.CommitSent();
    EXPECT_EQ(tag.AsInt(), 7);
}

TEST(TagWrites, ConcurrentWritesAndFetchesLoseNothingAndTearNothing) {
    // The interface thread writes increasing values while the worker takes them; the last value
    // must arrive, every taken value must be one that was written, and values never go back.
    TTagRWLong tag("t");
    TTagRWString text("s");
    constexpr int64_t kLast = 20000;
    // 2^40 does not fit in 32 bits. A value that lost its upper half would come out negative once
    // high is subtracted, and fail the range check below.
    const int64_t high = int64_t{1} << 40;
    std::thread writer([&] {
        for (int64_t v = 1; v <= kLast; ++v) {
            tag.WriteInt64(high + v);
            text.WriteString(QString::number(v));
        }
    });
    int64_t seen = 0;
    bool ordered = true;
    while (seen < kLast) {
        if (tag.FetchWrite()) {
            const int64_t v = tag.SendAsInt64() - high;
            // Values may be skipped, since a newer write replaces an older one, so the check is v
            // > seen and not v == seen + 1.
            ordered = ordered && v > seen && v <= kLast;
            seen = v;
            tag.CommitSent();
        }
        if (text.FetchWrite())
            text.CommitSent();
        (void)tag.AsInt64();
    }
    writer.join();
    // The loop ends on the last number, but the writer sets the matching text after it, so that
    // text may still be pending. After the join one more fetch is enough; if nothing was left, the
    // commit must keep the text already there.
    text.FetchWrite();
    text.CommitSent();
    EXPECT_TRUE(ordered);
    EXPECT_EQ(tag.AsInt64(), high + kLast);
    EXPECT_EQ(text.AsString(), QString::number(kLast));
}

TEST(TagFactory, KindFromTheLowSevenBits) {
    // 0x83 without its top bit is 3. Codes 0 and 6 lie outside the kinds 1 to 5 and give null.
    EXPECT_EQ(CreateTag(0x83, "a")->TagType(), 3);
    EXPECT_NE(dynamic_cast<TTagRWLong *>(CreateTag(0x83, "a").get()), nullptr);
    EXPECT_EQ(CreateTag(6, "a"), nullptr);
    EXPECT_EQ(CreateTag(0, "a"), nullptr);
    auto tag = CreateTag(5, "Name");
    EXPECT_EQ(tag->Name(), "Name");
    EXPECT_EQ(tag->State(), TTag::StateValid);
    EXPECT_FALSE(tag->WritePending());
}

TEST(TagCompare, SameValueReadsTheOtherInThisKind) {
    TTagRWInt i("i");
    TTagRWDouble d("d");
    i.SetInt(2);
    d.SetDouble(2.7);
    EXPECT_TRUE(i.SameValue(d)); // 2.7 read as int is 2
    // The comparison is not symmetric: 2 read as a double is 2.0, which differs from 2.7.
    EXPECT_FALSE(d.SameValue(i));
    TTagRWString a("a"), b("b");
    a.SetString("On");
    b.SetString("on");
    // Text values are compared with case, unlike tag names in the table.
    EXPECT_FALSE(a.SameValue(b));
}

TEST(TagTable, KeepsNameOrderAndReplacesCaseInsensitively) {
    TTagTable table;
    table.Add(CreateTag(2, "b.x"));
    table.Add(CreateTag(2, "A.y"));
    TTagRW *c = table.Add(CreateTag(2, "c"));
    // A null tag is ignored and null comes back, so the result of CreateTag for an unknown kind
    // can be passed in directly.
    EXPECT_EQ(table.Add(nullptr), nullptr);
    ASSERT_EQ(table.Count(), 3);
    EXPECT_EQ(table.Items(0)->Name(), "A.y");
    EXPECT_EQ(table.IndexOf("B.X"), 1);
    EXPECT_EQ(table.Find("C"), c);
    EXPECT_EQ(table.IndexOf("d"), -1);

    // "B.X" matches "b.x", so the new tag of kind 4 takes over index 1 and the count stays at 3.
    TTagRW *replaced = table.Add(CreateTag(4, "B.X"));
    EXPECT_EQ(table.Count(), 3);
    EXPECT_EQ(table.Items(1), replaced);
    EXPECT_EQ(table.Items(1)->TagType(), 4);

    // Setting the state only marks the tag. RemoveDeleted drops it and closes the gap, so B.X
    // moves from index 1 to 0.
    table.Items(0)->SetState(TTag::StateDeleted);
    table.RemoveDeleted();
    ASSERT_EQ(table.Count(), 2);
    EXPECT_EQ(table.Items(0)->Name(), "B.X");
    for (int i = 0; i < table.Count(); ++i)
        table.Items(i)->SetState(TTag::StateDeleted);
    table.RemoveDeleted();
    EXPECT_EQ(table.Count(), 0);
}

} // namespace
