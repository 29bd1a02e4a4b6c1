/*
 * Moves bytes over TCP sockets with poll-based deadlines, so calls block but give up on time.
 * Writes go straight to the socket, while reads consume one buffer that fill() tops up and head_
 * marks off. A connection that breaks during a read or write goes through fail(), which closes the
 * socket and drops buffered bytes before throwing. The interrupted flag is never reset, so
 * Connect() refuses once it is set. The listener returns accepted sockets wrapped in the same link
 * type.
 */
#include "dataclient/TcpLink.h"

#include "base/Errors.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Waits for the events until the deadline; false on time-out or once interrupted. A socket still
// connecting does not wake on shutdown(), so the wait looks at the flag in short steps.
bool waitFor(int fd, short events, qint64 deadline,
             const std::atomic<bool> *interrupted = nullptr) {
    for (;;) {
        const qint64 left = deadline - SteadyMs();
        if (left <= 0 || (interrupted && *interrupted))
            return false;
        pollfd p{fd, events, 0};
        // One poll lasts at most 100 ms: with 250 ms left and no event the waits are 100, 100 and
        // 50, and a flag set meanwhile is seen at the next step.
        const int r = ::poll(&p, 1, static_cast<int>(std::min<qint64>(left, 100)));
        if (r > 0)
            return true;
        // After a signal (EINTR) the loop recomputes the time left, so repeated signals do not
        // lengthen the wait.
        if (r < 0 && errno != EINTR)
            return true; // let the following call report the error
    }
}

// Turns off Nagle's algorithm, so a small request leaves at once instead of waiting for earlier
// data to be acknowledged.
void setNoDelay(int fd) {
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// Depends on the current errno, so it must run before any cleanup such as ::close() can overwrite
// it.
QString systemText() { return QString::fromLocal8Bit(std::strerror(errno)); }

} // namespace

// A monotonic clock keeps deadlines right when the wall clock is changed; only differences between
// two readings mean anything.
qint64 SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Takes ownership of the descriptor. It should be non-blocking, as Accept() makes it, or send()
// could block past Write()'s deadline.
TcpLink::TcpLink(int connectedFd) : fd_(connectedFd) { setNoDelay(connectedFd); }

TcpLink::~TcpLink() { Close(); }

void TcpLink::Connect(const QString &host, int port, int timeoutMs) {
    Close();
    if (interrupted_)
        throw Error(QStringLiteral("Not connected"));
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    const QByteArray service = QByteArray::number(port);
    if (const int rc =
            ::getaddrinfo(host.toUtf8().constData(), service.constData(), &hints, &found);
        rc != 0)
        throw Error(QString::fromLocal8Bit(::gai_strerror(rc)));
    // All addresses share this deadline: with 3000 ms, a first address that uses up 2000 leaves
    // 1000 for the rest.
    const qint64 deadline = SteadyMs() + timeoutMs;
    // Each failed connection attempt overwrites this, so the caller sees the last reason; the
    // default remains if no socket could be created.
    QString reason = QStringLiteral("Connection refused");
    for (addrinfo *a = found; a; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        int rc = ::connect(fd, a->ai_addr, a->ai_addrlen);
        // The connection continues in the background. Writability only says that it has finished,
        // well or badly, so SO_ERROR must tell which.
        if (rc < 0 && errno == EINPROGRESS) {
            if (!waitFor(fd, POLLOUT, deadline, &interrupted_)) {
                reason = interrupted_ ? QStringLiteral("Not connected")
                                      : QStringLiteral("Connect timed out");
                ::close(fd);
                continue;
            }
            int err = 0;
            socklen_t len = sizeof err;
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
            // Stored in errno so that systemText() below serves both immediate and delayed
            // failures.
            errno = err;
            rc = err ? -1 : 0;
        }
        if (rc < 0) {
            reason = systemText();
            ::close(fd);
            continue;
        }
        setNoDelay(fd);
        // Set only on success, so a negative fd_ after the loop means that no address worked.
        fd_ = fd;
        break;
    }
    ::freeaddrinfo(found);
    if (fd_ < 0)
        throw Error(reason);
}

// Can close the link as a side effect. Unread buffered bytes count as open even if the peer has
// gone, so they can still be read.
bool TcpLink::IsOpen() {
    const int fd = fd_;
    if (fd < 0 || interrupted_)
        return false;
    if (head_ < buffer_.size())
        return true;
    // A peer that closed its side shows up as a readable socket with nothing to read.
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 0) > 0) {
        char c;
        // MSG_PEEK leaves the byte in place for the next real read.
        const ssize_t n = ::recv(fd, &c, 1, MSG_PEEK | MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
            Close();
            return false;
        }
    }
    return true;
}

void TcpLink::Close() {
    // The exchange hands the descriptor to one caller only, so a repeated Close() cannot close a
    // number the system has since reused.
    const int fd = fd_.exchange(-1);
    if (fd >= 0)
        ::close(fd);
    buffer_.clear();
    head_ = 0;
}

void TcpLink::Interrupt() {
    // The flag is set before shutdown() wakes a waiting poll, so later calls already refuse. The
    // descriptor and buffer are left for Close().
    interrupted_ = true;
    const int fd = fd_;
    if (fd >= 0)
        ::shutdown(fd, SHUT_RDWR);
}

