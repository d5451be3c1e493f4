// The advert component: one banner at start-up, the interstitial, destroy, hide/show, one instance.
#include <gtest/gtest.h>

#include <cstdlib>

#include "../support/app.h"
#include "ads/admob.h"
#include "platform/headless_share.h"

using namespace promessas;
using promessas::testing::App;

namespace {

// Taking the events also empties the log, so each call returns only what happened since the last
// one. Tests call it and drop the result to discard start-up noise. Advert events give their call
// name and log lines their text.
Json calls(App& app) {
    Json out = Json::array();
    for (auto& e : app.services.events->take())
        if (e["service"] == "ads" || e["service"] == "log") out.push_back(e.value("call", e.value("text", "")));
    return out;
}

// The cast is dereferenced unchecked, so the app under test must run with the headless adverts.
HeadlessAds& sdk(App& app) { return *std::dynamic_pointer_cast<HeadlessAds>(app.services.ads); }

TEST(AdMob, StartUpRequestsExactlyOneBannerAndNoInterstitial) {
    App app;
    Json e = app.services.events->take();
    // The exact count is what proves that no interstitial was requested, since any further event
    // would make it 2.
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0], Json({{"service", "ads"},
                          {"call", "banner-load"},
                          {"unit", app.services.bannerUnit},
                          {"size", "adaptive-full-width"},
                          {"position", "bottom"}}));
    AdMob* ad = AdMob::instance;
    ASSERT_NE(ad, nullptr);
    EXPECT_EQ(ad->idBanner, app.services.bannerUnit);
    // The component exposes its banner as a number, which the headless SDK resolves to the advert
    // itself.
    const HeadlessAds::Ad* banner = sdk(app).ad(ad->Fields()["bannerView"].get<int>());
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->size.orientation, Orientation::Portrait);
    EXPECT_TRUE(ad->Fields()["interstitial"].is_null());
    // It appears on its own once loaded; nothing calls show.
    EXPECT_EQ(sdk(app).visibleBanners(), 0);
    app.wait(0.5);
    EXPECT_EQ(sdk(app).visibleBanners(), 1);
    EXPECT_TRUE(calls(app).empty());
}

TEST(AdMob, InterstitialShowsOnlyOnceRequestedAndLoaded) {
    App app;
    AdMob* ad = AdMob::instance;
    calls(app);
    // Showing before any request must leave no trace in the log.
    ad->ShowInterstitial();
    EXPECT_TRUE(calls(app).empty());
    ad->RequestInterstitial();
    EXPECT_EQ(calls(app), Json({"interstitial-load"}));
    // One frame is too short for the load to finish, while the half second below is enough.
    app.scene->Frame(1);
    ad->ShowInterstitial();
    EXPECT_TRUE(calls(app).empty());  // still loading
    app.wait(0.5);
    ad->ShowInterstitial();
    EXPECT_EQ(calls(app), Json({"interstitial-show"}));
}

TEST(AdMob, ClosingTheInterstitialRequestsAnotherThenANewBanner) {
    App app;
    AdMob* ad = AdMob::instance;
    // The number of the first banner, kept to prove that closing the interstitial brings a
    // different one.
    const Json antes = ad->Fields()["bannerView"];
    ad->RequestInterstitial();
    app.wait(0.5);
    ad->ShowInterstitial();
    // Drops the load and show events, so that only what closing causes is compared below.
    app.services.events->take();
    Json loads = Json::array();
    ASSERT_TRUE(sdk(app).CloseInterstitial());
    for (auto& e : app.services.events->take()) loads.push_back({e["call"], e.value("unit", "")});
    // The order matters as well as the content: the next interstitial is requested first, then the
    // banner, each with its own unit.
    EXPECT_EQ(loads, Json::array({{"interstitial-load", app.services.interstitialUnit}, {"banner-load", app.services.bannerUnit}}));
    EXPECT_NE(ad->Fields()["bannerView"], antes);
    EXPECT_FALSE(sdk(app).CloseInterstitial());  // nothing shown any more
}

TEST(AdMob, DestruirGOHidesDestroysThenLogsOncePerCall) {
    App app;
    AdMob* ad = AdMob::instance;
    calls(app);
    ad->DestruirGO();
    EXPECT_EQ(calls(app), Json({"banner-hide", "banner-destroy", "banner destruido"}));
    ad->DestruirGO();  // still names the destroyed banner
    EXPECT_EQ(calls(app), Json({"banner-hide", "banner-destroy", "banner destruido"}));
    // The banner was destroyed before it had finished loading. Waiting past the load time shows
    // that the late load does not bring it back.
    app.wait(1.0);
    EXPECT_EQ(sdk(app).visibleBanners(), 0);
}

TEST(AdMob, EsconderThenMostrarLeavesTheBannerVisible) {
    App app;
    AdMob* ad = AdMob::instance;
    // The banner must be loaded first, because until then the visible count is 0 whether or not
    // hiding works.
    app.wait(0.5);
    ad->Esconder();
    EXPECT_EQ(sdk(app).visibleBanners(), 0);
    ad->Mostrar();
    EXPECT_EQ(sdk(app).visibleBanners(), 1);
}

