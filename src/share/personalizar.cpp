// Share-card personalisation: the background and font lists, and the colour scheme table.
#include <string>

#include "draw/controller.h"
#include "share/compartilhar.h"
#include "share/esquemas_cores.h"
#include "share/esquemas_cores_dados.h"

namespace promessas {

namespace {
// Applies a chosen background or font to the cards on show. The scheme table is parsed from the
// compiled-in JSON on first use, bad entries being dropped one by one, and maps a background id to
// two palette indices. A background press sets the card materials first and then recolours the
// labels through that table; a font press goes through the colour bindings of the controller's
// current colour. Both rely on the controller found at the first frame.
std::map<int, EsquemaCores> lerEsquemas() {
    std::map<int, EsquemaCores> t;
    Json j = Json::parse(kEsquemasCoresJson, nullptr, false);
    if (!j.is_object() || !j.contains("esquemas") || !j["esquemas"].is_object()) {
        diagnostic("the compiled-in colour schemes are damaged; backgrounds keep the label colours");
        return t;
    }
    for (auto& [key, v] : j["esquemas"].items()) {
        std::size_t used = 0;
        int id = 0;
        try {
            id = std::stoi(key, &used);
        } catch (...) {
            used = 0;
        }
        // The key must be a number to its last character: "12x" parses as 12 with used = 2, but
        // its size is 3, so it is left out. Unsigned values keep negative and fractional palette
        // indices out.
        if (used != key.size() || !v.is_array() || v.size() != 2 || !v[0].is_number_unsigned() || !v[1].is_number_unsigned()) {
            diagnostic("colour scheme '" + key + "' is malformed and is left out");
            continue;
        }
        t[id] = EsquemaCores{v[0].get<int>(), v[1].get<int>()};
    }
    return t;
}
}  // namespace

// Parsed once, on the first call, so the diagnostics for damaged entries come out once as well.
const std::map<int, EsquemaCores>& esquemasCores() {
    static const std::map<int, EsquemaCores> t = lerEsquemas();
    return t;
}

std::optional<EsquemaCores> esquemaDoFundo(int id) {
    auto& t = esquemasCores();
    auto it = t.find(id);
    if (it == t.end()) return std::nullopt;
    return it->second;
}

// ---- background buttons ----

void BtnFundos::OnFirstFrame() {
    fundos = scene().FindComponent<FundosCompartilhar>();
    controller = scene().FindComponent<Controller>();
}

namespace {
Surface* superficie(SceneObject* o) { return o ? o->Get<Surface>() : nullptr; }
}  // namespace

void BtnFundos::Btn_SetaFundo() {
    if (!controller) {
        diagnostic("a background button found no controller: nothing changes");
        return;
    }
    Surface* card = superficie(controller->selecionado);
    Surface* comp = superficie(controller->selecioadoComp);
    // Ids under 1000 index the picture list; from 1000 on, the button's own corSolida is used, as
    // with the placeholder solids 1000 to 1004. A negative id lands in the picture branch and is
    // turned away there.
    if (id < 1000) {
        // Check before touching anything, so a missing picture leaves the look as it was.
        if (!fundos || !fundos->personalizado || id < 0 || static_cast<std::size_t>(id) >= fundos->fundosCompartilhar.size()) {
            diagnostic("background " + std::to_string(id) + " has no picture (" +
                       std::to_string(fundos ? fundos->fundosCompartilhar.size() : 0) + " pictures): nothing changes");
            return;
        }
        if (comp) comp->material = nullptr;
        // Card and share card hold the same personalizado, so changing its picture shows on both.
        fundos->personalizado->mainPicture = fundos->fundosCompartilhar[static_cast<std::size_t>(id)];
        if (card) card->material = fundos->personalizado;
        if (comp) comp->material = fundos->personalizado;
    } else {
        if (comp) comp->material = nullptr;
        if (card) card->material = corSolida;
        if (comp) comp->material = corSolida;
    }
    SetaCores();
}

// Expects a controller, which Btn_SetaFundo has checked. fundos may still be null here, since the
// solid branch does not need it.
void BtnFundos::SetaCores() {
    setActive(controller->fundosComp, true);
    const auto esquema = esquemaDoFundo(id);
    if (!esquema) return;  // a background without a scheme keeps the label colours
    const std::vector<Color>* cores = fundos ? &fundos->cores : nullptr;
    // Null stands for a missing palette or an index outside it.
    auto cor = [&](int i) -> const Color* {
        return cores && i >= 0 && static_cast<std::size_t>(i) < cores->size() ? &(*cores)[static_cast<std::size_t>(i)] : nullptr;
    };
    const Color* a = cor(esquema->passagem);
    const Color* b = cor(esquema->referencia);
    // Both colours are resolved before any label is touched, so a short palette cannot leave a
    // card half recoloured.
    if (!a || !b) {
        diagnostic("the palette has " + std::to_string(cores ? cores->size() : 0) + " colours, too few for the scheme of background " +
                   std::to_string(id) + "; the label colours stay");
        return;
    }
    auto& labels = controller->mensagensSelecionadas;
    // Labels 0 and 1 take the passage colour, 2 and 3 the reference colour. With only two labels,
    // both are coloured and the loop stops at i = 2.
    const Color* porIndice[4] = {a, a, b, b};
    for (std::size_t i = 0; i < 4; ++i) {
        if (i >= labels.size()) {
            diagnostic("no revealed card to recolour (" + std::to_string(labels.size()) +
                       " selected labels); tap the box first");
            return;
        }
        if (labels[i]) labels[i]->color = *porIndice[i];
    }
}

Json BtnFundos::Fields() const {
    Json j = Json::object();
    j["fundos"] = fundos;
    j["controller"] = controller;
    j["corSolida"] = corSolida;
    j["id"] = id;
    return j;
}

// ---- font buttons ----

void BtnFontes::OnFirstFrame() { controller = scene().FindComponent<Controller>(); }

void BtnFontes::Btn_Fontes() {
    if (!controller) {
        diagnostic("a font button found no controller: nothing changes");
        return;
    }
    setActive(controller->fundosComp, true);
    // Looked up at each press, so fCompartilhar stays null until the first one.
    fCompartilhar = scene().FindComponent<FundosCompartilhar>();
    const ColorBindings* b = bindingsForColor(controller->cor);
    // Without a current colour there is no card to change, so the press ends quietly.
    if (!b) return;
    if (!fCompartilhar || id < 0 || static_cast<std::size_t>(id) >= fCompartilhar->fontes.size()) {
        diagnostic("font " + std::to_string(id) + " is not in the font list: nothing changes");
        return;
    }
    const FontPtr& f = fCompartilhar->fontes[static_cast<std::size_t>(id)];
    Controller& c = *controller;
    // The font goes to both share-card labels and to the first two child labels of the card
    // itself, keeping the two alike; absent labels are skipped.
    if (TextLabel* t = c.*b->compPassagem) t->font = f;
    if (TextLabel* t = c.*b->compReferencia) t->font = f;
    if (TextLabel* t = childLabel(c.*b->card, 0)) t->font = f;
    if (TextLabel* t = childLabel(c.*b->card, 1)) t->font = f;
}

Json BtnFontes::Fields() const {
    Json j = Json::object();
    j["controller"] = controller;
    j["fCompartilhar"] = fCompartilhar;
    j["id"] = id;
    return j;
}

}  // namespace promessas
