#pragma once

#include <cstdint>

class TByteBuf;
class TcpLink;

// Framing of the Telqo protocol, shared by the client and the emulator:
// length(2) 0xABCD(2) Seq(4) Code(1) payload CRC-32(4) over Seq, Code and payload.
namespace telqowire {

constexpr int kMarker = 0xABCD;
constexpr int kHeader = 9; // offset of the payload

// Request codes; a reply carries its request's code plus kReply.
enum Code : int {
    ListHeader = 1,
    ListPage = 2,
    Poll = 3,
    ValuesPage = 4,
    Write = 5,
    AuthRequest = 7,
    AuthAnswer = 8,
};
constexpr int kReply = 0x80;

void BeginFrame(TByteBuf &buf, int32_t seq, int code);
// Appends the CRC and patches the length; the frame is buf.Data()[0 .. WritePos).
void FinishFrame(TByteBuf &buf);

struct Frame {
    bool intact = false; // marker and CRC are right
    int32_t seq = 0;
    int code = 0;
};
// Reads one frame into buf before the deadline (steady ms); on return ReadPos is at the payload
// and WritePos at its end. Raises Error on time-out, a closed link or an unusable length.
Frame ReadFrame(TcpLink &link, TByteBuf &buf, int64_t deadline);

} // namespace telqowire
