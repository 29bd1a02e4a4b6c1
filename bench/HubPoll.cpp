// A Hub poll cycle over 10,000 tags whose values all changed, beside the same answers' bytes in
// the same number of round trips over a bare socket on 127.0.0.1.
#include "HubTelqoBare.h"
#include "dataclient/hubTcpClient.h"
#include "plantsim/HubServer.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace {

constexpr int kTags = 10000;

struct HubSetup {
    TagStore store;
    ServerFaults faults;
    HubServer server{store, faults, "127.0.0.1", 0};
    QTemporaryDir dir;
    ThubTcpClient client;
    int round = 0;

    HubSetup() {
        for (int i = 0; i < kTags; ++i)
            store.Put(QString("M%1.Reg").arg(i), 2, i);
        server.Start();
        client.Holder().Host = "127.0.0.1";
        client.Holder().Port = server.Port();
        client.Module().CacheFolder = dir.path();
        // No worker: the benchmark runs the cycles itself.
        client.Holder().Open();
        client.Module().Cycle(); // properties and the first full load
    }
    Traffic cycle() {
        return Measure(server, [this] { client.Module().Cycle(); });
    }
    void changeAll() {
        ++round;
        store.Update([this](std::vector<TagStore::Tag> &tags) {
            for (TagStore::Tag &t : tags)
                t.value = t.value + round;
        });
    }
};

void BM_HubPollAllChanged(benchmark::State &state) {
    HubSetup s;
    Traffic t;
    for (auto _ : state) {
        state.PauseTiming();
        s.changeAll();
        state.ResumeTiming();
        t = s.cycle();
    }
    state.counters["round_trips"] = double(t.trips);
    state.counters["request_bytes"] = double(t.requestBytes);
    state.counters["reply_bytes"] = double(t.replyBytes);
    s.client.Holder().Close();
}
BENCHMARK(BM_HubPollAllChanged)->Unit(benchmark::kMillisecond);

void BM_HubBareSocketSameBytes(benchmark::State &state) {
    HubSetup s;
    s.changeAll();
    const Traffic t = s.cycle();
    s.client.Holder().Close();
    BareRoundTrips(state, int(t.trips), t.requestBytes, t.replyBytes);
}
BENCHMARK(BM_HubBareSocketSameBytes)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
