// The worker that packs and writes export pieces behind the caller's back: order, back-pressure,
// and a failing job reaching the caller.
#include "base/SerialWorker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <vector>

namespace {

TEST(SerialWorker, RunsJobsInTheOrderPostedAndWaitSeesThemAllDone) {
    std::vector<int> done; // touched by the worker only until wait() returns
    // With only two waiting places the hundred posts are likely to block now and then, so the
    // order is checked under back-pressure too.
    SerialWorker worker(2);
    for (int i = 0; i < 100; ++i)
        worker.post([&done, i] { done.push_back(i); });
    worker.wait();
    ASSERT_EQ(done.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(done[size_t(i)], i);
}

TEST(SerialWorker, PostBlocksWhileTheQueueIsFull) {
    std::atomic<bool> release = false;
    std::atomic<int> started = 0;
    SerialWorker worker(1);
    worker.post([&] {
        ++started;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    // The first job must have left the queue before the next post. Otherwise it would still hold
    // the one waiting place, and the post below would block the very thread that has to set
    // release.
    while (started == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    worker.post([] {}); // fills the one waiting place
    std::atomic<bool> thirdPosted = false;
    std::thread producer([&] {
        worker.post([] {});
        thirdPosted = true;
    });
    // Gives the producer time to reach its post. If it starts late, thirdPosted is still false, so
    // a slow machine can't fail the check.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(thirdPosted);
    release = true;
    // Joined before wait(), so the third job is surely queued and thirdPosted is set.
    producer.join();
    worker.wait();
    EXPECT_TRUE(thirdPosted);
}

TEST(SerialWorker, AFailingJobDropsTheRestAndItsErrorReachesTheCaller) {
    std::atomic<int> ranAfter = 0;
    SerialWorker worker(64);
    std::atomic<bool> release = false;
    worker.post([&] {
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        throw std::runtime_error("disk full");
    });
    // The first job spins until release, so all ten are queued behind it before it throws; 64
    // places keep these posts from blocking.
    for (int i = 0; i < 10; ++i)
        worker.post([&] { ++ranAfter; });
    release = true;
    EXPECT_THROW(worker.wait(), std::runtime_error);
    EXPECT_EQ(ranAfter, 0);
    // The error is not used up by wait(): a later post throws as well.
    EXPECT_THROW(worker.post([] {}), std::runtime_error);
}

TEST(SerialWorker, DestroyingItDropsJobsNotYetStarted) {
    std::atomic<int> ran = 0;
    std::atomic<bool> release = false;
    std::thread releaser;
    {
        SerialWorker worker(64);
        worker.post([&] {
            while (!release)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ++ran;
        });
        for (int i = 0; i < 10; ++i)
            worker.post([&] { ++ran; });
        // The destructor runs while the first job may still be spinning, so release has to come
        // from another thread. That thread is declared outside the block to be joined after the
        // worker is gone.
        releaser = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            release = true;
        });
    }
    releaser.join();
    // 1 if the first job had started before the destructor ran, 0 if it was dropped with the
    // others.
    EXPECT_LE(ran, 1);
}

} // namespace
