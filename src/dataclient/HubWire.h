#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <vector>

// Pieces of the Hub text protocol shared by the client and the plant emulator.
namespace hubwire {

extern const char *const kGreeting; // "100 HUBSVRTCP VER3"

// CRC-16/MODBUS: reflected polynomial 0xA001, initial 0xFFFF, no final complement.
uint16_t Crc16(const char *data, qsizetype size);
inline uint16_t Crc16(const QByteArray &bytes) { return Crc16(bytes.constData(), bytes.size()); }

// Upper-case hex without leading zeros ("1A", "0"); negative numbers get a leading "-".
QByteArray Hex(int64_t value);
QByteArray Hex4(uint16_t value);
// Hex digits of either case with an optional leading "-"; empty text is 0.
std::optional<int64_t> ParseHex(const QByteArray &text);

// hex(index) " " [-]hex(|value|)
QByteArray WriteText(int index, int32_t value);
// hex(index) " " hex(flag)
QByteArray FlagText(int index, int flag);
// text " " hex(CRC-16 of the text alone)
QByteArray WithCrc(const QByteArray &text);

// Reply data of a paged reply: payload, page mark ('~' more pages, '=' last) and the CRC.
QByteArray PageData(const QByteArray &payload, bool last);
struct Page {
    QByteArray payload;
    char mark = '=';
};
// nullopt when the CRC does not match the payload.
std::optional<Page> SplitPage(const QByteArray &data);

// A value page payload: count, then blocks "#" first "!" value ";" value ...
struct ValueBlock {
    int64_t first = 0;
    std::vector<int32_t> values;
};
struct ValuePage {
    int64_t count = 0;
    std::vector<ValueBlock> blocks;
};
std::optional<ValuePage> ParseValuePage(const QByteArray &payload);
// Blocks of consecutive positions; the emulator's side.
QByteArray ValuePagePayload(const std::vector<std::pair<int, int32_t>> &values);

} // namespace hubwire
