#include "draw/controller.h"
#include "saved/lista_salva.h"

namespace promessas {

void BtnRemover::OnFirstFrame() {
    lista = scene().FindComponent<ListaSalva>();
    controller = scene().FindComponent<Controller>();
}

void BtnRemover::Btn_Remover() {
    if (!lista || !controller) return;
    // A stale position (no such row) opens nothing rather than pointing at another promise.
    if (posicao < 0 || static_cast<std::size_t>(posicao) >= lista->instanciados.size()) return;
    SceneObject* row = lista->instanciados[static_cast<std::size_t>(posicao)];
    if (controller->versiculoDeletar)
        if (auto* ref = childLabel(row, 2)) controller->versiculoDeletar->text = ref->text;
    setActive(controller->painelRemover, true);
    controller->aRemover = posicao;
}

void BtnRemover::Btn_Voltar() {
    if (!controller) return;
    setActive(controller->promessaCaixinha, true);
    setActive(controller->promessasSalvas, false);
    setActive(controller->btnSalvar, true);
    setActive(controller->btnLista, true);
    // The list hid these on the way in; without them the promise screen would have no way back
    // and no share.
    setActive(controller->btnVoltar, true);
    setActive(controller->btnCompartilhar, true);
}

Json BtnRemover::Fields() const {
    Json j = Json::object();
    j["lista"] = lista;
    j["controller"] = controller;
    j["posicao"] = posicao;
    return j;
}

}  // namespace promessas
