#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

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
std::optional<int64_t> ParseHex(QByteArrayView text);

// Text that may be spliced into a request line: no CR, LF or other control character that could
// end the line early or start another command.
bool FitsRequestLine(QByteArrayView text);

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

// Walks the payload of a paged reply in place: hex(count), then blocks "#" hex(first) "!" item
// ";" item ";" ... Every item ends in ";", except that the last one of a block may end at the next
// "#" or at the end of the payload; an empty item between two ";" is an item (a value of 0). It
// yields exactly count items and fails a page whose blocks hold fewer.
class PageReader {
  public:
    explicit PageReader(QByteArrayView payload);
    // The page's count; 0 for an empty page.
    int64_t Count() const { return count_; }
    // The header or a block is malformed, or the blocks ended before count items.
    bool Failed() const { return failed_; }
    // The next item and its position; false after the count-th item or on failure.
    bool Next(int64_t &position, QByteArrayView &item);
    // The same for a value page: the item as a hex value (truncated to 32 bits).
    bool NextValue(int64_t &position, int32_t &value);

  private:
    bool fail() {
        failed_ = true;
        return false;
    }

    QByteArrayView data_;
    qsizetype at_ = 0;      // next character to read
    int64_t position_ = -1; // position of the next item; -1 before the first block
    int64_t count_ = 0;
    int64_t taken_ = 0;
    bool failed_ = false;
};

// The emulator's side, in the form real servers send: ";" after every item.
// Value pages: blocks of consecutive positions.
QByteArray ValuePagePayload(const std::vector<std::pair<int, int32_t>> &values);
// Tag-list pages: one block from first on.
QByteArray TagListPayload(int first, const QList<QByteArray> &names);

} // namespace hubwire
