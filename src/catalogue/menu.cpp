#include "catalogue/menu.h"

#include "catalogue/promessa.h"
#include "draw/controller.h"

namespace promessas {

namespace {
struct LabelMember {
    std::string_view name;
    std::string_view stem;  // the catalogue list the label counts (ReinoMessianico counts `reino`)
    TextLabel* Menu::*field;
};
constexpr LabelMember kLabelMembers[] = {
#define PROMESSAS_LABEL_MEMBER(name, stem) {#name, #stem, &Menu::name},
    PROMESSAS_MENU_LABELS(PROMESSAS_LABEL_MEMBER)
#undef PROMESSAS_LABEL_MEMBER
};
const auto& labelMembers() { return kLabelMembers; }
}  // namespace

TextLabel** Menu::LabelField(std::string_view name) {
    if (name == "Aleatorio") return &Aleatorio;
    for (auto& m : labelMembers())
        if (m.name == name) return &(this->*m.field);
    return nullptr;
}

void Menu::OnFirstFrame() {
    controller = scene().FindComponent<Controller>();
    DefinirQtd();
}

void Menu::DefinirQtd() {
    Promessa* cat = Promessa::instance;
    if (!cat) return;
    // Look every list up before writing anything, so a missing list writes nothing.
    std::vector<std::int32_t> counts;
    counts.reserve(std::size(labelMembers()));
    for (auto& m : labelMembers()) {
        auto* list = cat->Passagens(m.stem);
        if (!list) return;
        counts.push_back(static_cast<std::int32_t>(list->size()));
    }
    std::int32_t total = 0;
    for (auto c : counts) total += c;
    services().settings->SetInt("TotalPromessas", total);
    if (Aleatorio) Aleatorio->text = std::to_string(total);
    for (std::size_t i = 0; i < counts.size(); ++i)
        if (TextLabel* l = this->*labelMembers()[i].field) l->text = std::to_string(counts[i]);
}

void Menu::selecionar(const char* cor, const std::string& categoria) {
    if (!controller) return;
    controller->cor = cor;
    controller->categoria = categoria;
    controller->DefinirPalavra();
    setActive(controller->painelMenu, false);
    setActive(controller->painelPromessas, true);
}

Json Menu::Fields() const {
    Json j = Json::object();
    j["controller"] = controller;
    j["Aleatorio"] = Aleatorio;
    for (auto& m : labelMembers()) j[std::string(m.name)] = this->*m.field;
    j["subject"] = subject;
    j["body"] = body;
    return j;
}

}  // namespace promessas
