#include "draw/controller.h"

#include "catalogue/catalogo.h"
#include "catalogue/promessa.h"
#include "saved/lista_salva.h"

namespace promessas {

const ColorBindings kColorBindings[5] = {
    {"Vermelho", &Controller::pVermelha, &Controller::promessa_vermelha, &Controller::comp_vermelo,
     &Controller::txt_menCompartilharVermelho, &Controller::txt_verCompartilharVermelho, 0, 1, 17},
    {"Laranja", &Controller::pLaranja, &Controller::promessa_laranja, &Controller::comp_amarelo,
     &Controller::txt_menCompartilharAmarelo, &Controller::txt_verCompartilharAmarelo, 1, 4, 7},
    {"Verde", &Controller::pVerde, &Controller::promessa_verde, &Controller::comp_verde,
     &Controller::txt_menCompartilharVerde, &Controller::txt_verCompartilharVerde, 2, 0, 4},
    {"Roxo", &Controller::pRoxa, &Controller::promessa_roxa, &Controller::comp_roxo,
     &Controller::txt_menCompartilharRoxo, &Controller::txt_verCompartilharRoxo, 3, 1, 5},
    {"Azul", &Controller::pAzul, &Controller::promessa_azul, &Controller::comp_azul,
     &Controller::txt_menCompartilharAzul, &Controller::txt_verCompartilharAzul, 4, 0, 8},
};

const ColorBindings* bindingsForColor(std::string_view cor) {
    for (auto& b : kColorBindings)
        if (b.key == cor) return &b;
    return nullptr;
}

TextLabel* childLabel(const SceneObject* object, std::size_t index) {
    if (!object) return nullptr;
    SceneObject* c = object->child(index);
    return c ? c->Get<TextLabel>() : nullptr;
}

void Controller::OnFirstFrame() {
    lista = scene().FindComponent<ListaSalva>();
    if (!fundos.empty() && fundo) {
        int i = services().random->Range(0, static_cast<int>(fundos.size()));
        fundo->picture = fundos[static_cast<std::size_t>(i)];
    }
    ordenarLista = services().settings->GetInt("Ordenar") == 0;
    if (listaAdicionada)
        if (auto* layout = listaAdicionada->Get<ListLayout>()) layout->reversed = ordenarLista;
    Resetar();
}

void Controller::Resetar() {
    bool shortLists = false;
    auto cores = [&](int i) -> const Color* {
        if (!fComp || i >= static_cast<int>(fComp->cores.size())) return shortLists = true, nullptr;
        return &fComp->cores[static_cast<std::size_t>(i)];
    };
    auto fonte = [&]() -> const FontPtr* {
        if (!fComp || fComp->fontes.size() <= 111) return shortLists = true, nullptr;
        return &fComp->fontes[111];
    };
    for (auto& b : kColorBindings) {
        SceneObject* card = this->*b.card;
        if (card) {
            if (auto* s = card->Get<Surface>()) {
                if (fComp && b.material < static_cast<int>(fComp->material.size()))
                    s->material = fComp->material[static_cast<std::size_t>(b.material)];
                else
                    shortLists = true;
            }
        }
        TextLabel* pass = childLabel(card, 0);
        TextLabel* ref = childLabel(card, 1);
        if (auto* c = cores(b.corPassagem); c && pass) pass->color = *c;
        if (auto* c = cores(b.corReferencia); c && ref) ref->color = *c;
        if (auto* f = fonte()) {
            if (pass) pass->font = *f;
            if (ref) ref->font = *f;
        }
        TextLabel* compRef = this->*b.compReferencia;
        TextLabel* compPal = this->*b.compPassagem;
        if (auto* c = cores(b.corReferencia); c && compRef) compRef->color = *c;
        if (auto* c = cores(b.corPassagem); c && compPal) compPal->color = *c;
        if (auto* f = fonte()) {
            if (compPal) compPal->font = *f;
            if (compRef) compRef->font = *f;
        }
    }
    if (shortLists)
        diagnostic("the card styles are incomplete (need 5 materials, 18 colours, 112 fonts); some were left as they were");
}

void Controller::Btn_Voltar() {
    setActive(btn_salvar, false);
    setActive(btn_compartilhar, false);
    setActive(painelMenu, true);
    setActive(painelPromessas, false);
    Resetar();
}

namespace {
// Writes promise i of a theme onto the card and into the current draw.
void escreverPromessa(Controller& c, SceneObject* card, const std::vector<std::string_view>& l,
                      const std::vector<std::string_view>& v, std::size_t i) {
    const std::string_view passagem = l[i];
    const std::string_view referencia = i < v.size() ? v[i] : std::string_view();
    if (auto* t = childLabel(card, 0)) t->text = passagem;
    if (auto* t = childLabel(card, 1)) t->text = referencia;
    c.pal = passagem;
    c.ver = referencia;
}
}  // namespace

void Controller::DefinirPalavra() {
    random = 0;
    Promessa* cat = Promessa::instance;
    const ColorBindings* grupo = nullptr;
    if (cor == "Aleatorio") {
        random = services().random->Range(0, 5);
        random2 = services().random->Range(0, kTemasPorGrupo[random]);
        grupo = &kColorBindings[random];
        cor = std::string(grupo->key);
        const Tema* tema = temaPorIndice(random, random2);
        const auto* l = cat && tema ? cat->Passagens(tema->stem) : nullptr;
        const auto* v = cat && tema ? cat->Referencias(tema->stem) : nullptr;
        const int n = l ? static_cast<int>(l->size()) : 0;
        random3 = services().random->Range(0, n);
        if (n > 0) escreverPromessa(*this, this->*grupo->card, *l, *v, static_cast<std::size_t>(random3));
    } else {
        grupo = bindingsForColor(cor);
        if (!grupo) return;
        const Tema* tema = temaPorChave(grupo->key, categoria);
        if (tema) {
            const auto* l = cat ? cat->Passagens(tema->stem) : nullptr;
            const auto* v = cat ? cat->Referencias(tema->stem) : nullptr;
            const int n = l ? static_cast<int>(l->size()) : 0;
            random = services().random->Range(0, n);
            if (n > 0) escreverPromessa(*this, this->*grupo->card, *l, *v, static_cast<std::size_t>(random));
        }
    }
    if (TextLabel* t = this->*grupo->compPassagem) t->text = pal;
    if (TextLabel* t = this->*grupo->compReferencia) t->text = ver;
}

Json Controller::Fields() const {
    Json j = Json::object();
    j["fComp"] = fComp;
    j["lista"] = lista;
    auto obj = [&](const char* name, const SceneObject* o) { j[name] = o; };
    obj("pVermelha", pVermelha);
    obj("pLaranja", pLaranja);
    obj("pVerde", pVerde);
    obj("pRoxa", pRoxa);
    obj("pAzul", pAzul);
    obj("promessaCaixinha", promessaCaixinha);
    obj("promessasSalvas", promessasSalvas);
    obj("btnSalvar", btnSalvar);
    obj("btnLista", btnLista);
    obj("btnVoltar", btnVoltar);
    obj("btnVoltarLista", btnVoltarLista);
    obj("btnOrdem", btnOrdem);
    obj("btnCompartilhar", btnCompartilhar);
    obj("painelRemover", painelRemover);
    obj("listaAdicionada", listaAdicionada);
    obj("menu_Principal", menu_Principal);
    obj("painelCompartilhar", painelCompartilhar);
    obj("comp_vermelo", comp_vermelo);
    obj("comp_amarelo", comp_amarelo);
    obj("comp_verde", comp_verde);
    obj("comp_roxo", comp_roxo);
    obj("comp_azul", comp_azul);
    obj("selecionado", selecionado);
    obj("selecioadoComp", selecioadoComp);
    obj("perso_fundos", perso_fundos);
    obj("perso_fontes", perso_fontes);
    obj("fundosComp", fundosComp);
    obj("painelMenu", painelMenu);
    obj("painelPromessas", painelPromessas);
    obj("btn_salvar", btn_salvar);
    obj("btn_compartilhar", btn_compartilhar);
    auto comp = [&](const char* name, const Component* c) { j[name] = c; };
    comp("promessa_vermelha", promessa_vermelha);
    comp("promessa_laranja", promessa_laranja);
    comp("promessa_verde", promessa_verde);
    comp("promessa_roxa", promessa_roxa);
    comp("promessa_azul", promessa_azul);
    comp("anim_compartilhar", anim_compartilhar);
    comp("menuConfig", menuConfig);
    comp("menuInferior", menuInferior);
    comp("versiculoDeletar", versiculoDeletar);
    comp("txt_verCompartilharVermelho", txt_verCompartilharVermelho);
    comp("txt_menCompartilharVermelho", txt_menCompartilharVermelho);
    comp("txt_verCompartilharAmarelo", txt_verCompartilharAmarelo);
    comp("txt_menCompartilharAmarelo", txt_menCompartilharAmarelo);
    comp("txt_verCompartilharVerde", txt_verCompartilharVerde);
    comp("txt_menCompartilharVerde", txt_menCompartilharVerde);
    comp("txt_verCompartilharRoxo", txt_verCompartilharRoxo);
    comp("txt_menCompartilharRoxo", txt_menCompartilharRoxo);
    comp("txt_verCompartilharAzul", txt_verCompartilharAzul);
    comp("txt_menCompartilharAzul", txt_menCompartilharAzul);
    j["fundos"] = fundos;
    j["mensagensSelecionadas"] = mensagensSelecionadas;
    comp("fundo", fundo);
    j["cor"] = cor;
    j["categoria"] = categoria;
    j["pal"] = pal;
    j["ver"] = ver;
    j["random"] = random;
    j["random2"] = random2;
    j["random3"] = random3;
    j["aRemover"] = aRemover;
    j["ordenarLista"] = ordenarLista;
    j["bool_fundos"] = bool_fundos;
    j["bool_fontes"] = bool_fontes;
    return j;
}

Json FundosCompartilhar::Fields() const {
    Json j = Json::object();
    j["modeloFundos"] = modeloFundos;
    j["localInstanciarFundos"] = localInstanciarFundos;
    j["modeloFontes"] = modeloFontes;
    j["localInstanciarFontes"] = localInstanciarFontes;
    j["pVermelha"] = pVermelha;
    j["vVermelha"] = vVermelha;
    j["personalizado"] = personalizado;
    j["fundosCompartilhar"] = fundosCompartilhar;
    j["fundosBotoes"] = fundosBotoes;
    j["botoes"] = botoes;
    j["fontes"] = fontes;
    j["botoesFontes"] = botoesFontes;
    j["cores"] = cores;
    j["material"] = material;
    return j;
}

}  // namespace promessas
