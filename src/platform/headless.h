#pragma once
// Deterministic services for the headless driver and the tests; each records what it was asked.
#include <optional>
#include <random>

#include "platform/services.h"

namespace promessas {

// Integer settings kept in one small JSON file of the data folder, written atomically.
// A damaged file is kept aside as `<file>.corrompido[.N]` before it is replaced; values that are
// not 32-bit integers are refused (the file is copied aside first); an unreadable file is left
// untouched and never written over. Each of these posts a notice when `notices` is given.
class FileSettings : public Settings {
public:
    explicit FileSettings(std::filesystem::path file, std::shared_ptr<Notices> notices = {});
    int GetInt(const std::string& key) const override;
    void SetInt(const std::string& key, int value) override;
    bool HasKey(const std::string& key) const override;
    std::map<std::string, int> All() const override;

private:
    void save();
    std::filesystem::path file_;
    std::shared_ptr<Notices> notices_;
    std::map<std::string, int> values_;
    std::string writeRefusal_;  // set when the file could not be read: never write over it
    bool toldWriteFailed_ = false;
    bool unsaved_ = false;  // the last write failed: the file lacks what values_ holds
};

class FolderStorage : public Storage {
public:
    explicit FolderStorage(std::filesystem::path dir);
    std::string DataPath() const override;
    std::string FolderPath() const override { return path_; }

private:
    std::filesystem::path dir_;
    std::string path_;  // dir_ without a trailing separator
};

class SeededRandom : public RandomSource {
public:
    explicit SeededRandom(std::uint64_t seed) : engine_(seed) {}
    int Range(int min, int max) override;

private:
    std::mt19937_64 engine_;
};

class FixedClock : public Clock {
public:
    explicit FixedClock(LocalDateTime t) : now_(t) {}
    LocalDateTime Now() const override { return now_; }
    void Set(LocalDateTime t) { now_ = t; }

private:
    LocalDateTime now_;
};

class SystemClock : public Clock {
public:
    LocalDateTime Now() const override;
};

class RecordingScreen : public Screen {
public:
    RecordingScreen(std::shared_ptr<EventLog> events, int portraitWidth = 1080, int portraitHeight = 1920)
        : events_(std::move(events)), w_(portraitWidth), h_(portraitHeight) {}
    void SetOrientation(Orientation o) override;
    Orientation GetOrientation() const override { return o_; }
    int Width() const override { return o_ == Orientation::Portrait ? w_ : h_; }
    int Height() const override { return o_ == Orientation::Portrait ? h_ : w_; }

private:
    std::shared_ptr<EventLog> events_;
    Orientation o_ = Orientation::Portrait;
    int w_, h_;
};

class RecordingLog : public DebugLog {
public:
    explicit RecordingLog(std::shared_ptr<EventLog> events) : events_(std::move(events)) {}
    void Log(const std::string& text) override;

private:
    std::shared_ptr<EventLog> events_;
};

struct HeadlessOptions {
    std::filesystem::path dataDir;
    std::uint64_t seed = 1;
    std::optional<LocalDateTime> now;  // system clock when absent
};

// Parses "YYYY-MM-DD HH:MM"; nullopt when malformed.
std::optional<LocalDateTime> parseDateTime(const std::string& text);
// $XDG_DATA_HOME/promessas, or ~/.local/share/promessas; a relative value of either is ignored.
// Without a usable HOME, the home folder of the system's list of local users.
std::filesystem::path defaultDataDir();
// This user's home in the system's list of local users, when it gives an absolute one.
std::optional<std::filesystem::path> homeFromUserList();

// Builds the whole headless set. The services of later subsystems are added by their own
// factories (see addHeadless* below) so this stays the one place that wires them.
Services makeHeadlessServices(const HeadlessOptions& options);
// Adds the capture, share, bridge and advert services of the headless set.
void addHeadlessExtras(Services& services);

}  // namespace promessas