void TcpLink::fail(const QString &text) {
    Close();
    throw Error(text);
}

void TcpLink::Write(const QByteArray &bytes) {
    qsizetype done = 0;
    // One limit of 60 seconds covers the whole array and is checked when the socket's send buffer
    // is full.
    const qint64 deadline = SteadyMs() + 60000;
    while (done < bytes.size()) {
        const int fd = fd_;
        if (fd < 0 || interrupted_)
            fail(QStringLiteral("Not connected"));
        // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE, which by
        // default ends the process.
        const ssize_t n = ::send(fd, bytes.constData() + done,
                                 static_cast<size_t>(bytes.size() - done), MSG_NOSIGNAL);
        if (n > 0) {
            done += n;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!waitFor(fd, POLLOUT, deadline))
                fail(QStringLiteral("Write timed out"));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            fail(systemText());
        }
    }
}

// Makes one wait and one recv(), and may return without new bytes, so callers loop on their own
// condition.
void TcpLink::fill(qint64 deadline) {
    const int fd = fd_;
    if (fd < 0 || interrupted_)
        fail(QStringLiteral("Not connected"));
    // Consumed bytes are removed only when nothing unread remains or they exceed 64 KB, which
    // avoids shifting the buffer after every line.
    if (head_ > 0 && (head_ == buffer_.size() || head_ > 65536)) {
        buffer_.remove(0, head_);
        head_ = 0;
    }
    if (!waitFor(fd, POLLIN, deadline, &interrupted_)) {
        if (interrupted_)
            fail(QStringLiteral("Not connected"));
        // Unlike the other failures, a time-out leaves the link open and partial input buffered,
        // so a later read can continue.
        throw Error(QStringLiteral("Read timed out"));
    }
    char chunk[65536];
    const ssize_t n = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
    if (n > 0)
        buffer_.append(chunk, n);
    else if (n == 0)
        fail(QStringLiteral("Connection closed by the peer"));
    else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
        fail(systemText());
    if (interrupted_)
        fail(QStringLiteral("Not connected"));
}

QByteArray TcpLink::ReadLine(int timeoutMs, qsizetype maxBytes) {
    const qint64 deadline = SteadyMs() + timeoutMs;
    // Remembers where the search stopped, so a long line arriving in pieces is not rescanned from
    // its start.
    qsizetype scanned = head_;
    for (;;) {
        const qsizetype lf = buffer_.indexOf('\n', scanned);
        if (lf >= 0) {
            qsizetype end = lf;
            if (end > head_ && buffer_.at(end - 1) == '\r')
                --end;
            QByteArray line = buffer_.mid(head_, end - head_);
            head_ = lf + 1;
            return line;
        }
        scanned = buffer_.size();
        if (scanned - head_ > maxBytes)
            fail(QStringLiteral("Line longer than %1 bytes").arg(maxBytes));
        const qsizetype before = head_;
        fill(deadline);
        // For example, head_ 70000 and scanned 70010 become 0 and 10, still pointing at the first
        // new byte.
        scanned -= before - head_; // fill() may have compacted the buffer
    }
}

// Consumes nothing until all n bytes are there, so a time-out loses no data.
QByteArray TcpLink::Read(int n, int timeoutMs) {
    const qint64 deadline = SteadyMs() + timeoutMs;
    while (buffer_.size() - head_ < n)
        fill(deadline);
    QByteArray bytes = buffer_.mid(head_, n);
    head_ += n;
    return bytes;
}

// Also true when the peer has closed, since that makes the socket readable; the next read then
// raises the error.
bool TcpLink::HasInput() {
    if (head_ < buffer_.size())
        return true;
    const int fd = fd_;
    if (fd < 0)
        return false;
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
}

TcpListener::TcpListener(const QString &host, int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw Error(systemText());
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (::inet_pton(AF_INET, host.toLatin1().constData(), &addr.sin_addr) != 1) {
        ::close(fd);
        // The destructor does not run when a constructor throws, so each failure path closes the
        // descriptor itself.
        throw Error(QStringLiteral("Not an IPv4 address: ") + host);
    }
    if (::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) < 0 || ::listen(fd, 16) < 0) {
        const QString reason = systemText();
        ::close(fd);
        throw Error(reason);
    }
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len);
    // Read back from the socket because port 0 lets the system choose the number.
    port_ = ntohs(addr.sin_port);
    fd_ = fd;
}

TcpListener::~TcpListener() { Close(); }

void TcpListener::Close() {
    const int fd = fd_.exchange(-1);
    if (fd >= 0) {
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
    }
}

std::unique_ptr<TcpLink> TcpListener::Accept(int timeoutMs) {
    const int fd = fd_;
    if (fd < 0 || !waitFor(fd, POLLIN, SteadyMs() + timeoutMs))
        return nullptr;
    // Non-blocking mode is requested explicitly because Linux does not pass it on from the
    // listening socket.
    const int client = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (client < 0)
        return nullptr;
    return std::make_unique<TcpLink>(client);
}
