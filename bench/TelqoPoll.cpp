// A Telqo poll of 10,000 changed values and a write pass of 3,000 pending writes against
// pre-built replies, each beside a bare socket carrying the same bytes in the same round trips.
#include "InterleavedMain.h"
#include "ReplayProxy.h"
#include "dataclient/TelqotcpClient.h"
#include "plantsim/TelqoServer.h"

#include <benchmark/benchmark.h>

#include <functional>

namespace {

constexpr int kTags = 10000;
constexpr int kWrites = 3000;

// The client runs one step through the proxy against the emulator; the proxy keeps that step
// and answers it from then on. The sequence number is set back before every step, so that the
// requests are the recorded ones byte for byte.
struct TelqoSetup {
    TagStore store;
    ServerFaults faults;
    TelqoServer server{store, faults, "127.0.0.1", 0};
    ReplayProxy proxy{server.Port(), ReplayProxy::Frame, 0};
    TTelqotcpClient client;
    int32_t seq = 0;

    explicit TelqoSetup(const std::function<void(TelqoSetup &)> &prepare) {
        for (int i = 0; i < kTags; ++i)
            store.Put(QString("M%1.Reg").arg(i), 2, 100000 + i);
        server.Start();
        client.Host = "127.0.0.1";
        client.Port = proxy.Port();
        // No worker: the benchmark runs the steps itself.
        client.OpenLink();
        client.LoadTagList();
        client.Poll();
        prepare(*this);
        seq = client.Seq();
        proxy.StartRecording();
    }
};

void changeAll(TagStore &store) {
    store.Update([](std::vector<TagStore::Tag> &tags) {
        for (TagStore::Tag &t : tags)
            t.value = -t.value;
    });
}

void requestWrites(TTelqotcpClient &client) {
    for (int i = 0; i < kWrites; ++i)
        client.IndexTag(i * 3)->WriteInt(-i);
}

// Records `step` once and times it against the replies; `before` puts the client back into the
// state the step starts from.
void timeReplayed(benchmark::State &state, TelqoSetup &s, const std::function<void()> &before,
                  const std::function<void()> &step) {
    if (before)
        before();
    s.client.SetSeq(s.seq);
    step();
    s.proxy.Replay();
    for (auto _ : state) {
        // Setting the sequence back is too small to time apart; the writes to request are not.
        if (before) {
            state.PauseTiming();
            before();
            state.ResumeTiming();
        }
        s.client.SetSeq(s.seq);
        step();
    }
    ReportTraffic(state, s.proxy.Exchanges());
}

void bare(benchmark::State &state, TelqoSetup &s, const std::function<void()> &before,
          const std::function<void()> &step) {
    if (before)
        before();
    s.client.SetSeq(s.seq);
    step();
    s.proxy.Replay();
    s.client.Disconnect(); // the proxy serves one link at a time
    BareReplay(state, s.proxy);
}

void BM_TelqoPollAllChanged(benchmark::State &state) {
    TelqoSetup s([](TelqoSetup &t) { changeAll(t.store); });
    timeReplayed(
        state, s, [] {}, [&] { s.client.Poll(); });
}
BENCHMARK(BM_TelqoPollAllChanged)->Unit(benchmark::kMillisecond);

void BM_TelqoBareSocketPollBytes(benchmark::State &state) {
    TelqoSetup s([](TelqoSetup &t) { changeAll(t.store); });
    bare(
        state, s, [] {}, [&] { s.client.Poll(); });
}
BENCHMARK(BM_TelqoBareSocketPollBytes)->Unit(benchmark::kMillisecond);

void BM_TelqoWrite3000Pending(benchmark::State &state) {
    TelqoSetup s([](TelqoSetup &) {});
    timeReplayed(
        state, s, [&] { requestWrites(s.client); }, [&] { s.client.WritePass(); });
}
BENCHMARK(BM_TelqoWrite3000Pending)->Unit(benchmark::kMillisecond);

void BM_TelqoBareSocketWriteTrips(benchmark::State &state) {
    TelqoSetup s([](TelqoSetup &) {});
    bare(
        state, s, [&] { requestWrites(s.client); }, [&] { s.client.WritePass(); });
}
BENCHMARK(BM_TelqoBareSocketWriteTrips)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return RunInterleaved(argc, argv); }
