// Placeholder bodies until adverts land.
#include "ads/admob.h"

namespace promessas {

AdMob* AdMob::instance = nullptr;
void AdMob::Awake() {}
void AdMob::Start() {}
void AdMob::OnDestroy() {}
Json AdMob::Fields() const { return Json::object(); }
void AdMob::RequestInterstitial() {}
void AdMob::ShowInterstitial() {}
void AdMob::HandleOnAdClosed() {}
void AdMob::DestruirGO() {}
void AdMob::Esconder() {}
void AdMob::Mostrar() {}
void AdMob::RequestBanner() {}

}  // namespace promessas
