// Picture share of the drawn promise: what holds at 0, 1, 2 and 4 seconds, failures, overlaps.
#include <gtest/gtest.h>

#include "ads/admob.h"
#include "partilha.h"
#include "../support/decoded_png.h"
#include "share/compartilhar.h"

using namespace promessas;
using namespace promessas::testing;

namespace {

// Steps whole frames one by one, so a check can fall just before or just after a deadline. Sixty
// of them make the second that the timeline below counts in; app.wait takes seconds instead.
void frames(App& app, int n) {
    for (int i = 0; i < n; ++i) app.scene->Frame(1);
}

std::string orientacao(App& app) { return orientationName(app.services.screen->GetOrientation()); }

// The press sets off four stages, counted from frame 0: compose at once, capture request at frame
// 60, load and share at frame 120, restore at frame 240. Each later stage is checked from both
// sides, with nothing at frame 59, 119 or 239 and the change one frame on.
TEST(PartilhaDaPromessa, TimelineAtZeroOneTwoAndFourSeconds) {
    App app;
    revelar(app, 1);  // orange: the share bindings carry the word Amarelo
    Controller& c = app.controller();
    // Reading the events also empties them, so each later read holds only what happened since the
    // one before. Without this call, the events of the reveal would be mixed into the first
    // comparison.
    eventos(app);
    auto ads = std::dynamic_pointer_cast<HeadlessAds>(app.services.ads);
    ASSERT_EQ(ads->visibleBanners(), 1);

    app.click("btnCompartilhar");
    // 0 s: composed and shown, the rest hidden, landscape.
    EXPECT_TRUE(app.shown("comp_amarelo"));
    for (const char* other : {"comp_vermelo", "comp_verde", "comp_roxo", "comp_azul"}) EXPECT_FALSE(app.shown(other)) << other;
    EXPECT_EQ(app.text("txt_menCompartilharAmarelo"), c.pal);
    EXPECT_EQ(app.text("txt_verCompartilharAmarelo"), c.ver);
    // The label was compared with c.ver above, and two empty texts would have matched as well.
    EXPECT_FALSE(c.ver.empty());
    EXPECT_TRUE(c.anim_compartilhar->GetBool("compartilhar"));
    EXPECT_FALSE(app.shown("promessaCaixinha"));
    EXPECT_FALSE(app.shown("menu_Principal"));
    EXPECT_EQ(ads->visibleBanners(), 0);
    EXPECT_EQ(orientacao(app), "landscape-left");
    EXPECT_EQ(chamadas(eventos(app)), Json({"ads:banner-hide", "screen:orientation"}));

    // 1 s: the request comes in the 60th frame, not before; the file is there when that frame ends.
    const std::string arquivo = app.dir.string() + "/Screenshot.png";
    frames(app, 59);
    EXPECT_TRUE(eventos(app).empty());
    frames(app, 1);
    Json e = eventos(app);
    // Stops the test here unless there is exactly one event, since the next line indexes the
    // first.
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0], Json({{"service", "capture"}, {"call", "request"}, {"path", arquivo}}));
    auto bytes = readWholeFile(arquivo);
    ASSERT_TRUE(bytes);
    auto png = decodePng(*bytes);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 1920);  // the screen in landscape, unscaled
    EXPECT_EQ(png->height, 1080);

    // 2 s: loaded back and handed to the share sheet, with the computed path only.
    frames(app, 59);
    EXPECT_TRUE(eventos(app).empty());
    frames(app, 1);
    // Whole objects are compared in order: the load must come before the share, and an extra field
    // beside the path, such as a caption, would fail.
    EXPECT_EQ(eventos(app), Json::array({{{"service", "capture"}, {"call", "loaded"}, {"path", arquivo}},
                                         {{"service", "share"}, {"call", "image"}, {"path", arquivo}}}));

    // 4 s: everything back; the share card stays shown.
    frames(app, 119);
    EXPECT_TRUE(c.anim_compartilhar->GetBool("compartilhar"));
    EXPECT_FALSE(app.shown("menu_Principal"));
    frames(app, 1);
    EXPECT_FALSE(c.anim_compartilhar->GetBool("compartilhar"));
    EXPECT_EQ(orientacao(app), "portrait");
    EXPECT_TRUE(app.shown("menu_Principal"));
    EXPECT_TRUE(app.shown("promessaCaixinha"));
    EXPECT_TRUE(app.shown("comp_amarelo"));
    EXPECT_EQ(chamadas(eventos(app)), Json({"screen:orientation", "ads:banner-show"}));
    EXPECT_EQ(ads->visibleBanners(), 1);
    // No delayed step is left over to change the scene after the restore.
    EXPECT_EQ(app.scene->pendingRoutines(), 0u);
}

