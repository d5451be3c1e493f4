#pragma once
// What the app reaches outside its own logic. Each front end provides its own set:
// the headless driver and tests use recording implementations, the window real ones.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/notices.h"

namespace promessas {

using Json = nlohmann::ordered_json;

// Every service call a user could observe, in order; the driver prints them as `events`.
class EventLog {
public:
    void record(Json event) { events_.push_back(std::move(event)); }
    Json take();

private:
    std::vector<Json> events_;
};

// Integer settings; an absent key reads 0.
class Settings {
public:
    virtual ~Settings() = default;
    virtual int GetInt(const std::string& key) const = 0;
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual bool HasKey(const std::string& key) const = 0;
    virtual std::map<std::string, int> All() const = 0;
};

class Storage {
public:
    virtual ~Storage() = default;
    // The app's private data folder, without a trailing separator; created on demand.
    virtual std::string DataPath() const = 0;
    // The same path without making sure the folder is there, for a reader that copes with its
    // absence (and whose first write makes it).
    virtual std::string FolderPath() const { return DataPath(); }

    // True the first time it is asked about `file` on this storage. A crashed writer's leftovers
    // are cleared once per opening of the folder: the folder lock keeps one process at a time,
    // and the writes of that one clean up after themselves.
    bool FirstLook(const std::string& file) const;

private:
    mutable std::mutex lookedMutex_;
    mutable std::vector<std::string> looked_;
};

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // Uniform integer in [min, max); returns min when the range is empty.
    virtual int Range(int min, int max) = 0;
};

struct LocalDateTime {
    int year = 2024, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalDateTime Now() const = 0;
};

enum class Orientation { Portrait, LandscapeLeft };
const char* orientationName(Orientation o);

class Screen {
public:
    virtual ~Screen() = default;
    virtual void SetOrientation(Orientation o) = 0;
    virtual Orientation GetOrientation() const = 0;
    // Size in pixels in the current orientation.
    virtual int Width() const = 0;
    virtual int Height() const = 0;
};

// The app's debug log (one line of its own); diagnostics of ours go to standard error instead.
class DebugLog {
public:
    virtual ~DebugLog() = default;
    virtual void Log(const std::string& text) = 0;
};

// A loaded capture; empty pointer means the load failed.
struct CapturedImage {
    int width = 0;
    int height = 0;
    std::string path;
};
using ImagePtr = std::shared_ptr<const CapturedImage>;

class ScreenCapture {
public:
    virtual ~ScreenCapture() = default;
    // Captures the frame being drawn into FullPath() when it ends; one second later loads it
    // back and calls the callback (empty pointer on failure) on the main loop.
    virtual void CaptureScreenshot(std::function<void(ImagePtr)> callback) = 0;
    virtual std::string FullPath() const = 0;
};

class ShareSheet {
public:
    virtual ~ShareSheet() = default;
    virtual void ShareImage(const std::string& path) = 0;
    virtual void ShareText(const std::string& text) = 0;
};

// A bridge to the platform's objects (classes, static fields, construction, calls by name).
struct BridgeObject;
using BridgeRef = std::shared_ptr<BridgeObject>;
using BridgeArg = std::variant<std::string, BridgeRef>;

class PlatformBridge {
public:
    virtual ~PlatformBridge() = default;
    virtual BridgeRef FindClass(const std::string& name) = 0;
    virtual std::string GetStaticString(const BridgeRef& cls, const std::string& field) = 0;
    virtual BridgeRef NewObject(const BridgeRef& cls) = 0;
    virtual void Call(const BridgeRef& target, const std::string& method, const std::vector<BridgeArg>& args) = 0;
    virtual BridgeRef CurrentActivity() = 0;
};

// The advertising SDK as the advert component sees it.
struct AdSize {
    std::string kind;  // "adaptive-full-width"
    Orientation orientation = Orientation::Portrait;
};
enum class AdPosition { Bottom };
struct AdRequest {};
using AdHandle = int;  // 0 means none

