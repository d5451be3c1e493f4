// Placeholder bodies until sharing lands.
#include "catalogue/menu.h"
#include "draw/controller.h"
#include "share/compartilhar.h"

namespace promessas {

// These bodies give the share handlers, capture callbacks and routines something to link to: a
// press or a capture changes nothing, and Fields reports only the values set on the button itself.
void BtnCompartilhar::Start() {}
Json BtnCompartilhar::Fields() const { return Json{{"posicao", posicao}, {"cor", cor}}; }
void BtnCompartilhar::Btn_Compartilhar() {}
void BtnCompartilhar::ScreenshotCaptured(ImagePtr) {}
// The co_return makes this a coroutine, so a caller gets a Routine that ends without waiting.
Routine BtnCompartilhar::Compartilhar() { co_return; }
void BtnFundos::Start() {}
Json BtnFundos::Fields() const { return Json{{"id", id}}; }
void BtnFundos::Btn_SetaFundo() {}
void BtnFundos::SetaCores() {}
void BtnFontes::Start() {}
Json BtnFontes::Fields() const { return Json{{"id", id}}; }
void BtnFontes::Btn_Fontes() {}
void Compartilhar::TakeScreenshot() {}
void Compartilhar::ScreenshotCaptured(ImagePtr) {}
void Controller::Btn_Compartilhar() {}
void Controller::ScreenshotCaptured(ImagePtr) {}
void Controller::Btn_Personalizar(const std::string&) {}
Routine Controller::Compart() { co_return; }
void Controller::MsgCompartilhar(SceneObject*) {}
void Menu::BtnCompartilhar() {}

}  // namespace promessas
