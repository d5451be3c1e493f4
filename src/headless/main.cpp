// promessas-headless [--data-dir DIR] [--seed N] [--now "YYYY-MM-DD HH:MM"] [SCRIPT]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <string>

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

}  // namespace

int main(int argc, char** argv) {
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
        in.open(script);
        if (!in) return usage("cannot read the script " + script);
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
    const int bad = fromStdin ? driver.Run(std::cin) : driver.Run(in);
    // Every command has written what it writes; only the output streams still hold bytes.
    // Ending here spares taking the whole scene down object by object, which costs a short
    // run as much as building a screen; the system frees the memory and the folder lock.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(bad > 0 ? 2 : 0);
}
