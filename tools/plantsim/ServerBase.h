#pragma once

#include "dataclient/TcpLink.h"
#include "plantsim/TagStore.h"

#include <QString>

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

// A listening server with one thread per connection; Stop() ends them all.
class ServerBase {
  public:
    ServerBase(TagStore &store, ServerFaults &faults, const QString &host, int port);
    virtual ~ServerBase();
    ServerBase(const ServerBase &) = delete;
    ServerBase &operator=(const ServerBase &) = delete;

    int Port() const { return listener_.Port(); }
    void Start();
    void Stop();
    int Connections() const { return connections_; }
    // Answers sent, their bytes and the requests' bytes, over all connections.
    int64_t Answers() const { return answers_; }
    int64_t BytesSent() const { return bytesSent_; }
    int64_t BytesReceived() const { return bytesReceived_; }

  protected:
    // Serves one connection until it ends; throws Error or returns to close it.
    virtual void Serve(TcpLink &link) = 0;
    bool Stopping() const { return stopping_; }
    // Counts a request against the close-after switch and waits the delay; false: close now.
    bool BeforeAnswer(int &requests);
    void Send(TcpLink &link, const QByteArray &bytes);
    void Received(int64_t bytes) { bytesReceived_ += bytes; }

    TagStore &store_;
    ServerFaults &faults_;

  private:
    struct Connection {
        std::unique_ptr<TcpLink> link;
        std::thread thread;
        std::atomic<bool> done{false};
    };
    void acceptLoop();

    TcpListener listener_;
    std::thread acceptor_;
    std::mutex lock_;
    std::list<Connection> open_;
    std::atomic<bool> stopping_{false};
    std::atomic<int> connections_{0};
    std::atomic<int64_t> answers_{0};
    std::atomic<int64_t> bytesSent_{0};
    std::atomic<int64_t> bytesReceived_{0};
};
