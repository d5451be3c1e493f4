// The headless capture and its PNG.
#include <gtest/gtest.h>

#include <fstream>

#include "partilha.h"
#include "platform/png.h"
#include "../support/decoded_png.h"

using namespace promessas;
using namespace promessas::testing;

namespace {

TEST(Png, EncodesACompressedPictureLibpngReadsBack) {
    const std::string png = encodeSolidPng(1080, 1920, 10, 20, 30);
    auto decoded = decodePng(png);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 1080);
    EXPECT_EQ(decoded->height, 1920);
    ASSERT_EQ(decoded->rgb.size(), 1080u * 1920u * 3u);
    for (std::size_t i : {std::size_t{0}, decoded->rgb.size() / 2 / 3 * 3, decoded->rgb.size() - 3}) {
        EXPECT_EQ(decoded->rgb[i], 10) << i;
        EXPECT_EQ(decoded->rgb[i + 1], 20) << i;
        EXPECT_EQ(decoded->rgb[i + 2], 30) << i;
    }
    // One colour compresses to almost nothing; the raw pixels are 6.2 MB.
    EXPECT_LT(png.size(), 100u * 1024u);
    // A size below one pixel is clamped, never an empty or invalid file.
    auto tiny = decodePng(encodeSolidPng(0, -3, 1, 2, 3));
    ASSERT_TRUE(tiny);
    EXPECT_EQ(tiny->width, 1);
    EXPECT_EQ(tiny->height, 1);
}

TEST(Png, LoadingBackRefusesDamagedFiles) {
    const std::string png = encodeSolidPng(300, 220, 10, 20, 30);
    auto info = readPng(png);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->width, 300);
    EXPECT_EQ(info->height, 220);
    std::string flipped = png;
    flipped[png.size() / 2] ^= 0x40;  // inside the compressed pixels: the chunk CRC no longer matches
    const std::pair<const char*, std::string> bad[] = {
        {"truncated", png.substr(0, png.size() / 2)},
        {"one bit flipped", flipped},
        {"empty", ""},
        {"not a picture", "not a picture at all"},
    };
    for (const auto& [name, bytes] : bad) {
        std::string why;
        EXPECT_FALSE(readPng(bytes, &why)) << name;
        EXPECT_FALSE(why.empty()) << name;
    }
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
