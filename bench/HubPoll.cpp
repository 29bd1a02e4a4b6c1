// A Hub poll cycle over 10,000 tags whose values all changed, against pre-built replies, beside a
// bare socket carrying the same bytes in the same round trips; and the emulator's own cost of
// serving such a plant.
#include "InterleavedMain.h"
#include "ReplayProxy.h"
#include "dataclient/hubTcpClient.h"
#include "plantsim/HubServer.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kTags = 10000;

// The client polls the emulator through the proxy once, after every value changed; the proxy
// keeps that cycle and answers it from then on.
struct HubSetup {
    TagStore store;
    ServerFaults faults;
    HubServer server{store, faults, "127.0.0.1", 0};
    ReplayProxy proxy{server.Port(), ReplayProxy::Line, 2};
    QTemporaryDir dir;
    ThubTcpClient client;

    HubSetup() {
        for (int i = 0; i < kTags; ++i)
            store.Put(QString("M%1.Reg").arg(i), 2, i);
        server.Start();
        client.Holder().Host = "127.0.0.1";
        client.Holder().Port = proxy.Port();
        client.Module().CacheFolder = dir.path();
        // No worker: the benchmark runs the cycles itself.
        client.Holder().Open();
        client.Module().Cycle(); // properties and the first full load
        store.Update([](std::vector<TagStore::Tag> &tags) {
            for (TagStore::Tag &t : tags)
                t.value = -t.value - 1;
        });
        proxy.StartRecording();
        client.Module().Cycle();
        proxy.Replay();
    }
    ~HubSetup() { client.Holder().Close(); }
};

void BM_HubPollAllChanged(benchmark::State &state) {
    HubSetup s;
    for (auto _ : state)
        s.client.Module().Cycle();
    if (s.client.Module().ErrorFlag || s.client.Module().FullLoad)
        state.SkipWithError("the replayed cycle failed");
    ReportTraffic(state, s.proxy.Exchanges());
}
BENCHMARK(BM_HubPollAllChanged)->Unit(benchmark::kMillisecond);

void BM_HubBareSocketSameBytes(benchmark::State &state) {
    HubSetup s;
    s.client.Holder().Close();
    BareReplay(state, s.proxy);
}
BENCHMARK(BM_HubBareSocketSameBytes)->Unit(benchmark::kMillisecond);

// CPU seconds (user + system) the process has used so far.
double cpuSeconds(qint64 pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i == 14 || i == 15)
            ticks += std::stod(field);
    return ticks / double(::sysconf(_SC_CLK_TCK));
}

// plantsim itself, with a plant of 10,008 tags moving on its clock, polled by the Hub client
// every 500 ms: the share of one core it takes.
void BM_PlantsimServes10000TagsEvery500ms(benchmark::State &state) {
    QTemporaryDir dir;
    const QString plantFile = dir.filePath("plant.txt");
    {
        QFile file(plantFile);
        file.open(QIODevice::WriteOnly);
        QTextStream out(&file);
        for (int i = 0; i < 834; ++i) // 12 tags each
            out << "Vantor V" << i << '\n';
    }
    const int port = TcpListener("127.0.0.1", 0).Port(); // a free port, taken over at once
    QProcess plantsim;
    plantsim.setProcessChannelMode(QProcess::MergedChannels); // "Hub server on ..." once it listens
    plantsim.start(PLANTSIM_PATH, {"--plant", plantFile, "--hub-port", QString::number(port),
                                   "--telqo-port", "0"});
    plantsim.waitForStarted();
    plantsim.waitForReadyRead(10000);
    ThubTcpClient client;
    client.Holder().Host = "127.0.0.1";
    client.Holder().Port = port;
    client.Holder().Period = 500;
    client.Module().CacheFolder = dir.path();
    client.Start();
    if (client.Module().TagCount() < kTags) {
        state.SkipWithError("plantsim did not serve the plant");
        return;
    }
    std::this_thread::sleep_for(std::chrono::seconds(2)); // past the first full load
    for (auto _ : state) {
        const double cpu0 = cpuSeconds(plantsim.processId());
        const auto t0 = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(10));
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.counters["core_percent"] = 100 * (cpuSeconds(plantsim.processId()) - cpu0) / wall;
        state.counters["tags"] = client.Module().TagCount();
        state.counters["cycles"] = client.Module().CycleCount.load();
    }
    client.Stop();
    plantsim.terminate();
    plantsim.waitForFinished();
}
BENCHMARK(BM_PlantsimServes10000TagsEvery500ms)
    ->Iterations(1)
    ->Repetitions(1)
    ->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv) { return RunInterleaved(argc, argv); }
