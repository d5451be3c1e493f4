// The app's window beside a minimal Qt Quick window, both started the same way and alternated run
// by run, so a busy machine slows both alike. Counters are app/minimal per pair of runs (min,
// median, max): process start to first frame (goal: median <= 1.3x), to the whole menu, and the
// peak resident memory of a run with 1,000 saved promises and the list open (goal: <= 1.3x), both
// for a theme tapped at once and for a user who waits for the whole menu first.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../lista_exemplo.h"
#include "bench/razoes.h"

#include "saved/save_load.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Run {
    double seconds = 0;
    long peakKb = 0;
};

Run run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return {};
    int status = 0;
    rusage use{};
    if (wait4(pid, &status, 0, &use) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), use.ru_maxrss};
}

fs::path freshDir(const char* tag) {
    const auto dir = fs::temp_directory_path() / (std::string("promessas-bench-") + tag + "-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Start-up: the minimal window, then the app to its first frame, then the app to the whole menu.
void BM_StartUp(benchmark::State& state) {
    const fs::path dir = freshDir("inicio");
    const std::vector<std::string> app = {PROMESSAS_BIN, "--data-dir", dir.string(), "--seed", "1"};
    auto with = [&](const char* flag) {
        auto a = app;
        a.push_back(flag);
        return a;
    };
    run(with("--exit-after-first-frame"));  // the data folder as every later start finds it
    std::vector<double> first, menu;
    for (auto _ : state) {
        const Run floor = run({JANELA_MINIMA_BIN});
        const Run a = run(with("--exit-after-first-frame"));
        const Run m = run(with("--exit-when-menu-shown"));
        if (floor.seconds <= 0 || a.seconds <= 0 || m.seconds <= 0) {
            state.SkipWithError("a window did not start");
            break;
        }
        first.push_back(a.seconds / floor.seconds);
        menu.push_back(m.seconds / floor.seconds);
    }
    promessas::bench::ratioCounters(state, first, "first_frame");
    promessas::bench::ratioCounters(state, menu, "whole_menu");
    fs::remove_all(dir);
}

// Peak memory: the app with 1,000 saved promises running a script that opens the list, beside
// the minimal window. `script` is the user's way there.
void peakMemoryListOpen(benchmark::State& state, const char* script) {
    const fs::path dir = freshDir("memoria");
    if (!promessas::bench::storeCom(1000, dir / "Promessas.txt").Save()) std::abort();
    const std::string file = (dir / "lista.txt").string();
    std::ofstream(file) << script;
    const std::vector<std::string> app = {PROMESSAS_BIN, "--data-dir", dir.string(), "--seed", "1", "--script", file,
                                          "--screenshot-dir", dir.string()};
    std::vector<double> memory, appMb, floorMb;
    for (auto _ : state) {
        const Run floor = run({JANELA_MINIMA_BIN});
        const Run a = run(app);
        if (floor.peakKb <= 0 || a.peakKb <= 0) {
            state.SkipWithError("a window did not start");
            break;
        }
        memory.push_back(static_cast<double>(a.peakKb) / static_cast<double>(floor.peakKb));
        appMb.push_back(static_cast<double>(a.peakKb) / 1024.0);
        floorMb.push_back(static_cast<double>(floor.peakKb) / 1024.0);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["app_mib"] = median(appMb);
    state.counters["minimal_mib"] = median(floorMb);
    promessas::bench::ratioCounters(state, memory, "peak_memory");
    fs::remove_all(dir);
}

// A theme tapped at once, while the menu is still being built in the background.
void BM_PeakMemoryListOpen(benchmark::State& state) {
    peakMemoryListOpen(state, "start\nclick tema_amorDeus\ntap caixinha\nwait 1.1\nclick btnLista\nwait 0.2\n");
}

// A user who first looks at the menu: it is whole and the window idle before the theme is tapped,
// so the list opens after the largest screen has been built.
void BM_PeakMemoryListOpenAfterMenu(benchmark::State& state) {
    peakMemoryListOpen(state, "start\nwait 3\nclick tema_amorDeus\ntap caixinha\nwait 1.1\nclick btnLista\nwait 0.2\n");
}

BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_PeakMemoryListOpen)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PeakMemoryListOpenAfterMenu)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    // Both windows render offscreen unless told otherwise, so the figures do not depend on a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
