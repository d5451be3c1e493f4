#pragma once
// The browser's services: the share picture is drawn by the page (a canvas of the share card,
// encoded as PNG) and the invitation goes to the page's share or mail. Both record their calls
// in the run's event log exactly as the headless set does.
#include <functional>
#include <string>
#include <vector>

#include "platform/headless_share.h"
#include "platform/services.h"

namespace promessas {

// Asks the page for the picture when the requesting frame ends and hands it to the app one
// second (60 frames) after the request, as the headless capture does. The page draws
// asynchronously; a load that comes due before the page has written the file waits for it, up
// to kGiveUpTicks more, then fails.
class WebCapture : public ScreenCapture, public FrameListener {
public:
    static constexpr std::int64_t kLoadDelayTicks = 60;
    static constexpr std::int64_t kGiveUpTicks = 600;
    WebCapture(std::shared_ptr<EventLog> events, std::shared_ptr<Storage> storage);

    void CaptureScreenshot(std::function<void(ImagePtr)> callback) override;
    std::string FullPath() const override;
    void OnFrame(std::int64_t ticks) override;
    void OnEndOfFrame() override;

    // Called when a picture is wanted; the page calls Drawn() once the file is written.
    std::function<void(const std::string& path)> draw;
    void Drawn(bool ok);
    void SetFailing(bool fail) { failing_ = fail; }

private:
    struct Pending {
        std::int64_t loadAt;
        bool asked;
        std::function<void(ImagePtr)> callback;
    };
    std::shared_ptr<EventLog> events_;
    std::shared_ptr<Storage> storage_;
    std::vector<Pending> pending_;
    std::int64_t now_ = 0;
    bool failing_ = false;
    bool drawing_ = false;   // the page is drawing the picture now
    bool drawnOk_ = false;   // the last drawing wrote the file
    std::uint64_t drawings_ = 0, finished_ = 0;
};

// The bridge records the intent as the headless one does, then hands the invitation's subject
// and text to the page.
class WebBridge : public HeadlessBridge {
public:
    using HeadlessBridge::HeadlessBridge;
    void Call(const BridgeRef& target, const std::string& method, const std::vector<BridgeArg>& args) override;
    std::function<void(const std::string& subject, const std::string& text)> invite;
};

// Width and height from a PNG's header; false when the bytes are not a PNG.
bool pngSize(const std::string& bytes, int& width, int& height);

}  // namespace promessas
