/*
 * Turns look data into a set of assets (fonts, materials, colours, pictures) and then builds the
 * application's whole tree of objects in code. The asset functions differ in where the look data
 * and the picture folder come from, and meet in one common routine. The scene builder takes the
 * result, creates the controller and the other shared components first, and then adds the screens,
 * storing pointers to their objects in those components as it goes. Button handlers hold raw
 * pointers to the components or look them up on the pressed object. Creation callbacks run last,
 * once the tree is wired.
 */
#include "scene/cena.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "ads/admob.h"
#include "catalogue/catalogo.h"
#include "catalogue/menu.h"
#include "catalogue/promessa.h"
#include "draw/caixinha.h"
#include "draw/controller.h"
#include "platform/content_folder.h"
#include "saved/lista_salva.h"
#include "share/compartilhar.h"

namespace promessas {

namespace {

// Pads with zeros to at least three digits, so 7 gives "007" and 42 gives "042". The buffer holds
// seven characters and the terminator; snprintf cuts anything longer instead of overrunning it.
std::string tresDigitos(int i) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%03d", i);
    return buf;
}

// The scene's assets from look data; pictures are files of `folder`, or have no file when it is
// empty. Paths are joined as plain strings: this runs at every start, for some 300 pictures.
SceneAssets montarAssets(const DadosVisuais& d, const std::string& folder) {
    SceneAssets a;
    a.cores = d.cores;
    // Room for the larger of the two possible counts, since the list is filled either from the
    // look data or, when that names no font, by the kFontes loop below.
    a.fontes.reserve(std::max<std::size_t>(d.fontes.size(), kFontes));
    for (const auto& f : d.fontes) a.fontes.push_back(makeFont(f));
    if (a.fontes.empty())
        for (int i = 0; i < kFontes; ++i) a.fontes.push_back(makeFont(i == 111 ? "DejaVu Sans" : "Fonte " + std::to_string(i)));
    for (const auto& m : d.materiais) a.materiais.push_back(makeMaterial(m.nome, m.cor));
    a.solidos = d.solidos;
    a.nomesFundos = d.nomesFundos;
    a.fundosCompartilhar.reserve(kFundosImagem);
    a.fundosBotoes.reserve(kFundosImagem);
    // With an empty folder the paths below still get built, as "/fundos/" and so on, but this flag
    // keeps them from being used: each picture then gets its name and an empty path.
    const bool files = !folder.empty();
    const std::string fundos = folder + "/fundos/", miniaturas = folder + "/fundos/miniaturas/";
    // Fills both lists in step, so one index gives a background and its miniature. For i = 7 the
    // files are "fundos/007.png" and "fundos/miniaturas/007.png" under the folder.
    for (int i = 0; i < kFundosImagem; ++i) {
        const std::string n = tresDigitos(i);
        a.fundosCompartilhar.push_back(makePicture("fundo_" + n, files ? fundos + n + ".png" : std::string()));
        a.fundosBotoes.push_back(makePicture("miniatura_" + n, files ? miniaturas + n + ".png" : std::string()));
    }
    // Unlike the backgrounds, these files are numbered without padding ("telas/7.png"), and their
    // count comes from the look data, so a count of zero leaves the list empty.
    for (int i = 0; i < d.telas; ++i) {
        const std::string n = std::to_string(i);
        a.telas.push_back(makePicture("tela_" + n, files ? folder + "/telas/" + n + ".png" : std::string()));
    }
    return a;
}

}  // namespace

// The empty folder gives pictures that have names but no files, so this works without any content
// on disk.
SceneAssets assetsProvisorios() { return montarAssets(dadosVisuaisProvisorios(), {}); }

// Trailing slashes are dropped before joining, so "dados//" becomes "dados", while a lone "/" is
// kept as the root. An empty folder becomes ".", because montarAssets would take an empty string
// to mean that the pictures have no files.
SceneAssets carregarAssets(const std::string& folder) {
    std::string dir = folder;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    if (dir.empty()) dir = ".";
    return montarAssets(lerDadosVisuais(dir), dir);
}

