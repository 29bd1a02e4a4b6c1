// Creation of the demo plant as `gravoltctl create-db --demo` does it: the schema with its
// upgrade, then a year of statistics and the rest. The target is well under a minute.
#include "db/Fb.h"
#include "db/schema/DemoPlant.h"
#include "db/schema/PlantSchema.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void CreateDemoPlant(benchmark::State &state) {
    for (auto _ : state) {
        QTemporaryDir dir;
        fb::ConnectParams p;
        p.database = dir.filePath("demo.fdb");
        CreatePlantDatabase(p);
        fb::Database db;
        db.attach(p);
        FillDemoPlant(db);
    }
}

} // namespace

BENCHMARK(CreateDemoPlant)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_MAIN();
