#pragma once

#include "dataclient/ByteBuf.h"
#include "dataclient/TagTable.h"
#include "dataclient/TcpLink.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// A Telqo data-server client. Connect() loads the tag list and starts a worker that sends the
// requested writes and polls changed values every Period; the worker ends at the first failed
// exchange and does not reconnect.
class TTelqotcpClient {
  public:
    enum WorkStates { Reading = 1, Writing = 2, Waiting = 3, Stopped = 4 };

    TTelqotcpClient();
    ~TTelqotcpClient();
    TTelqotcpClient(const TTelqotcpClient &) = delete;
    TTelqotcpClient &operator=(const TTelqotcpClient &) = delete;

    bool Connect();
    void Disconnect();
    // From any thread: a Connect() in progress on another thread gives up at once, and so do
    // those after it until ClearInterrupt().
    void Interrupt();
    void ClearInterrupt() { interrupted_ = false; }
    bool Connected() const { return connected_; }
    bool ListChanged() const { return listChanged_; }
    int WorkState() const { return workState_; }
    // Worker cycles completed since creation, for tools that wait for data.
    int Cycles() const { return cycles_; }
    // Why the last Connect() or the worker ended, for logs and tools.
    QString LastError() const;

    // Read by the interface thread; changed only while no worker runs.
    const TTagTable &Tags() const { return tags_; }
    TTagTable &Tags() { return tags_; }
    int IndexCount() const { return static_cast<int>(index_.size()); }
    TTagRW *IndexTag(int i) const { return index_[static_cast<size_t>(i)]; }

    QString Host = QStringLiteral("localhost");
    int Port = 40000;
    QString Filter;
    QString Descr;
    int Flags = 2;
    int Period = 500;
    int Timeout = 3000;
    int TimeReconnect = 60; // seconds between connection attempts of a started data client
    bool Auth = false;
    QString AuthKeyName;

    // The protocol steps; each raises Error when its exchange fails.
    void BeginMessage(int code);
    void Exchange();
    bool Authenticate();
    void LoadTagList();
    void Poll();
    void WritePass();
    TByteBuf &SendBuf() { return send_; }
    TByteBuf &RecvBuf() { return recv_; }
    int32_t Seq() const { return seq_; }
    void SetSeq(int32_t seq) { seq_ = seq; }
    // Opens the link only (Connect() does this first); for stepping through exchanges.
    void OpenLink();

  private:
    void run();
    void setError(const QString &text);
    void dropPendingWrites();

    TByteBuf send_{16384};
    TByteBuf recv_{16384};
    TTagTable tags_;
    std::vector<TTagRW *> index_;
    std::vector<int> changed_;
    int32_t seq_ = 0;
    int lastCode_ = 0;
    std::unique_ptr<TcpLink> link_;
    std::mutex linkLock_; // link_ is replaced under it, for Interrupt() from another thread
    std::atomic<bool> interrupted_{false};
    std::atomic<bool> connected_{false};
    std::atomic<bool> listChanged_{false};
    std::atomic<int> workState_{Stopped};
    std::atomic<int> cycles_{0};
    std::thread worker_;
    std::atomic<bool> stop_{false};
    std::mutex sleepLock_;
    std::condition_variable sleeper_;
    mutable std::mutex errorLock_;
    QString lastError_;
};
