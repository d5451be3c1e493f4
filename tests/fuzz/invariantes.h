#pragma once
// What must hold for any bytes handed to the save file reader; shared by the fuzz target and
// the replay of its corpus in the ordinary test build.
#include <string>
#include <string_view>

#include "saved/save_load.h"

namespace promessas::fuzz {

// Empty when every invariant holds, else what broke.
inline std::string conferirLeitura(std::string_view bytes) {
    SaveLoad s;
    s.path = "/dados/Promessas.txt";
    const LeituraSalva r = SaveLoad::Ler(bytes, s);
    if (s.path != "/dados/Promessas.txt") return "the reader changed path";
    // The reader of long files, with the lists' runs read apart, gives the same outcome.
    SaveLoad partes;
    const LeituraSalva rp = SaveLoad::LerEmPartes(bytes, partes, 2);
    if (rp.estado != r.estado || rp.motivo != r.motivo) return "the reader in parts gave another outcome: " + rp.motivo;
    if (partes.passagem != s.passagem || partes.versiculo != s.versiculo || partes.cor != s.cor || partes.data != s.data ||
        partes.otherMembers != s.otherMembers)
        return "the reader in parts read other entries";
    if (r.estado == LeituraSalva::Estado::Corrompido) {
        if (!s.passagem.empty() || !s.versiculo.empty() || !s.cor.empty() || !s.data.empty())
            return "a damaged file left entries in the store";
        if (r.motivo.empty()) return "a damaged file without a reason";
        return {};
    }
    const std::size_t n = s.passagem.size();
    if (s.versiculo.size() != n || s.cor.size() != n || s.data.size() != n) return "lists of different lengths after reading";
    if (r.estado == LeituraSalva::Estado::Ajustado && r.motivo.empty()) return "an adjusted file without a reason";
    // What was read writes back and reads again unchanged, in the regular layout.
    const std::string texto = s.Texto();
    SaveLoad de_novo;
    de_novo.path = s.path;
    const LeituraSalva r2 = SaveLoad::Ler(texto, de_novo);
    if (r2.estado != LeituraSalva::Estado::Ok) return "the written text does not read back cleanly: " + r2.motivo;
    if (de_novo.passagem != s.passagem || de_novo.versiculo != s.versiculo || de_novo.cor != s.cor || de_novo.data != s.data)
        return "a write and a read changed the entries";
    if (de_novo.Texto() != texto) return "writing is not stable";
    // Made a run at a time on threads, as a long store is saved, the text is the same.
    if (s.TextoEmPartes(3) != texto) return "the text made in runs differs from the text made whole";
    return {};
}

}  // namespace promessas::fuzz
