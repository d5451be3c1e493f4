#pragma once
// Runs the registered benchmarks and prints each one's time as a ratio of a floor measured in
// the same run, so the figures mean something on a shared, noisy machine.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace promessas::bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (auto& r : runs)
            if (r.run_type == Run::RT_Iteration) times_[r.benchmark_name()] = r.iterations > 0 ? r.real_accumulated_time / static_cast<double>(r.iterations) : 0;
        ConsoleReporter::ReportRuns(runs);
    }
    double time(const std::string& name) const {
        auto it = times_.find(name);
        return it == times_.end() ? 0 : it->second;
    }

private:
    std::map<std::string, double> times_;
};

// Per-run ratios (app/floor of each pair of runs) as counters NAME_min, NAME_median, NAME_max.
inline void ratioCounters(benchmark::State& state, std::vector<double> r, const std::string& name) {
    if (r.empty()) return;
    std::sort(r.begin(), r.end());
    state.counters[name + "_min"] = r.front();
    state.counters[name + "_median"] = r[r.size() / 2];
    state.counters[name + "_max"] = r.back();
}

// pairs: {measured benchmark, floor benchmark}
inline int runWithRatios(int argc, char** argv, const std::vector<std::pair<std::string, std::string>>& pairs) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nratios against the floor measured in this run:\n");
    for (auto& [measured, floor] : pairs) {
        double m = reporter.time(measured), f = reporter.time(floor);
        if (m > 0 && f > 0) std::printf("  %-40s %8.2fx  %s\n", measured.c_str(), m / f, floor.c_str());
    }
    benchmark::Shutdown();
    return 0;
}

}  // namespace promessas::bench
