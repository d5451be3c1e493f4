#include "platform/headless.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace promessas {

FileSettings::FileSettings(std::filesystem::path file) : file_(std::move(file)) {
    auto text = readWholeFile(file_);
    if (!text) return;
    Json j = Json::parse(*text, nullptr, false);
    if (!j.is_object()) {
        diagnostic("the settings file " + file_.string() + " is damaged; starting with no settings");
        return;
    }
    for (auto& [k, v] : j.items())
        if (v.is_number_integer()) values_[k] = v.get<int>();
}

int FileSettings::GetInt(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

void FileSettings::SetInt(const std::string& key, int value) {
    // Start-up rewrites the catalogue total every time; skip the disk when nothing changed.
    auto it = values_.find(key);
    if (it != values_.end() && it->second == value) return;
    values_[key] = value;
    save();
}

bool FileSettings::HasKey(const std::string& key) const { return values_.count(key) > 0; }
std::map<std::string, int> FileSettings::All() const { return values_; }

void FileSettings::save() const {
    Json j = Json::object();
    for (auto& [k, v] : values_) j[k] = v;
    writeFileAtomically(file_, j.dump(4) + "\n");
}

std::string FolderStorage::DataPath() const {
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    std::string s = dir_.string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

int SeededRandom::Range(int min, int max) {
    if (max <= min) return min;
    std::uniform_int_distribution<int> d(min, max - 1);
    return d(engine_);
}

LocalDateTime SystemClock::Now() const {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

void RecordingScreen::SetOrientation(Orientation o) {
    o_ = o;
    events_->record({{"service", "screen"}, {"call", "orientation"}, {"value", orientationName(o)}});
}

void RecordingLog::Log(const std::string& text) { events_->record({{"service", "log"}, {"text", text}}); }

std::optional<LocalDateTime> parseDateTime(const std::string& text) {
    LocalDateTime t;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d%c", &t.year, &t.month, &t.day, &t.hour, &t.minute, &tail) != 5)
        return std::nullopt;
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour < 0 || t.hour > 23 || t.minute < 0 ||
        t.minute > 59 || t.year < 1)
        return std::nullopt;
    // No 31 April or 29 February of a common year: the clock would show a day that never was.
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (t.year % 4 == 0 && t.year % 100 != 0) || t.year % 400 == 0;
    if (t.day > kDays[t.month - 1] + (t.month == 2 && leap)) return std::nullopt;
    return t;
}

std::filesystem::path defaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::filesystem::path(x) / "promessas";
    if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / ".local/share/promessas";
    return std::filesystem::temp_directory_path() / "promessas";
}

Services makeHeadlessServices(const HeadlessOptions& options) {
    Services s;
    std::filesystem::path dir = options.dataDir.empty() ? defaultDataDir() : options.dataDir;
    s.storage = std::make_shared<FolderStorage>(dir);
    s.settings = std::make_shared<FileSettings>(std::filesystem::path(s.storage->DataPath()) / "configuracoes.json");
    s.random = std::make_shared<SeededRandom>(options.seed);
    if (options.now)
        s.clock = std::make_shared<FixedClock>(*options.now);
    else
        s.clock = std::make_shared<SystemClock>();
    s.screen = std::make_shared<RecordingScreen>(s.events);
    s.log = std::make_shared<RecordingLog>(s.events);
    addHeadlessExtras(s);
    return s;
}

}  // namespace promessas
