/*
 * Encodes and decodes protocol messages in one byte buffer with separate read and write positions.
 * Sequential reads stop at writePos_, and sequential writes stop at capacity_ and advance
 * writePos_; access by offset moves neither position and is checked against the bytes held. Any
 * violation throws Error, so parsing code needs no length checks of its own. ReadValue() and
 * WriteValue() share one set of type codes and must be changed together.
 */
#include "dataclient/ByteBuf.h"

#include "base/Errors.h"
#include "dataclient/Tags.h"

#include <libdeflate.h>

#include <bit>
#include <cstring>

TByteBuf::TByteBuf(int capacity) : capacity_(capacity), bytes_(static_cast<size_t>(capacity)) {}

void TByteBuf::SetReadPos(int pos) {
    if (pos < 0 || pos > writePos_)
        throw Error(QStringLiteral("Read position out of range"));
    readPos_ = pos;
}

void TByteBuf::SetWritePos(int pos) {
    if (pos < 0 || pos > static_cast<int>(bytes_.size()))
        throw Error(QStringLiteral("Write position out of range"));
    // The read position is not adjusted: if it now lies beyond writePos_, the next read throws.
    writePos_ = pos;
}

void TByteBuf::Load(const char *data, int size) {
    // The storage grows but capacity_ does not: after loading 5000 bytes into a buffer of 4096,
    // sequential writes throw until the write position is moved back.
    if (size > static_cast<int>(bytes_.size()))
        bytes_.resize(static_cast<size_t>(size));
    std::memcpy(bytes_.data(), data, static_cast<size_t>(size));
    readPos_ = 0;
    writePos_ = size;
}

void TByteBuf::readPastEnd() const {
    throw Error(QStringLiteral("Read past the end of the message"));
}

void TByteBuf::needAt(int offset, int n) const {
    // The bound is the storage, not writePos_, so a field can be accessed by offset before the
    // message reaches it.
    if (offset < 0 || offset + n > static_cast<int>(bytes_.size()))
        throw Error(QStringLiteral("Offset out of the buffer"));
}

void TByteBuf::needWrite(int n) const {
    if (writePos_ + n > capacity_)
        throw Error(QStringLiteral("Message does not fit the buffer"));
}

void TByteBuf::putBig(int offset, uint64_t value, int n) {
    needAt(offset, n);
    // Fills from the last byte backwards, which gives big-endian order: 0x1234 in two bytes stores
    // 34 at offset + 1, then 12 at offset. Higher bits that do not fit are dropped.
    for (int i = n - 1; i >= 0; --i, value >>= 8)
        bytes_[static_cast<size_t>(offset + i)] = static_cast<uint8_t>(value);
}

void TByteBuf::writeBig(uint64_t value, int n) {
    needWrite(n);
    putBig(writePos_, value, n);
    writePos_ += n;
}

double TByteBuf::ReadDouble() { return std::bit_cast<double>(readBig(8)); }

// The length is in bytes, not characters, so Cyrillic text comes out shorter than n. Malformed
// UTF-8 yields replacement characters, not an error.
QString TByteBuf::ReadText(int n) {
    needRead(n);
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(bytes_.data()) + readPos_, n);
    readPos_ += n;
    return text;
}

QString TByteBuf::ReadShortString() { return ReadText(ReadByte()); }
QString TByteBuf::ReadLongString() { return ReadText(ReadWord()); }

void TByteBuf::ReadValue(TTagRW &tag) {
    int c = ReadByte();
    // Bit 0x10 of the code carries validity and the rest the type. 0xE3 is thus an invalid value
    // of type 0xF3, and its two data bytes are still there and must be consumed.
    const uint8_t state = (c & 0x10) ? TTag::StateValid : TTag::StateInvalid;
    c |= 0x10;
    switch (c) {
    case 0xF0:
        tag.SetInt(0);
        break;
    case 0xF1:
        tag.SetInt(1);
        break;
    case 0xF2:
        tag.SetInt(ReadByte());
        break;
    case 0xF3:
        tag.SetInt(ReadWord());
        break;
    case 0xF8:
        tag.SetInt(ReadInt32());
        break;
    case 0xF9:
        tag.SetInt64(ReadInt64());
        break;
    case 0xFA:
        tag.SetDouble(ReadDouble());
        break;
    case 0xFB:
        tag.SetString(ReadLongString());
        break;
    default:
        // The length of an unknown value cannot be told, so the rest of the message could not be
        // parsed either.
        throw Error(QStringLiteral("Unknown value code: ") + QString::number(c));
    }
    // Reached just when the value was read whole; a truncated one has already thrown.
    tag.SetState(state);
}

