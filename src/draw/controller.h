#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "draw/fundos_compartilhar.h"
#include "platform/scene.h"

namespace promessas {

class ListaSalva;

// The central component: the scene bindings, the current draw and most button handlers.
class Controller : public ComponentOf<Controller> {
public:
    static constexpr std::string_view kType = "Controller";

    FundosCompartilhar* fComp = nullptr;
    SceneObject* pVermelha = nullptr;
    SceneObject* pLaranja = nullptr;
    SceneObject* pVerde = nullptr;
    SceneObject* pRoxa = nullptr;
    SceneObject* pAzul = nullptr;
    SceneObject* promessaCaixinha = nullptr;
    SceneObject* promessasSalvas = nullptr;
    SceneObject* btnSalvar = nullptr;
    SceneObject* btnLista = nullptr;
    SceneObject* btnVoltar = nullptr;
    SceneObject* btnVoltarLista = nullptr;
    SceneObject* btnOrdem = nullptr;
    SceneObject* btnCompartilhar = nullptr;
    SceneObject* painelRemover = nullptr;
    SceneObject* listaAdicionada = nullptr;
    SceneObject* menu_Principal = nullptr;
    SceneObject* painelCompartilhar = nullptr;
    SceneObject* comp_vermelo = nullptr;
    SceneObject* comp_amarelo = nullptr;
    SceneObject* comp_verde = nullptr;
    SceneObject* comp_roxo = nullptr;
    SceneObject* comp_azul = nullptr;
    SceneObject* selecionado = nullptr;
    SceneObject* selecioadoComp = nullptr;
    SceneObject* perso_fundos = nullptr;
    SceneObject* perso_fontes = nullptr;
    SceneObject* fundosComp = nullptr;
    SceneObject* painelMenu = nullptr;
    SceneObject* painelPromessas = nullptr;
    SceneObject* btn_salvar = nullptr;
    SceneObject* btn_compartilhar = nullptr;
    Animator* promessa_vermelha = nullptr;
    Animator* promessa_laranja = nullptr;
    Animator* promessa_verde = nullptr;
    Animator* promessa_roxa = nullptr;
    Animator* promessa_azul = nullptr;
    Animator* anim_compartilhar = nullptr;
    Animator* menuConfig = nullptr;
    Animator* menuInferior = nullptr;
    TextLabel* versiculoDeletar = nullptr;
    TextLabel* txt_verCompartilharVermelho = nullptr;
    TextLabel* txt_menCompartilharVermelho = nullptr;
    TextLabel* txt_verCompartilharAmarelo = nullptr;
    TextLabel* txt_menCompartilharAmarelo = nullptr;
    TextLabel* txt_verCompartilharVerde = nullptr;
    TextLabel* txt_menCompartilharVerde = nullptr;
    TextLabel* txt_verCompartilharRoxo = nullptr;
    TextLabel* txt_menCompartilharRoxo = nullptr;
    TextLabel* txt_verCompartilharAzul = nullptr;
    TextLabel* txt_menCompartilharAzul = nullptr;
    std::vector<PicturePtr> fundos;
    std::vector<TextLabel*> mensagensSelecionadas;
    Image* fundo = nullptr;
    std::string cor;
    std::string categoria;
    std::string pal;
    std::string ver;
    std::int32_t random = 0;
    std::int32_t random2 = 0;
    std::int32_t random3 = 0;
    std::int32_t aRemover = 0;
    bool ordenarLista = false;
    bool bool_fundos = false;
    bool bool_fontes = false;

    void OnFirstFrame() override;
    Json Fields() const override;

    void DefinirPalavra();
    void Btn_Voltar();
    // Saved list (screen switching, order, removal).
    void Btn_Lista();
    void Btn_VoltarLista();
    void Btn_CancelarRemover();
    void Btn_RemoverConfirma();
    void Btn_Ordem();
    // Picture share of the drawn promise and personalisation.
    void Btn_Compartilhar();
    void ScreenshotCaptured(ImagePtr image);
    void Btn_Personalizar(const std::string& tipo);

    ListaSalva* Lista() const { return lista; }

private:
    friend class ControllerAccess;
    void Resetar();
    Routine Compart();
    void MsgCompartilhar(SceneObject* comp);

    ListaSalva* lista = nullptr;
};

// One colour group's bindings, in colour-key order; every walk over the five colours uses it.
struct ColorBindings {
    std::string_view key;
    SceneObject* Controller::*card;
    Animator* Controller::*animacao;
    SceneObject* Controller::*comp;
    TextLabel* Controller::*compPassagem;
    TextLabel* Controller::*compReferencia;
    int material;  // default look: material index, passage and reference palette indices
    int corPassagem;
    int corReferencia;
};
extern const ColorBindings kColorBindings[5];
// The bindings of a colour key (exact match), or nullptr.
const ColorBindings* bindingsForColor(std::string_view cor);
// The text label on child `index` of a card, or nullptr.
TextLabel* childLabel(const SceneObject* object, std::size_t index);

}  // namespace promessas
