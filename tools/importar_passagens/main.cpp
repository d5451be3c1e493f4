// importar_passagens: writes the passage file the catalogue loads at start-up, one text per
// reference of data/catalogo.json, read from a SWORD module.
#include <cstring>
#include <iostream>
#include <string>

#include "passagens.h"

namespace {

constexpr const char* kUsage =
    "uso: importar_passagens [opções]\n"
    "  --sword-path PASTA   pasta SWORD com mods.d/ (padrão: os locais habituais do SWORD)\n"
    "  --module NOME        módulo bíblico (padrão: PorBLivreTR)\n"
    "  --catalogue ARQUIVO  catálogo de referências (padrão: data/catalogo.json)\n"
    "  --books ARQUIVO      tabela de nomes de livros (padrão: data/livros.json)\n"
    "  --out ARQUIVO        arquivo de passagens a gravar (padrão: passagens.json)\n"
    "  --allow-missing      grava mesmo com referências sem texto (ficam vazias)\n";

struct Options {
    std::string swordPath;
    std::string module = "PorBLivreTR";
    std::string catalogue = "data/catalogo.json";
    std::string books = "data/livros.json";
    std::string out = "passagens.json";
    bool allowMissing = false;
};

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& target) {
            if (i + 1 >= argc || std::strncmp(argv[i + 1], "--", 2) == 0) {
                std::cerr << "importar_passagens: falta o valor de " << a << "\n" << kUsage;
                return false;
            }
            target = argv[++i];
            return true;
        };
        bool ok = true;
        if (a == "--sword-path") ok = value(opt.swordPath);
        else if (a == "--module") ok = value(opt.module);
        else if (a == "--catalogue") ok = value(opt.catalogue);
        else if (a == "--books") ok = value(opt.books);
        else if (a == "--out") ok = value(opt.out);
        else if (a == "--allow-missing") opt.allowMissing = true;
        else if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        } else {
            std::cerr << "importar_passagens: opção desconhecida: " << a << "\n" << kUsage;
            return 2;
        }
        if (!ok) return 2;
    }

    try {
        auto catalogue = passagens::loadJsonFile(opt.catalogue);
        auto books = passagens::loadBookTable(opt.books);
        auto source = passagens::openSwordModule(opt.swordPath, opt.module);
        auto result = passagens::importPassages(catalogue, books, *source);

        size_t total = 0;
        for (const auto& [stem, texts] : result.passages.items()) total += texts.size();
        for (const auto& p : result.problems) std::cerr << "importar_passagens: " << passagens::describe(p) << "\n";
        if (!result.problems.empty() && !opt.allowMissing) {
            std::cerr << "importar_passagens: " << result.problems.size() << " de " << total
                      << " referências sem texto; nada foi gravado (use --allow-missing para gravar assim)\n";
            return 1;
        }
        passagens::writeFileAtomically(opt.out, result.passages.dump(1) + "\n");
        if (!result.problems.empty())
            std::cerr << "importar_passagens: " << result.problems.size() << " de " << total
                      << " passagens gravadas vazias\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "importar_passagens: " << e.what() << "\n";
        return 2;
    }
}
