// promessas-headless [--data-dir DIR] [--seed N] [--now "YYYY-MM-DD HH:MM"] [SCRIPT]
#include <fstream>
#include <iostream>
#include <string>

#include "headless/driver.h"
#include "platform/data_folder_lock.h"

using namespace promessas;

static int usage(const std::string& why) {
    std::cerr << "promessas-headless: " << why << "\n"
              << "usage: promessas-headless [--data-dir DIR] [--seed N] [--now \"YYYY-MM-DD HH:MM\"] [SCRIPT]\n";
    return 2;
}

int main(int argc, char** argv) {
    HeadlessOptions options;
    std::string script;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--data-dir") {
            if (!value(v) || v.empty()) return usage("--data-dir needs a folder");
            options.dataDir = v;
        } else if (a == "--seed") {
            if (!value(v)) return usage("--seed needs a number");
            try {
                std::size_t used = 0;
                options.seed = std::stoull(v, &used);
                if (used != v.size()) throw std::invalid_argument(v);
            } catch (...) {
                return usage("--seed needs a whole number, not '" + v + "'");
            }
        } else if (a == "--now") {
            if (!value(v)) return usage("--now needs \"YYYY-MM-DD HH:MM\"");
            options.now = parseDateTime(v);
            if (!options.now) return usage("--now needs \"YYYY-MM-DD HH:MM\", not '" + v + "'");
        } else if (a == "--help" || a == "-h") {
            usage("runs the app's scene from a script of commands");
            return 0;
        } else if (!a.empty() && a[0] == '-' && a != "-") {
            return usage("unknown option " + a);
        } else if (script.empty()) {
            script = a;
        } else {
            return usage("only one script may be given");
        }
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
    int bad = 0;
    if (script.empty() || script == "-") {
        bad = driver.Run(std::cin);
    } else {
        std::ifstream in(script);
        if (!in) return usage("cannot read the script " + script);
        bad = driver.Run(in);
    }
    return bad > 0 ? 2 : 0;
}
