// Headless start-up: `promessas-headless` running "start" and a first "dump", beside `cat` of
// the files that run opens (its lock, its script, the settings, the save file), started the same
// way and alternated run by run. The ratio counters are
// app/cat per pair of runs (min, median, max). Goal: median <= 1.5x, with 0 and 1,000 saved.
#include "lista_exemplo.h"
#include "bench/razoes.h"
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "saved/save_load.h"

extern char** environ;

namespace promessas {
namespace {

namespace fs = std::filesystem;

double runSeconds(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    posix_spawn_file_actions_addopen(&io, 1, "/dev/null", O_WRONLY, 0);
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &io, nullptr, argv.data(), environ) != 0) std::abort();
    int status = 0;
    waitpid(pid, &status, 0);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    posix_spawn_file_actions_destroy(&io);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
    return s;
}

void BM_StartAndFirstDump(benchmark::State& state) {
    // The build's own content, as a user's run finds it (an explicit folder reads other files).
    unsetenv("PROMESSAS_ASSET_DIR");
    static std::mt19937_64 rng{std::random_device{}()};
    const fs::path dir = fs::temp_directory_path() / ("promessas-bench-inicio-" + std::to_string(rng()));
    fs::create_directories(dir);
    const auto n = static_cast<std::size_t>(state.range(0));
    if (!promessas::bench::storeCom(n, dir / "Promessas.txt").Save()) std::abort();
    const std::string script = (dir / "roteiro.txt").string();
    std::ofstream(script) << "start\ndump Aleatorio\n";
    const std::vector<std::string> app = {PROMESSAS_HEADLESS_BIN, "--data-dir", dir.string(), "--seed", "1", script};
    // One run settles the data folder (the settings file), as every later start finds it.
    runSeconds(app);
    // What such a run opens: its lock, its script, the settings and the save file (the catalogue,
    // the passages and the look lists are compiled in).
    const std::vector<std::string> cat = {"/bin/cat", (dir / "promessas.lock").string(), script,
                                          (dir / "configuracoes.json").string(), (dir / "Promessas.txt").string()};

    std::vector<double> ratios;
    double appTotal = 0, catTotal = 0;
    for (auto _ : state) {
        const double floor = runSeconds(cat);
        const double t = runSeconds(app);
        catTotal += floor;
        appTotal += t;
        ratios.push_back(t / floor);
        state.SetIterationTime(t);
    }
    state.counters["cat_us"] = catTotal * 1e6 / static_cast<double>(state.iterations());
    bench::ratioCounters(state, ratios, "ratio");
    fs::remove_all(dir);
}
BENCHMARK(BM_StartAndFirstDump)->Arg(0)->Arg(1000)->Iterations(200)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace promessas

BENCHMARK_MAIN();
