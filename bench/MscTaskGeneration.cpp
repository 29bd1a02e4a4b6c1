// The task generator over a year: 200 schedules at 20 readers each, half of them three times a
// week, half twice a month at two times (about 400,000 candidates), generated into an empty list
// and regenerated over the list it made, as a period change does.
#include "msc/TaskGeneration.h"

#include <benchmark/benchmark.h>

namespace {

QList<ScheduleReaderRow> yearRows() {
    QList<ScheduleReaderRow> rows;
    const QList<MscPerson> persons{{3, "Иванов Иван Иванович"}, {4, "Петров Петр Петрович"}};
    for (int s = 1; s <= 200; ++s)
        for (int r = 1; r <= 20; ++r) {
            ScheduleReaderRow row;
            row.scheduleId = s;
            row.readerId = r;
            row.descr = QStringLiteral("Обслуживание %1").arg(s);
            row.readerName = QStringLiteral("Считыватель %1").arg(r, 2, 10, QChar('0'));
            row.timetable =
                s % 2 ? QStringLiteral("w 1 3 5/800;") : QStringLiteral("m 1 15/1000 1400;");
            row.entries = ParseTimetable(row.timetable);
            row.duration = 30;
            row.expire = 120;
            row.persons = persons;
            rows << row;
        }
    return rows;
}

const QDateTime kBegin(QDate(2027, 1, 1), QTime(0, 0));
const QDateTime kEnd = kBegin.addYears(1);

void BM_GenerateYear(benchmark::State &state) {
    const QList<ScheduleReaderRow> rows = yearRows();
    qsizetype count = 0;
    for (auto _ : state) {
        QList<TaskCandidate> list;
        GenerateCandidates(list, rows, {}, kBegin, kEnd, {});
        count = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["candidates"] = double(count);
}
BENCHMARK(BM_GenerateYear)->Unit(benchmark::kMillisecond);

void BM_RegenerateYear(benchmark::State &state) {
    const QList<ScheduleReaderRow> rows = yearRows();
    QList<TaskCandidate> list;
    GenerateCandidates(list, rows, {}, kBegin, kEnd, {});
    for (auto _ : state) {
        GenerateCandidates(list, rows, {}, kBegin, kEnd, {});
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["candidates"] = double(list.size());
}
BENCHMARK(BM_RegenerateYear)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
