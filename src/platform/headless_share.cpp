/*
 * Simulates screen capture, the share sheet, an object bridge and an advert SDK, recording
 * requests instead of reaching real services. Captures and adverts run on ticks: a request notes
 * when it falls due, and OnFrame completes it on the first frame at or past that tick. A capture
 * must also be started through WritePending before OnFrame can load it back and run its callback.
 * The bridge answers at once: FindClass, NewObject and Call build up an intent, and startActivity
 * puts it in the event log. Advert identifiers come from compiled-in JSON, with environment
 * variables laid over them.
 */
#include "platform/headless_share.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/anuncios_dados.h"
#include "platform/png.h"

namespace promessas {

// ---- capture ----

HeadlessCapture::HeadlessCapture(std::shared_ptr<EventLog> events, std::shared_ptr<Storage> storage,
                                 std::shared_ptr<Screen> screen)
    : events_(std::move(events)), storage_(std::move(storage)), screen_(std::move(screen)) {}

// Pending requests are dropped without their callbacks being run. The write counter and the
// encoded PNG are kept: the picture depends only on the screen size, not on the services replaced
// here.
void HeadlessCapture::Reset(std::shared_ptr<EventLog> events, std::shared_ptr<Storage> storage, std::shared_ptr<Screen> screen) {
    events_ = std::move(events);
    storage_ = std::move(storage);
    screen_ = std::move(screen);
    pending_.clear();
    writing_.clear();
    now_ = 0;
    failing_ = false;
}

// The storage is asked on each use, and a FolderStorage creates its folder when asked, so the
// folder is there before the write. Without a storage the picture goes to the current directory.
std::string HeadlessCapture::FullPath() const { return (storage_ ? storage_->DataPath() : std::string(".")) + "/Screenshot.png"; }

void HeadlessCapture::CaptureScreenshot(std::function<void(ImagePtr)> callback) {
    if (events_) events_->record({{"service", "capture"}, {"call", "request"}, {"path", FullPath()}});
    // now_ is the tick of the last OnFrame, so the delay counts from that frame. The 0 is the
    // write number and means that no write has taken this request yet.
    pending_.push_back({now_ + kLoadDelayTicks, 0, false, false, std::move(callback)});
}

// Finishes before returning, so the result is Done or Failed; Write::Later is for a writer that
// reports afterwards through PictureWritten.
HeadlessCapture::Write HeadlessCapture::WritePicture(const std::string& path) {
    const int w = screen_ ? screen_->Width() : 1080;
    const int h = screen_ ? screen_->Height() : 1920;
    // Headless frames all look the same: encode once per screen size.
    if (png_.empty() || w != pngWidth_ || h != pngHeight_) {
        // Only the last size is cached. Turning a 1080x1920 screen to landscape gives 1920x1080
        // and encodes again, and so does turning it back.
        png_ = encodeSolidPng(w, h, 24, 24, 32);
        pngWidth_ = w;
        pngHeight_ = h;
    }
    return writeFileAtomically(path, png_) ? Write::Done : Write::Failed;
}

std::optional<PngInfo> HeadlessCapture::ReadPicture(const std::string& bytes, std::string* why) { return readPng(bytes, why); }

// One write serves all requests not yet started: they get the same number, and finish() marks them
// together. With nothing waiting, no picture is written.
void HeadlessCapture::WritePending() {
    bool any = false;
    for (auto& p : pending_) any = any || p.write == 0;
    if (!any) return;
    const std::uint64_t write = ++writes_;
    for (auto& p : pending_)
        if (p.write == 0) p.write = write;
    // Must come before WritePicture: a writer that reports from inside that call is matched
    // through this list, and its report would be ignored if the number were not there yet.
    writing_.push_back(write);
    // A writer may report through PictureWritten() before it returns; finish() then has nothing left.
    if (const Write result = WritePicture(FullPath()); result != Write::Later) finish(write, result == Write::Done);
}

// The report carries no number and is credited to the oldest open write, so a writer that answers
// later must report in the order the writes were started. With none open, it is ignored.
void HeadlessCapture::PictureWritten(bool ok) {
    if (!writing_.empty()) finish(writing_.front(), ok);
}

// Removing the number first makes a second report for the same write do nothing, so the first
// result stands.
void HeadlessCapture::finish(std::uint64_t write, bool ok) {
    const auto at = std::find(writing_.begin(), writing_.end(), write);
    if (at == writing_.end()) return;
    writing_.erase(at);
    // The load-back stays due a second after the request, however late the front end wrote.
    for (auto& p : pending_)
        if (p.write == write) p.written = true, p.ok = ok;
}

// When WritesAtEndOfFrame() is false, WritePending has to be called from elsewhere: OnFrame leaves
// a request that was never started in the list, however old it is.
void HeadlessCapture::OnEndOfFrame() {
    // The picture is the frame drawn when the request was made: write it as that frame ends.
    if (WritesAtEndOfFrame()) WritePending();
}

void HeadlessCapture::OnFrame(std::int64_t ticks) {
    now_ = ticks;
    // Callbacks may request new captures; take the due ones out first.
    std::vector<Pending> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        // Giving up covers a writer that never reports. If loadAt were 100 and kGiveUpTicks 50, an
        // unwritten request would wait through tick 149 and be taken out as failed at 150.
        const bool started = it->write != 0, gaveUp = it->loadAt + kGiveUpTicks <= ticks;
        if (started && it->loadAt <= ticks && (it->written || gaveUp)) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    // The checks go from the earliest cause to the latest, so `why` names the first thing that
    // went wrong. The file is read only after a write that reported success.
    for (auto& p : due) {
        const std::string path = FullPath();
        ImagePtr image;
        std::string why;
        if (failing_) {
            why = "loading was made to fail";
        } else if (!p.written) {
            why = "the picture was still not written";
        } else if (!p.ok) {
            why = "the picture could not be written";
        } else if (auto bytes = readWholeFile(path); !bytes) {
            why = "the file cannot be read";
        } else if (auto info = ReadPicture(*bytes, &why)) {
            image = std::make_shared<const CapturedImage>(CapturedImage{info->width, info->height, path});
        }
        if (image) {
            if (events_) events_->record({{"service", "capture"}, {"call", "loaded"}, {"path", path}});
        } else {
            if (events_) events_->record({{"service", "capture"}, {"call", "failed"}, {"path", path}});
            diagnostic("the screen capture " + path + " could not be loaded back: " + why);
        }
        // Runs on failure too, with a null image, so the requester is not left waiting. LoadFailed
        // comes after it and so sees whatever state the callback left.
        if (p.callback) p.callback(image);
        if (!image) LoadFailed();
    }
}

// ---- share sheet ----

void HeadlessShareSheet::ShareImage(const std::string& path) {
    if (events_) events_->record({{"service", "share"}, {"call", "image"}, {"path", path}});
    // The hook runs after the event is recorded, so anything it records itself comes later in the
    // log.
    if (onImageShared) onImageShared(path);
}

void HeadlessShareSheet::ShareText(const std::string& text) {
    if (events_) events_->record({{"service", "share"}, {"call", "text"}, {"text", text}});
}

// ---- platform bridge ----

namespace {
constexpr const char* kIntentClass = "android.content.Intent";
struct StaticString {
    const char* field;
    const char* value;
};
// The values the platform gives these constants.
constexpr StaticString kIntentConstants[] = {
    {"ACTION_SEND", "android.intent.action.SEND"},
    {"EXTRA_SUBJECT", "android.intent.extra.SUBJECT"},
    {"EXTRA_TEXT", "android.intent.extra.TEXT"},
};

// Text for the call list only. A class and an object made from it print alike, as the class name
// in angle brackets.
std::string describe(const BridgeArg& a) {
    if (auto* s = std::get_if<std::string>(&a)) return *s;
    const BridgeRef& r = std::get<BridgeRef>(a);
    if (!r) return "null";
    return r->kind == BridgeObject::Kind::Activity ? "<activity>" : "<" + r->className + ">";
}
}  // namespace

BridgeRef HeadlessBridge::FindClass(const std::string& name) {
    // Noted before the name is checked, so calls_ also holds the lookups that fail. The null
    // returned for an unknown class can be passed on: GetStaticString, NewObject and Call all
    // check for it.
    calls_.push_back("FindClass " + name);
    if (name != kIntentClass) {
        diagnostic("the platform bridge knows no class " + name);
        return nullptr;
    }
    auto c = std::make_shared<BridgeObject>();
    c->kind = BridgeObject::Kind::Class;
    c->className = name;
    return c;
}

std::string HeadlessBridge::GetStaticString(const BridgeRef& cls, const std::string& field) {
    calls_.push_back("GetStaticString " + field);
    if (cls && cls->kind == BridgeObject::Kind::Class && cls->className == kIntentClass)
        for (auto& c : kIntentConstants)
            if (field == c.field) return c.value;
    diagnostic("the platform bridge has no static field " + field);
    return {};
}

BridgeRef HeadlessBridge::NewObject(const BridgeRef& cls) {
    calls_.push_back("NewObject " + (cls ? cls->className : std::string("null")));
    if (!cls || cls->kind != BridgeObject::Kind::Class) return nullptr;
    // kind is left at BridgeObject's default; Call accepts setAction, setType and putExtra only on
    // a target whose kind is Object.
    auto o = std::make_shared<BridgeObject>();
    o->className = cls->className;
    return o;
}

BridgeRef HeadlessBridge::CurrentActivity() {
    calls_.push_back("CurrentActivity");
    // Made on first use and then shared, so repeated calls return the same object.
    if (!activity_) {
        activity_ = std::make_shared<BridgeObject>();
        activity_->kind = BridgeObject::Kind::Activity;
        activity_->className = "android.app.Activity";
    }
    return activity_;
}

void HeadlessBridge::Call(const BridgeRef& target, const std::string& method, const std::vector<BridgeArg>& args) {
    std::string line = "Call " + method;
    for (auto& a : args) line += " " + describe(a);
    calls_.push_back(line);
    // Gives null both for a missing argument and for one that is not a string, so the branches
    // below can test count and type together.
    auto str = [&](std::size_t i) -> const std::string* {
        return i < args.size() ? std::get_if<std::string>(&args[i]) : nullptr;
    };
    if (!target) {
        diagnostic("the platform bridge was asked to call " + method + " on nothing");
        return;
    }
    if (target->kind == BridgeObject::Kind::Object && target->className == kIntentClass) {
        if (method == "setAction" && args.size() == 1 && str(0)) {
            target->action = *str(0);
            return;
        }
        if (method == "setType" && args.size() == 1 && str(0)) {
            target->type = *str(0);
            return;
        }
        if (method == "putExtra" && args.size() == 2 && str(0) && str(1)) {
            // Extras are appended, not replaced: putting the same key twice keeps both pairs in
            // call order, whereas setAction and setType keep only the last value.
            target->extras.emplace_back(*str(0), *str(1));
            return;
        }
    } else if (target->kind == BridgeObject::Kind::Activity && method == "startActivity" && args.size() == 1) {
        const BridgeRef* intent = std::get_if<BridgeRef>(&args[0]);
        if (intent && *intent && (*intent)->className == kIntentClass) {
            Json extras = Json::array();
            // Written as an array of pairs, which keeps the order and any repeated keys; an object
            // would hold each key once.
            for (auto& [k, v] : (*intent)->extras) extras.push_back(Json::array({k, v}));
            events_->record({{"service", "intent"},
                             {"call", "startActivity"},
                             {"action", (*intent)->action},
                             {"type", (*intent)->type},
                             {"extras", extras}});
            return;
        }
    }
    // Reached by an unknown method and also by a known one with the wrong number or type of
    // arguments, or on the wrong kind of target.
    diagnostic("the platform bridge does not know the call " + method + " with these arguments");
}

// ---- advertising SDK ----

void HeadlessAds::Reset(std::shared_ptr<EventLog> events) {
    events_ = std::move(events);
    // Handles are positions in this list, so old ones lose their meaning here and the next advert
    // created gets handle 1 again.
    ads_.clear();
    now_ = 0;
}

void HeadlessAds::record(Json event) {
    if (events_) events_->record(std::move(event));
}

AdSize HeadlessAds::AnchoredAdaptiveFullWidth(Orientation o) { return AdSize{"adaptive-full-width", o}; }
AdRequest HeadlessAds::BuildRequest() { return AdRequest{}; }

// Handles count from 1, leaving 0 to mean no advert. With three adverts, handle 3 is ads_[2],
// while 0 and 4 give null. Do not keep the pointer across the creation of another advert, which
// grows ads_.
HeadlessAds::Ad* HeadlessAds::find(AdHandle h) {
    if (h <= 0 || static_cast<std::size_t>(h) > ads_.size()) return nullptr;
    return &ads_[static_cast<std::size_t>(h - 1)];
}
// The cast only lets const callers share find()'s range check; find() changes nothing.
const HeadlessAds::Ad* HeadlessAds::ad(AdHandle h) const { return const_cast<HeadlessAds*>(this)->find(h); }

AdHandle HeadlessAds::CreateBanner(const std::string& unit, const AdSize& size, AdPosition) {
    Ad a;
    a.unit = unit;
    a.size = size;
    ads_.push_back(std::move(a));
    return static_cast<AdHandle>(ads_.size());
}

void HeadlessAds::LoadBanner(AdHandle banner, const AdRequest&) {
    Ad* a = find(banner);
    // An unknown handle, an interstitial or a destroyed banner is ignored and leaves no event. The
    // same kind of check opens the other advert calls.
    if (!a || !a->banner || a->destroyed) return;
    record({{"service", "ads"}, {"call", "banner-load"}, {"unit", a->unit}, {"size", a->size.kind}, {"position", "bottom"}});
    a->loading = true;
    a->loadedAt = now_ + kLoadDelayTicks;
}

void HeadlessAds::HideBanner(AdHandle banner) {
    Ad* a = find(banner);
    if (!a || !a->banner) return;
    record({{"service", "ads"}, {"call", "banner-hide"}});
    // Separate from loading: a banner hidden while it loads still becomes loaded in OnFrame, but
    // stays out of visibleBanners() until shown.
    a->hidden = true;
}

void HeadlessAds::ShowBanner(AdHandle banner) {
    Ad* a = find(banner);
    if (!a || !a->banner) return;
    record({{"service", "ads"}, {"call", "banner-show"}});
    a->hidden = false;
}

void HeadlessAds::DestroyBanner(AdHandle banner) {
    Ad* a = find(banner);
    if (!a || !a->banner) return;
    record({{"service", "ads"}, {"call", "banner-destroy"}});
    // The entry stays in ads_, since erasing it would shift the handles of later adverts. Clearing
    // `loading` keeps OnFrame from completing a load still under way.
    a->destroyed = true;
    a->loading = false;
}

AdHandle HeadlessAds::CreateInterstitial(const std::string& unit) {
    Ad a;
    a.banner = false;
    a.unit = unit;
    ads_.push_back(std::move(a));
    return static_cast<AdHandle>(ads_.size());
}

void HeadlessAds::OnInterstitialClosed(AdHandle interstitial, std::function<void()> handler) {
    // Handlers add up and are not removed after a close, so each one runs again whenever this
    // interstitial is closed.
    if (Ad* a = find(interstitial); a && !a->banner) a->closed.push_back(std::move(handler));
}

void HeadlessAds::LoadInterstitial(AdHandle interstitial, const AdRequest&) {
    Ad* a = find(interstitial);
    if (!a || a->banner) return;
    record({{"service", "ads"}, {"call", "interstitial-load"}, {"unit", a->unit}});
    a->loading = true;
    a->loadedAt = now_ + kLoadDelayTicks;
}

bool HeadlessAds::IsInterstitialLoaded(AdHandle interstitial) const {
    const Ad* a = ad(interstitial);
    return a && !a->banner && a->loaded;
}

void HeadlessAds::ShowInterstitial(AdHandle interstitial) {
    Ad* a = find(interstitial);
    if (!a || a->banner || !a->loaded) return;
    record({{"service", "ads"}, {"call", "interstitial-show"}});
    a->showing = true;
    // Showing it again needs another LoadInterstitial and its delay.
    a->loaded = false;  // an interstitial is shown once
}

void HeadlessAds::OnFrame(std::int64_t ticks) {
    now_ = ticks;
    for (auto& a : ads_)
        if (a.loading && a.loadedAt <= ticks) {
            a.loading = false;
            a.loaded = true;
        }
}

bool HeadlessAds::CloseInterstitial() {
    for (std::size_t i = 0; i < ads_.size(); ++i) {
        if (ads_[i].banner || !ads_[i].showing) continue;
        // Cleared before the handlers run, so that a handler asking interstitialShowing() or
        // closing again does not find this one still open.
        ads_[i].showing = false;
        // The handlers may request new adverts (and so grow ads_): call copies.
        auto handlers = ads_[i].closed;
        for (auto& h : handlers)
            if (h) h();
        return true;
    }
    return false;
}

bool HeadlessAds::interstitialShowing() const {
    for (auto& a : ads_)
        if (!a.banner && a.showing) return true;
    return false;
}

int HeadlessAds::visibleBanners() const {
    int n = 0;
    for (auto& a : ads_) n += a.banner && a.loaded && !a.hidden && !a.destroyed;
    return n;
}

// ---- advert configuration ----

bool isAdUnitId(const std::string& id, char separator) {
    static const std::string prefix = "ca-app-pub-";
    // The length is fixed at 11 + 16 + 1 + 10 = 38 characters, so the loop below can index without
    // further checks.
    if (id.size() != prefix.size() + 16 + 1 + 10 || id.compare(0, prefix.size(), prefix) != 0) return false;
    for (std::size_t i = 0; i < id.size() - prefix.size(); ++i) {
        char c = id[prefix.size() + i];
        // Counted after the prefix, 0 to 15 and 17 to 26 must be digits and 16 the separator. The
        // cast is needed because isdigit is undefined for negative char values.
        if (i == 16 ? c != separator : !std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

AdConfig adConfig() {
    AdConfig c;
    // The `false` turns exceptions off: bad JSON gives a discarded value, which is not an object,
    // and c keeps its defaults.
    const nlohmann::json j = nlohmann::json::parse(kAnunciosJson, nullptr, false);
    if (j.is_object())
        j.get_to(c);
    else
        diagnostic("the compiled-in advert configuration is damaged; adverts are off");
    auto over = [](const char* name, std::string& field, char separator) {
        const char* v = std::getenv(name);
        // An empty variable counts as unset, so it cannot be used to blank an identifier.
        if (!v || !*v) return;
        if (isAdUnitId(v, separator))
            field = v;
        else
            diagnostic(std::string(name) + " is not an identifier of the form ca-app-pub-<16 digits>" + separator +
                       "<10 digits>; keeping the default");
    };
    // Applied last, so valid variables take effect even when the compiled-in JSON is damaged.
    // Advert units use '/' before the last ten digits and the app identifier '~', so one kind is
    // refused in place of the other.
    over("PROMESSAS_AD_BANNER", c.banner, '/');
    over("PROMESSAS_AD_INTERSTITIAL", c.interstitial, '/');
    over("PROMESSAS_AD_APP", c.app, '~');
    return c;
}

}  // namespace promessas
