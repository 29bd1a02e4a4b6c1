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

std::optional<int64_t> ParseHex(const QByteArray &text) {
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

std::optional<ValuePage> ParseValuePage(const QByteArray &payload) {
    ValuePage page;
    const QList<QByteArray> blocks = payload.split('#');
    const std::optional<int64_t> count = ParseHex(blocks.first().trimmed());
    if (!count || blocks.first().trimmed().isEmpty())
        return std::nullopt;
    page.count = *count;
    for (qsizetype b = 1; b < blocks.size(); ++b) {
        const QByteArray &block = blocks.at(b);
        const qsizetype bang = block.indexOf('!');
        const std::optional<int64_t> first = ParseHex(block.left(bang));
        if (bang <= 0 || !first || *first < 0)
            return std::nullopt;
        ValueBlock parsed;
        parsed.first = *first;
        for (const QByteArray &text : block.mid(bang + 1).split(';')) {
            const std::optional<int64_t> v = ParseHex(text.trimmed());
            if (!v)
                return std::nullopt;
            parsed.values.push_back(static_cast<int32_t>(*v));
        }
        page.blocks.push_back(std::move(parsed));
    }
    return page;
}

QByteArray ValuePagePayload(const std::vector<std::pair<int, int32_t>> &values) {
    QByteArray out = Hex(static_cast<int64_t>(values.size()));
    int next = -1;
    for (const auto &[index, value] : values) {
        if (index != next)
            out += '#' + Hex(index) + '!';
        else
            out += ';';
        out += Hex(value);
        next = index + 1;
    }
    return out;
}

} // namespace hubwire
