// A trend series of a million points: loaded from the database and drawn offscreen at 1200×800
// as the trend view draws it, against the raw fetch of the same rows through the Firebird layer.
// The figure that counts is "load_draw_x_fetch": the first as a multiple of the second.
#include "db/Fb.h"
#include "db/TransactionParams.h"
#include "trends/TrendSeriesData.h"
#include "trends/ui/TrendChart.h"

#include "GeneratedTable.h"
#include "RunTimes.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

// Sets the table size, the row check in both benchmarks and the items reported, so the three stay
// in step.
constexpr int kRows = 1000000;

GeneratedTable &database() {
    // A function-local static is built once, on the first call, so both benchmarks read the same
    // table. Rows are one second apart and WES runs from 0 to 9999.9: for :I = 13, 13 * 7919 =
    // 102947, MOD leaves 2947 and the value is 294.7.
    static GeneratedTable db(
        "points.fdb", "CREATE TABLE ARCVAL (IDM INTEGER, DT TIMESTAMP, WES DOUBLE PRECISION)",
        "INSERT INTO ARCVAL VALUES (1, DATEADD(:I SECOND TO :T), "
        "MOD(:I * 7919, 100000) / 10.0)",
        "2025-01-01 00:00:00", kRows);
    return db;
}

const char *const Select = "SELECT DT, WES FROM ARCVAL WHERE IDM=1";

// Time of one raw fetch, kept for BM_TrendLoadAndDraw to divide by. The fetch benchmark has to run
// first, which its earlier registration gives.
RunTimes fetchTime;

void BM_RawFetchThroughTheLayer(benchmark::State &state) {
    fb::Database db;
    db.attach(database().params());
    fb::Transaction trn(db, trnparams::readCommitted());
    trn.start();
    fb::Statement q(trn, Select);
    RunTimes total;
    for (auto _ : state) {
        const RunTimes start = RunTimes::now();
        qint64 rows = 0;
        q.execute();
        while (q.fetch()) {
            // Both columns are taken out as QVariant and kept from the optimizer, so the fetch
            // pays for reading the values as well as for stepping through the rows.
            QVariant x = q.value(0), y = q.value(1);
            benchmark::DoNotOptimize(x);
            benchmark::DoNotOptimize(y);
            ++rows;
        }
        total += RunTimes::now() - start;
        if (rows != kRows)
            state.SkipWithError("wrong row count");
    }
    trn.commit();
    fetchTime = total.per(double(state.iterations()));
    state.SetItemsProcessed(state.iterations() * kRows);
}
// With a fixed count the library does not search for an iteration number, so fetchTime is the mean
// of three full fetches.
BENCHMARK(BM_RawFetchThroughTheLayer)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TrendLoadAndDraw(benchmark::State &state) {
    fb::Database db;
    db.attach(database().params());
    fb::Transaction trn(db, trnparams::readCommitted());
    fb::Statement q(trn);
    TTrendRec trend;
    trend.series = {{"points", 0x0000FF, 1, Select}};
    TrendChart chart;
    chart.resize(1200, 800);
    chart.setAttribute(Qt::WA_DontShowOnScreen);
    chart.show();
    // Delivers the pending show and resize events now, so that they do not fall into the first
    // timed pass.
    QApplication::processEvents();
    QImage image(1200, 800, QImage::Format_RGB32);
    RunTimes total;
    for (auto _ : state) {
        const RunTimes start = RunTimes::now();
        chart.configure(trend);
        chart.createSeries(trend);
        TrendSeriesPoints points;
        if (!LoadTrendSeries(q, Select, points) || points.size() != size_t(kRows))
            state.SkipWithError("series did not load");
        // Moving hands the million points over without a copy; the vector is declared afresh in
        // each pass.
        chart.setSeriesPoints(0, std::move(points));
        chart.fitAxes();
        QPainter painter(&image);
        // Rendering into the image paints before the call returns, so the drawing lies inside the
        // measured time.
        chart.render(&painter);
        painter.end();
        total += RunTimes::now() - start;
        state.counters["drawn_points"] = double(chart.drawnPointCount(0));
    }
    const RunTimes one = total.per(double(state.iterations()));
    // When a filter leaves the fetch benchmark out, fetchTime stays zero and the ratios are
    // omitted instead of dividing by it.
    if (fetchTime.cpu > 0) {
        state.counters["load_draw_x_fetch_cpu"] = one.cpu / fetchTime.cpu;
        state.counters["load_draw_x_fetch_wall"] = one.wall / fetchTime.wall;
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_TrendLoadAndDraw)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv) {
    // Has to come before QApplication, which picks its platform plugin when constructed; a value
    // already in the environment wins.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
