// Picture share of a saved promise, from the share button of its row.
#include "draw/controller.h"
#include "saved/lista_salva.h"
#include "share/compartilhar.h"
#include "share/compartilhar_comum.h"

namespace promessas {

// Sharing starts in Btn_Compartilhar, which checks the row, copies its label texts into the shared
// block and starts the routine. The routine fills the matching share card, hides the menu, list
// and banner, turns to landscape, asks for the capture and later puts the screen back.
// ScreenshotCaptured passes the picture on separately, whenever the capture calls it. Here only
// presence is noted, so lista() and controller() give null until this has run.
void BtnCompartilhar::OnFirstFrame() {
    hadList_ = scene().FindComponent<ListaSalva>() != nullptr;
    hadController_ = scene().FindComponent<Controller>() != nullptr;
}

ListaSalva* BtnCompartilhar::lista() const { return hadList_ ? scene().FindComponent<ListaSalva>() : nullptr; }
Controller* BtnCompartilhar::controller() const { return hadController_ ? scene().FindComponent<Controller>() : nullptr; }

void BtnCompartilhar::Btn_Compartilhar() {
    ListaSalva* l = lista();
    if (!l) {
        diagnostic("a row's share button has no saved list: nothing is shared");
        return;
    }
    if (posicao < 0 || static_cast<std::size_t>(posicao) >= l->instanciados.size() || !l->instanciados[static_cast<std::size_t>(posicao)]) {
        diagnostic("a row's share button points at row " + std::to_string(posicao) + " of " +
                   std::to_string(l->instanciados.size()) + ": nothing is shared");
        return;
    }
    SceneObject* row = l->instanciados[static_cast<std::size_t>(posicao)];
    TextLabel* pass = childLabel(row, 1);
    TextLabel* ref = childLabel(row, 2);
    if (!pass || !ref) {
        diagnostic("row " + std::to_string(posicao) + " has no passage or reference label: nothing is shared");
        return;
    }
    l->RowUsed();
    // The texts are taken now, before the routine starts, because passagem() and versiculo() read
    // this block and give empty text without one.
    SetPartilha(pass->text, ref->text);
    StartRoutine(Compartilhar());
}

void BtnCompartilhar::SetPartilha(SharedText passagem, SharedText versiculo) {
    partilha_ = SharedValue<Partilha>::make(std::move(passagem), std::move(versiculo));
}

Routine BtnCompartilhar::Compartilhar() {
    if (!controller()) {
        diagnostic("a row's share button found no controller: nothing is shared");
        co_return;
    }
    Controller& c = *controller();
    BannerDaPartilha banner(scene());
    // A colour without bindings leaves the card texts and visibility as they were, and the share
    // goes on.
    if (const ColorBindings* b = bindingsForColor(cor)) {
        if (TextLabel* t = c.*b->compPassagem) t->text = passagem();
        if (TextLabel* t = c.*b->compReferencia) t->text = versiculo();
        // Matched by address, so the one card b points at is switched on and the others off.
        for (auto& other : kColorBindings)
            if (SceneObject* o = c.*other.comp) o->SetActive(&other == b);
    }
    if (c.anim_compartilhar) c.anim_compartilhar->SetBool("compartilhar", true);
    // The list stays present with its rows, at zero size, so this button's routine keeps running.
    if (c.promessasSalvas) c.promessasSalvas->SetScale({0, 0, 0});
    setActive(c.menu_Principal, false);
    banner.Esconder();
    orientar(services(), Orientation::LandscapeLeft);
    // Gives the rotation and the card a second to settle before the capture is requested.
    co_await Wait{1.0};

    pedirCaptura(this, &BtnCompartilhar::ScreenshotCaptured);
    // A fixed delay, not a wait for the callback: the screen is restored even when no picture
    // arrives.
    co_await Wait{3.0};

    if (c.anim_compartilhar) c.anim_compartilhar->SetBool("compartilhar", false);
    orientar(services(), Orientation::Portrait);
    setActive(c.menu_Principal, true);
    if (c.promessasSalvas) c.promessasSalvas->SetScale({1, 1, 1});
    banner.Mostrar();
}

void BtnCompartilhar::ScreenshotCaptured(ImagePtr image) { compartilharCaptura(services(), image); }

Json BtnCompartilhar::Fields() const {
    Json j = Json::object();
    j["lista"] = lista();
    j["controller"] = controller();
    j["posicao"] = posicao;
    j["cor"] = cor;
    j["passagem"] = passagem();
    j["versiculo"] = versiculo();
    return j;
}

}  // namespace promessas
