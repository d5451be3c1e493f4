#pragma once
// The colour scheme each background brings: palette indices of the passage labels and of the
// reference labels. Compiled in from data/esquemas_cores.json.
#include <map>
#include <optional>

namespace promessas {

struct EsquemaCores {
    int passagem = 0;
    int referencia = 0;
    friend bool operator==(const EsquemaCores&, const EsquemaCores&) = default;
};

// The scheme of a background id, or nullopt for an id without one.
std::optional<EsquemaCores> esquemaDoFundo(int id);
// The whole table (for tests and tools).
const std::map<int, EsquemaCores>& esquemasCores();

}  // namespace promessas
