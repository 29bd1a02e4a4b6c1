/*
 * One thread takes jobs from a bounded queue and runs them in order. A single condition variable
 * serves the worker, callers blocked in post() and callers in wait(), so each change of state
 * wakes them all. An exception from a job is kept in error_ and is never cleared: each later
 * post() or wait() throws it again.
 */
#include "base/SerialWorker.h"

// A depth of 0 would block post() forever, so it becomes 1.
SerialWorker::SerialWorker(size_t depth) : depth_(depth ? depth : 1), thread_([this] { run(); }) {}

SerialWorker::~SerialWorker() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        jobs_.clear();
    }
    changed_.notify_all();
    // A job already under way is finished first.
    thread_.join();
}

void SerialWorker::rethrow() {
    if (error_)
        std::rethrow_exception(error_);
}

void SerialWorker::post(std::function<void()> job) {
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return error_ || jobs_.size() < depth_; });
        rethrow();
        jobs_.push_back(std::move(job));
    }
    changed_.notify_all();
}

void SerialWorker::wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return jobs_.empty() && !running_; });
    rethrow();
}

void SerialWorker::run() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
            if (stop_)
                return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            running_ = true;
        }
        changed_.notify_all();
        std::exception_ptr error;
        try {
            // Runs without the mutex, so callers can go on posting meanwhile.
            job();
        } catch (...) {
            error = std::current_exception();
        }
        {
            std::lock_guard lock(mutex_);
            running_ = false;
            if (error) {
                error_ = error;
                jobs_.clear();
            }
        }
        changed_.notify_all();
    }
}
