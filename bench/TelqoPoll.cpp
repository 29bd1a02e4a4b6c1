// A Telqo poll of 10,000 changed values and a write pass of 3,000 pending writes, each beside the
// same answers' bytes in the same number of round trips over a bare socket on 127.0.0.1.
#include "HubTelqoBare.h"
#include "dataclient/TelqotcpClient.h"
#include "plantsim/TelqoServer.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kTags = 10000;
constexpr int kWrites = 3000;

struct TelqoSetup {
    TagStore store;
    ServerFaults faults;
    TelqoServer server{store, faults, "127.0.0.1", 0};
    TTelqotcpClient client;
    int round = 0;

    TelqoSetup() {
        for (int i = 0; i < kTags; ++i)
            store.Put(QString("M%1.Reg").arg(i), 2, 100000 + i);
        server.Start();
        client.Host = "127.0.0.1";
        client.Port = server.Port();
        // No worker: the benchmark runs the steps itself.
        client.OpenLink();
        client.LoadTagList();
        client.Poll();
    }
    void changeAll() {
        ++round;
        store.Update([this](std::vector<TagStore::Tag> &tags) {
            for (TagStore::Tag &t : tags)
                t.value = t.value + round;
        });
    }
    void requestWrites() {
        for (int i = 0; i < kWrites; ++i)
            client.IndexTag(i * 3)->WriteInt(-i - round);
    }
};

void report(benchmark::State &state, const Traffic &t) {
    state.counters["round_trips"] = double(t.trips);
    state.counters["request_bytes"] = double(t.requestBytes);
    state.counters["reply_bytes"] = double(t.replyBytes);
}

void BM_TelqoPollAllChanged(benchmark::State &state) {
    TelqoSetup s;
    Traffic t;
    for (auto _ : state) {
        state.PauseTiming();
        s.changeAll();
        state.ResumeTiming();
        t = Measure(s.server, [&] { s.client.Poll(); });
    }
    report(state, t);
}
BENCHMARK(BM_TelqoPollAllChanged)->Unit(benchmark::kMillisecond);

void BM_TelqoBareSocketPollBytes(benchmark::State &state) {
    TelqoSetup s;
    s.changeAll();
    const Traffic t = Measure(s.server, [&] { s.client.Poll(); });
    BareRoundTrips(state, int(t.trips), t.requestBytes, t.replyBytes);
}
BENCHMARK(BM_TelqoBareSocketPollBytes)->Unit(benchmark::kMillisecond);

void BM_TelqoWrite3000Pending(benchmark::State &state) {
    TelqoSetup s;
    Traffic t;
    for (auto _ : state) {
        state.PauseTiming();
        ++s.round;
        s.requestWrites();
        state.ResumeTiming();
        t = Measure(s.server, [&] { s.client.WritePass(); });
    }
    report(state, t);
}
BENCHMARK(BM_TelqoWrite3000Pending)->Unit(benchmark::kMillisecond);

void BM_TelqoBareSocketWriteTrips(benchmark::State &state) {
    TelqoSetup s;
    s.requestWrites();
    const Traffic t = Measure(s.server, [&] { s.client.WritePass(); });
    BareRoundTrips(state, int(t.trips), t.requestBytes, t.replyBytes);
}
BENCHMARK(BM_TelqoBareSocketWriteTrips)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
