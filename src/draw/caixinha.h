#pragma once
#include "platform/scene.h"

namespace promessas {

class Controller;

// The box: a tap reveals the card of the drawn colour and, a second later, the buttons.
class Caixinha : public ComponentOf<Caixinha> {
public:
    static constexpr std::string_view kType = "Caixinha";

    SceneObject* btn_Salvar = nullptr;
    SceneObject* btn_Lista = nullptr;
    SceneObject* btn_compartilhar = nullptr;

    void OnFirstFrame() override;
    void OnTap();
    Json Fields() const override;

private:
    Routine AparecerBotao();
    Controller* controller = nullptr;
};

}  // namespace promessas