TEST(AdMob, WithoutABannerTheOperationsDoNothing) {
    // The last argument holds back the start, which leaves room to clear the unit before the
    // component reads it.
    App app(1, {}, false);
    app.services.bannerUnit.clear();  // no identifier configured: no banner is requested
    app.Start();
    AdMob* ad = AdMob::instance;
    EXPECT_TRUE(ad->Fields()["bannerView"].is_null());
    ad->Esconder();
    ad->Mostrar();
    ad->DestruirGO();
    EXPECT_TRUE(calls(app).empty());
}

TEST(AdMob, ASecondCopyRemovesItselfAndRequestsNoBanner) {
    App app;
    AdMob* first = AdMob::instance;
    // Discards the first copy's banner request, so that any later entry would belong to the
    // second.
    calls(app);
    // A reload builds the scene again, with its own AdMob.
    app.scene->UnloadScene();
    construirCena(*app.scene, assetsProvisorios());
    // A frame of zero length lets the rebuilt scene run without moving the clock.
    app.scene->Frame(0);
    EXPECT_EQ(AdMob::instance, first);
    EXPECT_EQ(app.scene->FindComponent<AdMob>(), first);
    EXPECT_TRUE(calls(app).empty());
    int copias = 0;
    // Both roots are searched, since the surviving component and a leftover copy could sit under
    // different ones. Only direct children are looked at.
    for (auto* root : {&app.scene->root(), &app.scene->persistentRoot()})
        for (auto& o : root->children()) copias += o->Get<AdMob>() != nullptr;
    EXPECT_EQ(copias, 1);
}

TEST(AdMob, TheClosedEventAfterTheComponentIsGoneIsIgnored) {
    App app;
    AdMob::instance->RequestInterstitial();
    app.wait(0.5);
    AdMob::instance->ShowInterstitial();
    app.scene->Destroy(AdMob::instance->object());
    // Runs the frame after the removal before the log is emptied, so events from the teardown are
    // not mistaken for a reaction to the closing.
    app.scene->Frame(0);
    calls(app);
    // The SDK still holds the shown advert and closes it, but neither a new interstitial nor a new
    // banner may be requested.
    EXPECT_TRUE(sdk(app).CloseInterstitial());
    EXPECT_TRUE(calls(app).empty());
}

TEST(AdConfig, IdentifiersHaveTheSdkFormAndBadOverridesAreRefused) {
    struct Caso {
        const char* id;
        char sep;
        bool ok;
    };
    // The refused identifiers each break one rule: nine digits instead of ten at the end, a letter
    // in the publisher number, the separator of the other kind, a path, and nothing at all.
    for (auto k : {Caso{"ca-app-pub-4821596037718264/5930174628", '/', true}, Caso{"ca-app-pub-4821596037718264~3018457296", '~', true},
                   Caso{"ca-app-pub-4821596037718264/593017462", '/', false}, Caso{"ca-app-pub-482159603771826x/5930174628", '/', false},
                   Caso{"ca-app-pub-4821596037718264~5930174628", '/', false}, Caso{"../../etc/passwd", '/', false}, Caso{"", '/', false}})
        EXPECT_EQ(isAdUnitId(k.id, k.sep), k.ok) << k.id;

    AdConfig d = adConfig();
    EXPECT_TRUE(isAdUnitId(d.banner));
    EXPECT_TRUE(isAdUnitId(d.interstitial));
    EXPECT_TRUE(isAdUnitId(d.app, '~'));
    EXPECT_NE(d.banner, d.interstitial);
    ::setenv("PROMESSAS_AD_BANNER", "ca-app-pub-1111111111111111/2222222222", 1);
    ::setenv("PROMESSAS_AD_INTERSTITIAL", "not an id", 1);
    // The variables are read on every call, so this second result sees the overrides while d keeps
    // the defaults. The malformed one must fall back to the default and not be passed on.
    AdConfig o = adConfig();
    ::unsetenv("PROMESSAS_AD_BANNER");
    ::unsetenv("PROMESSAS_AD_INTERSTITIAL");
    EXPECT_EQ(o.banner, "ca-app-pub-1111111111111111/2222222222");
    EXPECT_EQ(o.interstitial, d.interstitial);
}

// What the driver prints of the advert component names the live banner and the configured units.
TEST(AdMob, FieldsShowTheLiveBannerAndTheConfiguredUnits) {
    App app;
    Json f = AdMob::instance->Fields();
    EXPECT_EQ(f["instance"], "AdMob");
    EXPECT_EQ(f["idBanner"], app.services.bannerUnit);
    EXPECT_EQ(f["idApp"], app.services.appId);
    ASSERT_TRUE(f["bannerView"].is_number_integer());
    // Finding the advert by this number proves that the field names a banner the SDK knows.
    EXPECT_NE(sdk(app).ad(f["bannerView"].get<int>()), nullptr);
    EXPECT_TRUE(f["interstitial"].is_null());
}

}  // namespace
