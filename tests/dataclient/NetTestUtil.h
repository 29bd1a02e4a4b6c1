#pragma once

#include "dataclient/TcpLink.h"

#include <QByteArray>
#include <QList>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// What a Hub server says first to every client.
inline const QByteArray kHubGreeting = "HubSvrTcp\r\n100 HUBSVRTCP VER3\r\n";

// Waits for a condition that another thread brings about; gives up after the bound so that a
// broken client fails the test instead of hanging it.
inline bool WaitFor(const std::function<bool()> &condition, int boundMs = 10000) {
    const qint64 end = SteadyMs() + boundMs;
    while (SteadyMs() < end) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}

// Serves connections on an ephemeral 127.0.0.1 port on a thread of its own, one after another,
// each handed to serve until it returns or throws; stopping() turns true when the server goes.
// Declared after what serve uses, it starts last and stops first.
class TestServerThread {
  public:
    using Serve = std::function<void(TcpLink &link)>;

    explicit TestServerThread(Serve serve)
        : listener_("127.0.0.1", 0), serve_(std::move(serve)), thread_([this] { run(); }) {}
    ~TestServerThread() {
        stop_ = true;
        listener_.Close();
        thread_.join();
    }
    int Port() const { return listener_.Port(); }
    bool stopping() const { return stop_; }

  private:
    void run() {
        while (!stop_) {
            std::unique_ptr<TcpLink> link = listener_.Accept(100);
            if (!link)
                continue;
            try {
                serve_(*link);
            } catch (const std::exception &) {
            }
        }
    }

    TcpListener listener_;
    Serve serve_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A server on an ephemeral 127.0.0.1 port that sends fixed opening lines and then answers each
// request line with what the script returns (a null array closes the link). It serves one
// connection after another and records every request.
class ScriptedLineServer {
  public:
    using Script = std::function<QByteArray(const QByteArray &request)>;

    ScriptedLineServer(QByteArray opening, Script script)
        : opening_(std::move(opening)), script_(std::move(script)),
          server_([this](TcpLink &link) { serve(link); }) {}
    int Port() const { return server_.Port(); }
    QList<QByteArray> Requests() const {
        std::lock_guard<std::mutex> guard(lock_);
        return requests_;
    }

  private:
    void serve(TcpLink &link) {
        link.Write(opening_);
        while (!server_.stopping()) {
            QByteArray request;
            try {
                request = link.ReadLine(100);
            } catch (const std::exception &) {
                if (!link.IsOpen())
                    break;
                continue;
            }
            {
                std::lock_guard<std::mutex> guard(lock_);
                requests_.append(request);
            }
            const QByteArray reply = script_(request);
            if (reply.isNull())
                break;
            link.Write(reply);
        }
    }

    QByteArray opening_;
    Script script_;
    mutable std::mutex lock_;
    QList<QByteArray> requests_;
    TestServerThread server_;
};