class AdsSdk {
public:
    virtual ~AdsSdk() = default;
    virtual AdSize AnchoredAdaptiveFullWidth(Orientation o) = 0;
    virtual AdRequest BuildRequest() = 0;
    virtual AdHandle CreateBanner(const std::string& unit, const AdSize& size, AdPosition position) = 0;
    virtual void LoadBanner(AdHandle banner, const AdRequest& request) = 0;
    virtual void HideBanner(AdHandle banner) = 0;
    virtual void ShowBanner(AdHandle banner) = 0;
    virtual void DestroyBanner(AdHandle banner) = 0;
    virtual AdHandle CreateInterstitial(const std::string& unit) = 0;
    virtual void OnInterstitialClosed(AdHandle interstitial, std::function<void()> handler) = 0;
    virtual void LoadInterstitial(AdHandle interstitial, const AdRequest& request) = 0;
    virtual bool IsInterstitialLoaded(AdHandle interstitial) const = 0;
    virtual void ShowInterstitial(AdHandle interstitial) = 0;
};

// Services that need to act on frames (capture load-back, simulated ad loading).
class FrameListener {
public:
    virtual ~FrameListener() = default;
    virtual void OnFrame(std::int64_t ticks) { (void)ticks; }
    virtual void OnEndOfFrame() {}
};

// Where the app reports a fault of its own (damaged file, missing asset): a line for whoever runs
// it, never shown to the user.
class DiagnosticSink {
public:
    virtual ~DiagnosticSink() = default;
    virtual void Report(const std::string& text) = 0;
};
// "promessas: TEXT" on standard error.
class StderrDiagnostics : public DiagnosticSink {
public:
    void Report(const std::string& text) override;
};
// Keeps every line, for tests.
class RecordedDiagnostics : public DiagnosticSink {
public:
    void Report(const std::string& text) override { lines.push_back(text); }
    // Every line so far joined with newlines ("" when none); clears them.
    std::string take();
    std::vector<std::string> lines;
};

struct Services {
    std::shared_ptr<EventLog> events = std::make_shared<EventLog>();
    // Standard error when empty. A scene reports to its services' sink while it exists.
    std::shared_ptr<DiagnosticSink> diagnostics;
    // What the user should be told (a failed save, a damaged file kept aside); front ends show it.
    std::shared_ptr<Notices> notices = std::make_shared<Notices>();
    std::shared_ptr<Settings> settings;
    std::shared_ptr<Storage> storage;
    std::shared_ptr<RandomSource> random;
    std::shared_ptr<Clock> clock;
    std::shared_ptr<Screen> screen;
    std::shared_ptr<DebugLog> log;
    std::shared_ptr<ScreenCapture> capture;
    std::shared_ptr<ShareSheet> share;
    std::shared_ptr<PlatformBridge> bridge;
    std::shared_ptr<AdsSdk> ads;
    // Advert unit identifiers are configuration, not code.
    std::string bannerUnit;
    std::string interstitialUnit;
    std::string appId;
    std::vector<std::shared_ptr<FrameListener>> frameListeners;
    // Makes later capture load-backs fail (true) or succeed; empty where not supported.
    std::function<void(bool)> failCapture;
};

// How a write ended: errno of the failing step (0 on success) and what that step was.
struct WriteResult {
    int error = 0;
    std::string step;  // "create", "write", "sync", "rename", … for the diagnostic
    std::string reason;  // pt-BR, when the refusal is ours rather than the system's
    explicit operator bool() const { return error == 0; }
    // The reason in plain pt-BR, for the user ("não há espaço livre no disco").
    std::string motivo() const;
};

// Receives the bytes of a file as they are produced; buffers and writes them to the file.
class FileSink {
public:
    explicit FileSink(int fd) : fd_(fd) {}
    void Put(char c) {
        if (used_ == sizeof buffer_) Flush();
        buffer_[used_++] = c;
    }
    void Write(const char* p, std::size_t n);
    void Flush();
    int error() const { return error_; }

private:
    void Written(std::size_t n);

    int fd_;
    int error_ = 0;
    std::size_t used_ = 0;
    std::uint64_t written_ = 0;  // bytes written so far
#if defined(__linux__)
    std::uint64_t started_ = 0;  // up to where the disk was already asked to write them
#endif
    char buffer_[64 * 1024];
};

