// importar_passagens: writes the passage file the catalogue loads at start-up, one text per
// reference of data/catalogo.json, read from a SWORD module.
#include <iostream>
#include <string>

#include "passagens.h"
#include "platform/command_line.h"
#include "platform/options.h"
#include "platform/services.h"

namespace {

// Runs the import from the command line: the catalogue and book table are loaded, the SWORD module
// is opened, and importPassages combines the three into passages and a list of problems. The
// problems are printed first; the file is then written only if there are none or --allow-missing
// was given. The exit status is 0 on success, 1 when missing texts stopped the write, and 2 when
// an exception was caught or the write failed. A command line that ends the run early supplies its
// own status.
constexpr const char* kProgram = "importar_passagens";

struct Options {
    // Left empty, it makes SwordSource use SWORD's usual locations and skip the mods.d check.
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
    CLI::App app("Grava o arquivo de passagens: um texto por referência do catálogo, lido de um módulo SWORD.",
                 kProgram);
    // As before: a repeated option takes its last value.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.set_help_flag("-h,--help", "mostra esta ajuda e sai");
    app.set_version_flag("--version", promessas::versionLine(kProgram), "mostra a versão e sai");
    app.add_option("--sword-path", opt.swordPath, "pasta SWORD com mods.d/ (padrão: os locais habituais do SWORD)")
        ->type_name("PASTA");
    // capture_default_str copies the value already held in opt into the help text, so a default
    // changed in Options shows up there too.
    app.add_option("--module", opt.module, "módulo bíblico")->type_name("NOME")->capture_default_str();
    app.add_option("--catalogue", opt.catalogue, "catálogo de referências")->type_name("ARQUIVO")->capture_default_str();
    app.add_option("--books", opt.books, "tabela de nomes de livros")->type_name("ARQUIVO")->capture_default_str();
    app.add_option("--out", opt.out, "arquivo de passagens a gravar")->type_name("ARQUIVO")->capture_default_str();
    app.add_flag("--allow-missing", opt.allowMissing, "grava mesmo com referências sem texto (ficam vazias)");
    auto complain = [&](const CLI::ParseError& e) {
        // Arguments that matched no option are listed together, joined by spaces, under a
        // Portuguese message; other parse errors keep the text CLI11 gives them.
        if (dynamic_cast<const CLI::ExtrasError*>(&e)) {
            std::string extra;
            for (const auto& a : app.remaining()) extra += (extra.empty() ? "" : " ") + a;
            std::cerr << kProgram << ": opção desconhecida: " << extra << "\n" << app.help();
        } else {
            std::cerr << kProgram << ": " << e.what() << "\n" << app.help();
        }
    };
    if (auto stop = promessas::parseCommandLine(app, argc, argv, complain)) return *stop;

    try {
        auto catalogue = passagens::loadJsonFile(opt.catalogue);
        auto books = passagens::loadBookTable(opt.books);
        auto source = passagens::openSwordModule(opt.swordPath, opt.module);
        auto result = passagens::importPassages(catalogue, books, *source);

        size_t total = 0;
        // Texts are grouped by stem, so the group sizes are added up: groups of 3 and 5 give 8,
        // the total that the messages below set the problem count against.
        for (const auto& [stem, texts] : result.passages.items()) total += texts.size();
        for (const auto& p : result.problems) std::cerr << kProgram << ": " << passagens::describe(p) << "\n";
        if (!result.problems.empty() && !opt.allowMissing) {
            std::cerr << kProgram << ": " << result.problems.size() << " de " << total
                      << " referências sem texto; nada foi gravado (use --allow-missing para gravar assim)\n";
            return 1;
        }
        // The core's writer says why on standard error when it fails.
        if (!promessas::writeFileAtomically(opt.out, result.passages.dump(1) + "\n")) return 2;
        if (!result.problems.empty())
            std::cerr << kProgram << ": " << result.problems.size() << " de " << total << " passagens gravadas vazias\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << kProgram << ": " << e.what() << "\n";
        return 2;
    }
}
