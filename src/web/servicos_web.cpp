/*
 * Connects the share picture and the invitation to the web page through two callbacks, draw and
 * invite, which must be set before use. The header check at the end lets a picture be accepted
 * without decoding its pixels.
 */
#include "web/servicos_web.h"

namespace promessas {

HeadlessCapture::Write WebCapture::WritePicture(const std::string& path) {
    // With no page callback the request fails at once; otherwise the answer is Later, and the
    // result arrives through Drawn().
    if (!draw) return Write::Failed;
    draw(path);
    return Write::Later;
}

std::optional<PngInfo> WebCapture::ReadPicture(const std::string& bytes, std::string* why) {
    int w = 0, h = 0;
    if (pngSize(bytes, w, h)) return PngInfo{w, h};
    if (why) *why = "the file is not a PNG";
    return std::nullopt;
}

void WebBridge::Call(const BridgeRef& target, const std::string& method, const std::vector<BridgeArg>& args) {
    HeadlessBridge::Call(target, method, args);
    if (method != "startActivity" || args.empty() || !invite) return;
    auto* ref = std::get_if<BridgeRef>(&args[0]);
    // Only a plain-text SEND intent counts as an invitation; other calls have been recorded above
    // and stop here.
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
    // Signature, chunk length, type, width and height take 24 bytes together.
    if (bytes.size() < 24) return false;
    for (int i = 0; i < 8; ++i)
        if (static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]) != kSignature[i]) return false;
    if (bytes.compare(12, 4, "IHDR") != 0) return false;
    auto be32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        // Without the unsigned cast, bytes from 0x80 up could be sign-extended and spoil the
        // higher bits.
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
