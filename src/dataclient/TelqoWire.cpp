/*
 * Builds outgoing frames in place and reads incoming ones whole. A sender calls BeginFrame,
 * appends its payload and ends with FinishFrame; ReadFrame leaves the buffer positioned on the
 * payload, with the CRC cut off its end.
 */
#include "dataclient/TelqoWire.h"

#include "base/Errors.h"
#include "dataclient/ByteBuf.h"
#include "dataclient/TcpLink.h"

namespace telqowire {

void BeginFrame(TByteBuf &buf, int32_t seq, int code) {
    buf.Reset();
    buf.WriteWord(0);
    buf.WriteWord(kMarker);
    buf.WriteInt32(seq);
    buf.WriteByte(code);
}

void FinishFrame(TByteBuf &buf) {
    buf.WriteInt32(static_cast<int32_t>(buf.Crc32(4, buf.WritePos() - 4)));
    // The length leaves out its own two bytes: an empty payload makes a 13-byte frame with length
    // 11.
    buf.PutWord(0, buf.WritePos() - 2);
}

Frame ReadFrame(TcpLink &link, TByteBuf &buf, int64_t deadline) {
    const auto left = [deadline] {
        // At least 1 ms, so that a deadline already past never turns into a zero or negative
        // time-out.
        return static_cast<int>(std::max<int64_t>(1, deadline - SteadyMs()));
    };
    const QByteArray head = link.Read(2, left());
    const int length = static_cast<int16_t>((uint8_t(head[0]) << 8) | uint8_t(head[1]));
    // Shorter than marker, Seq, Code and CRC: no frame boundary can be trusted after it.
    if (length < 2 + 4 + 1 + 4)
        throw Error(QStringLiteral("Bad frame length: ") + QString::number(length));
    const QByteArray body = link.Read(length, left());
    buf.Load((head + body).constData(), length + 2);
    Frame f;
    f.seq = buf.GetInt32(4);
    f.code = buf.GetByte(8);
    const int end = length + 2 - 4;
    f.intact = ((buf.GetByte(2) << 8) | buf.GetByte(3)) == kMarker &&
               static_cast<uint32_t>(buf.GetInt32(end)) == buf.Crc32(4, end - 4);
    buf.SetWritePos(end);
    buf.SetReadPos(kHeader);
    return f;
}

} // namespace telqowire
