/*
 * Drives the simulated modules along the plant's clock and stores what they produce. The
 * constructor loads the modules and their counters; Cycle then steps them towards the clock, adds
 * the new rows to a backlog, rebuilds the rows of the open hour and writes both in one
 * transaction. The simulation moves on even when a write fails, so the backlog grows until a
 * commit lets it be emptied. Run repeats Cycle on a worker thread, where the lock guards the stop
 * flag and is not held during the cycle.
 */
#include "plantsim/DataCollector.h"

#include "base/Errors.h"
#include "db/Fb.h"
#include "db/TransactionParams.h"
#include "db/TransactionScope.h"
#include "input/StatPeriods.h"
#include "input/StatWeights.h"
#include "shifts/ShortStatements.h"

#include <algorithm>
#include <chrono>

namespace {

constexpr double DefaultKgPerHour = 1000;

// Where the collection starts: that many days back at a whole hour for a history, else at the
// sampling record in progress.
qint64 firstSecond(const CollectorOptions &o, qint64 now) {
    // Steps of such a period land exactly on whole minutes and hours, which CollectedModule::Step
    // tests for with t %.
    if (o.samplePeriod <= 0 || 60 % o.samplePeriod != 0)
        throw Error("The sampling period must divide a minute");
    const qint64 start = now - qint64(o.backfillDays) * PlantClock::DaySeconds;
    // Rounded down: with a period of 10 and no history, second 12345 starts at 12340.
    return start - start % (o.backfillDays > 0 ? PlantClock::HourSeconds : o.samplePeriod);
}

} // namespace

DataCollector::DataCollector(const fb::ConnectParams &params, const CollectorOptions &options)
    : params_(std::make_unique<fb::ConnectParams>(params)), db_(std::make_unique<fb::Database>()),
      options_(options), clock_(PlantClock::WallNow(), options.speed),
      reached_(firstSecond(options, clock_.Now())) {
    db_->attach(*params_);
    load();
    db_->detach();
}

DataCollector::~DataCollector() {
    {
        // Set under the lock, so the worker cannot miss it between testing stop_ and going to
        // sleep.
        std::lock_guard<std::mutex> g(lock_);
        stop_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable())
        worker_.join();
}

void DataCollector::load() {
    const QList<QVariantList> rows =
        ReadRows(*db_, QStringLiteral("SELECT IDM, WMUL, WNORM, ARCVALSIZE, ARCOUTSIZE, ARCOUTPER, "
                                      "ARCOUTTIME, IDPROD, IDBRIG, IDSL FROM MODULES "
                                      "WHERE ENABLED IS DISTINCT FROM 0 ORDER BY IDM"));
    const QDateTime now = PlantClock::Stamp(reached_);
    for (const QVariantList &r : rows) {
        ModuleSetup s;
        s.idm = r.value(0).toInt();
        s.wmul = double(WholeWmul(r.value(1).toDouble()));
        s.kgPerHour = r.value(2).toDouble() > 0 ? r.value(2).toDouble() : DefaultKgPerHour;
        // At least 1, since the record positions are taken modulo these sizes.
        s.arcValSize = std::max(1, r.value(3).toInt());
        s.arcOutSize = std::max(1, r.value(4).toInt());
        s.arcOutPer = std::max(0, r.value(5).toInt());
        // The averaging window spans at least one output interval: 60 s between records and a time
        // of 0 give 60.
        s.arcOutTime = std::max(s.arcOutPer, r.value(6).toInt());
        s.idProd = r.value(7).toInt();
        s.idBrig = r.value(8).toInt();
        for (const QVariantList &sh :
             ReadRows(*db_,
                      QStringLiteral("SELECT SMENANUM, NAME, TIMEBEG, TIMEEND FROM SMENAS "
                                     "WHERE IDSL=? ORDER BY SMENANUM"),
                      {r.value(9)}))
            s.shifts.push_back({sh.value(0).toInt(), sh.value(1).toString(), sh.value(2).toInt(),
                                sh.value(3).toInt()});

        ModuleCounters c;
        const QVariantList main =
            ReadFirstRow(*db_, QStringLiteral("SELECT WES, WNUM FROM MAIN WHERE IDM=?"), {s.idm});
        c.wes = main.value(0).toLongLong();
        c.wnum = main.value(1).toLongLong();
        // The hour in progress goes on from what the counters made of it so far.
        const QVariantList hour = ReadFirstRow(
            *db_, QStringLiteral("SELECT WES, WNUM FROM MAINHR WHERE IDM=? AND PERIOD=?"),
            {s.idm, HourPeriod(now.date(), now.time().hour())});
        // Worked back from the amount stored for the hour: a counter of 5000 with 300 in MAINHR
        // puts the hour's start at 4700. An empty result reads as 0, and the hour then starts at
        // the present counter.
        c.hourWes = c.wes - hour.value(0).toLongLong();
        c.hourWnum = c.wnum - hour.value(1).toLongLong();
        const QVariantList idx = ReadFirstRow(
            *db_,
            QStringLiteral("SELECT ARCVALREC, ARCOUTREC, ARCSTATUSREC FROM ARCIDX WHERE IDM=?"),
            {s.idm});
        // Keeps the position inside an archive made smaller since it was stored: 120 in 100
        // records becomes 20.
        c.valRec = idx.value(0).toInt() % s.arcValSize;
        c.outRec = idx.value(1).toInt() % s.arcOutSize;
        c.statusRec = idx.value(2).toInt() % s.arcValSize;
        modules_.emplace_back(std::move(s), c);
    }
}