// The failure takes the place of the load at two seconds and no share follows it, yet the restore
// at four seconds still comes. A restore that hung on the load would leave the screen in landscape
// with the menu hidden.
TEST(PartilhaDaPromessa, FailedLoadSharesNothingAndStillRestores) {
    App app;
    revelar(app, 0);
    app.services.failCapture(true);
    eventos(app);
    app.click("btnCompartilhar");
    app.wait(2.0);
    Json e = eventos(app);
    EXPECT_EQ(chamadas(e), Json({"ads:banner-hide", "screen:orientation", "capture:request", "capture:failed"}));
    app.wait(2.0);
    EXPECT_EQ(chamadas(eventos(app)), Json({"screen:orientation", "ads:banner-show"}));
    EXPECT_EQ(orientacao(app), "portrait");
    EXPECT_TRUE(app.shown("menu_Principal"));
    EXPECT_TRUE(app.shown("promessaCaixinha"));

    // Switched back on, the next share goes through.
    app.services.failCapture(false);
    app.click("btnCompartilhar");
    app.wait(2.0);
    Json again = eventos(app, "share");
    EXPECT_EQ(again.size(), 1u);
}

// With presses at 0 and 0.5 s, the requests fall at 1 and 1.5, the loads and shares at 2 and 2.5,
// and the restores at 4 and 4.5. The second press neither cancels the first nor is swallowed by
// it, so each call appears twice.
TEST(PartilhaDaPromessa, TwoPressesWithinFourSecondsRunTheirOwnRoutines) {
    App app;
    revelar(app, 2);
    Controller& c = app.controller();
    eventos(app);
    app.click("btnCompartilhar");
    app.wait(0.5);
    app.click("btnCompartilhar");
    app.wait(2.5);  // 3 s after the first press
    Json e = eventos(app);
    EXPECT_EQ(chamadas(e), Json({"ads:banner-hide", "screen:orientation", "ads:banner-hide", "screen:orientation",
                                 "capture:request", "capture:request", "capture:loaded", "share:image", "capture:loaded",
                                 "share:image"}));
    // 4 s after the first press: portrait again while the second still composes.
    app.wait(1.0);
    EXPECT_EQ(orientacao(app), "portrait");
    // The flag is shared and not counted per press: the first restore clears it although the
    // second share has half a second to go.
    EXPECT_FALSE(c.anim_compartilhar->GetBool("compartilhar"));
    EXPECT_TRUE(app.shown("menu_Principal"));
    app.wait(0.5);
    // The events were last read at 3 s, so both restores are in this list.
    EXPECT_EQ(chamadas(eventos(app)),
              Json({"screen:orientation", "ads:banner-show", "screen:orientation", "ads:banner-show"}));
    EXPECT_EQ(app.scene->pendingRoutines(), 0u);
}

