// The controller's picture share of the drawn promise.
#include "draw/controller.h"
#include "share/compartilhar.h"
#include "share/compartilhar_comum.h"

namespace promessas {

void Controller::Btn_Compartilhar() {
    // Each press runs its own routine, even while another share is under way.
    StartRoutine(Compart());
}

void Controller::MsgCompartilhar(SceneObject* comp) {
    for (auto& b : kColorBindings)
        if (SceneObject* o = this->*b.comp) o->SetActive(false);
    setActive(comp, true);
}

Routine Controller::Compart() {
    BannerDaPartilha banner(scene());
    if (const ColorBindings* b = bindingsForColor(cor)) {
        if (TextLabel* t = this->*b->compPassagem) t->text = pal;
        if (TextLabel* t = this->*b->compReferencia) t->text = ver;
        MsgCompartilhar(this->*b->comp);
    }
    if (anim_compartilhar) anim_compartilhar->SetBool("compartilhar", true);
    setActive(promessaCaixinha, false);
    setActive(menu_Principal, false);
    banner.Esconder();
    orientar(services(), Orientation::LandscapeLeft);
    co_await Wait{1.0};

    pedirCaptura(this, &Controller::ScreenshotCaptured);
    co_await Wait{3.0};

    if (anim_compartilhar) anim_compartilhar->SetBool("compartilhar", false);
    orientar(services(), Orientation::Portrait);
    setActive(menu_Principal, true);
    setActive(promessaCaixinha, true);
    banner.Mostrar();
}

void Controller::ScreenshotCaptured(ImagePtr image) { compartilharCaptura(services(), image); }

}  // namespace promessas
