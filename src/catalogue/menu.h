#pragma once
#include <string>

#include "catalogue/catalogo.h"
#include "platform/scene.h"

namespace promessas {

class Controller;

// The category menu: the count labels, the catalogue total and the selection handlers.
class Menu : public ComponentOf<Menu> {
public:
    static constexpr std::string_view kType = "Menu";

    TextLabel* Aleatorio = nullptr;
#define PROMESSAS_DECLARE_LABEL(name, stem) TextLabel* name = nullptr;
    PROMESSAS_MENU_LABELS(PROMESSAS_DECLARE_LABEL)
#undef PROMESSAS_DECLARE_LABEL

    void OnFirstFrame() override;
    Json Fields() const override;

    void Btn_SelecionarAleatorio(const std::string& categoria) { selecionar("Aleatorio", categoria); }
    void Btn_SelecionarVermelho(const std::string& categoria) { selecionar("Vermelho", categoria); }
    void Btn_SelecionarLaranja(const std::string& categoria) { selecionar("Laranja", categoria); }
    void Btn_SelecionarVerde(const std::string& categoria) { selecionar("Verde", categoria); }
    void Btn_SelecionarRoxo(const std::string& categoria) { selecionar("Roxo", categoria); }
    void Btn_SelecionarAzul(const std::string& categoria) { selecionar("Azul", categoria); }

    // Sends the invitation text through the platform's send intent.
    void BtnCompartilhar();

    // The count label bound to a menu label name, for the scene builder.
    TextLabel** LabelField(std::string_view name);

private:
    void DefinirQtd();
    void selecionar(const char* cor, const std::string& categoria);

    Controller* controller = nullptr;
    std::string subject = "eg. subject";
    std::string body = "eg. body text";
};

}  // namespace promessas
