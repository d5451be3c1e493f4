#include "web/servicos_web.h"

namespace promessas {

WebCapture::WebCapture(std::shared_ptr<EventLog> events, std::shared_ptr<Storage> storage)
    : events_(std::move(events)), storage_(std::move(storage)) {}

std::string WebCapture::FullPath() const { return storage_->DataPath() + "/Screenshot.png"; }

void WebCapture::CaptureScreenshot(std::function<void(ImagePtr)> callback) {
    events_->record({{"service", "capture"}, {"call", "request"}, {"path", FullPath()}});
    pending_.push_back({now_ + kLoadDelayTicks, false, std::move(callback)});
}

void WebCapture::OnEndOfFrame() {
    // The picture is of the frame that asked: the page draws the share card as it is now.
    bool any = false;
    for (auto& p : pending_) any = any || !p.asked;
    if (!any) return;
    for (auto& p : pending_) p.asked = true;
    ++drawings_;
    drawing_ = true;
    if (draw) {
        draw(FullPath());
    } else {
        Drawn(false);
    }
}

void WebCapture::Drawn(bool ok) {
    finished_ = drawings_;
    drawing_ = false;
    drawnOk_ = ok;
}

void WebCapture::OnFrame(std::int64_t ticks) {
    now_ = ticks;
    std::vector<Pending> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        const bool late = it->loadAt + kGiveUpTicks <= ticks;
        if (it->asked && it->loadAt <= ticks && (!drawing_ || late)) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& p : due) {
        const std::string path = FullPath();
        ImagePtr image;
        std::string why;
        int w = 0, h = 0;
        if (failing_) {
            why = "loading was made to fail";
        } else if (drawing_) {
            why = "the page did not finish drawing the picture";
        } else if (!drawnOk_) {
            why = "the page could not draw the picture";
        } else if (auto bytes = readWholeFile(path); !bytes) {
            why = "the file cannot be read";
        } else if (!pngSize(*bytes, w, h)) {
            why = "the file is not a PNG";
        } else {
            image = std::make_shared<const CapturedImage>(CapturedImage{w, h, path});
        }
        if (image) {
            events_->record({{"service", "capture"}, {"call", "loaded"}, {"path", path}});
        } else {
            events_->record({{"service", "capture"}, {"call", "failed"}, {"path", path}});
            diagnostic("the screen capture " + path + " could not be loaded back: " + why);
        }
        if (p.callback) p.callback(image);
    }
}

void WebBridge::Call(const BridgeRef& target, const std::string& method, const std::vector<BridgeArg>& args) {
    HeadlessBridge::Call(target, method, args);
    if (method != "startActivity" || args.empty() || !invite) return;
    auto* ref = std::get_if<BridgeRef>(&args[0]);
    if (!ref || !*ref) return;
    const BridgeObject& intent = **ref;
    if (intent.action != "android.intent.action.SEND" || intent.type != "text/plain") return;
    std::string subject, text;
    for (auto& [k, v] : intent.extras) {
        if (k == "android.intent.extra.SUBJECT") subject = v;
        if (k == "android.intent.extra.TEXT") text = v;
    }
    invite(subject, text);
}

bool pngSize(const std::string& bytes, int& width, int& height) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 24) return false;
    for (int i = 0; i < 8; ++i)
        if (static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]) != kSignature[i]) return false;
    if (bytes.compare(12, 4, "IHDR") != 0) return false;
    auto be32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    const std::uint32_t w = be32(16), h = be32(20);
    if (w == 0 || h == 0 || w > 100000 || h > 100000) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

}  // namespace promessas