// A variable that is set but empty counts as not set, and the build's own lists are used.
SceneAssets assetsDoConteudo() {
    // A content folder named explicitly brings its own look files; otherwise the build's own
    // lists, compiled in, with the pictures of the build's content folder.
    if (const char* env = std::getenv("PROMESSAS_ASSET_DIR"); env && *env) return carregarAssets(env);
    // An empty result is not turned into "." here, as carregarAssets does, so in that case the
    // pictures are made without files.
    std::string dir = contentFolder();
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return montarAssets(dadosVisuaisDaConstrucao(), dir);
}

namespace {

// Shorthand for adding objects to the tree. Each helper adds one child under the given parent and
// returns a pointer to it or to its component, so that the caller can wire it up or nest more
// under it.
struct Builder {
    Scene& scene;
    const SceneAssets& assets;

    // Sets only this object's own flag. An object made active under an inactive parent, as most
    // panel contents are, keeps its flag set while the panel is off.
    SceneObject* obj(SceneObject* parent, const std::string& name, bool active = true) {
        SceneObject* o = parent->AddChild(name);
        o->SetActive(active);
        return o;
    }
    // Returns the component, not the object that carries it. The default colour is opaque black;
    // labels meant to be white pass their colour explicitly.
    TextLabel* label(SceneObject* parent, const std::string& name, const std::string& text = {}, Color color = {0, 0, 0, 255}) {
        auto* l = obj(parent, name)->AddComponent<TextLabel>();
        l->text = text;
        l->color = color;
        return l;
    }
    // A passage's label: the one kind that renders bold and line breaks.
    TextLabel* passageLabel(SceneObject* parent, const std::string& name) {
        TextLabel* l = label(parent, name);
        l->richText = true;
        return l;
    }
    // The handler name is stored as text beside the callable and is not used here to find it, so
    // the two must be kept in agreement by hand. The callable takes the button's object and a
    // string.
    template <class F>
    SceneObject* button(SceneObject* parent, const std::string& name, const std::string& handlerName,
                        const std::string& text, F&& fn, const std::string& argument = {}, bool active = true) {
        SceneObject* o = obj(parent, name, active);
        auto* b = o->AddComponent<Button>();
        b->SetHandlerName(handlerName);
        b->SetLabel(text);
        b->SetArgument(argument);
        b->SetHandler(std::forward<F>(fn));
        return o;
    }
};

}  // namespace

