#include "qt/texto_rico.h"

namespace promessas {

std::string textoParaExibir(std::string_view texto, bool rico) {
    std::string out;
    out.reserve(texto.size() + texto.size() / 8);
    for (std::size_t i = 0; i < texto.size(); ++i) {
        const char c = texto[i];
        if (rico && c == '<') {
            // Only the exact lower-case tags; "<B>", "<b class=x>" and the like stay visible.
            if (texto.compare(i, 3, "<b>") == 0) {
                out += "<b>";
                i += 2;
                continue;
            }
            if (texto.compare(i, 4, "</b>") == 0) {
                out += "</b>";
                i += 3;
                continue;
            }
        }
        switch (c) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            case '"': out += "&quot;"; break;
            case '\n': out += "<br>"; break;
            case '\r': break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace promessas
