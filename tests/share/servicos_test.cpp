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


// A capture whose picture is written later, as a page that draws asynchronously writes it.
class LaterCapture : public HeadlessCapture {
public:
    LaterCapture(std::shared_ptr<EventLog> events, const std::filesystem::path& dir)
        : HeadlessCapture(std::move(events), std::make_shared<FolderStorage>(dir), nullptr) {}
    int asked = 0;
    bool reportAtOnce = false;  // the writer reports before WritePicture returns
    // The writer finishes: writes a PNG of that width (or nothing) and reports.
    void finish(bool ok, int width = 640) {
        if (ok) writeFile(FullPath(), encodeSolidPng(width, 360, 1, 2, 3));
        PictureWritten(ok);
    }

protected:
    Write WritePicture(const std::string&) override {
        ++asked;
        if (reportAtOnce) finish(true, 320);
        return Write::Later;
    }
};

struct LaterFixture {
    DataFolder folder;
    std::shared_ptr<EventLog> events = std::make_shared<EventLog>();
    LaterCapture capture{events, folder.dir};
    std::vector<int> widths;  // of each image handed back; 0 for an empty one
    std::int64_t tick = 0;
    // Asks during the last frame run; returns the frame its load comes due.
    std::int64_t request() {
        capture.CaptureScreenshot([this](ImagePtr i) { widths.push_back(i ? i->width : 0); });
        return tick - 1 + HeadlessCapture::kLoadDelayTicks;
    }
    // Runs frames up to and including `last`, each ending as frames do.
    void runTo(std::int64_t last) {
        for (; tick <= last; ++tick) {
            capture.OnFrame(tick);
            capture.OnEndOfFrame();
        }
    }
    Json calls() { return chamadas(events->take()); }
};

TEST(CapturaAssincrona, AWriteFinishedInTimeLoadsASecondAfterTheRequestAndALateOneAsSoonAsItIsDone) {
    LaterFixture f;
    f.runTo(0);
    f.request();
    f.runTo(1);
    EXPECT_EQ(f.capture.asked, 1);  // asked once, as the requesting frame ended
    f.runTo(30);
    f.capture.finish(true);
    f.runTo(59);
    EXPECT_TRUE(f.widths.empty());
    f.runTo(61);
    EXPECT_EQ(f.widths, std::vector<int>({640}));
    EXPECT_EQ(f.calls(), Json({"capture:request", "capture:loaded"}));

    // Due at 121, written at 300: waits for the write, then loads on the next frame.
    EXPECT_EQ(f.request(), 121);
    f.runTo(299);
    EXPECT_EQ(f.widths.size(), 1u);
    f.capture.finish(true, 800);
    f.runTo(300);
    EXPECT_EQ(f.widths, std::vector<int>({640, 800}));
    EXPECT_EQ(f.calls(), Json({"capture:request", "capture:loaded"}));
}

TEST(CapturaAssincrona, AWriteThatNeverFinishesOrFailsGivesAnEmptyImageNeverTheOlderPicture) {
    LaterFixture f;
    f.runTo(0);
    f.request();
    f.runTo(1);
    f.capture.finish(true);  // a good picture on disk from this first capture
    f.runTo(61);
    ASSERT_EQ(f.widths, std::vector<int>({640}));

    // Never written: gives up kGiveUpTicks after it came due, not before.
    const std::int64_t due = f.request();
    f.runTo(due + HeadlessCapture::kGiveUpTicks - 1);
    EXPECT_EQ(f.widths.size(), 1u);
    f.runTo(due + HeadlessCapture::kGiveUpTicks);
    EXPECT_EQ(f.widths, std::vector<int>({640, 0}));
    // The late report is the abandoned write's: nothing else is handed out.
    f.capture.finish(true);
    f.runTo(f.tick + 100);
    EXPECT_EQ(f.widths.size(), 2u);

    f.request();
    f.runTo(f.tick + 5);
    f.capture.finish(false);  // the older file is still there
    f.runTo(f.tick + 60);
    EXPECT_EQ(f.widths, std::vector<int>({640, 0, 0}));
    EXPECT_EQ(f.calls(), Json({"capture:request", "capture:loaded", "capture:request", "capture:failed", "capture:request",
                               "capture:failed"}));
}

TEST(CapturaAssincrona, WritesFinishInOrderAndEachRequestTakesItsOwnWrite) {
    LaterFixture f;
    f.runTo(0);
    f.request();
    f.request();  // the same frame: one write for both
    f.runTo(10);
    f.request();  // a second write starts while the first is going
    f.runTo(11);
    EXPECT_EQ(f.capture.asked, 2);
    f.capture.finish(true, 100);
    f.runTo(60);
    // The first two load on time although the second write is still going.
    EXPECT_EQ(f.widths, std::vector<int>({100, 100}));
    f.capture.finish(true, 200);
    f.runTo(80);
    EXPECT_EQ(f.widths, std::vector<int>({100, 100, 200}));

    // A writer that reports before returning.
    f.capture.reportAtOnce = true;
    f.request();
    f.runTo(f.tick + 60);
    EXPECT_EQ(f.widths, std::vector<int>({100, 100, 200, 320}));
    EXPECT_EQ(f.capture.asked, 3);
}

}  // namespace
