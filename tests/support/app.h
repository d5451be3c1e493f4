#pragma once
// A running app on headless services, for tests: in a fresh data folder of its own, or over a
// folder that outlives it (a restart is a new App on the same folder). Its diagnostics go to
// standard error unless a CapturedDiagnostics is alive.
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "catalogue/promessa.h"
#include "draw/controller.h"
#include "platform/headless.h"
#include "saved/lista_salva.h"
#include "scene/cena.h"

namespace promessas::testing {

inline std::filesystem::path freshDir(const std::string& tag) {
    static std::mt19937_64 rng{std::random_device{}()};
    auto dir = std::filesystem::temp_directory_path() / ("promessas-test-" + tag + "-" + std::to_string(rng()));
    std::filesystem::create_directories(dir);
    return dir;
}

inline std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void writeFile(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

// A file of tests/saved/fixtures.
inline std::string fixture(const std::string& name) {
    return readFile(std::filesystem::path(PROMESSAS_TEST_DATA) / "saved" / "fixtures" / name);
}

// A data folder that outlives the app runs made on it.
struct DataFolder {
    std::filesystem::path dir = freshDir("dados");
    ~DataFolder() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path saveFile() const { return dir / "Promessas.txt"; }
};

// Collects what diagnostic() reports while it lives, the App's reports included (an App's
// services have no sink of their own, so the innermost scope receives them).
struct CapturedDiagnostics {
    std::shared_ptr<RecordedDiagnostics> sink = std::make_shared<RecordedDiagnostics>();
    DiagnosticScope scope{sink};
    // Every line so far, joined with newlines; clears them.
    std::string take() { return sink->take(); }
};

inline constexpr LocalDateTime kTestNow{2024, 3, 5, 14, 7, 0};

struct App {
    std::filesystem::path dir;
    bool ownsDir;
    Services services;
    std::unique_ptr<Scene> scene;

    explicit App(std::uint64_t seed = 1, std::filesystem::path dataDir = {}, bool start = true,
                 LocalDateTime now = kTestNow)
        : dir(dataDir.empty() ? freshDir("app") : dataDir), ownsDir(dataDir.empty()) {
        HeadlessOptions o;
        o.dataDir = dir;
        o.seed = seed;
        o.now = now;
        services = makeHeadlessServices(o);
        scene = std::make_unique<Scene>(services);
        if (start) Start();
    }
    // Over a folder that outlives the app.
    explicit App(const std::filesystem::path& dataDir, LocalDateTime now = kTestNow) : App(1, dataDir, true, now) {}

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
    ListaSalva& savedList() const { return *scene->FindComponent<ListaSalva>(); }
    SaveLoad& store() const { return savedList().saveLoad; }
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
    // Draws from a theme and reveals the card, so the save button shows.
    void draw(const std::string& theme = "tema_amorDeus") {
        click(theme);
        tap("caixinha");
        for (int i = 0; i < 60; ++i) scene->Frame(1);
    }
    // Presses the remove button of row i (store index, not screen position).
    void removeRow(std::size_t row) {
        savedList().instanciados.at(row)->child(3)->child(1)->Get<Button>()->Press();
        scene->Frame(0);
    }
    std::size_t rowCount() const { return find("listaAdicionada")->childCount(); }
    std::string text(const std::string& name) const { return find(name)->Get<TextLabel>()->text; }
    bool shown(const std::string& name) const { return find(name)->activeInHierarchy(); }
};

// A store of n entries "promessa i" / "(Ref i)" / the colour keys in turn / a date, for `file`.
// Appends entry i of testStore to `s`.
inline void addTestEntry(SaveLoad& s, std::size_t i) {
    static const char* cores[5] = {"Vermelho", "Laranja", "Verde", "Roxo", "Azul"};
    s.passagem.push_back("promessa " + std::to_string(i));
    s.versiculo.push_back("(Ref " + std::to_string(i) + ")");
    s.cor.push_back(cores[i % 5]);
    s.data.push_back("0" + std::to_string(i % 10) + "/01/2024 - 10:00");
}

inline SaveLoad testStore(std::size_t n, const std::filesystem::path& file) {
    SaveLoad s;
    for (std::size_t i = 0; i < n; ++i) addTestEntry(s, i);
    s.path = file.string();
    return s;
}

}  // namespace promessas::testing
