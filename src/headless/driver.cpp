#include "headless/driver.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <istream>
#include <ostream>
#include <string>
#include <utility>

#include "catalogue/catalogo.h"
#include "platform/headless_share.h"
#include "scene/cena.h"

namespace promessas {

Driver::Driver(std::function<Services()> makeServices, std::ostream& out, std::ostream& err)
    : Driver(std::move(makeServices), DriverOutput{[&out](std::string_view s) { out << s; }, [&out] { out.flush(); }},
             DriverOutput{[&err](std::string_view s) { err << s; }, [&err] { err.flush(); }}) {}

Driver::Driver(std::function<Services()> makeServices, DriverOutput out, DriverOutput err)
    : makeServices_(std::move(makeServices)), out_(std::move(out)), err_(std::move(err)) {}

Driver::~Driver() { Stop(); }

void Driver::Start() {
    services_ = std::make_unique<Services>(makeServices_());
    scene_ = std::make_unique<Scene>(*services_);
    build();
}

void Driver::Stop() {
    view_.reset();
    scene_.reset();
    services_.reset();
}

void Driver::Reload() {
    view_.reset();
    scene_->UnloadScene();
    build();
}

void Driver::build() {
    construirCena(*scene_, assetsDoConteudo());
    scene_->Frame(0);
    view_ = std::make_unique<ViewModel>(*scene_);
    view_->attach(dynamic_cast<HeadlessShareSheet*>(services_->share.get()), dynamic_cast<HeadlessAds*>(services_->ads.get()));
    if (onSceneBuilt) onSceneBuilt();
}

void Driver::Restart() {
    // The run ends first, so what its ending asks of the services is recorded too; `events`
    // still owes the caller every call since the last one.
    view_.reset();
    scene_.reset();
    if (services_ && services_->events)
        for (auto& e : services_->events->take()) untakenEvents_.push_back(std::move(e));
    Stop();
    Start();
}

bool Driver::fail(int line, const std::string& text) {
    err_.write("promessas-headless: line " + std::to_string(line) + ": " + text + '\n');
    return false;
}

namespace {
// A decimal number, as a stream reads one in the classic locale: white space around it, an
// optional sign, digits with at most one point, an optional exponent; nothing else (no "inf",
// no hexadecimal). The value is converted from the digits with the point taken out, so the C
// locale's decimal separator (the window sets the user's) cannot change it.
bool readDecimal(const std::string& text, double& value) {
    constexpr const char* kSpace = " \t\n\v\f\r";
    const std::size_t b = text.find_first_not_of(kSpace);
    if (b == std::string::npos) return false;
    const std::size_t e = text.find_last_not_of(kSpace) + 1;
    std::size_t i = b;
    std::string digits;
    if (text[i] == '+' || text[i] == '-') digits += text[i++];
    const auto isDigit = [&](std::size_t at) { return at < e && text[at] >= '0' && text[at] <= '9'; };
    std::size_t whole = 0, fraction = 0;
    for (; isDigit(i); ++i, ++whole) digits += text[i];
    if (i < e && text[i] == '.')
        for (++i; isDigit(i); ++i, ++fraction) digits += text[i];
    if (whole + fraction == 0) return false;
    long long exponent = 0;
    if (i < e && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        const bool negative = i < e && text[i] == '-';
        if (i < e && (text[i] == '+' || text[i] == '-')) ++i;
        if (!isDigit(i)) return false;
        for (; isDigit(i); ++i) exponent = std::min<long long>(exponent * 10 + (text[i] - '0'), 100000000);
        if (negative) exponent = -exponent;
    }
    if (i != e) return false;
    digits += 'e' + std::to_string(exponent - static_cast<long long>(fraction));
    value = std::strtod(digits.c_str(), nullptr);
    return true;
}

std::string trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}
}  // namespace

std::string Driver::Uncommented(const std::string& rawLine) {
    // A comment starts with '#' at the start of a word; `#3` after a space is an index step.
    std::string line = rawLine;
    for (std::size_t pos = 0; (pos = line.find('#', pos)) != std::string::npos; ++pos) {
        const bool startsWord = pos == 0 || line[pos - 1] == ' ' || line[pos - 1] == '\t';
        const bool indexStep = pos > 0 && pos + 1 < line.size() && std::isdigit(static_cast<unsigned char>(line[pos + 1]));
        if (startsWord && !indexStep) {
            line.resize(pos);
            break;
        }
    }
    return trim(line);
}

