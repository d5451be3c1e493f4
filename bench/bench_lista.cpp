// The saved list at 10 to 100,000 promises: rebuilding it, reopening it, and the memory of a
// whole headless run that opens it twice. Every figure is a ratio measured in this run.
//
// BM_Rebuild: the list rebuilt in the real scene, each iteration beside its floor, which builds
// the same number of bare rows (plain structs of the row's shape holding copies of its texts)
// and frees the previous ones, without the scene model. Goal: per_row_ns flat across sizes.
// BM_Reopen: a fresh run opens the list, goes back (saving a promise on the way for /1) and opens
// it again. Goal: reopen <= 1.2x the first opening.
// BM_PeakMemory: peak resident memory of promessas-headless opening the list once, and
// opening it, going back and opening it again (and, for reference, never opening it). Goals:
// reopen <= 1.1x first open; the whole run <= 4x the save file's size.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>

#include "bench/razoes.h"
#include "draw/controller.h"
#include "platform/headless.h"
#include "lista_exemplo.h"
#include "saved/lista_salva.h"
#include "scene/cena.h"

extern char** environ;

namespace promessas {
namespace {

namespace fs = std::filesystem;
using bench::pastaTemporaria;
using bench::storeCom;
using Relogio = std::chrono::steady_clock;

void salvarLista(std::size_t n, const fs::path& dir) {
    if (!bench::storeCom(n, dir / "Promessas.txt").Save()) std::abort();
}

template <class F>
double segundos(F&& f) {
    auto t0 = Relogio::now();
    f();
    return std::chrono::duration<double>(Relogio::now() - t0).count();
}

Services servicos(const fs::path& dir) {
    HeadlessOptions o;
    o.dataDir = dir;
    o.now = LocalDateTime{2024, 3, 5, 14, 7, 0};
    return makeHeadlessServices(o);
}

// A row of the floor: what a row holds at the least, its objects and its texts.
struct LinhaCrua {
    std::string nome, texto;
    std::vector<std::unique_ptr<LinhaCrua>> filhos;
};

// The template's shape, read once outside the timing.
struct Forma {
    std::string nome;
    std::vector<Forma> filhos;
};
Forma formaDe(const SceneObject& o) {
    Forma f{o.name(), {}};
    for (auto& c : o.children()) f.filhos.push_back(formaDe(*c));
    return f;
}
std::unique_ptr<LinhaCrua> linhaCrua(const Forma& f, const SaveLoad& s, std::size_t i, int& campo) {
    auto l = std::make_unique<LinhaCrua>();
    l->nome = f.nome;
    // The row's four texts go to the first four leaves, as the list puts them in its labels.
    if (f.filhos.empty()) {
        const Textos* textos[4] = {&s.passagem, &s.versiculo, &s.data, &s.cor};
        if (campo < 4) l->texto = (*textos[campo])[i].str();
        ++campo;
    }
    for (auto& c : f.filhos) l->filhos.push_back(linhaCrua(c, s, i, campo));
    return l;
}

void BM_Rebuild(benchmark::State& state) {
    const fs::path dir = pastaTemporaria("lista");
    const auto n = static_cast<std::size_t>(state.range(0));
    salvarLista(n, dir);
    Services sv = servicos(dir);
    {
        Scene scene(sv);
        construirCena(scene, assetsProvisorios());
        scene.Frame(0);
        auto* lista = scene.FindComponent<ListaSalva>();
        // The list is rebuilt while it is shown (opening it, or a removal).
        scene.Find("promessasSalvas")->SetActive(true);
        lista->CarregaLista();
        scene.Frame(0);
        const Forma forma = formaDe(*lista->modelo);
        std::vector<std::unique_ptr<LinhaCrua>> crua;
        for (std::size_t i = 0; i < n; ++i) {
            int campo = 0;
            crua.push_back(linhaCrua(forma, lista->saveLoad, i, campo));
        }
        std::vector<double> r;
        double real = 0, piso = 0;
        for (auto _ : state) {
            const double p = segundos([&] {
                crua.clear();
                for (std::size_t i = 0; i < n; ++i) {
                    int campo = 0;
                    crua.push_back(linhaCrua(forma, lista->saveLoad, i, campo));
                }
                benchmark::DoNotOptimize(crua.data());
            });
            // A share from a row makes the next CarregaLista free the rows and make them again,
            // which is what this measures (unchanged rows would only be checked).
            lista->RowUsed();
            const double t = segundos([&] {
                lista->CarregaLista();
                scene.Frame(0);  // the rows' buttons start here
            });
            if (lista->instanciados.size() != n) std::abort();
            real += t;
            piso += p;
            r.push_back(t / p);
            state.SetIterationTime(t);
        }
        const double it = static_cast<double>(state.iterations());
        state.counters["floor_us"] = piso * 1e6 / it;
        state.counters["per_row_ns"] = real * 1e9 / it / static_cast<double>(n);
        promessas::bench::ratioCounters(state, r, "ratio");
    }
    fs::remove_all(dir);
}

void BM_Reopen(benchmark::State& state) {
    const fs::path dir = pastaTemporaria("reabrir");
    const auto n = static_cast<std::size_t>(state.range(0));
    // 1: a promise saved between the two openings, so the second has one row more to show.
    const bool salvarAntes = state.range(1) != 0;
    salvarLista(n, dir);
    std::vector<double> r;
    for (auto _ : state) {
        state.PauseTiming();
        if (salvarAntes && r.size() > 0) salvarLista(n, dir);  // without the last run's save
        Services sv = servicos(dir);
        auto scene = std::make_unique<Scene>(sv);
        construirCena(*scene, assetsProvisorios());
        scene->Frame(0);
        auto click = [&](const char* name) {
            scene->Find(name)->Get<Button>()->Press();
            scene->Frame(0);
        };
        click("tema_amorDeus");
        scene->Find("caixinha")->Get<TapArea>()->Tap();
        for (int i = 0; i < 61; ++i) scene->Frame(1);
        state.ResumeTiming();
        const double first = segundos([&] { click("btnLista"); });
        if (salvarAntes) {
            click("btnVoltarListaSalvar");
            click("btnSalvar");
        } else {
            click("btnVoltarLista");
        }
        const double again = segundos([&] { click("btnLista"); });
        if (scene->FindComponent<ListaSalva>()->instanciados.size() != n + (salvarAntes ? 1 : 0)) std::abort();
        r.push_back(again / first);
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    promessas::bench::ratioCounters(state, r, "reopen_over_first");
}

// Runs argv, its output to /dev/null; its peak resident memory (KiB) from the kernel's account.
// A process started by posix_spawn shares its parent's memory until it executes the program,
// and the kernel keeps that memory's peak in the child's account: what starts the run must
// itself be small, or its own peak is reported as the run's.
long picoDoFilho(std::vector<char*> argv) {
    argv.push_back(nullptr);
    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    posix_spawn_file_actions_addopen(&io, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &io, nullptr, argv.data(), environ) != 0) std::abort();
    posix_spawn_file_actions_destroy(&io);
    int status = 0;
    rusage uso{};
    if (wait4(pid, &status, 0, &uso) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return uso.ru_maxrss;
}

// Peak resident memory of one headless run (KiB). The run is started by a fresh copy of this
// program (see main), which is small, never by this process, whose own peak (the scenes built
// by the other benchmarks) would be counted otherwise.
long picoDeUmaExecucao(const fs::path& dir, const std::string& script) {
    const fs::path arquivo = dir / "roteiro.txt";
    std::ofstream(arquivo) << script;
    const fs::path resposta = dir / "pico.txt";
    const std::string self = fs::read_symlink("/proc/self/exe").string(), bin = PROMESSAS_HEADLESS_BIN,
                      d = dir.string(), a = arquivo.string(), r = resposta.string();
    std::vector<char*> argv = {const_cast<char*>(self.c_str()), const_cast<char*>("--pico-de"),
                               const_cast<char*>(r.c_str()), const_cast<char*>(bin.c_str()),
                               const_cast<char*>("--data-dir"), const_cast<char*>(d.c_str()),
                               const_cast<char*>(a.c_str())};
    if (picoDoFilho(argv) < 0) std::abort();
    long kib = -1;
    std::ifstream(resposta) >> kib;
    if (kib <= 0) std::abort();
    return kib;
}

void BM_PeakMemory(benchmark::State& state) {
    const fs::path dir = pastaTemporaria("memoria");
    const auto n = static_cast<std::size_t>(state.range(0));
    salvarLista(n, dir);
    const double tamanho = static_cast<double>(fs::file_size(dir / "Promessas.txt"));
    const std::string ate = "start\nclick tema_amorDeus\ntap caixinha\nwait 1.1\n";
    std::vector<double> reabrir, execucao, uma, duas, semLista;
    for (auto _ : state) {
        // What loading the store alone takes (the list never opened): the share of the peak
        // that is not the rows'.
        semLista.push_back(static_cast<double>(picoDeUmaExecucao(dir, ate)) / 1024.0);
        const long a = picoDeUmaExecucao(dir, ate + "click btnLista\n");
        const long b = picoDeUmaExecucao(dir, ate + "click btnLista\nclick btnVoltarLista\nclick btnLista\n");
        uma.push_back(static_cast<double>(a) / 1024.0);
        duas.push_back(static_cast<double>(b) / 1024.0);
        reabrir.push_back(static_cast<double>(b) / static_cast<double>(a));
        execucao.push_back(static_cast<double>(b) * 1024.0 / tamanho);
    }
    state.counters["file_mib"] = tamanho / 1048576.0;
    promessas::bench::ratioCounters(state, semLista, "list_unopened_mib");
    promessas::bench::ratioCounters(state, uma, "first_open_mib");
    promessas::bench::ratioCounters(state, duas, "reopen_run_mib");
    promessas::bench::ratioCounters(state, reabrir, "reopen_over_first");
    promessas::bench::ratioCounters(state, execucao, "run_over_file");
    fs::remove_all(dir);
}

BENCHMARK(BM_Rebuild)->Arg(10)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Reopen)->Args({1000, 0})->Args({1000, 1})->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reopen)->Args({10000, 0})->Args({10000, 1})->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reopen)->Args({100000, 0})->Args({100000, 1})->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakMemory)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace promessas

// `bench_lista --pico-de FILE PROGRAM ARGS…` runs PROGRAM and writes its peak (KiB) to FILE.
int main(int argc, char** argv) {
    if (argc >= 4 && std::string_view(argv[1]) == "--pico-de") {
        const long kib = promessas::picoDoFilho(std::vector<char*>(argv + 3, argv + argc));
        std::ofstream(argv[2]) << kib;
        return kib > 0 ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
