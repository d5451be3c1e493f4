#pragma once
// Headless capture, share sheet, platform bridge and advertising SDK. Each records what the app
// asked of it in the event log, in the shapes the driver prints.
#include <optional>
#include <vector>

#include "platform/png.h"
#include "platform/services.h"

namespace promessas {

// A platform object as the headless bridge models it: a class or an instance of one, with the
// state an intent needs (action, type, extras in the order they were put).
struct BridgeObject {
    enum class Kind { Class, Object, Activity } kind = Kind::Object;
    std::string className;
    std::string action;
    std::string type;
    std::vector<std::pair<std::string, std::string>> extras;
};

// Writes the picture of the requesting frame (headless: a solid PNG of the screen size) when
// that frame ends, and loads it back one second (60 frames) after the request; the callback then
// runs on the main loop. A front end's capture overrides how the picture is taken and when; one
// that writes asynchronously answers Write::Later and reports with PictureWritten(). A load that
// comes due before its write has finished waits for it, up to kGiveUpTicks more, then fails.
class HeadlessCapture : public ScreenCapture, public FrameListener {
public:
    static constexpr std::int64_t kLoadDelayTicks = 60;
    static constexpr std::int64_t kGiveUpTicks = 600;
    HeadlessCapture(std::shared_ptr<EventLog> events, std::shared_ptr<Storage> storage, std::shared_ptr<Screen> screen);

    // Forgets pending captures and works for a new run from now on.
    void Reset(std::shared_ptr<EventLog> events, std::shared_ptr<Storage> storage, std::shared_ptr<Screen> screen);
    void CaptureScreenshot(std::function<void(ImagePtr)> callback) override;
    std::string FullPath() const override;
    void OnFrame(std::int64_t ticks) override;
    void OnEndOfFrame() override;

    void SetFailing(bool fail) { failing_ = fail; }

protected:
    enum class Write { Done, Failed, Later };
    // Writes the picture of the frame on screen into `path`, whole or not at all. Later: the
    // writer finishes on its own and then calls PictureWritten().
    virtual Write WritePicture(const std::string& path);
    // An asynchronous write has finished (writes finish in the order they were started). A
    // report with no write outstanding, e.g. one from before a Reset(), is ignored.
    void PictureWritten(bool ok);
    // False when the front end writes later, once the frame is on screen (WritePending()).
    virtual bool WritesAtEndOfFrame() const { return true; }
    // Writes the picture for every request not written yet; each loads back a second later.
    void WritePending();
    // Checks the written file; nullopt (with the reason in `why`) when it is no usable picture.
    virtual std::optional<PngInfo> ReadPicture(const std::string& bytes, std::string* why);
    // A load-back has failed (its callback has just run with no picture): a front end tells the user.
    virtual void LoadFailed() {}

private:
    struct Pending {
        std::int64_t loadAt;
        std::uint64_t write;  // the write that takes its picture; 0 until one starts
        bool written;
        bool ok;  // a failed write must not hand out an older picture
        std::function<void(ImagePtr)> callback;
    };
    void finish(std::uint64_t write, bool ok);
    std::shared_ptr<EventLog> events_;
    std::shared_ptr<Storage> storage_;
    std::shared_ptr<Screen> screen_;
    std::vector<Pending> pending_;
    std::vector<std::uint64_t> writing_;  // started and not finished, oldest first
    std::uint64_t writes_ = 0;
    std::int64_t now_ = 0;
    bool failing_ = false;
    // Headless frames all look the same: encode once per screen size.
    std::string png_;
    int pngWidth_ = 0, pngHeight_ = 0;
};

// Records the share; a front end's sheet extends it and shows the picture.
class HeadlessShareSheet : public ShareSheet {
public:
    explicit HeadlessShareSheet(std::shared_ptr<EventLog> events = nullptr) : events_(std::move(events)) {}
    void ShareImage(const std::string& path) override;
    void ShareText(const std::string& text) override;
    // Records into `events` from now on (a restarted run).
    void ResetEvents(std::shared_ptr<EventLog> events) { events_ = std::move(events); }
    // Called after a picture share is recorded: the presentation layer opens its sheet here.
    std::function<void(const std::string& path)> onImageShared;

private:
    std::shared_ptr<EventLog> events_;
};

// Stands for the Android bridge: knows the intent class with the platform's constant values and
// the current activity; startActivity of an intent is recorded as the event.
class HeadlessBridge : public PlatformBridge {
public:
    explicit HeadlessBridge(std::shared_ptr<EventLog> events) : events_(std::move(events)) {}
    BridgeRef FindClass(const std::string& name) override;
    std::string GetStaticString(const BridgeRef& cls, const std::string& field) override;
    BridgeRef NewObject(const BridgeRef& cls) override;
    void Call(const BridgeRef& target, const std::string& method, const std::vector<BridgeArg>& args) override;
    BridgeRef CurrentActivity() override;

