// The cost of plantsim's data collection on a plant of 50 modules writing every archive live
// (speed 1, a value record every 10 s, an output record a minute, one transaction a second), as a
// share of one core: the process's CPU time, the embedded engine's included, over wall time.
#include "db/Fb.h"
#include "db/schema/PlantSchema.h"
#include "plantsim/DataCollector.h"

#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

namespace {

constexpr int kModules = 50;

double processCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

void BM_LiveCollection(benchmark::State &state) {
    QTemporaryDir dir;
    fb::ConnectParams params;
    params.database = dir.filePath("plant.fdb");
    CreatePlantDatabase(params);
    {
        fb::Database db;
        db.attach(params);
        db.executeImmediate("INSERT INTO SMENALIST (IDSL, NAME) VALUES (1, 'two')");
        db.executeImmediate("INSERT INTO SMENAS (IDSMENA, IDSL, SMENANUM, TIMEBEG, TIMEEND) "
                            "VALUES (1, 1, 1, 800, 1959)");
        db.executeImmediate("INSERT INTO SMENAS (IDSMENA, IDSL, SMENANUM, TIMEBEG, TIMEEND) "
                            "VALUES (2, 1, 2, 2000, 759)");
        for (int idm = 1; idm <= kModules; ++idm)
            db.executeImmediate(QString("INSERT INTO MODULES (IDM, IDMT, NAME, IDSL, WMUL, WNORM) "
                                        "VALUES (%1, 29, 'M%1', 1, 10, 2000)")
                                    .arg(idm));
        db.detach();
    }
    const int seconds = int(state.range(0));
    for (auto _ : state) {
        DataCollector collector(params, CollectorOptions{});
        collector.Run();
        const double cpu = processCpuSeconds();
        const auto begin = std::chrono::steady_clock::now();
        QThread::sleep(seconds);
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        state.counters["core_percent"] = 100 * (processCpuSeconds() - cpu) / wall;
    }
}
BENCHMARK(BM_LiveCollection)->Arg(60)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
