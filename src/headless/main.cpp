// promessas-headless [--data-dir DIR] [--seed N] [--now "YYYY-MM-DD HH:MM"] [SCRIPT]
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <streambuf>
#include <string>
#include <system_error>

#include "headless/driver.h"
#include "platform/command_line.h"
#include "platform/data_folder_lock.h"
#include "platform/options.h"

using namespace promessas;

namespace {

constexpr const char* kProgram = "promessas-headless";
constexpr const char* kUsage = "usage: promessas-headless [--data-dir DIR] [--seed N] [--now \"YYYY-MM-DD HH:MM\"] [SCRIPT]";

int usage(const std::string& why) {
    std::cerr << kProgram << ": " << why << "\n" << kUsage << "\n";
    return 2;
}

// Standard input read straight from its descriptor. A read that fails throws, as a file
// stream's does, so a script that cannot be read to its end is reported; std::cin would take
// the failure for the end of the script and the run would end as a success.
class StandardInput : public std::streambuf {
protected:
    int_type underflow() override {
        for (;;) {
            const ssize_t n = ::read(STDIN_FILENO, buffer_, sizeof buffer_);
            if (n > 0) {
                setg(buffer_, buffer_, buffer_ + n);
                return traits_type::to_int_type(buffer_[0]);
            }
            if (n == 0) return traits_type::eof();
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                // A caller's non-blocking pipe: wait until the next part of the script arrives.
                pollfd in{STDIN_FILENO, POLLIN, 0};
                if (::poll(&in, 1, -1) >= 0 || errno == EINTR) continue;
            }
            throw std::system_error(errno, std::generic_category(), "reading standard input");
        }
    }

private:
    char buffer_[64 * 1024];
};

// A standard stream the caller closed is opened on /dev/null, so that no file the run opens takes
// its number (the folder's lock file would be read as the script, or written with the output).
// True when standard input was one of them.
bool openClosedStandardStreams() {
    bool inputClosed = false;
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        if (fd == STDIN_FILENO) inputClosed = true;
        // The lowest free number is this one, the ones below it being open.
        ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    }
    return inputClosed;
}

}  // namespace

int main(int argc, char** argv) {
    const bool inputClosed = openClosedStandardStreams();
    CLI::App app("Runs the app's scene from a script of commands (standard input when SCRIPT is absent or -).",
                 kProgram);
    // A repeated option takes its last value, as a shell alias followed by an override expects.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.set_version_flag("--version", versionLine(kProgram));
    std::map<std::string, std::string> shared;
    std::map<std::string, CLI::Option*> given;
    for (const auto& o : kSharedOptions)
        given[o.name] = app.add_option(std::string("--") + o.name, shared[o.name], o.help)->type_name(o.valueName);
    std::string script;
    app.add_option("SCRIPT", script, "file of driver commands, one a line");
    if (auto stop = parseCommandLine(app, argc, argv, [](const CLI::ParseError& e) { usage(e.what()); })) return *stop;
    HeadlessOptions options;
    for (const auto& o : kSharedOptions) {
        if (given[o.name]->count() == 0) continue;
        if (auto why = applySharedOption(options, o.name, shared[o.name]); !why.empty()) return usage(why);
    }

    // A script that cannot be read is the caller's mistake, told as such whatever the data
    // folder's state (even while another run holds it).
    std::ifstream in;
    const bool fromStdin = script.empty() || script == "-";
    if (!fromStdin) {
        std::error_code ec;
        if (std::filesystem::is_directory(script, ec)) return usage("cannot read the script " + script + ": it is a folder");
        in.open(script);
        if (!in) return usage("cannot read the script " + script);
    } else if (inputClosed) {
        return usage("cannot read the script from standard input: it is closed");
    }

    // Two runs on one data folder would overwrite each other's saves: the second one stops.
    const std::filesystem::path dir = options.dataDir.empty() ? defaultDataDir() : options.dataDir;
    long holder = 0;
    std::string why;
    auto lock = DataFolderLock::Take(dir, &holder, &why);
    if (!lock) {
        std::cerr << "promessas-headless: " << why << (holder > 0 ? " (process " + std::to_string(holder) + ")" : "")
                  << "; stopping without running the script\n";
        return 3;
    }
    Driver driver([options] { return makeHeadlessServices(options); }, std::cout, std::cerr);
    StandardInput standardInput;
    std::istream fromStandardInput(&standardInput);
    const int bad = driver.Run(fromStdin ? fromStandardInput : in);
    // Every command has written what it writes; only the output streams still hold bytes.
    // Ending here spares taking the whole scene down object by object, which costs a short
    // run as much as building a screen; the system frees the memory and the folder lock.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(bad > 0 ? 2 : 0);
}
