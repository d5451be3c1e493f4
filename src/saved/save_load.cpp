#include "saved/save_load.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace promessas {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr const char* kNomeArquivo = "/Promessas.txt";

}  // namespace

Json SaveLoad::ToJson() const {
    Json j = Json::object();
    j["passagem"] = passagem;
    j["versiculo"] = versiculo;
    j["cor"] = cor;
    j["data"] = data;
    j["path"] = path;
    return j;
}

std::string SaveLoad::Texto() const {
    // Invalid UTF-8 cannot be written as JSON; replacing it beats refusing to save the rest.
    return ToJson().dump(4, ' ', false, Json::error_handler_t::replace) + "\n";
}

LeituraSalva SaveLoad::Ler(std::string_view texto, SaveLoad& destino) {
    auto corrompido = [&](std::string motivo) {
        destino.passagem.clear();
        destino.versiculo.clear();
        destino.cor.clear();
        destino.data.clear();
        return LeituraSalva{LeituraSalva::Estado::Corrompido, std::move(motivo)};
    };
    if (texto.substr(0, kBom.size()) == kBom) texto.remove_prefix(kBom.size());

    Json j;
    try {
        j = Json::parse(texto.begin(), texto.end(), nullptr, false);
    } catch (const std::exception& e) {
        return corrompido(std::string("cannot be parsed: ") + e.what());
    }
    if (j.is_discarded()) return corrompido("is not valid JSON");
    if (!j.is_object()) return corrompido("is not a JSON object");

    struct Lista {
        const char* chave;
        std::vector<std::string> SaveLoad::*campo;
    };
    static constexpr Lista kListas[4] = {{"passagem", &SaveLoad::passagem},
                                         {"versiculo", &SaveLoad::versiculo},
                                         {"cor", &SaveLoad::cor},
                                         {"data", &SaveLoad::data}};
    std::vector<std::string> lidas[4];
    std::string ajustes;
    for (std::size_t k = 0; k < 4; ++k) {
        auto it = j.find(kListas[k].chave);
        if (it == j.end()) {
            ajustes += std::string(ajustes.empty() ? "" : "; ") + "no \"" + kListas[k].chave + "\" list";
            continue;
        }
        if (!it->is_array()) return corrompido(std::string("\"") + kListas[k].chave + "\" is not an array");
        lidas[k].reserve(it->size());
        for (auto& e : *it) {
            if (!e.is_string()) return corrompido(std::string("\"") + kListas[k].chave + "\" holds a value that is not a string");
            lidas[k].push_back(std::move(e.get_ref<std::string&>()));
        }
    }
    // A hand-edited file may have lists of different lengths: pad so that nothing the file
    // holds is dropped by the next write.
    std::size_t n = 0;
    for (auto& l : lidas) n = std::max(n, l.size());
    bool desiguais = false;
    for (auto& l : lidas)
        if (l.size() != n) {
            desiguais = true;
            l.resize(n);
        }
    if (desiguais)
        ajustes += std::string(ajustes.empty() ? "" : "; ") + "lists of different lengths, padded to " + std::to_string(n);

    for (std::size_t k = 0; k < 4; ++k) destino.*kListas[k].campo = std::move(lidas[k]);
    if (ajustes.empty()) return {};
    return LeituraSalva{LeituraSalva::Estado::Ajustado, ajustes};
}

std::string guardarCorrompido(const std::string& file) {
    for (int n = 0; n < 100000; ++n) {
        std::string destino = file + ".corrompido" + (n == 0 ? std::string() : "." + std::to_string(n));
        // link() fails when the name is taken, so an earlier copy is never replaced.
        if (::link(file.c_str(), destino.c_str()) == 0) {
            ::unlink(file.c_str());
            return destino;
        }
        if (errno == EEXIST) continue;
        if (errno == ENOENT) return {};
        // No hard links here (some file systems, or a folder in the way): rename if free.
        std::error_code ec;
        if (fs::exists(fs::symlink_status(destino, ec))) continue;
        if (std::rename(file.c_str(), destino.c_str()) == 0) return destino;
        return {};
    }
    return {};
}

void SaveLoad::Load(const Storage& storage) {
    path = storage.DataPath() + kNomeArquivo;
    passagem.clear();
    versiculo.clear();
    cor.clear();
    data.clear();

    std::error_code ec;
    // A crash in the middle of a write leaves its temporary file behind (the save file itself
    // is intact); nothing else writes these names, so clear them.
    const std::string prefixo = fs::path(path).filename().string() + ".tmp-";
    std::vector<fs::path> restos;
    for (fs::directory_iterator it(fs::path(path).parent_path(), ec), fim; !ec && it != fim; it.increment(ec))
        if (it->path().filename().string().rfind(prefixo, 0) == 0) restos.push_back(it->path());
    for (const auto& r : restos) fs::remove(r, ec);
    ec.clear();
    if (!fs::exists(fs::symlink_status(path, ec))) {
        Save();  // first start: an empty store
        return;
    }
    std::optional<std::string> bytes = readWholeFile(path);
    LeituraSalva lido = bytes ? Ler(*bytes, *this)
                              : LeituraSalva{LeituraSalva::Estado::Corrompido, "cannot be read"};
    if (lido.estado == LeituraSalva::Estado::Ajustado) {
        diagnostic("the save file " + path + " was edited by hand (" + lido.motivo + "); read what it holds");
        return;
    }
    if (lido.estado == LeituraSalva::Estado::Ok) return;

    // Damaged: keep the original bytes before anything can overwrite them.
    std::string aside = guardarCorrompido(path);
    if (aside.empty()) {
        // Moving within the folder only fails when the folder is not writable, and then no save
        // can replace the file either.
        diagnostic("the save file " + path + " " + lido.motivo + "; could not move it aside, so it stays in place; starting with an empty list");
        return;
    }
    diagnostic("the save file " + path + " " + lido.motivo + "; kept it as " + aside + " and started with an empty list");
    Save();
}

bool SaveLoad::Save() const {
    if (path.empty()) {
        diagnostic("cannot save the saved promises: the store was never loaded, so it has no file");
        return false;
    }
    return writeFileAtomically(path, Texto());
}

}  // namespace promessas
