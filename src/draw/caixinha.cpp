#include "draw/caixinha.h"

#include "draw/controller.h"

namespace promessas {

void Caixinha::OnFirstFrame() { controller = scene().FindComponent<Controller>(); }

void Caixinha::OnTap() {
    if (!controller) return;
    Controller& c = *controller;
    c.mensagensSelecionadas.clear();
    if (const ColorBindings* b = bindingsForColor(c.cor)) {
        SceneObject* card = c.*b->card;
        c.selecionado = card;
        c.selecioadoComp = c.*b->comp;
        c.mensagensSelecionadas.push_back(c.*b->compPassagem);
        c.mensagensSelecionadas.push_back(childLabel(card, 0));
        c.mensagensSelecionadas.push_back(c.*b->compReferencia);
        c.mensagensSelecionadas.push_back(childLabel(card, 1));
        if (Animator* a = c.*b->animacao) a->SetTrigger("saindo");
    }
    StartRoutine(AparecerBotao());
}

Routine Caixinha::AparecerBotao() {
    co_await Wait{1.0};
    for (SceneObject* o : {btn_Salvar, btn_Lista, btn_compartilhar})
        setActive(o, true);
    if (controller && controller->menuInferior) controller->menuInferior->SetBool("menu", true);
}

Json Caixinha::Fields() const {
    return Json{{"controller", controller},
                {"btn_Salvar", btn_Salvar},
                {"btn_Lista", btn_Lista},
                {"btn_compartilhar", btn_compartilhar}};
}

}  // namespace promessas
