#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <memory>

// One blocking TCP connection for a worker thread. Every read has a time-out; a closed or failed
// link raises Error and closes itself, so IsOpen() tells the owner to reconnect. Interrupt() may
// be called from another thread to make a blocked read give up at once; it lasts for the
// life of the object.
class TcpLink {
  public:
    TcpLink() = default;
    explicit TcpLink(int connectedFd);
    ~TcpLink();
    TcpLink(const TcpLink &) = delete;
    TcpLink &operator=(const TcpLink &) = delete;

    // Closes any previous connection first.
    void Connect(const QString &host, int port, int timeoutMs);
    bool IsOpen();
    void Close();
    void Interrupt();

    void Write(const QByteArray &bytes);
    // Far beyond any line of either protocol; a longer one is a broken or hostile peer.
    static constexpr qsizetype kMaxLine = 16 << 20;

    // One line without its LF or CR LF. A line longer than maxBytes fails and closes the link.
    QByteArray ReadLine(int timeoutMs, qsizetype maxBytes = kMaxLine);
    // Exactly n bytes.
    QByteArray Read(int n, int timeoutMs);
    // Received input is waiting (buffered or on the socket).
    bool HasInput();

  private:
    // Waits for more bytes into the buffer until the deadline (steady milliseconds).
    void fill(qint64 deadline);
    [[noreturn]] void fail(const QString &text);

    std::atomic<int> fd_{-1};
    std::atomic<bool> interrupted_{false};
    QByteArray buffer_;
    qsizetype head_ = 0; // first unread byte of buffer_
};

// A listening socket on a loopback or given address; port 0 takes an ephemeral port.
class TcpListener {
  public:
    TcpListener(const QString &host, int port);
    ~TcpListener();
    TcpListener(const TcpListener &) = delete;
    TcpListener &operator=(const TcpListener &) = delete;

    int Port() const { return port_; }
    // nullptr when nothing arrived within the time-out or the listener was closed.
    std::unique_ptr<TcpLink> Accept(int timeoutMs);
    void Close();

  private:
    std::atomic<int> fd_{-1};
    int port_ = 0;
};

qint64 SteadyMs();
