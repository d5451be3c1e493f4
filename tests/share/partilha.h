#pragma once
// Helpers of the share tests: a revealed promise of a chosen colour, and the events by service.
#include <string>

#include "../support/app.h"
#include "catalogue/catalogo.h"
#include "platform/headless_share.h"

namespace promessas::testing {

// The theme button of the first theme of a colour group.
inline std::string temaDoGrupo(int grupo) { return "tema_" + temaPorIndice(grupo, 0)->stem; }

// Picks the first theme of the group, taps the box and lets the buttons appear.
inline void revelar(App& app, int grupo) {
    app.click(temaDoGrupo(grupo));
    app.tap("caixinha");
    app.wait(1.0);
}

// The events since the last call, keeping only those of one service ("" keeps all).
inline Json eventos(App& app, const std::string& service = "") {
    Json all = app.services.events->take();
    if (service.empty()) return all;
    Json out = Json::array();
    for (auto& e : all)
        if (e.value("service", "") == service) out.push_back(e);
    return out;
}

inline Json chamadas(const Json& events) {
    Json out = Json::array();
    for (auto& e : events) out.push_back(e.value("service", "") + ":" + e.value("call", e.value("text", "")));
    return out;
}

}  // namespace promessas::testing
