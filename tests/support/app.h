#pragma once
// A running app on headless services in a fresh data folder, for tests.
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "catalogue/promessa.h"
#include "draw/controller.h"
#include "platform/headless.h"
#include "scene/cena.h"

namespace promessas::testing {

inline std::filesystem::path freshDir(const std::string& tag) {
    static std::mt19937_64 rng{std::random_device{}()};
    auto dir = std::filesystem::temp_directory_path() / ("promessas-test-" + tag + "-" + std::to_string(rng()));
    std::filesystem::create_directories(dir);
    return dir;
}

struct App {
    std::filesystem::path dir;
    bool ownsDir;
    Services services;
    std::unique_ptr<Scene> scene;

    explicit App(std::uint64_t seed = 1, std::filesystem::path dataDir = {}, bool start = true)
        : dir(dataDir.empty() ? freshDir("app") : dataDir), ownsDir(dataDir.empty()) {
        HeadlessOptions o;
        o.dataDir = dir;
        o.seed = seed;
        o.now = LocalDateTime{2024, 3, 5, 14, 7, 0};
        services = makeHeadlessServices(o);
        scene = std::make_unique<Scene>(services);
        if (start) Start();
    }
    void Start(const SceneAssets& assets = assetsProvisorios()) {
        construirCena(*scene, assets);
        scene->Frame(0);
    }
    ~App() {
        scene.reset();
        std::error_code ec;
        if (ownsDir) std::filesystem::remove_all(dir, ec);
    }

    SceneObject* find(const std::string& name) const { return scene->Find(name); }
    Controller& controller() const { return *scene->FindComponent<Controller>(); }
    void click(const std::string& name) {
        find(name)->Get<Button>()->Press();
        scene->Frame(0);
    }
    void tap(const std::string& name) {
        find(name)->Get<TapArea>()->Tap();
        scene->Frame(0);
    }
    void wait(double seconds) {
        auto n = FrameClock::toTicks(seconds);
        for (std::int64_t i = 0; i < n; ++i) scene->Frame(1);
    }
    const std::string& text(const std::string& name) const { return find(name)->Get<TextLabel>()->text; }
    bool shown(const std::string& name) const { return find(name)->activeInHierarchy(); }
};

}  // namespace promessas::testing
