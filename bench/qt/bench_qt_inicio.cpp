// Process start to first frame: the app's window beside a minimal Qt Quick window, both started
// the same way in the same run.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/razoes.h"

extern char** environ;

namespace {

bool runToExit(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_JanelaMinima(benchmark::State& state) {
    for (auto _ : state)
        if (!runToExit({JANELA_MINIMA_BIN})) state.SkipWithError("the minimal window did not start");
}

void BM_PromessasPrimeiroQuadro(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / ("promessas-bench-inicio-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    for (auto _ : state)
        if (!runToExit({PROMESSAS_BIN, "--data-dir", dir.string(), "--seed", "1", "--exit-after-first-frame"}))
            state.SkipWithError("the app's window did not start");
    std::filesystem::remove_all(dir);
}

// The first frame that shows the whole category menu (it is built just after the first frame).
void BM_PromessasMenuCompleto(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / ("promessas-bench-menu-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    for (auto _ : state)
        if (!runToExit({PROMESSAS_BIN, "--data-dir", dir.string(), "--seed", "1", "--exit-when-menu-shown"}))
            state.SkipWithError("the app's window did not start");
    std::filesystem::remove_all(dir);
}

BENCHMARK(BM_JanelaMinima)->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_PromessasPrimeiroQuadro)->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_PromessasMenuCompleto)->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace

int main(int argc, char** argv) {
    // Both windows render offscreen unless told otherwise, so the figures do not depend on a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return promessas::bench::runWithRatios(argc, argv, {{"BM_PromessasPrimeiroQuadro/iterations:15", "BM_JanelaMinima/iterations:15"},
                                                     {"BM_PromessasMenuCompleto/iterations:15", "BM_JanelaMinima/iterations:15"}});
}
