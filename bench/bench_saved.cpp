// Saved list: save and load with 10 up to 100,000 saved promises (the list rebuild is in
// bench_lista). Each case times its floor in the same iterations (the same bytes written with
// fsync, or read, with plain system calls) and reports real/floor as "ratio", with its min,
// median and max over repetitions. Goals: save within 1.5x, load within 3x.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>

#include "platform/headless.h"
#include "lista_exemplo.h"
#include "saved/lista_salva.h"
#include "scene/cena.h"

namespace promessas {
namespace {

namespace fs = std::filesystem;
using bench::pastaTemporaria;
using bench::storeCom;
using Relogio = std::chrono::steady_clock;

// The floor of a load: the same bytes read whole with plain system calls, nothing parsed.
std::string leituraCrua(const fs::path& file) {
    int fd = ::open(file.c_str(), O_RDONLY);
    if (fd < 0) std::abort();
    struct stat st {};
    ::fstat(fd, &st);
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    if (::read(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
    ::close(fd);
    return bytes;
}

// The floor of a save: the same bytes written with the same durability, but to one file in place.
void escritaCrua(const fs::path& file, const std::string& bytes) {
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) std::abort();
    if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
    ::fsync(fd);
    ::close(fd);
}

template <class F>
double segundos(F&& f) {
    auto t0 = Relogio::now();
    f();
    return std::chrono::duration<double>(Relogio::now() - t0).count();
}

void informar(benchmark::State& state, double real, double piso) {
    state.counters["floor_us"] = benchmark::Counter(piso * 1e6 / static_cast<double>(state.iterations()));
    state.counters["ratio"] = piso > 0 ? real / piso : 0;
    state.counters["per_row_ns"] = benchmark::Counter(real * 1e9 / static_cast<double>(state.iterations()) /
                                                      static_cast<double>(std::max<std::int64_t>(1, state.range(0))));
}

void BM_Save(benchmark::State& state) {
    const fs::path dir = pastaTemporaria("save");
    const SaveLoad s = storeCom(static_cast<std::size_t>(state.range(0)), dir / "Promessas.txt");
    double real = 0, piso = 0;
    for (auto _ : state) {
        const std::string bytes = s.Texto();  // outside the floor: the floor writes ready bytes
        piso += segundos([&] { escritaCrua(dir / "cru.txt", bytes); });
        const double t = segundos([&] {
            if (!s.Save()) std::abort();
        });
        real += t;
        state.SetIterationTime(t);
    }
    informar(state, real, piso);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(s.Texto().size()));
    fs::remove_all(dir);
}

void BM_Load(benchmark::State& state) {
    const fs::path dir = pastaTemporaria("load");
    if (!storeCom(static_cast<std::size_t>(state.range(0)), dir / "Promessas.txt").Save()) std::abort();
    FolderStorage storage(dir);
    double real = 0, piso = 0;
    for (auto _ : state) {
        piso += segundos([&] { benchmark::DoNotOptimize(leituraCrua(dir / "Promessas.txt")); });
        SaveLoad s;
        const double t = segundos([&] { s.Load(storage); });
        if (s.passagem.size() != static_cast<std::size_t>(state.range(0))) std::abort();
        real += t;
        state.SetIterationTime(t);
    }
    informar(state, real, piso);
    fs::remove_all(dir);
}

double menor(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }
double maior(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

BENCHMARK(BM_Save)->Arg(10)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)->ComputeStatistics("min", menor)->ComputeStatistics("max", maior);
BENCHMARK(BM_Load)->Arg(10)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)->ComputeStatistics("min", menor)->ComputeStatistics("max", maior);

}  // namespace
}  // namespace promessas

BENCHMARK_MAIN();