bool DataCollector::Cycle() {
    const qint64 period = options_.samplePeriod;
    // The limit of an hour bounds the rows one cycle adds while catching up.
    qint64 target = std::min(clock_.Now(), reached_ + PlantClock::HourSeconds);
    target -= target % period;
    CollectedBatch batch;
    // Time is the outer loop, so the rows of different modules enter the batch in time order.
    for (qint64 t = reached_ + period; t <= target; t += period)
        for (CollectedModule &m : modules_)
            m.Step(t, int(period), batch);
    // With the clock behind reached_ the loop makes no step, and the position must not go back.
    reached_ = std::max(reached_, target);
    pending_.Append(std::move(batch));
    // What stands now replaces what stood at a cycle that could not write.
    current_ = {};
    for (const CollectedModule &m : modules_)
        m.Current(reached_, current_);
    return write();
}

bool DataCollector::write() {
    bool written = false;
    try {
        if (!db_->isAttached())
            db_->attach(*params_);
        {
            fb::Transaction trn(*db_, trnparams::writeConcurrency());
            fb::TransactionScope scope(trn);
            pending_.Write(trn);
            current_.Write(trn);
            scope.commit();
        }
        // Comes after the commit: an exception before this line keeps the rows for the next cycle.
        pending_.entries.clear();
        written = true;
        failures_.succeeded();
    } catch (const Error &e) {
        ++failedWrites_;
        failures_.failed(e.text());
    }
    // Detached between cycles, as the card archive: the embedded engine lets one process at a
    // time open the file in its default mode, and a window upgrading the schema needs the tables
    // no other attachment holds. A failed attachment is left for a fresh one anyway.
    try {
        db_->detach();
    } catch (const Error &) {
    }
    return written;
}

void DataCollector::Run() {
    worker_ = std::thread([this] { work(); });
}

void DataCollector::work() {
    using namespace std::chrono;
    constexpr milliseconds FirstPause{250}, LongestPause{30000};
    milliseconds pause = FirstPause;
    std::unique_lock<std::mutex> g(lock_);
    while (!stop_) {
        // Released for the cycle, so the destructor can set stop_ meanwhile; its join then waits
        // until this cycle ends.
        g.unlock();
        const bool written = Cycle();
        const bool behind = clock_.Now() - reached_ >= PlantClock::HourSeconds;
        g.lock();
        if (written) {
            pause = FirstPause;
            if (behind)
                continue;
            wake_.wait_for(g, milliseconds(options_.cycleMs), [this] { return stop_; });
        } else {
            wake_.wait_for(g, pause, [this] { return stop_; });
            // The pauses double from 250 ms through 500 and 1000 up to 16000, then stay at 30000
            // until a write succeeds.
            pause = std::min(pause * 2, LongestPause);
        }
    }
}
