#pragma once

#include <chrono>
#include <ctime>

// Wall time, this thread's CPU time and the whole process's CPU time of a piece of work (the
// last counts helper threads too, such as the PDF writer's packer), so that a benchmark can state
// its figure as a ratio to another one measured in the same run.
struct RunTimes {
    double wall = 0, cpu = 0, processCpu = 0; // seconds

    static RunTimes now() {
        return {std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
                    .count(),
                clock(CLOCK_THREAD_CPUTIME_ID), clock(CLOCK_PROCESS_CPUTIME_ID)};
    }
    RunTimes operator-(const RunTimes &o) const {
        return {wall - o.wall, cpu - o.cpu, processCpu - o.processCpu};
    }
    RunTimes &operator+=(const RunTimes &o) {
        wall += o.wall;
        cpu += o.cpu;
        processCpu += o.processCpu;
        return *this;
    }
    RunTimes per(double n) const { return {wall / n, cpu / n, processCpu / n}; }

  private:
    static double clock(clockid_t id) {
        timespec t{};
        clock_gettime(id, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    }
};
