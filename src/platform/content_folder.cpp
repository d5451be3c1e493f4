#include "platform/content_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace promessas {

std::string contentFolder() {
    if (const char* env = std::getenv("PROMESSAS_ASSET_DIR"); env && *env) return env;
    // <prefix>/bin/program -> <prefix>/share/promessas, with plain string work: this runs at
    // every start.
    char exe[4096];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        std::string dir(exe, static_cast<std::size_t>(n));
        for (int up = 0; up < 2; ++up) {
            const auto slash = dir.find_last_of('/');
            dir.resize(slash == std::string::npos ? 0 : slash);
        }
        dir += "/share/promessas";
        struct stat st {};
        if (::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return dir;
    }
    return PROMESSAS_FALLBACK_ASSET_DIR;
}

}  // namespace promessas
