// Telqo frames as they arrive on a link: the bytes go through a socket pair into the frame
// reader, and every frame's payload is decoded as the client decodes list and values pages.
#include "base/Errors.h"
#include "dataclient/ByteBuf.h"
#include "dataclient/Tags.h"
#include "dataclient/TcpLink.h"
#include "dataclient/TelqoWire.h"

#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <memory>

namespace {

// A list page, then the same payload as a values page into tags of every kind.
void decode(TByteBuf &buf) {
    const int start = buf.ReadPos();
    try {
        buf.Read24();
        const int count = buf.Read24();
        buf.Read24();
        for (int k = 0; k < count; ++k) {
            buf.ReadByte();
            buf.ReadShortString();
            buf.ReadShortString();
        }
    } catch (const Error &) {
    }
    static const std::array<std::unique_ptr<TTagRW>, 5> tags = {
        CreateTag(1, "b"), CreateTag(2, "i"), CreateTag(3, "l"), CreateTag(4, "d"),
        CreateTag(5, "s")};
    buf.SetReadPos(start);
    try {
        buf.Read24();
        const int count = buf.Read24();
        buf.Read24();
        for (int k = 0; k < count; ++k) {
            const int b = buf.PeekByte();
            if (b == 0xFE || b == 0xFF) {
                buf.ReadByte();
                b == 0xFE ? buf.ReadWord() : buf.Read24();
            }
            buf.ReadValue(*tags[size_t(k % 5)]);
        }
    } catch (const Error &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
        std::abort();
    // Small inputs fit the socket buffer whole; the reader then meets the end of the stream.
    size = std::min<size_t>(size, 65536);
    for (size_t done = 0; done < size;) {
        const ssize_t n = ::send(fds[1], data + done, size - done, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        done += size_t(n);
    }
    ::shutdown(fds[1], SHUT_WR);
    TcpLink link(fds[0]);
    TByteBuf buf(16384);
    try {
        for (;;) {
            telqowire::ReadFrame(link, buf, SteadyMs() + 1000);
            decode(buf);
        }
    } catch (const Error &) {
    }
    ::close(fds[1]);
    return 0;
}
