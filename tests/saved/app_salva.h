#pragma once
// A running app on headless services over a data folder of its own, for the saved list's tests.
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "draw/controller.h"
#include "platform/headless.h"
#include "saved/lista_salva.h"
#include "scene/cena.h"

namespace promessas::salva {

inline std::filesystem::path pastaNova(const std::string& tag) {
    static std::mt19937_64 rng{std::random_device{}()};
    auto dir = std::filesystem::temp_directory_path() / ("promessas-salva-" + tag + "-" + std::to_string(rng()));
    std::filesystem::create_directories(dir);
    return dir;
}

inline std::string lerArquivo(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void escreverArquivo(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

inline std::string fixture(const std::string& name) {
    return lerArquivo(std::filesystem::path(PROMESSAS_TEST_DATA) / "saved" / "fixtures" / name);
}

// A data folder that outlives the app runs made on it (restart = a new App on the same folder).
struct Pasta {
    std::filesystem::path dir = pastaNova("dados");
    ~Pasta() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path arquivo() const { return dir / "Promessas.txt"; }
};

struct App {
    Services services;
    std::unique_ptr<Scene> scene;

    explicit App(const std::filesystem::path& dir, LocalDateTime now = {2024, 3, 5, 14, 7, 0}) {
        HeadlessOptions o;
        o.dataDir = dir;
        o.seed = 1;
        o.now = now;
        services = makeHeadlessServices(o);
        scene = std::make_unique<Scene>(services);
        construirCena(*scene, assetsProvisorios());
        scene->Frame(0);
    }

    SceneObject* find(const std::string& name) const { return scene->Find(name); }
    Controller& controller() const { return *scene->FindComponent<Controller>(); }
    ListaSalva& lista() const { return *scene->FindComponent<ListaSalva>(); }
    SaveLoad& store() const { return lista().saveLoad; }
    void click(const std::string& name) {
        find(name)->Get<Button>()->Press();
        scene->Frame(0);
    }
    // Presses the remove button of row i (store index, not screen position).
    void remover(std::size_t row) {
        lista().instanciados.at(row)->child(3)->child(1)->Get<Button>()->Press();
        scene->Frame(0);
    }
    bool shown(const std::string& name) const { return find(name)->activeInHierarchy(); }
    const std::string& text(const std::string& name) const { return find(name)->Get<TextLabel>()->text; }
    // Draws from a theme and reveals the card, so the save button shows.
    void sortear(const std::string& tema = "tema_amorDeus") {
        click(tema);
        find("caixinha")->Get<TapArea>()->Tap();
        scene->Frame(0);
        for (int i = 0; i < 60; ++i) scene->Frame(1);
    }
    std::size_t linhas() const { return find("listaAdicionada")->childCount(); }
};

// Writes a save file holding entries "promessa i" / "(Ref i)" / colour keys in turn / a date.
inline SaveLoad storeDeTeste(std::size_t n, const std::filesystem::path& file) {
    static const char* cores[5] = {"Vermelho", "Laranja", "Verde", "Roxo", "Azul"};
    SaveLoad s;
    for (std::size_t i = 0; i < n; ++i) {
        s.passagem.push_back("promessa " + std::to_string(i));
        s.versiculo.push_back("(Ref " + std::to_string(i) + ")");
        s.cor.push_back(cores[i % 5]);
        s.data.push_back("0" + std::to_string(i % 10) + "/01/2024 - 10:00");
    }
    s.path = file.string();
    return s;
}

}  // namespace promessas::salva
