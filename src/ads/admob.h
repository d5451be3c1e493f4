#pragma once
#include <string>

#include "platform/scene.h"

namespace promessas {

// The advert component: the bottom banner and the interstitial; one instance for the whole run.
class AdMob : public ComponentOf<AdMob> {
public:
    static constexpr std::string_view kType = "AdMob";
    static AdMob* instance;

    std::string idBanner;
    std::string idApp;

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroyed() override;
    Json Fields() const override;

    void RequestInterstitial();
    void ShowInterstitial();
    void HandleOnAdClosed();
    void DestruirGO();
    void Esconder();
    void Mostrar();

private:
    void RequestBanner();
    AdHandle bannerView = 0;
    AdHandle interstitial = 0;
};

}  // namespace promessas
