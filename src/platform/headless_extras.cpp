// Headless capture, share sheet, platform bridge and advertising SDK.
#include "platform/headless.h"
#include "platform/headless_share.h"

namespace promessas {

// Needs events, storage and screen already set in s, since the services built here take them.
void addHeadlessExtras(Services& s) {
    auto capture = std::make_shared<HeadlessCapture>(s.events, s.storage, s.screen);
    s.capture = capture;
    s.frameListeners.push_back(capture);
    // The hook holds a weak pointer, so it does not keep the capture service alive and does
    // nothing once that is gone.
    std::weak_ptr<HeadlessCapture> weak = capture;
    s.failCapture = [weak](bool fail) {
        if (auto c = weak.lock()) c->SetFailing(fail);
    };
    s.share = std::make_shared<HeadlessShareSheet>(s.events);
    s.bridge = std::make_shared<HeadlessBridge>(s.events);
    auto ads = std::make_shared<HeadlessAds>(s.events);
    s.ads = ads;
    // Capture and adverts both learn the time through frameListeners; without this their loads
    // would never come due.
    s.frameListeners.push_back(ads);
    AdConfig config = adConfig();
    s.bannerUnit = config.banner;
    s.interstitialUnit = config.interstitial;
    s.appId = config.app;
}

}  // namespace promessas
