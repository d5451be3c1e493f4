// The controller's handlers of the saved list: screen switching, order and removal.
#include "draw/controller.h"
#include "saved/lista_salva.h"

namespace promessas {

void Controller::Btn_Lista() {
    setActive(promessaCaixinha, false);
    setActive(promessasSalvas, true);
    setActive(btnSalvar, false);
    setActive(btnLista, false);
    setActive(btnVoltar, false);
    setActive(btnVoltarLista, true);
    setActive(btnOrdem, true);
    setActive(btnCompartilhar, false);
    if (lista) lista->CarregaLista();
}

void Controller::Btn_VoltarLista() {
    setActive(promessaCaixinha, true);
    setActive(promessasSalvas, false);
    setActive(btnSalvar, false);
    setActive(btnLista, true);
    setActive(btnVoltar, true);
    setActive(btnVoltarLista, false);
    setActive(btnOrdem, false);
    setActive(btnCompartilhar, true);
}

void Controller::Btn_Ordem() {
    const bool antes = ordenarLista;
    ordenarLista = !antes;
    services().settings->SetInt("Ordenar", antes ? 1 : 0);
    if (listaAdicionada)
        if (auto* layout = listaAdicionada->Get<ListLayout>()) layout->reversed = ordenarLista;
}

void Controller::Btn_CancelarRemover() {
    setActive(painelRemover, false);
    aRemover = 0;
}

void Controller::Btn_RemoverConfirma() {
    if (!lista) return;
    SaveLoad& store = lista->saveLoad;
    // An index beyond the store (nothing pending any more) removes nothing.
    if (aRemover < 0 || static_cast<std::size_t>(aRemover) >= store.passagem.size()) return;
    const auto i = static_cast<std::size_t>(aRemover);
    for (auto* l : {&store.passagem, &store.versiculo, &store.cor, &store.data})
        if (i < l->size()) l->erase(l->begin() + static_cast<std::ptrdiff_t>(i));
    if (i < lista->instanciados.size()) {
        if (SceneObject* row = lista->instanciados[i]) scene().Destroy(row);
        lista->instanciados.erase(lista->instanciados.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // On failure the user is told; the rows below still follow the store.
    lista->Gravar("Não foi possível salvar a remoção da promessa");
    lista->CarregaLista();
    setActive(painelRemover, false);
}

}  // namespace promessas