// The share card that a press shows, per colour, and the labels it writes.
TEST(PartilhaDaPromessa, ShowsExactlyTheShareCardOfTheDrawnColour) {
    // Both arrays follow the group number given to revelar: group 1 shows comp_amarelo and writes
    // the labels ending in Amarelo.
    const char* cartoes[5] = {"comp_vermelo", "comp_amarelo", "comp_verde", "comp_roxo", "comp_azul"};
    const char* cores[5] = {"Vermelho", "Amarelo", "Verde", "Roxo", "Azul"};  // as the share labels are named
    for (int g = 0; g < 5; ++g) {
        SCOPED_TRACE(cartoes[g]);
        // A new App for each colour, because a card stays shown after its share and would still be
        // up in the next round.
        App app;
        revelar(app, g);
        Controller& c = app.controller();
        app.click("btnCompartilhar");
        for (int k = 0; k < 5; ++k) EXPECT_EQ(app.shown(cartoes[k]), k == g) << cartoes[k];
        EXPECT_EQ(app.text(std::string("txt_menCompartilhar") + cores[g]), c.pal);
        EXPECT_EQ(app.text(std::string("txt_verCompartilhar") + cores[g]), c.ver);
        app.wait(4.0);
        for (int k = 0; k < 5; ++k) EXPECT_EQ(app.shown(cartoes[k]), k == g) << cartoes[k];
    }
}

TEST(PartilhaDaPromessa, NoColourKeySwitchesNoCardButStillShares) {
    App app;
    revelar(app, 3);
    Controller& c = app.controller();
    app.click("btnCompartilhar");
    app.wait(4.0);
    const std::string antes = app.text("txt_menCompartilharRoxo");
    c.cor = "Aleatorio";
    // Changed so that a write to the purple label would show; with the old text it would go
    // unseen.
    c.pal = "outro texto";
    eventos(app);
    c.Btn_Compartilhar();
    app.scene->Frame(0);
    EXPECT_TRUE(app.shown("comp_roxo"));  // left as it was
    EXPECT_EQ(app.text("txt_menCompartilharRoxo"), antes);
    app.wait(2.0);
    EXPECT_EQ(eventos(app, "share").size(), 1u);
}

TEST(PartilhaDaPromessa, RunsWithoutAnAdvertComponent) {
    App app;
    revelar(app, 4);
    app.scene->Destroy(AdMob::instance->object());
    app.scene->Frame(0);
    ASSERT_EQ(app.scene->FindComponent<AdMob>(), nullptr);
    eventos(app);
    app.click("btnCompartilhar");
    app.wait(4.0);
    Json e = eventos(app);
    // The usual sequence without its two banner calls; the other steps do not depend on the advert
    // component.
    EXPECT_EQ(chamadas(e), Json({"screen:orientation", "capture:request", "capture:loaded", "share:image", "screen:orientation"}));
    EXPECT_TRUE(app.shown("menu_Principal"));
}

TEST(PartilhaDaPromessa, AdvertComponentRemovedMidShareGetsNoLaterCall) {
    App app;
    revelar(app, 0);
    app.click("btnCompartilhar");
    app.scene->Destroy(AdMob::instance->object());
    // Drops the banner-hide of the press, leaving only calls made after the removal. The one to
    // rule out is the banner-show that normally comes with the restore.
    eventos(app);
    app.wait(4.0);
    EXPECT_TRUE(eventos(app, "ads").empty());
    EXPECT_EQ(orientacao(app), "portrait");
}

TEST(PartilhaDaPromessa, ReloadWhileACaptureIsPendingDoesNotCallTheOldController) {
    App app;
    revelar(app, 0);
    app.click("btnCompartilhar");
    app.wait(1.0);  // capture requested
    app.scene->UnloadScene();
    construirCena(*app.scene, assetsProvisorios());
    app.scene->Frame(0);
    eventos(app);
    // Three seconds after the press: past the load at two, short of the restore at four.
    app.wait(2.0);
    Json e = eventos(app);
    EXPECT_EQ(chamadas(e), Json({"capture:loaded"}));  // loaded, but its owner is gone: no share
}

// The plain capture component captures and shares nothing.
TEST(Compartilhar, TakeScreenshotCapturesWithoutSharing) {
    App app;
    eventos(app);
    app.scene->FindComponent<Compartilhar>()->TakeScreenshot();
    // Unlike the share button, this capture has no one-second delay: a zero frame is enough for
    // the file to exist.
    app.scene->Frame(0);
    EXPECT_TRUE(std::filesystem::exists(app.dir / "Screenshot.png"));
    app.wait(1.0);
    EXPECT_EQ(chamadas(eventos(app)), Json({"capture:request", "capture:loaded"}));
}

}  // namespace
