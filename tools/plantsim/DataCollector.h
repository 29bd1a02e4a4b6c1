#pragma once

#include "plantsim/CollectedBatch.h"
#include "plantsim/CollectedModule.h"
#include "plantsim/FailureLog.h"
#include "plantsim/PlantClock.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace fb {
class Database;
struct ConnectParams;
} // namespace fb

struct CollectorOptions {
    double speed = 1;      // plant seconds per real second
    int samplePeriod = 10; // plant seconds between value-archive records; divides 60
    int backfillDays = 0;  // start this many days back and catch up before going live
    int cycleMs = 1000;    // one transaction per cycle
};

// The plant's data collection: every enabled module's value, output and status archives, its
// counters, hourly rows and shift totals written into the plant database on the plant's clock.
// Rows a user corrected by hand are left alone. A failed write is kept and tried again, whole,
// with growing pauses until the database is back.
class DataCollector {
  public:
    // Reads the modules and where their counters and archives stand. Throws DbError, or Error
    // for a sampling period that does not divide a minute.
    DataCollector(const fb::ConnectParams &params, const CollectorOptions &options);
    ~DataCollector();
    DataCollector(const DataCollector &) = delete;
    DataCollector &operator=(const DataCollector &) = delete;

    // Moves the plant on to its clock, at most an hour at a time while catching up, and writes
    // what happened together with whatever earlier cycles could not write. True when written.
    bool Cycle();
    // Cycles on a worker until destroyed.
    void Run();

    size_t ModuleCount() const { return modules_.size(); }
    // Writes that failed and were kept for the next try.
    int FailedWrites() const { return failedWrites_; }
    // The plant second the collection has reached.
    qint64 Reached() const { return reached_; }

  private:
    void load();
    bool write();
    void work();

    std::unique_ptr<fb::ConnectParams> params_;
    std::unique_ptr<fb::Database> db_;
    CollectorOptions options_;
    PlantClock clock_;
    qint64 reached_;
    std::vector<CollectedModule> modules_;
    CollectedBatch pending_; // what happened, kept until written
    CollectedBatch current_; // the open hours and counters as of reached_
    std::thread worker_;
    std::mutex lock_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::atomic<int> failedWrites_{0};
    FailureLog failures_{QStringLiteral("data collection (kept and tried again)")};
};