int TByteBuf::GetByte(int offset) const {
    needAt(offset, 1);
    return bytes_[static_cast<size_t>(offset)];
}

int32_t TByteBuf::GetInt32(int offset) const {
    needAt(offset, 4);
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v = (v << 8) | bytes_[static_cast<size_t>(offset + i)];
    return static_cast<int32_t>(v);
}

void TByteBuf::PutByte(int offset, int value) { putBig(offset, static_cast<uint64_t>(value), 1); }
void TByteBuf::PutWord(int offset, int value) { putBig(offset, static_cast<uint64_t>(value), 2); }
void TByteBuf::Put24(int offset, int value) { putBig(offset, static_cast<uint64_t>(value), 3); }

void TByteBuf::WriteByte(int value) { writeBig(static_cast<uint64_t>(value), 1); }
void TByteBuf::WriteWord(int value) { writeBig(static_cast<uint64_t>(value), 2); }
void TByteBuf::Write24(int value) { writeBig(static_cast<uint64_t>(value), 3); }
void TByteBuf::WriteInt32(int32_t value) { writeBig(static_cast<uint32_t>(value), 4); }
void TByteBuf::WriteInt64(int64_t value) { writeBig(static_cast<uint64_t>(value), 8); }
void TByteBuf::WriteDouble(double value) { writeBig(std::bit_cast<uint64_t>(value), 8); }

void TByteBuf::writeString(const QString &text, int lengthBytes, int limit, int cutTo) {
    QByteArray utf8 = text.toUtf8();
    // Cut before copying, so that the bytes never run past Capacity.
    if (utf8.size() >= limit)
        utf8.truncate(cutTo);
    const int n = static_cast<int>(utf8.size());
    // Checks the prefix and text together, so a string that does not fit leaves no lone length
    // behind.
    needWrite(lengthBytes + n);
    writeBig(static_cast<uint64_t>(n), lengthBytes);
    std::memcpy(bytes_.data() + writePos_, utf8.constData(), static_cast<size_t>(n));
    writePos_ += n;
}

// A text of 255 bytes is kept whole, as its length still fits one byte; 256 bytes are cut to 254.
void TByteBuf::WriteShortString(const QString &text) { writeString(text, 1, 256, 254); }

void TByteBuf::WriteLongString(const QString &text) {
    writeString(text, 2, QuarterCapacity(), QuarterCapacity());
}

// Picks the shortest form for the value: 300 becomes F3 01 2C. Negative values miss every short
// range and go out in the wide form, so -1 as a 32-bit value is the wide code and four FF bytes.
void TByteBuf::writeCompact(int64_t value, int wideCode, int wideBytes) {
    if (value == 0) {
        WriteByte(0xF0);
    } else if (value == 1) {
        WriteByte(0xF1);
    } else if (value >= 2 && value <= 255) {
        WriteByte(0xF2);
        WriteByte(static_cast<int>(value));
    } else if (value >= 256 && value <= 65535) {
        WriteByte(0xF3);
        WriteWord(static_cast<int>(value));
    } else {
        WriteByte(wideCode);
        writeBig(static_cast<uint64_t>(value), wideBytes);
    }
}

void TByteBuf::WriteValue(const TTagRW &tag) {
    switch (tag.TagType()) {
    case 1:
        // Booleans share the codes of the integers 0 and 1, so ReadValue() gives them back as
        // integers.
        WriteByte(tag.SendAsBool() ? 0xF1 : 0xF0);
        break;
    case 2:
        writeCompact(tag.SendAsInt(), 0xF8, 4);
        break;
    case 3:
        writeCompact(tag.SendAsInt64(), 0xF9, 8);
        break;
    case 4:
        WriteByte(0xFA);
        WriteDouble(tag.SendAsDouble());
        break;
    default:
        WriteByte(0xFB);
        WriteLongString(tag.SendAsString());
        break;
    }
}

uint32_t TByteBuf::Crc32(int offset, int length) const {
    // The range is checked against the bytes held, not the received length, so the caller must
    // pass the right length.
    needAt(offset, length);
    return libdeflate_crc32(0, bytes_.data() + offset, static_cast<size_t>(length));
}
