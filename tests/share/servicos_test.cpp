// The headless capture and its PNG.
#include <gtest/gtest.h>

#include <fstream>

#include "partilha.h"
#include "platform/png.h"

using namespace promessas;
using namespace promessas::testing;

namespace {

TEST(Png, WrittenFilesCheckAndDamageIsCaught) {
    const std::string png = encodeSolidPng(300, 220, 10, 20, 30);  // more than one stored block
    auto info = checkPng(png);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->width, 300);
    EXPECT_EQ(info->height, 220);
    std::string why;
    EXPECT_FALSE(checkPng(png.substr(0, png.size() / 2), &why));
    EXPECT_FALSE(why.empty());
    std::string flipped = png;
    flipped[png.size() / 2] ^= 0x40;
    EXPECT_FALSE(checkPng(flipped));
    EXPECT_FALSE(checkPng(""));
    EXPECT_FALSE(checkPng("not a picture at all"));
}

TEST(Captura, WritesWhenTheFrameEndsAndLoadsOneSecondAfterTheRequest) {
    App app;
    ImagePtr recebida;
    int chamadas = 0;
    const auto arquivo = app.dir / "Screenshot.png";
    EXPECT_EQ(app.services.capture->FullPath(), arquivo.string());
    app.services.capture->CaptureScreenshot([&](ImagePtr i) {
        recebida = i;
        ++chamadas;
    });
    EXPECT_FALSE(std::filesystem::exists(arquivo));
    app.scene->Frame(0);
    EXPECT_TRUE(std::filesystem::exists(arquivo));
    for (int i = 0; i < 59; ++i) app.scene->Frame(1);
    EXPECT_EQ(chamadas, 0);
    app.scene->Frame(1);
    ASSERT_EQ(chamadas, 1);
    ASSERT_TRUE(recebida);
    EXPECT_EQ(recebida->width, 1080);  // portrait screen
    EXPECT_EQ(recebida->height, 1920);
}

TEST(Captura, ADamagedFileOrAForcedFailureGivesAnEmptyImage) {
    App app;
    int vazias = 0;
    auto cb = [&](ImagePtr i) { vazias += !i; };
    app.services.capture->CaptureScreenshot(cb);
    app.scene->Frame(0);
    std::ofstream(app.dir / "Screenshot.png", std::ios::binary | std::ios::trunc) << "\x89PNG broken";
    app.wait(1.0);
    EXPECT_EQ(vazias, 1);

    app.services.failCapture(true);
    app.services.capture->CaptureScreenshot(cb);
    app.wait(1.0);
    EXPECT_EQ(vazias, 2);
    EXPECT_EQ(chamadas(eventos(app, "capture")), Json({"capture:request", "capture:failed", "capture:request", "capture:failed"}));
}

}  // namespace
