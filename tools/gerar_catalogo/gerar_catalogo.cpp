// Turns data/catalogo.json (and the imported passage file, when the build has one) into C++
// tables, so the programs start without parsing what the build already knows.
//
//   gerar_catalogo --catalogue FILE --header OUT.h
//   gerar_catalogo --catalogue FILE [--passages FILE] --source OUT.cpp
//   gerar_catalogo --look DIR --look-source OUT.cpp
//
// The header only depends on the catalogue, so a new passage import recompiles one file.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/command_line.h"
#include "platform/options.h"
#include "platform/services.h"
#include "scene/dados_visuais.h"

namespace {

using nlohmann::json;

const char* const kCores[5] = {"Vermelho", "Laranja", "Verde", "Roxo", "Azul"};

struct Tema {
    std::string stem, key, color, label, title;
    int index = 0;
    int menuOrder = 0;
    std::vector<std::string> references;
};

[[noreturn]] void fail(const std::string& why) { throw std::runtime_error(why); }

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) fail("cannot read " + path);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool isIdentifier(const std::string& s) {
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    return true;
}

std::string text(const json& t, const char* field, const std::string& where) {
    if (!t.contains(field) || !t[field].is_string()) fail(where + ": \"" + field + "\" must be a string");
    return t[field].get<std::string>();
}

int integer(const json& t, const char* field, const std::string& where) {
    if (!t.contains(field) || !t[field].is_number_integer()) fail(where + ": \"" + field + "\" must be an integer");
    return t[field].get<int>();
}

// Reads and checks the catalogue: the tables below rely on every rule checked here.
std::vector<Tema> readCatalogue(const std::string& path) {
    const json j = json::parse(readFile(path), nullptr, false);
    if (!j.is_object() || !j.contains("themes") || !j["themes"].is_array()) fail(path + ": no \"themes\" list");
    std::vector<Tema> temas;
    std::set<std::string> stems, labels;
    std::map<std::string, std::set<int>> indices;
    std::set<std::pair<std::string, std::string>> keys;
    for (const json& t : j["themes"]) {
        const std::string where = path + ": theme " + std::to_string(temas.size());
        if (!t.is_object()) fail(where + " is not an object");
        Tema tema;
        tema.stem = text(t, "stem", where);
        tema.key = text(t, "key", where);
        tema.color = text(t, "color", where);
        tema.label = text(t, "label", where);
        tema.title = text(t, "title", where);
        tema.index = integer(t, "index", where);
        tema.menuOrder = integer(t, "menuOrder", where);
        if (!t.contains("references") || !t["references"].is_array()) fail(where + ": \"references\" must be a list");
        for (const json& r : t["references"]) {
            if (!r.is_string()) fail(where + ": every reference must be a string");
            tema.references.push_back(r.get<std::string>());
        }
        if (!isIdentifier(tema.stem) || !isIdentifier(tema.label))
            fail(where + ": stem and label name fields, so they must be identifiers");
        bool knownColour = false;
        for (const char* c : kCores) knownColour = knownColour || tema.color == c;
        if (!knownColour) fail(where + ": unknown colour key " + tema.color);
        if (!stems.insert(tema.stem).second) fail(where + ": stem " + tema.stem + " repeats");
        if (!labels.insert(tema.label).second) fail(where + ": label " + tema.label + " repeats");
        if (!indices[tema.color].insert(tema.index).second) fail(where + ": index repeats within " + tema.color);
        if (!keys.insert({tema.color, tema.key}).second) fail(where + ": key repeats within " + tema.color);
        if (tema.references.empty()) fail(where + ": a theme needs a reference");
        temas.push_back(std::move(tema));
    }
    // Menu order: a permutation of the themes; group indices: 0..n-1 within each group.
    std::vector<bool> seen(temas.size(), false);
    for (const Tema& t : temas) {
        if (t.menuOrder < 0 || static_cast<std::size_t>(t.menuOrder) >= temas.size() ||
            seen[static_cast<std::size_t>(t.menuOrder)])
            fail(path + ": menuOrder of " + t.stem + " is out of range or repeats");
        seen[static_cast<std::size_t>(t.menuOrder)] = true;
    }
    for (auto& [colour, set] : indices)
        if (*set.rbegin() != static_cast<int>(set.size()) - 1 || *set.begin() != 0)
            fail(path + ": theme indices of " + colour + " must run from 0 without gaps");
    return temas;
}

