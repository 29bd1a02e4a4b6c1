/*
 * Builds and takes apart the Hub protocol's text: hex numbers, request texts, checksums and paged
 * replies. A received page goes through SplitPage, which checks the CRC and cuts off the mark, and
 * then through PageReader, which walks the payload. For sending, ValuePagePayload or
 * TagListPayload makes the payload and PageData adds mark and CRC. PageReader holds only a view,
 * so the payload must outlive it.
 */
#include "dataclient/HubWire.h"

#include <QList>

#include <array>

namespace hubwire {

const char *const kGreeting = "100 HUBSVRTCP VER3";

namespace {
// Slicing by eight: table k advances a byte's CRC by k further zero bytes.
using CrcTables = std::array<std::array<uint16_t, 256>, 8>;
constexpr CrcTables makeTables() {
    CrcTables t{};
    for (unsigned i = 0; i < 256; ++i) {
        uint16_t c = static_cast<uint16_t>(i);
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? static_cast<uint16_t>((c >> 1) ^ 0xA001) : static_cast<uint16_t>(c >> 1);
        t[0][i] = c;
    }
    for (size_t k = 1; k < 8; ++k)
        for (size_t i = 0; i < 256; ++i)
            t[k][i] = static_cast<uint16_t>((t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF]);
    return t;
}
constexpr CrcTables kTables = makeTables();

// Indexed by the unsigned byte; -1 marks what is no hex digit, so one lookup both tests and
// converts.
constexpr std::array<int8_t, 256> makeDigits() {
    std::array<int8_t, 256> d{};
    for (int c = 0; c < 256; ++c)
        d[size_t(c)] = c >= '0' && c <= '9'   ? int8_t(c - '0')
                       : c >= 'a' && c <= 'f' ? int8_t(c - 'a' + 10)
                       : c >= 'A' && c <= 'F' ? int8_t(c - 'A' + 10)
                                              : int8_t(-1);
    return d;
}
constexpr std::array<int8_t, 256> kDigits = makeDigits();

} // namespace

uint16_t Crc16(const char *data, qsizetype size) {
    const auto *p = reinterpret_cast<const uint8_t *>(data);
    const auto &t = kTables;
    uint32_t crc = 0xFFFF;
    // The 16-bit CRC overlaps only the first two bytes, so only they are XORed with it. p[0] has
    // seven bytes after it and uses table 7, p[7] has none and uses table 0. The loop below takes
    // the remaining 0 to 7 bytes.
    for (; size >= 8; size -= 8, p += 8) {
        crc ^= uint32_t(p[0]) | uint32_t(p[1]) << 8;
        crc = t[7][crc & 0xFF] ^ t[6][crc >> 8] ^ t[5][p[2]] ^ t[4][p[3]] ^ t[3][p[4]] ^
              t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
    }
    for (; size > 0; --size, ++p)
        crc = (crc >> 8) ^ t[0][(crc ^ *p) & 0xFF];
    return static_cast<uint16_t>(crc);
}

QByteArray Hex(int64_t value) {
    if (value < 0)
        return '-' + QByteArray::number(static_cast<qulonglong>(-value), 16).toUpper();
    return QByteArray::number(static_cast<qulonglong>(value), 16).toUpper();
}

QByteArray Hex4(uint16_t value) {
    return QByteArray::number(value, 16).toUpper().rightJustified(4, '0');
}

std::optional<int64_t> ParseHex(QByteArrayView text) {
    qsizetype i = 0;
    const bool negative = !text.isEmpty() && text.at(0) == '-';
    if (negative)
        ++i;
    // Fifteen hex digits are 60 bits, so v cannot overflow. Leading zeros count towards the limit,
    // and a lone "-" gives 0.
    if (text.size() - i > 15)
        return std::nullopt;
    int64_t v = 0;
    for (; i < text.size(); ++i) {
        const int d = kDigits[static_cast<uint8_t>(text.at(i))];
        if (d < 0)
            return std::nullopt;
        v = v * 16 + d;
    }
    return negative ? -v : v;
}

bool FitsRequestLine(QByteArrayView text) {
    // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 text, would otherwise
    // be negative and be refused as control characters.
    for (const char c : text)
        if (static_cast<uint8_t>(c) < 0x20 || c == 0x7F)
            return false;
    return true;
}

// Index 26 with value -5 gives "1A -5". Widening to 64 bits first lets Hex negate even the
// smallest 32-bit value.
QByteArray WriteText(int index, int32_t value) {
    return Hex(index) + ' ' + Hex(static_cast<int64_t>(value));
}

QByteArray FlagText(int index, int flag) { return Hex(index) + ' ' + Hex(flag & 0xFF); }

QByteArray WithCrc(const QByteArray &text) { return text + ' ' + Hex(Crc16(text)); }

QByteArray PageData(const QByteArray &payload, bool last) {
    return payload + (last ? '=' : '~') + Hex(Crc16(payload));
}

std::optional<Page> SplitPage(const QByteArray &data) {
    Page page;
    qsizetype at = data.indexOf('~');
    if (at < 0)
        at = data.indexOf('=');
    QByteArray crcText;
    if (at < 0) {
        page.payload = data;
    } else {
        page.mark = data.at(at);
        page.payload = data.left(at);
        crcText = data.mid(at + 1).trimmed();
    }
    const std::optional<int64_t> crc = ParseHex(crcText);
    // Empty text needs its own test, since ParseHex reads it as 0 and would accept a payload whose
    // CRC is 0. Data without a page mark is refused here as well.
    if (crcText.isEmpty() || !crc || *crc != Crc16(page.payload))
        return std::nullopt;
    return page;
}

PageReader::PageReader(QByteArrayView payload) : data_(payload) {
    qsizetype hash = data_.indexOf('#');
    if (hash < 0)
        hash = data_.size();
    const QByteArrayView head = data_.first(hash).trimmed();
    const std::optional<int64_t> count = ParseHex(head);
    if (head.isEmpty() || !count || *count < 0) {
        failed_ = true;
        return;
    }
    count_ = *count;
    at_ = hash;
}

// "3#A!1;2;#20!5;" yields "1" at 10, "2" at 11 and "5" at 32, then false without a failure.
bool PageReader::Next(int64_t &position, QByteArrayView &item) {
    if (failed_ || taken_ >= count_)
        return false;
    for (;;) {
        if (at_ < data_.size() && data_[at_] == '#') {
            const qsizetype bang = data_.indexOf('!', at_ + 1);
            const qsizetype nextHash = data_.indexOf('#', at_ + 1);
            // A "!" behind the next "#" belongs to another block, so this one has no position.
            if (bang < 0 || (nextHash >= 0 && nextHash < bang))
                return fail();
            const QByteArrayView firstText = data_.sliced(at_ + 1, bang - at_ - 1).trimmed();
            const std::optional<int64_t> first = ParseHex(firstText);
            if (firstText.isEmpty() || !first || *first < 0)
                return fail();
            position_ = *first;
            at_ = bang + 1;
        }
        if (position_ < 0 || at_ >= data_.size())
            return fail(); // no block, or the blocks ended before count items
        qsizetype end = at_;
        while (end < data_.size() && data_[end] != ';' && data_[end] != '#')
            ++end;
        const QByteArrayView text = data_.sliced(at_, end - at_).trimmed();
        const bool terminated = end < data_.size() && data_[end] == ';';
        // An item ended by "#" leaves at_ on that character, so the next pass opens the new block.
        at_ = terminated ? end + 1 : end;
        // Nothing after a block's last ";" is no item: the block simply ends there.
        if (!terminated && text.isEmpty())
            continue;
        position = position_++;
        item = text;
        ++taken_;
        return true;
    }
}

bool PageReader::NextValue(int64_t &position, int32_t &value) {
    // The common form first: digits and ";" inside a block, parsed where they stand.
    if (!failed_ && taken_ < count_ && position_ >= 0) {
        qsizetype i = at_;
        const bool negative = i < data_.size() && data_[i] == '-';
        i += negative;
        int64_t v = 0;
        int digits = 0; // more than 15 is no value: the general path refuses it
        for (int d; i < data_.size() && (d = kDigits[static_cast<uint8_t>(data_[i])]) >= 0; ++i) {
            if (++digits > 15)
                break;
            v = v * 16 + d;
        }
        // State changes only once the ";" is found. Spaces, a block start or an unterminated last
        // item leave at_ alone, and Next() reads the same text again from there.
        if (digits <= 15 && i < data_.size() && data_[i] == ';') {
            at_ = i + 1;
            position = position_++;
            ++taken_;
            // Truncation makes "FFFFFFFF" and "-1" the same value, -1; no digits before the ";"
            // give 0.
            value = static_cast<int32_t>(negative ? -v : v);
            return true;
        }
    }
    QByteArrayView item;
    if (!Next(position, item))
        return false;
    const std::optional<int64_t> v = ParseHex(item);
    if (!v)
        return fail();
    value = static_cast<int32_t>(*v);
    return true;
}

// The pairs (10, 1), (11, 2), (32, -5) become "3#A!1;2;#20!-5;". A new block opens wherever an
// index does not follow the one before.
QByteArray ValuePagePayload(const std::vector<std::pair<int, int32_t>> &values) {
    QByteArray out = Hex(static_cast<int64_t>(values.size()));
    out.reserve(out.size() + qsizetype(values.size()) * 10);
    // No index of 0 or more equals -1, so the first pair opens a block.
    int next = -1;
    for (const auto &[index, value] : values) {
        if (index != next)
            out += '#' + Hex(index) + '!';
        out += Hex(value);
        out += ';';
        next = index + 1;
    }
    return out;
}

// Two names from position 16 on give "2#10!" and then each name with its ";". A name must not
// contain ";" or "#", because PageReader ends an item there.
QByteArray TagListPayload(int first, const QList<QByteArray> &names) {
    QByteArray out = Hex(names.size()) + '#' + Hex(first) + '!';
    for (const QByteArray &name : names)
        out += name + ';';
    return out;
}

} // namespace hubwire
