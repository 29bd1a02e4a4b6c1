#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

class TTagRW;

// Fixed-capacity buffer in which Telqo requests are built and replies parsed: big-endian
// integers, UTF-8 strings with a 1- or 2-byte length, tagged values, CRC-32.
//
// Reads never go past WritePos (the received length) and writes never past Capacity: either
// raises Error, which the client treats as a failed exchange.
class TByteBuf {
  public:
    explicit TByteBuf(int capacity);

    int Capacity() const { return capacity_; }
    int HalfCapacity() const { return capacity_ / 2; }
    int QuarterCapacity() const { return capacity_ / 4; }
    int ReadPos() const { return readPos_; }
    int WritePos() const { return writePos_; }
    void SetReadPos(int pos);
    // Narrows what may be read (the received length); never beyond the bytes held.
    void SetWritePos(int pos);
    const uint8_t *Data() const { return bytes_.data(); }

    void Reset() { readPos_ = writePos_ = 0; }
    bool HasRoom() const { return writePos_ < HalfCapacity(); }
    // Replaces the content with a received message, growing past Capacity when it is longer.
    void Load(const char *data, int size);

    // The byte at ReadPos without moving it. The small reads are inline: a values page makes
    // tens of thousands of them.
    int PeekByte() const {
        needRead(1);
        return bytes_[static_cast<size_t>(readPos_)];
    }
    int ReadByte() { return static_cast<int>(readBig(1)); }
    int ReadWord() { return static_cast<int>(readBig(2)); }
    int Read24() { return static_cast<int>(readBig(3)); }
    int32_t ReadInt32() { return static_cast<int32_t>(readBig(4)); }
    int64_t ReadInt64() { return static_cast<int64_t>(readBig(8)); }
    double ReadDouble();
    QString ReadText(int n);
    QString ReadShortString();
    QString ReadLongString();
    // Decodes one tagged value into the tag and sets its state (1 valid, 2 marked not valid).
    void ReadValue(TTagRW &tag);

    int GetByte(int offset) const;
    int32_t GetInt32(int offset) const;
    void PutByte(int offset, int value);
    void PutWord(int offset, int value);
    void Put24(int offset, int value);

    void WriteByte(int value);
    void WriteWord(int value);
    void Write24(int value);
    void WriteInt32(int32_t value);
    void WriteInt64(int64_t value);
    void WriteDouble(double value);
    // Cut to 254 bytes when the UTF-8 form has 256 or more.
    void WriteShortString(const QString &text);
    // Cut to QuarterCapacity bytes when the UTF-8 form has that many or more.
    void WriteLongString(const QString &text);
    // The tag's SendValue, encoded by its kind; always marked valid.
    void WriteValue(const TTagRW &tag);

    uint32_t Crc32(int offset, int length) const;

  private:
    void needRead(int n) const {
        if (n < 0 || readPos_ + n > writePos_) [[unlikely]]
            readPastEnd();
    }
    [[noreturn]] void readPastEnd() const;
    void needAt(int offset, int n) const;
    void needWrite(int n) const;
    uint64_t readBig(int n) {
        needRead(n);
        const uint8_t *p = bytes_.data() + readPos_;
        uint64_t v = 0;
        for (int i = 0; i < n; ++i)
            v = (v << 8) | p[i];
        readPos_ += n;
        return v;
    }
    void writeBig(uint64_t value, int n);
    void putBig(int offset, uint64_t value, int n);
    void writeString(const QString &text, int lengthBytes, int limit, int cutTo);
    void writeCompact(int64_t value, int wideCode, int wideBytes);

    int capacity_;
    std::vector<uint8_t> bytes_;
    int readPos_ = 0;
    int writePos_ = 0;
};
