#pragma once
// The scriptable driver: runs the app's scene on headless services, one command a line.
#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "platform/headless.h"
#include "platform/scene.h"
#include "presentation/view_model.h"

namespace promessas {

// Where the driver's lines go. The programs hand it their standard streams; the web module,
// which links no streams at all, functions that keep the text.
struct DriverOutput {
    std::function<void(std::string_view)> write;
    std::function<void()> flush;  // may be empty
};

// Runs commands on a scene. Scripts and the window share this interpreter.
class Driver {
public:
    // `makeServices` builds a fresh service set (start and restart call it).
    Driver(std::function<Services()> makeServices, std::ostream& out, std::ostream& err);
    Driver(std::function<Services()> makeServices, DriverOutput out, DriverOutput err);
    ~Driver();

    // A script line without its comment and the blanks around it: the command Execute runs
    // with its argument, empty for a line that runs nothing.
    static std::string Uncommented(const std::string& line);
    // One script line; returns false for a bad line (reported on `err`).
    bool Execute(const std::string& line, int lineNumber);
    // Runs a whole stream; returns the number of bad lines. A stream that cannot be read to its
    // end counts as one more, reported on the line it stopped at.
    int Run(std::istream& in);

    // A longer script line is refused as a bad line; the run goes on with the next one.
    static constexpr std::size_t kMaxLineBytes = std::size_t{1} << 20;
    // Reads one line without its newline, holding at most kMaxLineBytes + 1 bytes of it (the
    // rest of a longer line is skipped, so Execute refuses it). False at the end of the stream,
    // and when reading fails: then the stream is bad, the line read so far is dropped (half a
    // command must not run) and `error`, when given, says why.
    static bool ReadLine(std::istream& in, std::string& line, std::string* error = nullptr);
    // Takes one UTF-8 byte-order mark off the start of a script's first line: editors that
    // write one would otherwise turn the first command into an unknown one.
    static void DropByteOrderMark(std::string& firstLine);

    Scene* scene() { return scene_.get(); }
    Services* services() { return services_.get(); }
    // The view of the running scene (null before start); made again at every build.
    ViewModel* view() { return view_.get(); }

    // Advances the clock by whole frames of 1/60 s; hooks let the window pace this in real time.
    std::function<void(std::int64_t ticks)> waitHook;
    // Extra commands of a front end (the window's `shot`); return true when handled.
    std::function<bool(const std::string& command, const std::string& argument, std::string& error)> extraCommand;
    // Called after the scene has been (re)built.
    std::function<void()> onSceneBuilt;

    void Start();
    void Stop();
    void Reload();
    void Restart();

private:
    bool fail(int line, const std::string& text);
    // Builds the scene and runs its first frame (start, restart and reload).
    void build();
    std::function<Services()> makeServices_;
    void write(std::string_view text) { out_.write(text); }
    DriverOutput out_;
    DriverOutput err_;
    std::unique_ptr<Services> services_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<ViewModel> view_;
    // Service calls of runs that a restart ended before an `events` took them.
    Json untakenEvents_ = Json::array();
};

}  // namespace promessas
