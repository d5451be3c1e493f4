// Placeholder bodies until the saved list lands.
#include "draw/controller.h"
#include "saved/lista_salva.h"

namespace promessas {

void SaveLoad::Load(const Storage&) {}
bool SaveLoad::Save() const { return true; }
void ListaSalva::Start() {}
Json ListaSalva::Fields() const { return Json::object(); }
void ListaSalva::CarregaLista() {}
void ListaSalva::Btn_Salvar() {}
void BtnRemover::Start() {}
Json BtnRemover::Fields() const { return Json{{"posicao", posicao}}; }
void BtnRemover::Btn_Remover() {}
void BtnRemover::Btn_Voltar() {}
void Controller::Btn_Lista() {}
void Controller::Btn_VoltarLista() {}
void Controller::Btn_CancelarRemover() {}
void Controller::Btn_RemoverConfirma() {}
void Controller::Btn_Ordem() {}

}  // namespace promessas
