// The live views' periodic work: a dynamic-graph pass over 200 counter modules (sampling alone,
// and with the view redrawn and painted offscreen), and the control view's 500 ms tick over the
// controllers of a plant. Both read through a data client over a filled tag table.
#include "ctrlmodules/CtrlModule.h"
#include "ctrlmodules/CtrlModules.h"
#include "dyngraf/DynGraf.h"
#include "dyngraf/ui/DyngrafViewForm.h"
#include "session/Session.h"
#include "tests/ctrlmodules/TagTableClient.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>

namespace {

// Fills a tag table through TagTableClient, moves it on by hand and times one round of the reading
// code against it. The two graph benchmarks share CounterPlant: its constructor publishes the
// first second, advance() publishes the next one, and a pass then samples what the table holds.
// Their timers are stopped, so the passes come from the loops. The controller benchmark fills a
// table of its own and changes one weight per tick. The client is declared before the objects that
// read through it, so it outlives them.
constexpr int kCounters = 200;
constexpr int kControllers = 40;

// QApplication keeps referring to argc and argv, so they are static and live as long as it does.
// The first call creates the application, later calls return the same one.
QApplication &app() {
    static int argc = 1;
    static char name[] = "bench_LiveViews";
    static char *argv[] = {name, nullptr};
    static QApplication a(argc, argv);
    return a;
}

// 200 counter modules whose server time moves on one second and whose counters climb each round.
struct CounterPlant {
    TagTableClient client;
    std::vector<TDynGrafModul> modules;
    int second = 0;

    CounterPlant() {
        for (int i = 0; i < kCounters; ++i) {
            const QString name = QString("M%1.%2").arg(i).arg(i % 16);
            modules.emplace_back(name, QString("Цех %1\\Счётчик %2").arg(i / 10).arg(i), 0.01, "м3",
                                 i % 3 ? 400 : 0);
            const TDynGrafModul &m = modules.back();
            // These tags exist with 0 before advance() writes to them; ErrorFlag is not written
            // again and stays 0. `m` refers into the vector and holds only until the next
            // emplace_back.
            for (const QString &tag :
                 {m.Prefix + ".SYSTEM.ErrorFlag", m.Prefix + ".SYSTEM.UpdateDate",
                  m.Prefix + ".SYSTEM.UpdateTime", m.Prefix + "." + m.CounterTagName('H'),
                  m.Prefix + "." + m.CounterTagName('L')})
                client.Put(tag, 0);
        }
        advance(); // the first update date
    }
    // The time is HHMMSS counted from 12:00:00: second 61 gives 120000 + 100 + 1 = 120101, and
    // second 3600 is back at 120000 under the same date. Counters climb by 10 to 16 a second and
    // are split into 16-bit halves: 96000 becomes H = 1 and L = 30464.
    void advance() {
        ++second;
        for (size_t i = 0; i < modules.size(); ++i) {
            const TDynGrafModul &m = modules[i];
            const int64_t counter = int64_t(second) * (10 + int64_t(i % 7));
            client.Put(m.Prefix + ".SYSTEM.UpdateDate", 20240305);
            client.Put(m.Prefix + ".SYSTEM.UpdateTime",
                       120000 + second / 60 % 60 * 100 + second % 60);
            client.Put(m.Prefix + "." + m.CounterTagName('H'), int32_t(counter >> 16));
            client.Put(m.Prefix + "." + m.CounterTagName('L'), int32_t(counter & 0xFFFF));
        }
    }
};

void BM_DynGrafPass200(benchmark::State &state) {
    app();
    CounterPlant plant;
    TDynGraf graf(plant.client.Source(), [&] { return std::optional(plant.modules); });
    graf.Timer().stop();
    // The constructor left second 1, so the warm passes see seconds 1, 2 and 3. The loop advances
    // again before its first pass, which therefore sees second 5.
    for (int warm = 0; warm < 3; ++warm, plant.advance())
        graf.Pass();
    for (auto _ : state) {
        state.PauseTiming();
        plant.advance();
        state.ResumeTiming();
        graf.Pass();
    }
}
BENCHMARK(BM_DynGrafPass200)->Unit(benchmark::kMicrosecond);

void BM_DynGrafPassAndDraw200(benchmark::State &state) {
    QApplication &a = app();
    CounterPlant plant;
    QWidget host;
    host.resize(1200, 800);
    // The right is granted before OnLogin(), and Graf() is first used after it; keep that order.
    session().UserRights = {Right::DynGraf};
    TDyngrafViewForm form(&host, plant.client.Source(),
                          [&] { return std::optional(plant.modules); });
    form.panel()->setGeometry(host.rect());
    form.panel()->show();
    host.show();
    form.OnLogin();
    // Without this, processEvents() below could let the timer run passes of its own beside the
    // explicit ones.
    form.Graf()->Timer().stop();
    for (int warm = 0; warm < 3; ++warm, plant.advance()) {
        form.Graf()->Pass();
        a.processEvents();
    }
    for (auto _ : state) {
        state.PauseTiming();
        plant.advance();
        state.ResumeTiming();
        form.Graf()->Pass();
        a.processEvents(); // the repaint of what changed
    }
    form.OnLogout();
}
BENCHMARK(BM_DynGrafPassAndDraw200)->Unit(benchmark::kMicrosecond);

void BM_CtrlModulesTick(benchmark::State &state) {
    TagTableClient client;
    std::vector<std::unique_ptr<TCtrlModuleBase>> objects;
    for (int i = 0; i < kControllers; ++i) {
        const QString name = QString("Dos%1").arg(i);
        for (const char *t :
             {".SYSTEM.ErrorFlag", ".CurWeightHigh", ".CurWeightLow", ".SetCmd", ".State",
              ".ErrorCode", ".SumWeightHigh1", ".SumWeightLow1", ".OutputKg", ".OutputLimit"})
            client.Put(name + t, 0);
        auto object = CreateCtrlModule("Vantor", client.Source());
        object->Name = name;
        object->LookupTags();
        object->SetTask(50000);
        objects.push_back(std::move(object));
    }
    int32_t weight = 0;
    for (auto _ : state) {
        weight += 100;
        // Gives the first controller a new weight on each tick. The mask keeps the low word within
        // 0..65535, so 65600 is written as 64.
        client.Put("Dos0.CurWeightLow", weight & 0xFFFF);
        // Taken once, so that all controllers note their values under the same time.
        const QDateTime now = QDateTime::currentDateTime();
        for (const auto &object : objects) {
            object->Refresh();
            object->NoteValues(now);
        }
        benchmark::DoNotOptimize(DescribeCtrlModule(&client, objects.front().get()));
    }
}
BENCHMARK(BM_CtrlModulesTick)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
