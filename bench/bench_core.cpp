// Scene start-up (build and every callback) and one draw, each beside a floor.
#include "bench/razoes.h"

#include <filesystem>

#include "catalogue/promessa.h"
#include "draw/controller.h"
#include "platform/content_folder.h"
#include "platform/headless.h"
#include "scene/cena.h"

using namespace promessas;

namespace {

std::filesystem::path dataDir() {
    static auto d = [] {
        auto p = std::filesystem::temp_directory_path() / "promessas-bench-core";
        std::filesystem::create_directories(p);
        return p;
    }();
    return d;
}

Services services() {
    HeadlessOptions o;
    o.dataDir = dataDir();
    o.now = LocalDateTime{2024, 3, 5, 14, 7, 0};
    return makeHeadlessServices(o);
}

// Floor: copying every text of the catalogue once, what filling it must do at the least.
void BM_Floor_CopyCatalogueText(benchmark::State& state) {
    Services sv = services();
    Scene scene(sv);
    construirCena(scene, assetsProvisorios());
    scene.Frame(0);
    std::vector<std::vector<std::string>> source;
    for (auto& t : temas()) {
        const auto* l = Promessa::instance->Passagens(t.stem);
        const auto* v = Promessa::instance->Referencias(t.stem);
        source.emplace_back(l->begin(), l->end());
        source.emplace_back(v->begin(), v->end());
    }
    for (auto _ : state) {
        auto copy = source;
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_Floor_CopyCatalogueText);

void BM_SceneStartup(benchmark::State& state) {
    const SceneAssets assets = carregarAssets(contentFolder());
    for (auto _ : state) {
        Services sv = services();
        Scene scene(sv);
        construirCena(scene, assets);
        scene.Frame(0);
        benchmark::DoNotOptimize(Promessa::instance);
    }
}
BENCHMARK(BM_SceneStartup)->Unit(benchmark::kMillisecond);

// Floor for a draw: one uniform random integer and two string copies of a promise.
void BM_Floor_PickAndCopy(benchmark::State& state) {
    SeededRandom r(1);
    std::vector<std::string> l(43, std::string(140, 'x')), v(43, std::string(16, 'y'));
    std::string pal, ver;
    for (auto _ : state) {
        int i = r.Range(0, 43);
        pal = l[static_cast<std::size_t>(i)];
        ver = v[static_cast<std::size_t>(i)];
        benchmark::DoNotOptimize(pal.data());
        benchmark::DoNotOptimize(ver.data());
    }
}
BENCHMARK(BM_Floor_PickAndCopy);

void BM_DrawRandom(benchmark::State& state) {
    Services sv = services();
    Scene scene(sv);
    construirCena(scene, carregarAssets(contentFolder()));
    scene.Frame(0);
    Controller* c = scene.FindComponent<Controller>();
    for (auto _ : state) {
        c->cor = "Aleatorio";
        c->DefinirPalavra();
        benchmark::DoNotOptimize(c->pal.data());
    }
}
BENCHMARK(BM_DrawRandom);

void BM_DrawChosenTheme(benchmark::State& state) {
    Services sv = services();
    Scene scene(sv);
    construirCena(scene, carregarAssets(contentFolder()));
    scene.Frame(0);
    Controller* c = scene.FindComponent<Controller>();
    c->categoria = "Vida Eterna";
    for (auto _ : state) {
        c->cor = "Azul";
        c->DefinirPalavra();
        benchmark::DoNotOptimize(c->pal.data());
    }
}
BENCHMARK(BM_DrawChosenTheme);

}  // namespace

int main(int argc, char** argv) {
    return promessas::bench::runWithRatios(argc, argv,
                                           {{"BM_SceneStartup", "BM_Floor_CopyCatalogueText"},
                                            {"BM_DrawRandom", "BM_Floor_PickAndCopy"},
                                            {"BM_DrawChosenTheme", "BM_Floor_PickAndCopy"}});
}
