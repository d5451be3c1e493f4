// A whole picture share of the drawn promise (press, 4 s of frames, the capture written and
// loaded back, the share sheet) beside the floor of one idle frame of the same scene.
#include "bench/razoes.h"

#include <filesystem>

#include "draw/controller.h"
#include "platform/headless.h"
#include "scene/cena.h"

using namespace promessas;

namespace {

constexpr int kFramesOfAShare = 4 * FrameClock::kTicksPerSecond;

std::filesystem::path dataDir() {
    static auto d = [] {
        auto p = std::filesystem::temp_directory_path() / "promessas-bench-share";
        std::filesystem::create_directories(p);
        return p;
    }();
    return d;
}

struct Cena {
    Services sv;
    Scene scene;
    Controller* controller;
    static Services servicos() {
        HeadlessOptions o;
        o.dataDir = dataDir();
        o.now = LocalDateTime{2024, 3, 5, 14, 7, 0};
        return makeHeadlessServices(o);
    }
    Cena() : sv(servicos()), scene(sv) {
        construirCena(scene, assetsProvisorios());
        scene.Frame(0);
        scene.Find("tema_amorDeus")->Get<Button>()->Press();
        scene.Frame(0);
        scene.Find("caixinha")->Get<TapArea>()->Tap();
        for (int i = 0; i < 60; ++i) scene.Frame(1);
        controller = scene.FindComponent<Controller>();
        sv.events->take();
    }
};

// Floor: one frame with nothing due.
void BM_Floor_IdleFrame(benchmark::State& state) {
    Cena c;
    for (auto _ : state) c.scene.Frame(1);
}
BENCHMARK(BM_Floor_IdleFrame);

// The same number of frames a share lasts, with nothing due.
void BM_IdleFramesOfAShare(benchmark::State& state) {
    Cena c;
    for (auto _ : state)
        for (int i = 0; i < kFramesOfAShare; ++i) c.scene.Frame(1);
}
BENCHMARK(BM_IdleFramesOfAShare)->Unit(benchmark::kMicrosecond);

void BM_WholeShare(benchmark::State& state) {
    Cena c;
    for (auto _ : state) {
        c.controller->Btn_Compartilhar();
        for (int i = 0; i < kFramesOfAShare; ++i) c.scene.Frame(1);
        if (c.scene.pendingRoutines() != 0) state.SkipWithError("the share did not end in four seconds");
        c.sv.events->take();
    }
}
BENCHMARK(BM_WholeShare)->Unit(benchmark::kMillisecond);

// The share with the capture's load-back failing, so no file is read back or checked.
void BM_WholeShareFailedLoad(benchmark::State& state) {
    Cena c;
    c.sv.failCapture(true);
    for (auto _ : state) {
        c.controller->Btn_Compartilhar();
        for (int i = 0; i < kFramesOfAShare; ++i) c.scene.Frame(1);
        c.sv.events->take();
    }
}
BENCHMARK(BM_WholeShareFailedLoad)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return promessas::bench::runWithRatios(argc, argv,
                                           {{"BM_WholeShare", "BM_Floor_IdleFrame"},
                                            {"BM_WholeShareFailedLoad", "BM_Floor_IdleFrame"},
                                            {"BM_IdleFramesOfAShare", "BM_Floor_IdleFrame"},
                                            {"BM_WholeShare", "BM_IdleFramesOfAShare"}});
}
