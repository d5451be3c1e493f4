#include "platform/services.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace promessas {

Json EventLog::take() {
    Json out = Json::array();
    for (auto& e : events_) out.push_back(std::move(e));
    events_.clear();
    return out;
}

bool Storage::FirstLook(const std::string& file) const {
    std::lock_guard lock(lookedMutex_);
    if (std::find(looked_.begin(), looked_.end(), file) != looked_.end()) return false;
    looked_.push_back(file);
    return true;
}

const char* orientationName(Orientation o) {
    return o == Orientation::Portrait ? "portrait" : "landscape-left";
}

namespace {
std::mutex& scopesMutex() {
    static std::mutex m;
    return m;
}
// Innermost last. Raw pointers: each scope keeps its sink alive and removes itself.
std::vector<DiagnosticSink*>& scopes() {
    static std::vector<DiagnosticSink*> s;
    return s;
}
}  // namespace

// Through C's stderr rather than std::cerr: naming the standard streams links their start-up
// (eight streams and their locales) into every program, the web module among them. Both are
// unbuffered, so the lines interleave with the driver's as before.
void StderrDiagnostics::Report(const std::string& text) {
    const std::string line = "promessas: " + text + '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

std::string RecordedDiagnostics::take() {
    std::string out;
    for (auto& l : lines) out += (out.empty() ? "" : "\n") + l;
    lines.clear();
    return out;
}

DiagnosticScope::DiagnosticScope(std::shared_ptr<DiagnosticSink> sink) : sink_(std::move(sink)) {
    if (!sink_) return;
    std::lock_guard lock(scopesMutex());
    scopes().push_back(sink_.get());
}

DiagnosticScope::~DiagnosticScope() {
    if (!sink_) return;
    std::lock_guard lock(scopesMutex());
    auto& s = scopes();
    for (auto it = s.rbegin(); it != s.rend(); ++it)
        if (*it == sink_.get()) {
            s.erase(std::next(it).base());
            break;
        }
}

void diagnostic(const std::string& text) {
    DiagnosticSink* sink = nullptr;
    {
        std::lock_guard lock(scopesMutex());
        if (!scopes().empty()) sink = scopes().back();
    }
    if (sink)
        sink->Report(text);
    else
        StderrDiagnostics().Report(text);
}

}  // namespace promessas