    // Every bridge call in order, e.g. `FindClass android.content.Intent`, `Call setType text/plain`.
    const std::vector<std::string>& calls() const { return calls_; }

private:
    std::shared_ptr<EventLog> events_;
    std::vector<std::string> calls_;
    BridgeRef activity_;
};

// A simulated SDK: banners and interstitials finish loading kLoadDelayTicks frames after the load.
class HeadlessAds : public AdsSdk, public FrameListener {
public:
    static constexpr std::int64_t kLoadDelayTicks = 30;
    explicit HeadlessAds(std::shared_ptr<EventLog> events = nullptr) : events_(std::move(events)) {}
    // Forgets every advert and records into `events` from now on (a restarted run).
    void Reset(std::shared_ptr<EventLog> events);

    AdSize AnchoredAdaptiveFullWidth(Orientation o) override;
    AdRequest BuildRequest() override;
    AdHandle CreateBanner(const std::string& unit, const AdSize& size, AdPosition position) override;
    void LoadBanner(AdHandle banner, const AdRequest& request) override;
    void HideBanner(AdHandle banner) override;
    void ShowBanner(AdHandle banner) override;
    void DestroyBanner(AdHandle banner) override;
    AdHandle CreateInterstitial(const std::string& unit) override;
    void OnInterstitialClosed(AdHandle interstitial, std::function<void()> handler) override;
    void LoadInterstitial(AdHandle interstitial, const AdRequest& request) override;
    bool IsInterstitialLoaded(AdHandle interstitial) const override;
    void ShowInterstitial(AdHandle interstitial) override;
    void OnFrame(std::int64_t ticks) override;

    // The user closes the interstitial on screen: raises its closed event. False when none is shown.
    virtual bool CloseInterstitial();

    struct Ad {
        bool banner = true;
        std::string unit;
        AdSize size;
        bool loading = false, loaded = false, hidden = false, destroyed = false, showing = false;
        std::int64_t loadedAt = 0;
        std::vector<std::function<void()>> closed;
    };
    const Ad* ad(AdHandle h) const;
    // The banners that are loaded, not hidden and not destroyed.
    int visibleBanners() const;
    bool interstitialShowing() const;

private:
    Ad* find(AdHandle h);
    void record(Json event);
    std::shared_ptr<EventLog> events_;
    std::vector<Ad> ads_;  // handle = index + 1
    std::int64_t now_ = 0;
};

// Advert unit identifiers: compiled-in defaults (data/anuncios.json), overridden by
// PROMESSAS_AD_BANNER, PROMESSAS_AD_INTERSTITIAL and PROMESSAS_AD_APP when well formed.
struct AdConfig {
    std::string banner;
    std::string interstitial;
    std::string app;
};
// Each key optional (empty when absent).
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(AdConfig, banner, interstitial, app)
AdConfig adConfig();
// "ca-app-pub-" + 16 digits + separator + 10 digits.
bool isAdUnitId(const std::string& id, char separator = '/');

}  // namespace promessas
