// The advert component: one instance for the whole run, owning the bottom banner.
#include "ads/admob.h"

#include "platform/referencia_viva.h"

namespace promessas {

AdMob* AdMob::instance = nullptr;

void AdMob::OnCreate() {
    if (instance == nullptr) {
        instance = this;
        scene().KeepAcrossReloads(object());
    } else if (instance != this) {
        // A later copy (a scene reload) takes no part: it removes its own object.
        scene().Destroy(object());
    }
}

void AdMob::OnFirstFrame() { RequestBanner(); }

void AdMob::OnDestroyed() {
    if (instance == this) instance = nullptr;
}

void AdMob::RequestBanner() {
    AdsSdk* sdk = services().ads.get();
    if (!sdk) return;
    if (idBanner.empty()) {
        diagnostic("no banner ad unit is configured: no banner is requested");
        return;
    }
    Orientation o = services().screen ? services().screen->GetOrientation() : Orientation::Portrait;
    AdSize size = sdk->AnchoredAdaptiveFullWidth(o);
    // The previous banner handle is replaced and left as it was.
    bannerView = sdk->CreateBanner(idBanner, size, AdPosition::Bottom);
    AdRequest request = sdk->BuildRequest();
    sdk->LoadBanner(bannerView, request);
}

void AdMob::RequestInterstitial() {
    AdsSdk* sdk = services().ads.get();
    if (!sdk) return;
    const std::string& unit = services().interstitialUnit;
    if (unit.empty()) {
        diagnostic("no interstitial ad unit is configured: no interstitial is requested");
        return;
    }
    interstitial = sdk->CreateInterstitial(unit);
    // The SDK may raise the event after this component is gone.
    ReferenciaViva<AdMob> self(this);
    sdk->OnInterstitialClosed(interstitial, [self] {
        if (AdMob* a = self.get()) a->HandleOnAdClosed();
    });
    AdRequest request = sdk->BuildRequest();
    sdk->LoadInterstitial(interstitial, request);
}

void AdMob::ShowInterstitial() {
    AdsSdk* sdk = services().ads.get();
    if (!sdk || interstitial == 0) return;
    if (sdk->IsInterstitialLoaded(interstitial)) sdk->ShowInterstitial(interstitial);
}

void AdMob::HandleOnAdClosed() {
    RequestInterstitial();
    RequestBanner();
}

void AdMob::DestruirGO() {
    AdsSdk* sdk = services().ads.get();
    if (!sdk || bannerView == 0) return;
    sdk->HideBanner(bannerView);
    sdk->DestroyBanner(bannerView);
    if (services().log) services().log->Log("banner destruido");
}

void AdMob::Esconder() {
    if (AdsSdk* sdk = services().ads.get(); sdk && bannerView != 0) sdk->HideBanner(bannerView);
}

void AdMob::Mostrar() {
    if (AdsSdk* sdk = services().ads.get(); sdk && bannerView != 0) sdk->ShowBanner(bannerView);
}

Json AdMob::Fields() const {
    Json j = Json::object();
    j["instance"] = instance;
    j["bannerView"] = bannerView == 0 ? Json(nullptr) : Json(bannerView);
    j["interstitial"] = interstitial == 0 ? Json(nullptr) : Json(interstitial);
    j["idBanner"] = idBanner;
    j["idApp"] = idApp;
    return j;
}

}  // namespace promessas
