#include "platform/services.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>

namespace promessas {

Json EventLog::take() {
    Json out = Json::array();
    for (auto& e : events_) out.push_back(std::move(e));
    events_.clear();
    return out;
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

void StderrDiagnostics::Report(const std::string& text) { std::cerr << "promessas: " << text << '\n'; }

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

std::optional<std::string> readWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return ss.str();
}

bool writeFileAtomically(const std::filesystem::path& path, const std::string& bytes) {
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    std::string tmp = path.string() + ".tmp-XXXXXX";
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) {
        diagnostic("cannot write " + path.string() + ": " + std::strerror(errno));
        return false;
    }
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    bool ok = true;
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    int savedErrno = errno;
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        savedErrno = errno;
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    // mkstemp creates 0600; keep the usual permissions of a user's file.
    if (ok) ::chmod(tmp.c_str(), 0644);
    if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        diagnostic("cannot write " + path.string() + ": " + std::strerror(savedErrno));
    }
    return ok;
}

}  // namespace promessas
