#pragma once
// What the saved-list benchmarks share: a temporary folder and a store of entries shaped like
// real ones.
#include <filesystem>
#include <random>
#include <string>

#include "saved/save_load.h"

namespace promessas::bench {

inline std::filesystem::path pastaTemporaria(const char* tag) {
    static std::mt19937_64 rng{std::random_device{}()};
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("promessas-bench-" + std::string(tag) + "-" + std::to_string(rng()));
    std::filesystem::create_directories(dir);
    return dir;
}

// Entries shaped like real ones: a passage of a few verses with markup, accents and line breaks.
inline SaveLoad storeCom(std::size_t n, const std::filesystem::path& file) {
    static const char* cores[5] = {"Vermelho", "Laranja", "Verde", "Roxo", "Azul"};
    SaveLoad s;
    for (std::size_t i = 0; i < n; ++i) {
        s.passagem.push_back("Não temas, porque eu sou contigo; o <b>SENHOR</b> é a minha luz e a minha salvação; "
                             "a quem temerei? \nO <b>SENHOR</b> é a força da minha vida " + std::to_string(i));
        s.versiculo.push_back("(Salmos " + std::to_string(i % 150 + 1) + ":1)");
        s.cor.push_back(cores[i % 5]);
        s.data.push_back("05/03/2024 - 14:07");
    }
    s.path = file.string();
    return s;
}

}  // namespace promessas::bench