// A C++ string literal holding exactly these bytes; anything but plain printable ASCII is
// escaped in octal, which never runs into the next character.
std::string literal(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '\\' || c == '"') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c < 0x20 || c >= 0x7f || c == '?') {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
    return out;
}

std::string view(const std::string& s) { return "{" + literal(s) + ", " + std::to_string(s.size()) + "}"; }

std::string header(const std::vector<Tema>& temas) {
    std::size_t promessas = 0;
    int porGrupo[5] = {};
    for (const Tema& t : temas) {
        promessas += t.references.size();
        for (int g = 0; g < 5; ++g)
            if (t.color == kCores[g]) ++porGrupo[g];
    }
    std::vector<const Tema*> menu(temas.size());
    for (const Tema& t : temas) menu[static_cast<std::size_t>(t.menuOrder)] = &t;

    std::ostringstream o;
    o << "#pragma once\n// Generated by gerar_catalogo from data/catalogo.json; edit the data file instead.\n"
         "#include <cstddef>\n#include <string_view>\n\n";
    o << "// The themes in catalogue order.\n#define PROMESSAS_STEMS(X)";
    for (const Tema& t : temas) o << " \\\n    X(" << t.stem << ")";
    o << "\n\n// The menu's count labels in its declaration order, each with the stem of the theme it counts.\n"
         "#define PROMESSAS_MENU_LABELS(X)";
    for (const Tema* t : menu) o << " \\\n    X(" << t->label << ", " << t->stem << ")";
    o << "\n\nnamespace promessas::gerado {\n\n";
    o << "inline constexpr std::size_t kTemas = " << temas.size() << ";\n";
    o << "inline constexpr std::size_t kPromessas = " << promessas << ";\n";
    o << "// Themes per colour group, in the order of the five colour keys.\n";
    o << "inline constexpr int kTemasPorGrupo[5] = {" << porGrupo[0] << ", " << porGrupo[1] << ", " << porGrupo[2]
      << ", " << porGrupo[3] << ", " << porGrupo[4] << "};\n\n";
    o << "struct TemaGerado {\n"
         "    std::string_view stem, key, color;\n"
         "    int index;\n"
         "    std::string_view label, title;\n"
         "    std::size_t primeira;  // its first entry in kReferencias and kPassagens\n"
         "    std::size_t quantas;\n"
         "};\n\n";
    o << "extern const TemaGerado kTemasGerados[kTemas];\n";
    o << "extern const std::string_view kReferencias[kPromessas];\n";
    o << "// Passage i of a theme is entry primeira + i; empty where the build imported no text.\n";
    o << "extern const std::string_view kPassagens[kPromessas];\n\n";
    o << "}  // namespace promessas::gerado\n";
    return o.str();
}

// The passage file the importer writes: {"stem": ["text", ...], ...}.
json readPassages(const std::string& path) {
    const json j = json::parse(readFile(path), nullptr, false);
    if (!j.is_object()) fail(path + " is not a passage file (an object of lists)");
    return j;
}

std::string source(const std::vector<Tema>& temas, const json& passages) {
    std::ostringstream o;
    o << "// Generated by gerar_catalogo from data/catalogo.json and the imported passages.\n"
         "#include \"catalogue/catalogo_gerado.h\"\n\nnamespace promessas::gerado {\n\n";
    o << "const TemaGerado kTemasGerados[kTemas] = {\n";
    std::size_t first = 0;
    for (const Tema& t : temas) {
        o << "    {" << view(t.stem) << ", " << view(t.key) << ", " << view(t.color) << ", " << t.index << ", "
          << view(t.label) << ", " << view(t.title) << ", " << first << ", " << t.references.size() << "},\n";
        first += t.references.size();
    }
    o << "};\n\nconst std::string_view kReferencias[kPromessas] = {\n";
    for (const Tema& t : temas)
        for (const std::string& r : t.references) o << "    " << view(r) << ",\n";
    o << "};\n\nconst std::string_view kPassagens[kPromessas] = {\n";
    for (const Tema& t : temas) {
        const json* list = nullptr;
        if (auto it = passages.find(t.stem); it != passages.end() && it->is_array()) list = &*it;
        for (std::size_t i = 0; i < t.references.size(); ++i) {
            std::string s;
            if (list && i < list->size() && (*list)[i].is_string()) s = (*list)[i].get<std::string>();
            o << "    " << view(s) << ",\n";
        }
    }
    o << "};\n\n}  // namespace promessas::gerado\n";
    return o.str();
}

