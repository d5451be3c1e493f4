// The controller's opening of the personalisation lists: the buttons are made on first use.
#include <string>

#include "draw/controller.h"
#include "share/compartilhar.h"

namespace promessas {

void Controller::Btn_Personalizar(const std::string& tipo) {
    if (tipo == "fontes") {
        if (!bool_fontes) {
            if (!fComp || !fComp->modeloFontes || !fComp->localInstanciarFontes) {
                diagnostic("the font list has no button template or parent; no font buttons are made");
            } else {
                for (std::size_t i = 0; i < fComp->fontes.size(); ++i) {
                    SceneObject* copy = scene().CopyObject(*fComp->modeloFontes, *fComp->localInstanciarFontes);
                    fComp->botoesFontes.push_back(copy);
                    if (auto* f = copy->Get<BtnFontes>()) f->id = static_cast<std::int32_t>(i);
                    if (TextLabel* amostra = childLabel(copy, 0)) amostra->font = fComp->fontes[i];
                    if (TextLabel* numero = childLabel(copy, 1)) numero->text = std::to_string(i);
                    if (auto* b = copy->Get<Button>()) b->SetLabel("Fonte " + std::to_string(i));
                }
                bool_fontes = true;
            }
        }
        setActive(perso_fontes, true);
        setActive(perso_fundos, false);
    } else if (tipo == "fundos") {
        if (!bool_fundos) {
            if (!fComp || !fComp->modeloFundos || !fComp->localInstanciarFundos) {
                diagnostic("the background list has no button template or parent; no background buttons are made");
            } else {
                for (std::size_t i = 0; i < fComp->fundosBotoes.size(); ++i) {
                    SceneObject* copy = scene().CopyObject(*fComp->modeloFundos, *fComp->localInstanciarFundos);
                    fComp->botoes.push_back(copy);
                    if (auto* f = copy->Get<BtnFundos>()) f->id = static_cast<std::int32_t>(i);
                    if (auto* img = copy->Get<Image>()) img->picture = fComp->fundosBotoes[i];
                    if (TextLabel* numero = childLabel(copy, 0)) numero->text = std::to_string(i);
                    if (auto* b = copy->Get<Button>()) b->SetLabel("Fundo " + std::to_string(i));
                }
                bool_fundos = true;
            }
        }
        setActive(perso_fontes, false);
        setActive(perso_fundos, true);
    }
    if (menuConfig) menuConfig->SetBool("menu", true);
}

}  // namespace promessas
