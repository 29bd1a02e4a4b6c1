#include "dataclient/HubWire.h"

#include <QList>

#include <array>

namespace hubwire {

const char *const kGreeting = "100 HUBSVRTCP VER3";

namespace {
constexpr std::array<uint16_t, 256> makeTable() {
    std::array<uint16_t, 256> t{};
    for (unsigned i = 0; i < 256; ++i) {
        uint16_t c = static_cast<uint16_t>(i);
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? static_cast<uint16_t>((c >> 1) ^ 0xA001) : static_cast<uint16_t>(c >> 1);
        t[i] = c;
    }
    return t;
}
constexpr std::array<uint16_t, 256> kTable = makeTable();

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

uint16_t Crc16(const char *data, qsizetype size) {
    uint16_t crc = 0xFFFF;
    for (qsizetype i = 0; i < size; ++i)
        crc = static_cast<uint16_t>((crc >> 8) ^
                                    kTable[(crc ^ static_cast<uint8_t>(data[i])) & 0xFF]);
    return crc;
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
    if (text.size() - i > 15)
        return std::nullopt;
    int64_t v = 0;
    for (; i < text.size(); ++i) {
        const int d = hexDigit(text.at(i));
        if (d < 0)
            return std::nullopt;
        v = v * 16 + d;
    }
    return negative ? -v : v;
}

bool FitsRequestLine(QByteArrayView text) {
    for (const char c : text)
        if (static_cast<uint8_t>(c) < 0x20 || c == 0x7F)
            return false;
    return true;
}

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

bool PageReader::Next(int64_t &position, QByteArrayView &item) {
    if (failed_ || taken_ >= count_)
        return false;
    for (;;) {
        if (at_ < data_.size() && data_[at_] == '#') {
            const qsizetype bang = data_.indexOf('!', at_ + 1);
            const qsizetype nextHash = data_.indexOf('#', at_ + 1);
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
    QByteArrayView item;
    if (!Next(position, item))
        return false;
    const std::optional<int64_t> v = ParseHex(item);
    if (!v)
        return fail();
    value = static_cast<int32_t>(*v);
    return true;
}

QByteArray ValuePagePayload(const std::vector<std::pair<int, int32_t>> &values) {
    QByteArray out = Hex(static_cast<int64_t>(values.size()));
    out.reserve(out.size() + qsizetype(values.size()) * 10);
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

QByteArray TagListPayload(int first, const QList<QByteArray> &names) {
    QByteArray out = Hex(names.size()) + '#' + Hex(first) + '!';
    for (const QByteArray &name : names)
        out += name + ';';
    return out;
}

} // namespace hubwire
