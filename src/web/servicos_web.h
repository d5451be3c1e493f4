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

// The page draws the share picture (asked when the requesting frame ends) and reports through
// Drawn() once the file is written; the load-back is the headless capture's.
class WebCapture : public HeadlessCapture {
public:
    WebCapture(std::shared_ptr<EventLog> events, std::shared_ptr<Storage> storage)
        : HeadlessCapture(std::move(events), std::move(storage), nullptr) {}

    // Called when a picture is wanted; the page calls Drawn() once the file is written.
    std::function<void(const std::string& path)> draw;
    void Drawn(bool ok) { PictureWritten(ok); }

protected:
    Write WritePicture(const std::string& path) override;
    // The page's canvas wrote the file whole; its header is enough, no need to decode 1920x1080.
    std::optional<PngInfo> ReadPicture(const std::string& bytes, std::string* why) override;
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