// Writes a file atomically: the bytes go to a temporary file in the target's folder, which is
// synced and renamed over the target, and the folder is synced. A symbolic link is written
// through (its target is replaced, in the target's folder). An existing file keeps its mode; a
// new one follows the umask. On failure the old file is untouched and the reason is reported on
// standard error. `produce` writes the content into the sink.
WriteResult writeFileAtomically(const std::filesystem::path& path, const std::function<void(FileSink&)>& produce);
WriteResult writeFileAtomically(const std::filesystem::path& path, const std::string& bytes);
// Asked by every atomic write, once its temporary file is made, with the folder written to: a
// non-empty pt-BR reason refuses the write (step "lock"). The data folder's lock sets it.
void setWriteGuard(std::string (*guard)(const std::filesystem::path& folder));
// What the guard says of a write into `folder` now: empty when it may go ahead.
std::string writeGuardRefusal(const std::filesystem::path& folder);

// Removes the temporary files that writes of `path` left behind (a crash mid-write), except the
// ones a live process is still writing.
void clearStaleTemporaries(const std::filesystem::path& path);

// The file a path stands for: itself, or the end of its chain of symbolic links. Empty when the
// chain cannot be followed (a loop, too deep). With `status`, also what symlink_status says of
// the file found, as the last step learnt it.
std::filesystem::path resolveLinks(const std::filesystem::path& path, std::filesystem::file_status* status = nullptr);

// Reads a whole file, refusing what is not a regular file or is larger than `limit`.
struct ReadResult {
    enum class Status { Ok, Missing, NotRegular, TooLarge, Error };
    Status status = Status::Ok;
    int error = 0;  // errno for Error
    std::string bytes;
    explicit operator bool() const { return status == Status::Ok; }
    // Why it was not read, in English for the diagnostic and in pt-BR for the user.
    std::string why() const;
    std::string motivo() const;
};
std::optional<std::string> readWholeFile(const std::filesystem::path& path);
constexpr std::size_t kReadLimit = 256u << 20;
// Spare capacity after the bytes read, for a reader that pads the text (the save file's adds 16).
constexpr std::size_t kReadPadding = 64;
ReadResult readRegularFile(const std::filesystem::path& path, std::size_t limit = kReadLimit);
// The same into a buffer of the caller's, which need not be cleared first: room(n) gives space for
// n bytes, keeping the first ones (asked again when the file grows while it is read). `bytes`
// stays empty; `got` is the count read.
ReadResult readRegularFile(const std::filesystem::path& path, const std::function<char*(std::size_t)>& room,
                           std::size_t& got, std::size_t limit = kReadLimit);
// The same, refusing a symbolic link in the file's place (Error, ELOOP) rather than following it,
// for a caller that follows links its own way when this fails. With `direct`, the regular file
// found is first offered as it stands, open, with its size: direct(fd, size) returns true when it
// has read it itself (then `got` is the size), false to have it read into room() as usual.
ReadResult readRegularFileNoLink(const std::filesystem::path& path, const std::function<char*(std::size_t)>& room,
                                 std::size_t& got, std::size_t limit = kReadLimit,
                                 const std::function<bool(int, std::size_t)>& direct = {});

// Moves a damaged file to `<file>.corrompido`, or `.corrompido.N` with the first N not yet used,
// never replacing an earlier copy. With `copy`, the file stays in place and the copy is made
// beside it. Returns the copy's path, or empty on failure. `suffix` names the copies of another
// kind ("<file><suffix>", "<file><suffix>.N").
std::string keepAside(const std::string& file, bool copy = false, const char* suffix = ".corrompido");

// Reports a fault of ours to the sink of the innermost live DiagnosticScope, else standard error.
// Free so that helpers without services (file writes, asset loading) report the same way.
void diagnostic(const std::string& text);

// Routes diagnostic() to `sink` while it lives; scopes may end in any order.
class DiagnosticScope {
public:
    explicit DiagnosticScope(std::shared_ptr<DiagnosticSink> sink);
    ~DiagnosticScope();
    DiagnosticScope(const DiagnosticScope&) = delete;
    DiagnosticScope& operator=(const DiagnosticScope&) = delete;

private:
    std::shared_ptr<DiagnosticSink> sink_;
};

}  // namespace promessas
