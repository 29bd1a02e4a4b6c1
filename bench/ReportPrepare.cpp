// Preparing a report of 100,000 rows and exporting it to PDF, beside fetching the same rows
// through the database layer alone.
#include "db/Fb.h"
#include "reports/engine/ExportFilters.h"
#include "reports/engine/Report.h"
#include "reports/engine/RowSet.h"

#include "RunTimes.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Builds a Firebird table once, then times reports over it against a plain fetch of the same
// query. database() owns the attachment both sides use, and Select is the one query text given to
// both, so a ratio compares equal rows. benchReport() defines the page, and besideFetch()
// alternates the fetch with the work and turns the summed times into counters. main() creates the
// application and the database before the benchmarks run, which keeps both out of the timed loops.
constexpr int Rows = 100000;
const QString Select = "SELECT ID, NAME, WES, DT FROM BENCHROWS ORDER BY ID";

struct BenchDatabase {
    BenchDatabase() {
        params.database = dir.filePath("bench.fdb");
        db.create(params);
        db.executeImmediate("CREATE TABLE BENCHROWS (ID INTEGER NOT NULL PRIMARY KEY, "
                            "NAME VARCHAR(32), WES DOUBLE PRECISION, DT TIMESTAMP)");
        // The loop runs inside the server, so the rows need no round trip each. Row 100 is 'Модуль
        // 15', 125.0, 2025-01-01 01:40; IDs run from 0 to 99999, and WES adds up to 6249937500.
        db.executeImmediate(QString("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN "
                                    "WHILE (I < %1) DO BEGIN INSERT INTO BENCHROWS VALUES (:I, "
                                    "'Модуль ' || MOD(:I, 17), :I * 1.25, "
                                    "DATEADD(:I MINUTE TO TIMESTAMP '2025-01-01 00:00')); "
                                    "I = I + 1; END END")
                                .arg(Rows));
    }
    // /dev/shm is held in memory on Linux, which keeps disk speed out of the figures. Members are
    // destroyed in reverse order, so `db` goes before the folder that holds its file is removed.
    QTemporaryDir dir{"/dev/shm/gravolt-bench-XXXXXX"};
    fb::ConnectParams params;
    fb::Database db;
};

BenchDatabase &database() {
    static BenchDatabase bench;
    return bench;
}

report::ObjectStyle framed() {
    report::ObjectStyle s;
    s.frameSides = 15;
    return s;
}

// Places a text at the top of its band, 5 high. The calls below pass left edge and width so that
// columns touch: 0 to 20, 20 to 80, 80 to 130 and 130 to 190.
report::ReportObject text(double x, double w, const QString &t) {
    report::ReportObject o;
    o.rect = QRectF(x, 0, w, 5);
    o.text = t;
    o.style = framed();
    return o;
}

report::Report benchReport() {
    using namespace report;
    ReportDefinition d;
    d.dataSources = {{"Rows", "pFIBDb", Select, ""}};
    ReportPage page;
    Band header{
        1,
        BandKind::PageHeader,
        "",
        6,
        "",
        "",
        false,
        false,
        false,
        {text(0, 20, "№"), text(20, 60, "Модуль"), text(80, 50, "Вес, кг"), text(130, 60, "Время")}};
    // "Rows" ties this band to the data source of that name above, and the bracketed fields are
    // columns of Select; renaming either side breaks the link.
    Band data{2,
              BandKind::MasterData,
              "",
              5,
              "Rows",
              "",
              false,
              false,
              false,
              {text(0, 20, "[ID]"), text(20, 60, "[NAME]"), text(80, 50, "[WES #N#,##0.00]"),
               text(130, 60, "[DT #Ddd.mm.yyyy hh:nn]")}};
    // SUM([WES]) stands both here and in the summary band, so the engine has totals to keep for
    // the page footer as well as for the end of the report.
    Band footer{3,     BandKind::PageFooter,
                "",    6,
                "",    "",
                false, false,
                false, {text(130, 60, "Стр. [PAGE#], на стр. [SUM([WES])]")}};
    Band summary{4,     BandKind::Summary,
                 "",    6,
                 "",    "",
                 false, false,
                 false, {text(0, 130, "Итого [COUNT()] строк, [SUM([WES]) #N#,##0.00] кг")}};
    page.bands = {header, data, footer, summary};
    d.pages = {page};
    Report r(d);
    // The connection name is ignored: any source gets the benchmark's own attachment. The pointer
    // stays valid after this function returns because the database is static.
    r.setConnections([](const QString &) { return &database().db; });
    return r;
}

template <typename Work> RunTimes timed(Work work) {
    const RunTimes start = RunTimes::now();
    work();
    return RunTimes::now() - start;
}

void fetchOnce() {
    const auto rows = report::FetchRows(database().db, Select, {});
    benchmark::DoNotOptimize(rows->rows.size());
}

// Runs `work` and the fetch through the db layer in turn, so that both meet the machine in the
// same state (a shared host's speed drifts by tens of percent within a minute); the figure is
// the work's time as a multiple of the fetch's: "x_fetch_cpu" (this thread), "x_fetch_process_cpu"
// (all threads) and "x_fetch_wall".
template <typename Work> void besideFetch(benchmark::State &state, Work work) {
    // Both sums cover the same number of runs, so their quotient is the ratio per run: 1.5 s of
    // work beside 0.5 s of fetching gives 3.
    RunTimes fetch, total;
    for (auto _ : state) {
        // Keeps the fetch out of the time the benchmark library reports; it is still measured by
        // timed() for the ratios.
        state.PauseTiming();
        fetch += timed(fetchOnce);
        state.ResumeTiming();
        total += timed(work);
    }
    state.counters["x_fetch_cpu"] = total.cpu / fetch.cpu;
    state.counters["x_fetch_wall"] = total.wall / fetch.wall;
    state.counters["x_fetch_process_cpu"] = total.processCpu / fetch.processCpu;
    state.counters["fetch_ms"] = fetch.wall * 1000 / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * Rows);
}

void FetchThroughDbLayer(benchmark::State &state) {
    for (auto _ : state)
        fetchOnce();
    state.SetItemsProcessed(state.iterations() * Rows);
}

void Prepare(benchmark::State &state) {
    const report::Report r = benchReport();
    size_t pages = 0;
    // Storing the page count uses the prepared result and puts the size of the last report beside
    // the figure.
    besideFetch(state, [&] { pages = r.prepare().pages.size(); });
    state.counters["pages"] = double(pages);
}

void PrepareAndExportPdf(benchmark::State &state) {
    const report::Report r = benchReport();
    QTemporaryDir out;
    // Preparation is part of the work here, so the export's share is the difference from Prepare.
    // Each run writes to the same file name.
    besideFetch(state, [&] { report::ExportPdf(r.prepare(), out.filePath("bench.pdf")); });
}

} // namespace

BENCHMARK(FetchThroughDbLayer)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Prepare)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(PrepareAndExportPdf)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv) {
    // The platform plugin is chosen while QGuiApplication is constructed, so the variable has to
    // be set before that. A value already in the environment is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // The first call creates and fills the table; doing it here keeps that cost out of whichever
    // benchmark runs first.
    database();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