std::string color(const promessas::Color& c) {
    return "{" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
           std::to_string(c.a) + "}";
}

// The look lists, read by the same code a run with an explicit content folder uses.
std::string lookSource(const std::string& dir) {
    const promessas::DadosVisuais d = promessas::lerDadosVisuais(dir);
    std::ostringstream o;
    o << "// Generated by gerar_catalogo from the look files of data/.\n"
         "#include \"scene/dados_visuais.h\"\n\nnamespace promessas {\n\n"
         "DadosVisuais dadosVisuaisDaConstrucao() {\n    DadosVisuais d;\n    d.cores = {";
    for (const auto& c : d.cores) o << color(c) << ", ";
    o << "};\n    d.fontes = {";
    for (const auto& f : d.fontes) o << "\n        " << literal(f) << ",";
    o << "};\n    d.materiais = {";
    for (const auto& m : d.materiais) o << "{" << literal(m.nome) << ", " << color(m.cor) << "}, ";
    o << "};\n    d.solidos = {";
    for (const auto& m : d.solidos) o << "{" << m.id << ", " << literal(m.nome) << ", " << color(m.cor) << "}, ";
    o << "};\n    d.nomesFundos = {";
    for (const auto& n : d.nomesFundos) o << "\n        " << literal(n) << ",";
    o << "};\n    d.telas = " << d.telas << ";\n    return d;\n}\n\n}  // namespace promessas\n";
    return o.str();
}

// Through the core's atomic writer: a reader (or a build cut short) never sees half a table.
void writeFile(const std::string& path, const std::string& bytes) {
    if (!promessas::writeFileAtomically(path, bytes)) fail("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
    std::string catalogue, passages, headerOut, sourceOut, look, lookOut;
    CLI::App app("Writes the catalogue's and the look's C++ tables from the project's data files.", "gerar_catalogo");
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.set_version_flag("--version", promessas::versionLine("gerar_catalogo"));
    app.add_option("--catalogue", catalogue, "data/catalogo.json")->type_name("FILE");
    app.add_option("--passages", passages, "the imported passage texts")->type_name("FILE");
    app.add_option("--header", headerOut, "the catalogue's header to write")->type_name("OUT.h");
    app.add_option("--source", sourceOut, "the catalogue's tables to write")->type_name("OUT.cpp");
    app.add_option("--look", look, "folder of the look files (paleta.json ...)")->type_name("DIR");
    app.add_option("--look-source", lookOut, "the look's table to write")->type_name("OUT.cpp");
    if (auto stop = promessas::parseCommandLine(app, argc, argv, [](const CLI::ParseError& e) {
            std::cerr << "gerar_catalogo: " << e.what() << "\n";
        }))
        return *stop;
    if (!look.empty() && !lookOut.empty() && catalogue.empty()) {
        try {
            writeFile(lookOut, lookSource(look));
        } catch (const std::exception& e) {
            std::cerr << "gerar_catalogo: " << e.what() << "\n";
            return 1;
        }
        return 0;
    }
    if (catalogue.empty() || (headerOut.empty() && sourceOut.empty())) {
        std::cerr << "usage: gerar_catalogo --catalogue FILE [--passages FILE] [--header OUT.h] [--source OUT.cpp]\n"
                     "       gerar_catalogo --look DIR --look-source OUT.cpp\n";
        return 2;
    }
    try {
        const std::vector<Tema> temas = readCatalogue(catalogue);
        if (!headerOut.empty()) writeFile(headerOut, header(temas));
        if (!sourceOut.empty())
            writeFile(sourceOut, source(temas, passages.empty() ? json::object() : readPassages(passages)));
    } catch (const std::exception& e) {
        std::cerr << "gerar_catalogo: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
