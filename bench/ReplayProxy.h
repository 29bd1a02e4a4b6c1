#pragma once

#include "dataclient/TcpLink.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QHash>

#include <atomic>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

// Sits between a client and a real server on 127.0.0.1. While recording it forwards every
// request and keeps the reply; once replaying it answers the recorded requests itself with the
// pre-built replies. A client cycle and a bare socket carrying the same bytes then cost the
// server side the same: a look-up and a write per round trip.
class ReplayProxy {
  public:
    // Reads one request or reply off a link, bytes as on the wire: a line or a frame.
    using ReadUnit = QByteArray (*)(TcpLink &link, int timeoutMs);
    using Exchange = std::pair<QByteArray, QByteArray>;

    static QByteArray Line(TcpLink &link, int timeoutMs) {
        return link.ReadLine(timeoutMs) + "\r\n";
    }
    static QByteArray Frame(TcpLink &link, int timeoutMs) {
        const QByteArray head = link.Read(2, timeoutMs);
        const int length = (uint8_t(head[0]) << 8) | uint8_t(head[1]);
        return head + link.Read(length, timeoutMs);
    }

    // greetingUnits: what the server sends before the first request (Hub: two lines).
    ReplayProxy(int upstreamPort, ReadUnit read, int greetingUnits)
        : upstreamPort_(upstreamPort), read_(read), greetingUnits_(greetingUnits),
          thread_([this] { acceptLoop(); }) {}
    ~ReplayProxy() {
        stop_ = true;
        listener_.Close();
        thread_.join();
    }
    int Port() const { return listener_.Port(); }

    // Forgets what was recorded; the following exchanges are recorded.
    void StartRecording() {
        std::lock_guard<std::mutex> guard(lock_);
        exchanges_.clear();
        replies_.clear();
    }
    // From now on the recorded requests are answered from the recording.
    void Replay() { replaying_ = true; }
    std::vector<Exchange> Exchanges() const {
        std::lock_guard<std::mutex> guard(lock_);
        return exchanges_;
    }
    QByteArray Greeting() const {
        std::lock_guard<std::mutex> guard(lock_);
        return greeting_;
    }

  private:
    void acceptLoop() {
        while (!stop_) {
            std::unique_ptr<TcpLink> link = listener_.Accept(100);
            if (!link)
                continue;
            try {
                serve(*link);
            } catch (const std::exception &) {
            }
        }
    }

    void serve(TcpLink &client) {
        TcpLink upstream;
        if (replaying_) {
            client.Write(Greeting());
        } else {
            upstream.Connect("127.0.0.1", upstreamPort_, 5000);
            QByteArray greeting;
            for (int i = 0; i < greetingUnits_; ++i)
                greeting += read_(upstream, 5000);
            {
                std::lock_guard<std::mutex> guard(lock_);
                greeting_ = greeting;
            }
            client.Write(greeting);
        }
        while (!stop_) {
            QByteArray request;
            try {
                request = read_(client, 100);
            } catch (const std::exception &) {
                if (!client.IsOpen())
                    return;
                continue;
            }
            if (replaying_) {
                const QByteArray *reply = nullptr;
                {
                    std::lock_guard<std::mutex> guard(lock_);
                    const auto it = replies_.constFind(request);
                    reply = it == replies_.constEnd() ? nullptr : &*it;
                }
                if (!reply)
                    return; // not part of the recorded cycle
                client.Write(*reply);
                continue;
            }
            upstream.Write(request);
            const QByteArray reply = read_(upstream, 5000);
            {
                std::lock_guard<std::mutex> guard(lock_);
                exchanges_.emplace_back(request, reply);
                replies_.insert(request, reply);
            }
            client.Write(reply);
        }
    }

    TcpListener listener_{"127.0.0.1", 0};
    int upstreamPort_;
    ReadUnit read_;
    int greetingUnits_;
    mutable std::mutex lock_;
    QByteArray greeting_;
    std::vector<Exchange> exchanges_;
    QHash<QByteArray, QByteArray> replies_; // not changed while replaying
    std::atomic<bool> replaying_{false};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

inline void ReportTraffic(benchmark::State &state,
                          const std::vector<ReplayProxy::Exchange> &exchanges) {
    double requestBytes = 0, replyBytes = 0;
    for (const auto &[request, reply] : exchanges) {
        requestBytes += double(request.size());
        replyBytes += double(reply.size());
    }
    state.counters["round_trips"] = double(exchanges.size());
    state.counters["request_bytes"] = requestBytes;
    state.counters["reply_bytes"] = replyBytes;
}

// The floor for the recorded cycle: the same requests and replies, byte for byte and round trip
// for round trip, over a bare socket to the replaying proxy.
inline void BareReplay(benchmark::State &state, const ReplayProxy &proxy) {
    const std::vector<ReplayProxy::Exchange> exchanges = proxy.Exchanges();
    TcpLink link;
    link.Connect("127.0.0.1", proxy.Port(), 5000);
    link.Read(int(proxy.Greeting().size()), 5000);
    for (auto _ : state)
        for (const auto &[request, reply] : exchanges) {
            link.Write(request);
            link.Read(int(reply.size()), 5000);
        }
    ReportTraffic(state, exchanges);
}
