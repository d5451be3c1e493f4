#pragma once
// What a label may render: bold and line breaks, nothing else. Passages travel through the save
// file, which a user can edit, so any other markup must show as the characters it is.
#include <string>
#include <string_view>

namespace promessas {

// Qt styled text for a label: every character escaped, then exactly "<b>" and "</b>" given back
// their meaning (when `rico`) and line feeds turned into "<br>". Carriage returns are dropped.
std::string textoParaExibir(std::string_view texto, bool rico = true);

}  // namespace promessas
