#include "draw/controller.h"
#include "saved/lista_salva.h"

namespace promessas {

void BtnRemover::OnFirstFrame() {
    hadList_ = scene().FindComponent<ListaSalva>() != nullptr;
    hadController_ = scene().FindComponent<Controller>() != nullptr;
}

ListaSalva* BtnRemover::lista() const { return hadList_ ? scene().FindComponent<ListaSalva>() : nullptr; }
Controller* BtnRemover::controller() const { return hadController_ ? scene().FindComponent<Controller>() : nullptr; }

void BtnRemover::Btn_Remover() {
    ListaSalva* l = lista();
    Controller* c = controller();
    if (!l || !c) return;
    // A stale position (no such row) opens nothing rather than pointing at another promise.
    if (posicao < 0 || static_cast<std::size_t>(posicao) >= l->instanciados.size()) return;
    SceneObject* row = l->instanciados[static_cast<std::size_t>(posicao)];
    if (c->versiculoDeletar)
        if (auto* ref = childLabel(row, 2)) c->versiculoDeletar->text = ref->text;
    setActive(c->painelRemover, true);
    c->aRemover = posicao;
}

void BtnRemover::Btn_Voltar() {
    Controller* c = controller();
    if (!c) return;
    setActive(c->promessaCaixinha, true);
    setActive(c->promessasSalvas, false);
    setActive(c->btnSalvar, true);
    setActive(c->btnLista, true);
    // The list hid these on the way in; without them the promise screen would have no way back
    // and no share.
    setActive(c->btnVoltar, true);
    setActive(c->btnCompartilhar, true);
}

Json BtnRemover::Fields() const {
    Json j = Json::object();
    j["lista"] = lista();
    j["controller"] = controller();
    j["posicao"] = posicao;
    return j;
}

}  // namespace promessas
