#pragma once

#include <chrono>
#include <ctime>

// Wall and this thread's CPU time of a piece of work, so that a benchmark can state its figure
// as a ratio to another one measured in the same run.
struct RunTimes {
    double wall = 0, cpu = 0; // seconds

    static RunTimes now() {
        timespec cpuNow{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuNow);
        return {std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
                    .count(),
                double(cpuNow.tv_sec) + double(cpuNow.tv_nsec) * 1e-9};
    }
    RunTimes operator-(const RunTimes &o) const { return {wall - o.wall, cpu - o.cpu}; }
    RunTimes &operator+=(const RunTimes &o) {
        wall += o.wall;
        cpu += o.cpu;
        return *this;
    }
    RunTimes per(double n) const { return {wall / n, cpu / n}; }
};
