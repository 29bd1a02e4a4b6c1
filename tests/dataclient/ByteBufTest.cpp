/*
 * Pins down the wire format of the byte buffer: how tag values, strings and integers are laid out,
 * cut, patched and read back. The value tests compare with literal hex, so an error made alike in
 * writer and reader cannot cancel itself out. Writing and reading have separate positions, and
 * reading is bounded by the length written or loaded.
 */
#include "dataclient/ByteBuf.h"
#include "base/Errors.h"
#include "dataclient/Tags.h"

#include <gtest/gtest.h>

#include <zlib.h>

namespace {

// Copies from the start up to the write position, whether or not those bytes have been read.
QByteArray written(const TByteBuf &buf) {
    return QByteArray(reinterpret_cast<const char *>(buf.Data()), buf.WritePos());
}

// The bytes WriteValue produces for a tag whose SendValue was set from text.
QByteArray encoded(int code, const QString &value) {
    // WriteString leaves a pending value, FetchWrite makes it the one to send and WriteValue
    // encodes that one, so the three calls must stay in this order.
    auto tag = CreateTag(code, "t");
    tag->WriteString(value);
    tag->FetchWrite();
    TByteBuf buf(16384);
    buf.WriteValue(*tag);
    return written(buf);
}

// The low half of the first byte selects the form: 0 and 1 are the value itself, 2 and 3 announce
// one and two bytes, 8 four and 9 eight. So 255 is f2ff, 256 needs f30100, and -1 skips the short
// unsigned forms for f8ffffffff. Kind 3 goes from two bytes straight to eight. A text carries a
// two-byte length that counts UTF-8 bytes, not characters.
TEST(ByteBufValues, EncodesEachKindInItsShortestForm) {
    const struct {
        int code;
        const char *value;
        QByteArray bytes;
    } cases[] = {
        {1, "on", QByteArray::fromHex("f1")},
        {1, "off", QByteArray::fromHex("f0")},
        {2, "0", QByteArray::fromHex("f0")},
        {2, "1", QByteArray::fromHex("f1")},
        {2, "255", QByteArray::fromHex("f2ff")},
        {2, "256", QByteArray::fromHex("f30100")},
        {2, "-1", QByteArray::fromHex("f8ffffffff")},
        {2, "65536", QByteArray::fromHex("f800010000")},
        {3, "65535", QByteArray::fromHex("f3ffff")},
        {3, "65536", QByteArray::fromHex("f90000000000010000")},
        {3, "-2", QByteArray::fromHex("f9fffffffffffffffe")},
        {4, "1", QByteArray::fromHex("fa3ff0000000000000")},
        {5, "", QByteArray::fromHex("fb0000")},
        {5, "Ж", QByteArray::fromHex("fb0002d096")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(encoded(c.code, QString::fromUtf8(c.value)).toHex(), c.bytes.toHex())
            << c.code << " " << c.value;
}

TEST(ByteBufValues, DecodesIntoAnyKindAndKeepsTheValidityBit) {
    TByteBuf buf(64);
    // Bit 0x10 of the first byte marks a valid value: e1 is f1 without it, a true that is invalid,
    // and eb is the invalid form of fb.
    const QByteArray bytes = QByteArray::fromHex("e1"
                                                 "f1"
                                                 "f3fffe"
                                                 "f9000000010000000a"
                                                 "eb00036f6e21"
                                                 "fa4004000000000000");
    buf.Load(bytes.constData(), static_cast<int>(bytes.size()));
    TTagRWBool b("b");
    buf.ReadValue(b);
    EXPECT_TRUE(b.AsBool());
    EXPECT_EQ(b.State(), TTag::StateInvalid);
    buf.ReadValue(b);
    EXPECT_EQ(b.State(), TTag::StateValid);

    // The form on the wire need not match the kind of the tag: f3fffe is the number 65534 and
    // arrives in a text tag as digits.
    TTagRWString s("s");
    buf.ReadValue(s);
    EXPECT_EQ(s.AsString(), "65534");
    TTagRWInt i("i");
    buf.ReadValue(i); // 2^32 + 10 into an Int keeps the low 32 bits
    EXPECT_EQ(i.AsInt(), 10);
    buf.ReadValue(s);
    EXPECT_EQ(s.AsString(), "on!");
    EXPECT_EQ(s.State(), TTag::StateInvalid);
    buf.ReadValue(i);
    EXPECT_EQ(i.AsInt(), 2); // 2.5 truncated
    // Each value took exactly its own bytes, so nothing is left over.
    EXPECT_EQ(buf.ReadPos(), buf.WritePos());
}

// The code is reported with the validity bit set: e4 becomes f4, which is 244, and 00 becomes hex
// 10, which is 16.
TEST(ByteBufValues, UnknownCodesRaiseWithTheValidCodeInDecimal) {
    const std::pair<const char *, const char *> cases[] = {
        {"f5", "Unknown value code: 245"},
        {"e4", "Unknown value code: 244"},
        {"fe", "Unknown value code: 254"},
        {"00", "Unknown value code: 16"},
    };
    for (const auto &[hex, message] : cases) {
        TByteBuf buf(8);
        const QByteArray bytes = QByteArray::fromHex(hex);
        buf.Load(bytes.constData(), 1);
        TTagRWInt tag("t");
        // Set beforehand, so that a read which marked the tag valid before failing would show.
        tag.SetState(TTag::StateInvalid);
        try {
            buf.ReadValue(tag);
            ADD_FAILURE() << hex;
        } catch (const Error &e) {
            EXPECT_EQ(e.text(), message);
        }
        EXPECT_EQ(tag.State(), TTag::StateInvalid);
    }
}

TEST(ByteBufStrings, ShortStringsAreCutTo254FromThe256thByte) {
    // A length of 255 still fits the single length byte and is kept whole, but anything longer
    // drops to 254, not to 255.
    const std::pair<int, int> cases[] = {{0, 0}, {255, 255}, {256, 254}, {1000, 254}};
    for (const auto &[length, kept] : cases) {
        TByteBuf buf(16384);
        buf.WriteShortString(QString(length, 'x'));
        EXPECT_EQ(buf.GetByte(0), kept);
        EXPECT_EQ(buf.WritePos(), 1 + kept);
    }
    // A cut may fall inside a two-byte character; the reader still gets valid text back.
    TByteBuf buf(16384);
    // 1 + 200 * 2 = 401 bytes are cut to 254: the first letter, 126 whole characters and one lone
    // lead byte, which reads back as U+FFFD.
    buf.WriteShortString("a" + QString(200, QChar(0x0416)));
    EXPECT_EQ(buf.WritePos(), 255);
    EXPECT_EQ(buf.ReadShortString(), "a" + QString(126, QChar(0x0416)) + QChar(0xFFFD));
}

TEST(ByteBufStrings, LongStringsAreCutToAQuarterBeforeCopying) {
    // Capacity 64: quarter 16. A text that would not fit is cut first, never written past.
    TByteBuf buf(64);
    buf.WriteLongString(QString(15, 'a'));
    EXPECT_EQ(buf.WritePos(), 17);
    buf.WriteLongString(QString(5000, 'b'));
    EXPECT_EQ(buf.WritePos(), 17 + 2 + 16);
    EXPECT_EQ(buf.ReadLongString(), QString(15, 'a'));
    EXPECT_EQ(buf.ReadLongString(), QString(16, 'b'));

    TByteBuf small(8);
    // Six of eight bytes are now used. A quarter of 8 is 2, so even the cut text needs 2 + 2 bytes
    // where 2 are left. The write must fail before its length goes in, hence the unchanged
    // position.
    small.WriteInt32(0);
    small.WriteWord(0);
    EXPECT_THROW(small.WriteLongString("abcdefgh"), Error);
    EXPECT_EQ(small.WritePos(), 6);
}

TEST(ByteBufIntegers, BigEndianRoundTripAndPatching) {
    TByteBuf buf(64);
    // Only the low byte is kept, here ab.
    buf.WriteByte(0x1AB);
    buf.WriteWord(0xABCD);
    buf.Write24(0x123456);
    buf.WriteInt32(-2);
    buf.WriteInt64(0x0102030405060708LL);
    buf.WriteDouble(-1.5);
    EXPECT_EQ(written(buf).left(10).toHex(), "ababcd123456fffffffe");
    // Patches overwrite in place and move neither position. Bytes 1 to 5 change from abcd123456 to
    // fedcba0102, so the reads below, which divide them differently, give fedc and ba0102.
    buf.Put24(1, 0xFEDCBA);
    buf.PutWord(4, 0x0102);
    EXPECT_EQ(buf.ReadByte(), 0xAB);
    EXPECT_EQ(buf.ReadWord(), 0xFEDC);
    EXPECT_EQ(buf.Read24(), 0xBA0102);
    // Reads at an offset and leaves the read position alone, so ReadInt32 gets the same four bytes
    // next.
    EXPECT_EQ(buf.GetInt32(6), -2);
    EXPECT_EQ(buf.ReadInt32(), -2);
    EXPECT_EQ(buf.ReadInt64(), 0x0102030405060708LL);
    EXPECT_EQ(buf.ReadDouble(), -1.5);
    // Reads stop at the received length instead of running into stale bytes.
    EXPECT_THROW(buf.ReadByte(), Error);
    // After Reset the old content no longer counts as received, so even the first read throws.
    buf.Reset();
    EXPECT_THROW(buf.ReadWord(), Error);
}

// Room means that less than half the capacity is used: 7 of 16 bytes pass, 8 do not.
TEST(ByteBufIntegers, HasRoomBelowHalfCapacity) {
    TByteBuf buf(16);
    buf.WriteInt32(0);
    buf.WriteWord(0);
    buf.WriteByte(0);
    EXPECT_TRUE(buf.HasRoom());
    buf.WriteByte(0);
    EXPECT_FALSE(buf.HasRoom());
}

TEST(ByteBufCrc, MatchesZlibOverTheRange) {
    TByteBuf buf(32);
    for (char c : QByteArray("xx123456789"))
        buf.WriteByte(c);
    // The arguments are offset and length: 2 and 9 skip the leading xx and cover 123456789.
    EXPECT_EQ(buf.Crc32(2, 9), 0xCBF43926u); // the CRC-32 check value
    EXPECT_EQ(buf.Crc32(0, 0), 0u);
}

} // namespace