bool Driver::Execute(const std::string& rawLine, int n) {
    if (rawLine.size() > kMaxLineBytes)
        return fail(n, "the line is longer than 1 MiB (" + std::to_string(kMaxLineBytes) + " bytes); skipped");
    const std::string line = Uncommented(rawLine);
    if (line.empty()) return true;
    std::string command = line, argument;
    if (auto sp = line.find_first_of(" \t"); sp != std::string::npos) {
        command = line.substr(0, sp);
        argument = trim(line.substr(sp + 1));
    }

    auto needScene = [&]() {
        if (!scene_) fail(n, "'" + command + "' before 'start': the scene is not running");
        return scene_ != nullptr;
    };
    auto needArg = [&](const char* what) {
        if (argument.empty()) fail(n, "'" + command + "' needs " + what);
        return !argument.empty();
    };
    auto noArg = [&]() {
        if (!argument.empty()) fail(n, "'" + command + "' takes no argument");
        return argument.empty();
    };

    if (command == "start") {
        if (!noArg()) return false;
        if (scene_) return fail(n, "the scene is already running (use 'reload' or 'restart')");
        Start();
        return true;
    } else if (command == "restart") {
        if (!noArg() || !needScene()) return false;
        Restart();
        return true;
    } else if (command == "reload") {
        if (!noArg() || !needScene()) return false;
        Reload();
        return true;
    } else if (command == "click" || command == "tap") {
        if (!needArg("an object name") || !needScene()) return false;
        // Through the view, so it sees every press; it runs the frame that follows the press.
        const bool click = command == "click";
        switch (click ? view_->press(argument) : view_->tap(argument)) {
            case InputResult::Done: break;
            case InputResult::NoObject: return fail(n, "no object named '" + argument + "'");
            case InputResult::NotShown:
                return fail(n, "'" + argument + "' is not shown, so it cannot be " + (click ? "clicked" : "tapped"));
            case InputResult::NotButton:
            case InputResult::NoSuchRow:
                return fail(n, "'" + argument + (click ? "' is not a button" : "' has no tap area"));
        }
        if (out_.flush) out_.flush();
        return true;
    } else if (command == "wait") {
        if (!needArg("a number of seconds") || !needScene()) return false;
        double seconds = 0;
        if (!readDecimal(argument, seconds) || !std::isfinite(seconds) || seconds < 0 || seconds > 86400)
            return fail(n, "'wait' needs a number of seconds from 0 to 86400, not '" + argument + "'");
        std::int64_t frames = std::llround(seconds * FrameClock::kTicksPerSecond);
        if (waitHook) {
            waitHook(frames);
        } else {
            for (std::int64_t i = 0; i < frames && scene_; ++i) scene_->Frame(1);
        }
    } else if (command == "dump") {
        if (!needArg("an object name") || !needScene()) return false;
        SceneObject* o = scene_->Find(argument);
        if (!o) return fail(n, "no object named '" + argument + "'");
        write(dumpObject(*o).dump() + '\n');
    } else if (command == "fields") {
        if (!needArg("a component type") || !needScene()) return false;
        Component* c = scene_->FindComponentByTypeName(argument);
        if (!c) return fail(n, "no component of type '" + argument + "'");
        write(c->Fields().dump() + '\n');
    } else if (command == "settings") {
        if (!noArg() || !needScene()) return false;
        // Sorted by key, as All() gives them; a plain document takes each without a search.
        nlohmann::json j = nlohmann::json::object();
        for (auto& [k, v] : services_->settings->All()) j.emplace(k, v);
        write(j.dump() + '\n');
    } else if (command == "events") {
        if (!noArg() || !needScene()) return false;
        Json events = std::exchange(untakenEvents_, Json::array());
        for (auto& e : services_->events->take()) events.push_back(std::move(e));
        write(events.dump() + '\n');
    } else if (command == "vista") {
        if (!noArg() || !needScene()) return false;
        view_->refresh();
        write(view_->toJson().dump() + '\n');
    } else if (command == "fail-capture") {
        if (!needScene()) return false;
        if (argument != "on" && argument != "off") return fail(n, "'fail-capture' takes 'on' or 'off'");
        if (!services_->failCapture) return fail(n, "'fail-capture': this build has no capture service");
        services_->failCapture(argument == "on");
    } else {
        std::string error;
        if (extraCommand && extraCommand(command, argument, error)) {
            if (!error.empty()) return fail(n, error);
        } else {
            return fail(n, "unknown command '" + command + "'");
        }
    }
    if (out_.flush) out_.flush();
    if (scene_) scene_->Frame(0);
    return true;
}

bool Driver::ReadLine(std::istream& in, std::string& line, std::string* error) {
    line.clear();
    std::istream::sentry ok(in, true);
    if (!ok) return false;
    std::streambuf* buf = in.rdbuf();
    bool any = false;
    for (;;) {
        int c = 0;
        try {
            c = buf->sbumpc();
        } catch (const std::exception& e) {
            // A file stream throws when the read itself fails (a folder, an I/O error).
            line.clear();
            in.setstate(std::ios::badbit);
            if (error) *error = e.what();
            return false;
        }
        if (c == std::char_traits<char>::eof()) {
            in.setstate(std::ios::eofbit);
            if (!any) in.setstate(std::ios::failbit);
            return any;
        }
        any = true;
        if (c == '\n') return true;
        if (line.size() <= kMaxLineBytes) line.push_back(static_cast<char>(c));
    }
}

void Driver::DropByteOrderMark(std::string& firstLine) {
    if (firstLine.starts_with("\xEF\xBB\xBF")) firstLine.erase(0, 3);
}

int Driver::Run(std::istream& in) {
    int bad = 0, n = 0;
    std::string line, readError;
    while (ReadLine(in, line, &readError)) {
        if (++n == 1) DropByteOrderMark(line);
        try {
            if (!Execute(line, n)) ++bad;
        } catch (const std::exception& e) {
            fail(n, std::string("failed: ") + e.what());
            ++bad;
        }
    }
    if (in.bad()) {
        fail(n + 1, "the script could not be read any further" + (readError.empty() ? "" : " (" + readError + ")"));
        ++bad;
    }
    if (out_.flush) out_.flush();
    return bad;
}

}  // namespace promessas
