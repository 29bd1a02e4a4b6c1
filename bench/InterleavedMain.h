#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

// The main of a benchmark whose figure is a ratio of two short runs: both are repeated in random
// order and reported as mean and median, so that a shared host's drifting speed falls on both
// alike. Flags given on the command line still come after these and win.
inline int RunInterleaved(int argc, char **argv) {
    std::vector<std::string> defaults = {"--benchmark_repetitions=7",
                                         "--benchmark_enable_random_interleaving=true",
                                         "--benchmark_report_aggregates_only=true"};
    std::vector<char *> args{argv[0]};
    for (std::string &d : defaults)
        args.push_back(d.data());
    for (int i = 1; i < argc; ++i)
        args.push_back(argv[i]);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
