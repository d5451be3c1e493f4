#include "saved/export_import.h"

#include <functional>
#include <tuple>
#include <unordered_map>

#include "saved/lista_salva.h"

namespace promessas {

namespace {

using Chave = std::tuple<std::string_view, std::string_view, std::string_view, std::string_view>;

Chave chaveDe(const SaveLoad& s, std::size_t i) { return {s.passagem[i], s.versiculo[i], s.cor[i], s.data[i]}; }

// An entry's four texts hashed together: a long list's entries are looked up by hash rather
// than through a tree's comparisons of whole texts, each over the characters two texts share.
struct HashDaChave {
    std::size_t operator()(const Chave& k) const {
        const std::hash<std::string_view> h;
        std::size_t r = h(std::get<0>(k));
        for (std::size_t x : {h(std::get<1>(k)), h(std::get<2>(k)), h(std::get<3>(k))}) r ^= x + 0x9e3779b9u + (r << 6) + (r >> 2);
        return r;
    }
};

std::string promessas(std::size_t n) { return n == 1 ? "1 promessa" : std::to_string(n) + " promessas"; }

}  // namespace

std::string exportSaved(const SaveLoad& store) { return store.Texto(); }

ImportResult importSaved(SaveLoad& store, std::string_view bytes) {
    ImportResult r;
    if (bytes.size() > kReadLimit) {
        r.message = "Não foi possível importar: o arquivo é grande demais para uma lista de promessas. Nada foi alterado.";
        return r;
    }
    SaveLoad lido;
    // Some other JSON document (the settings file, say) reads as a list with nothing in it;
    // it is not one, and the user is told so rather than that its promises were all there.
    const LeituraSalva leitura = SaveLoad::Ler(bytes, lido);
    if (leitura.estado == LeituraSalva::Estado::Corrompido || leitura.semListas) {
        r.message = "Não foi possível importar: o arquivo não é uma lista de promessas salvas ou está danificado. "
                    "Nada foi alterado.";
        return r;
    }
    if (lido.passagem.empty()) {
        r.status = ImportResult::Status::Imported;
        r.message = "O arquivo não tem nenhuma promessa salva. Nada foi alterado.";
        return r;
    }
    // How often each entry is in the list already; each copy in the file first uses one of those.
    std::unordered_map<Chave, std::size_t, HashDaChave> naLista;
    naLista.reserve(store.passagem.size());
    for (std::size_t i = 0; i < store.passagem.size(); ++i)
        if (i < store.versiculo.size() && i < store.cor.size() && i < store.data.size()) ++naLista[chaveDe(store, i)];
    SaveLoad novos;
    for (std::size_t i = 0; i < lido.passagem.size(); ++i) {
        auto it = naLista.find(chaveDe(lido, i));
        if (it != naLista.end() && it->second > 0) {
            --it->second;
            ++r.alreadyThere;
            continue;
        }
        novos.passagem.push_back(lido.passagem[i]);
        novos.versiculo.push_back(lido.versiculo[i]);
        novos.cor.push_back(lido.cor[i]);
        novos.data.push_back(lido.data[i]);
    }
    naLista.clear();  // its keys point into the store, which grows below
    r.added = novos.passagem.size();
    for (auto campo : {&SaveLoad::passagem, &SaveLoad::versiculo, &SaveLoad::cor, &SaveLoad::data}) {
        auto& destino = store.*campo;
        auto& origem = novos.*campo;
        destino.insert(destino.end(), std::make_move_iterator(origem.begin()), std::make_move_iterator(origem.end()));
    }
    const std::string resumo = r.added == 0 ? "Todas as promessas do arquivo já estavam na lista."
                               : promessas(r.added) + (r.added == 1 ? " importada" : " importadas") +
                                     (r.alreadyThere == 0 ? "." : "; " + promessas(r.alreadyThere) + " já " +
                                                                      (r.alreadyThere == 1 ? "estava" : "estavam") + " na lista.");
    if (r.added == 0) {
        r.status = ImportResult::Status::Imported;
        r.message = resumo;
        return r;
    }
    WriteResult w = store.Save();
    if (!w) {
        r.status = ImportResult::Status::NotSaved;
        r.message = "Não foi possível salvar as promessas importadas: " + w.motivo() + ".";
        return r;
    }
    r.status = ImportResult::Status::Imported;
    r.message = resumo;
    return r;
}

ImportResult importIntoList(ListaSalva& lista, std::string_view bytes) {
    ImportResult r = importSaved(lista.saveLoad, bytes);
    const NoticeKind kind = r.status == ImportResult::Status::Imported ? NoticeKind::Imported
                            : r.status == ImportResult::Status::Refused ? NoticeKind::ImportRefused
                                                                        : NoticeKind::SaveFailed;
    lista.AvisarAlteracao();
    lista.services().notices->Post(kind, r.message, lista.saveLoad.path);
    // Rows on screen must follow the store, so that every row's position is its index.
    if (r.added > 0 && lista.localInstanciar && lista.localInstanciar->activeInHierarchy()) lista.CarregaLista();
    return r;
}

}  // namespace promessas