// Expects the services to be filled in already, as the advertising ids are read from them during
// the build. Handlers capture raw pointers to the controller, the menu and the saved list, so
// those components must live as long as the buttons do.
void construirCena(Scene& scene, const SceneAssets& assets) {
    Builder b{scene, assets};
    SceneObject* root = &scene.root();
    Services& sv = scene.services();

    // Components found by type live on objects that are active from the start.
    auto* controller = b.obj(root, "Controller")->AddComponent<Controller>();
    b.obj(root, "Promessa")->AddComponent<Promessa>();
    {
        auto* ad = b.obj(root, "AdMob")->AddComponent<AdMob>();
        ad->idBanner = sv.bannerUnit;
        ad->idApp = sv.appId;
    }
    // Created ahead of the screens because the save button's handler captures this pointer, and
    // later steps store the row template and the container in it.
    auto* lista = b.obj(root, "lista")->AddComponent<ListaSalva>();
    SceneObject* fCompObj = b.obj(root, "fComp");
    auto* fComp = fCompObj->AddComponent<FundosCompartilhar>();
    b.obj(root, "Compartilhar")->AddComponent<Compartilhar>();
    controller->fComp = fComp;

    // Style asset lists.
    fComp->pVermelha = b.passageLabel(fCompObj, "fundos_pVermelha");
    fComp->vVermelha = b.label(fCompObj, "fundos_vVermelha");
    fComp->personalizado = makeMaterial("personalizado");
    fComp->fundosCompartilhar = assets.fundosCompartilhar;
    fComp->fundosBotoes = assets.fundosBotoes;
    fComp->fontes = assets.fontes;
    fComp->cores = assets.cores;
    fComp->material = assets.materiais;

    // Main screen background.
    controller->fundo = b.obj(root, "fundo")->AddComponent<Image>();
    controller->fundos = assets.telas;

    SceneObject* menuPrincipal = b.obj(root, "menu_Principal");
    controller->menu_Principal = menuPrincipal;

    // Category menu.
    SceneObject* painelMenu = b.obj(menuPrincipal, "painelMenu");
    controller->painelMenu = painelMenu;
    auto* menu = painelMenu->AddComponent<Menu>();
    {
        // The button's object is kept so that the label can be placed inside it. The label starts
        // empty, and the menu holds the pointer through which its text can be set.
        SceneObject* btn = b.button(painelMenu, "tema_aleatorio", "Btn_SelecionarAleatorio", "Tema aleatório",
                                    [menu](SceneObject&, const std::string& a) { menu->Btn_SelecionarAleatorio(a); },
                                    "Aleatorio");
        menu->Aleatorio = b.label(btn, "Aleatorio", "", {255, 255, 255, 255});
    }
    using Handler = void (Menu::*)(const std::string&);
    // Indexed by the same g as kCores and kTemasPorGrupo, so the order here must match theirs; a
    // swap would give one colour's buttons another colour's handler.
    const Handler handlers[5] = {&Menu::Btn_SelecionarVermelho, &Menu::Btn_SelecionarLaranja, &Menu::Btn_SelecionarVerde,
                                 &Menu::Btn_SelecionarRoxo, &Menu::Btn_SelecionarAzul};
    for (int g = 0; g < 5; ++g) {
        SceneObject* grupo = b.obj(painelMenu, "grupo_" + std::string(kCores[g]));
        // One slot per position in the group, so buttons are created in index order whatever order
        // temas() lists them in.
        std::vector<const Tema*> doGrupo(static_cast<std::size_t>(kTemasPorGrupo[g]), nullptr);
        // A topic of another colour or with an index outside the group is passed over: with three
        // slots, index 2 fits and index 3 does not. If two share an index, the later one wins. The
        // stored pointers are used after this loop, so the list behind temas() must outlive it.
        for (auto& t : temas())
            if (t.color == kCores[g] && t.index >= 0 && t.index < kTemasPorGrupo[g]) doGrupo[static_cast<std::size_t>(t.index)] = &t;
        for (const Tema* t : doGrupo) {
            // A position no topic claimed gets no button and leaves no gap object behind.
            if (!t) continue;
            // A local copy for the lambda to capture by value; the handlers array itself is gone
            // once this function returns.
            Handler h = handlers[g];
            SceneObject* btn = b.button(grupo, "tema_" + t->stem, "Btn_Selecionar" + std::string(kCores[g]), t->title,
                                        [menu, h](SceneObject&, const std::string& a) { (menu->*h)(a); }, t->key);
            // LabelField gives the address of the menu's own pointer for that label name, which is
            // filled in here. When it gives null, the button is left without this label.
            if (TextLabel** field = menu->LabelField(t->label)) *field = b.label(btn, t->label, "", {255, 255, 255, 255});
        }
    }
    b.button(painelMenu, "btnConvidar", "BtnCompartilhar", "Convidar amigos",
             [menu](SceneObject&, const std::string&) { menu->BtnCompartilhar(); });

    // Promise panel: the box, the five cards and the lower menu.
    SceneObject* painelPromessas = b.obj(menuPrincipal, "painelPromessas", false);
    controller->painelPromessas = painelPromessas;
    SceneObject* caixa = b.obj(painelPromessas, "promessaCaixinha");
    controller->promessaCaixinha = caixa;
    SceneObject* caixinhaObj = b.obj(caixa, "caixinha");
    auto* caixinha = caixinhaObj->AddComponent<Caixinha>();
    // Finds the box component on the tapped object at the time of the tap, and does nothing if
    // there is none.
    caixinhaObj->AddComponent<TapArea>()->handler = [](SceneObject& self) {
        if (auto* c = self.Get<Caixinha>()) c->OnTap();
    };
    // Both name lists run in the order of kColorBindings, which ties each position to the
    // controller's fields for that colour.
    const char* animNames[5] = {"promessa_vermelha", "promessa_laranja", "promessa_verde", "promessa_roxa", "promessa_azul"};
    const char* cardNames[5] = {"pVermelha", "pLaranja", "pVerde", "pRoxa", "pAzul"};
    for (int g = 0; g < 5; ++g) {
        const ColorBindings& cb = kColorBindings[g];
        SceneObject* animObj = b.obj(caixa, animNames[g]);
        // The binding holds pointers to members, so one loop body fills a different controller
        // field on each pass. Each card's animation is tied to the panel through restartWith.
        controller->*cb.animacao = animObj->AddComponent<Animator>();
        (controller->*cb.animacao)->restartWith = painelPromessas;
        SceneObject* card = b.obj(animObj, cardNames[g]);
        card->AddComponent<Surface>();
        b.passageLabel(card, std::string(cardNames[g]) + "_passagem");
        b.label(card, std::string(cardNames[g]) + "_referencia");
        controller->*cb.card = card;
    }
    b.button(painelPromessas, "btnVoltar", "Btn_Voltar", "Voltar",
             [controller](SceneObject&, const std::string&) { controller->Btn_Voltar(); });
    controller->btnVoltar = painelPromessas->FindChild("btnVoltar");
    SceneObject* inferior = b.obj(painelPromessas, "menuInferior");
    controller->menuInferior = inferior->AddComponent<Animator>();
    // The save, list and share buttons start inactive, while the two personalisation buttons below
    // start active.
    SceneObject* btnSalvar = b.button(inferior, "btnSalvar", "Btn_Salvar", "Salvar",
                                      [lista](SceneObject&, const std::string&) { lista->Btn_Salvar(); }, {}, false);
    SceneObject* btnLista = b.button(inferior, "btnLista", "Btn_Lista", "Minhas promessas",
                                     [controller](SceneObject&, const std::string&) { controller->Btn_Lista(); }, {}, false);
    SceneObject* btnCompartilhar =
        b.button(inferior, "btnCompartilhar", "Btn_Compartilhar", "Compartilhar",
                 [controller](SceneObject&, const std::string&) { controller->Btn_Compartilhar(); }, {}, false);
    // This button and the next share one handler name and one controller method; the argument,
    // "fundos" or "fontes", tells them apart.
    b.button(inferior, "btnPersonalizarFundos", "Btn_Personalizar", "Fundos",
             [controller](SceneObject&, const std::string& a) { controller->Btn_Personalizar(a); }, "fundos");
    b.button(inferior, "btnPersonalizarFontes", "Btn_Personalizar", "Fontes",
             [controller](SceneObject&, const std::string& a) { controller->Btn_Personalizar(a); }, "fontes");
    // The same object goes into two controller fields and one of the box's. All must keep pointing
    // at one button, or hiding it through one field would leave another out of step.
    controller->btnSalvar = controller->btn_salvar = caixinha->btn_Salvar = btnSalvar;
    controller->btnLista = caixinha->btn_Lista = btnLista;
    controller->btnCompartilhar = controller->btn_compartilhar = caixinha->btn_compartilhar = btnCompartilhar;

    // Saved list view (outside the main interface, so a row's share keeps running while that is hidden).
    SceneObject* salvas = b.obj(root, "promessasSalvas", false);
    controller->promessasSalvas = salvas;
    lista->qtd_promessas = b.label(salvas, "qtd_promessas", "0/0", {255, 255, 255, 255});
    controller->btnOrdem = b.button(salvas, "btnOrdem", "Btn_Ordem", "Inverter ordem",
                                    [controller](SceneObject&, const std::string&) { controller->Btn_Ordem(); }, {}, false);
    controller->btnVoltarLista =
        b.button(salvas, "btnVoltarLista", "Btn_VoltarLista", "Voltar",
                 [controller](SceneObject&, const std::string&) { controller->Btn_VoltarLista(); }, {}, false);
    {
        // The component the handler looks for is added just after the button is made. That order
        // works because the lookup happens on the press, not here.
        SceneObject* o = b.button(salvas, "btnVoltarListaSalvar", "Btn_Voltar", "Voltar à promessa", [](SceneObject& self, const std::string&) {
            if (auto* r = self.Get<BtnRemover>()) r->Btn_Voltar();
        });
        o->AddComponent<BtnRemover>();
    }
    // The controller and the saved list are given this same container, so rows placed through one
    // are found by the other.
    SceneObject* container = b.obj(salvas, "listaAdicionada");
    container->AddComponent<ListLayout>();
    controller->listaAdicionada = container;
    lista->localInstanciar = container;

    // Remove confirmation.
    SceneObject* remover = b.obj(root, "painelRemover", false);
    controller->painelRemover = remover;
    b.label(remover, "tituloRemover", "Remover esta promessa?", {255, 255, 255, 255});
    controller->versiculoDeletar = b.label(remover, "versiculoDeletar", "", {255, 255, 255, 255});
    b.button(remover, "btnRemoverConfirma", "Btn_RemoverConfirma", "Remover",
             [controller](SceneObject&, const std::string&) { controller->Btn_RemoverConfirma(); });
    b.button(remover, "btnCancelarRemover", "Btn_CancelarRemover", "Cancelar",
             [controller](SceneObject&, const std::string&) { controller->Btn_CancelarRemover(); });

    // Share presentation: one share card per colour group.
    SceneObject* animComp = b.obj(root, "anim_compartilhar");
    controller->anim_compartilhar = animComp->AddComponent<Animator>();
    SceneObject* painelComp = b.obj(animComp, "painelCompartilhar");
    controller->painelCompartilhar = painelComp;
    const char* compNames[5] = {"comp_vermelo", "comp_amarelo", "comp_verde", "comp_roxo", "comp_azul"};
    const char* compSuffix[5] = {"Vermelho", "Amarelo", "Verde", "Roxo", "Azul"};
    // Position, not name, links a share card to its group: the second is called "comp_amarelo"
    // here although the matching promise card is "pLaranja". The cards start inactive under an
    // active parent.
    for (int g = 0; g < 5; ++g) {
        const ColorBindings& cb = kColorBindings[g];
        SceneObject* comp = b.obj(painelComp, compNames[g], false);
        comp->AddComponent<Surface>();
        controller->*cb.comp = comp;
        controller->*cb.compPassagem = b.passageLabel(comp, std::string("txt_menCompartilhar") + compSuffix[g]);
        controller->*cb.compReferencia = b.label(comp, std::string("txt_verCompartilhar") + compSuffix[g]);
    }

    // Personalisation menu.
    SceneObject* config = b.obj(root, "menuConfig");
    controller->menuConfig = config->AddComponent<Animator>();
    SceneObject* persoFundos = b.obj(config, "perso_fundos", false);
    SceneObject* persoFontes = b.obj(config, "perso_fontes", false);
    controller->perso_fundos = persoFundos;
    controller->perso_fontes = persoFontes;
    const char* solidNames[5] = {"Vermelho", "Laranja", "Verde", "Roxo", "Azul"};
    // Stops at five because solidNames has five entries. Eight solid colours would give five
    // buttons, and three would give three. The label follows the position in the list, while the
    // object's name and id come from the entry.
    for (std::size_t i = 0; i < assets.solidos.size() && i < 5; ++i) {
        const FundoSolido& s = assets.solidos[i];
        SceneObject* o = b.button(persoFundos, "corSolida" + std::to_string(s.id), "Btn_SetaFundo",
                                  std::string("Cor sólida: ") + solidNames[i], [](SceneObject& self, const std::string&) {
                                      if (auto* f = self.Get<BtnFundos>()) f->Btn_SetaFundo();
                                  });
        o->AddComponent<Image>()->color = s.cor;
        // The button carries its own id and material, so a single handler without captures serves
        // every solid colour.
        auto* bf = o->AddComponent<BtnFundos>();
        bf->id = s.id;
        bf->corSolida = makeMaterial(s.nome, s.cor);
    }
    fComp->localInstanciarFundos = b.obj(persoFundos, "localInstanciarFundos");
    fComp->localInstanciarFontes = b.obj(persoFontes, "localInstanciarFontes");
    SceneObject* fundosComp = b.obj(root, "fundosComp", false);
    controller->fundosComp = fundosComp;
    b.label(fundosComp, "fundosComp_texto", "Estilo aplicado", {255, 255, 255, 255});

    // Templates, inactive, after everything else so that a search by name finds the copies first.
    SceneObject* modelos = b.obj(root, "modelos", false);
    {
        // Only the parent "modelos" is inactive; the row and its parts keep their own active flags
        // set.
        SceneObject* row = b.obj(modelos, "modelo");
        row->AddChild("linha_fundo")->AddComponent<Image>();
        b.passageLabel(row, "linha_passagem");
        b.label(row, "linha_versiculo");
        SceneObject* botoes = b.obj(row, "linha_botoes");
        // Template handlers work through the object they are called with and capture nothing. A
        // captured component pointer would still refer to the template's component if the handler
        // were carried over to a copy.
        SceneObject* share = b.button(botoes, "linha_compartilhar", "Btn_Compartilhar", "Compartilhar", [](SceneObject& self, const std::string&) {
            if (auto* c = self.Get<BtnCompartilhar>()) c->Btn_Compartilhar();
        });
        share->AddComponent<BtnCompartilhar>();
        SceneObject* rem = b.button(botoes, "linha_remover", "Btn_Remover", "Remover", [](SceneObject& self, const std::string&) {
            if (auto* r = self.Get<BtnRemover>()) r->Btn_Remover();
        });
        rem->AddComponent<BtnRemover>();
        b.label(row, "linha_data", "", {90, 90, 90, 255});
        lista->modelo = row;
    }
    {
        // Has the same handler and component type as the solid colour buttons, but its id and
        // material are not set here.
        SceneObject* t = b.button(modelos, "modeloFundos", "Btn_SetaFundo", "Fundo", [](SceneObject& self, const std::string&) {
            if (auto* f = self.Get<BtnFundos>()) f->Btn_SetaFundo();
        });
        t->AddComponent<Image>();
        t->AddComponent<BtnFundos>();
        b.label(t, "modeloFundos_numero", "0", {255, 255, 255, 255});
        fComp->modeloFundos = t;
    }
    {
        SceneObject* t = b.button(modelos, "modeloFontes", "Btn_Fontes", "Fonte", [](SceneObject& self, const std::string&) {
            if (auto* f = self.Get<BtnFontes>()) f->Btn_Fontes();
        });
        t->AddComponent<BtnFontes>();
        b.label(t, "modeloFontes_amostra", "Promessas — Ação é fé", {255, 255, 255, 255});
        b.label(t, "modeloFontes_numero", "0", {200, 200, 200, 255});
        fComp->modeloFontes = t;
    }

    // Must stay last: a callback run earlier could meet pointers not yet filled in, such as the
    // templates stored just above.
    scene.RunCreationCallbacks();
}

}  // namespace promessas
