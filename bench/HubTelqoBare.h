#pragma once

#include "dataclient/TcpLink.h"
#include "plantsim/ServerBase.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

// The floor for a protocol exchange: `trips` round trips, each an equal share of the request
// bytes answered by an equal share of the reply bytes, over a bare socket on 127.0.0.1.
inline void BareRoundTrips(benchmark::State &state, int trips, int64_t requestBytes,
                           int64_t replyBytes) {
    TcpListener listener("127.0.0.1", 0);
    const int n = std::max(trips, 1);
    const QByteArray request(static_cast<qsizetype>(std::max<int64_t>(requestBytes / n, 1)), 'q');
    const QByteArray answer(static_cast<qsizetype>(std::max<int64_t>(replyBytes / n, 1)), 'a');
    std::atomic<bool> stop{false};
    std::thread server([&] {
        std::unique_ptr<TcpLink> link = listener.Accept(5000);
        while (link && !stop) {
            try {
                link->Read(static_cast<int>(request.size()), 200);
            } catch (const std::exception &) {
                if (!link->IsOpen())
                    return;
                continue;
            }
            link->Write(answer);
        }
    });
    TcpLink client;
    client.Connect("127.0.0.1", listener.Port(), 5000);
    for (auto _ : state)
        for (int t = 0; t < trips; ++t) {
            client.Write(request);
            client.Read(static_cast<int>(answer.size()), 5000);
        }
    state.counters["round_trips"] = trips;
    state.counters["request_bytes"] = double(request.size()) * trips;
    state.counters["reply_bytes"] = double(answer.size()) * trips;
    stop = true;
    client.Close();
    server.join();
}

struct Traffic {
    int64_t trips = 0;
    int64_t requestBytes = 0;
    int64_t replyBytes = 0;
};

// Round trips and bytes of one step, counted by the server.
template <typename F> Traffic Measure(const ServerBase &server, F step) {
    const int64_t a0 = server.Answers(), q0 = server.BytesReceived(), r0 = server.BytesSent();
    step();
    return {server.Answers() - a0, server.BytesReceived() - q0, server.BytesSent() - r0};
}
