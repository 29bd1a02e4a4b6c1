#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

// Runs jobs one after another, in the order posted, on a thread of its own, so that the caller
// can go on producing while earlier pieces are packed and written. At most `depth` jobs wait;
// post() blocks beyond that, which bounds the memory held. The first job that throws drops the
// ones after it; its exception comes back from the next post() or from wait().
class SerialWorker {
  public:
    explicit SerialWorker(size_t depth = 8);
    ~SerialWorker(); // drops the jobs that have not started
    SerialWorker(const SerialWorker &) = delete;
    SerialWorker &operator=(const SerialWorker &) = delete;

    void post(std::function<void()> job);
    // Returns when every job posted so far has run.
    void wait();

  private:
    void run();
    void rethrow(); // with mutex_ held

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> jobs_;
    size_t depth_;
    bool running_ = false; // a job is under way
    bool stop_ = false;
    std::exception_ptr error_;
    std::thread thread_;
};
