#include "platform/options.h"

#include <charconv>
#include <filesystem>
#include <system_error>

namespace promessas {

std::string applySharedOption(HeadlessOptions& options, std::string_view name, const std::string& value) {
    if (name == "data-dir") {
        if (value.empty()) return "--data-dir needs a folder";
        // Taken against the folder the program starts in, once: the paths the save file and the
        // share calls hold then name the same files wherever the app is started from later.
        std::error_code ec;
        const std::filesystem::path absolute = std::filesystem::absolute(value, ec);
        if (ec) return "--data-dir: cannot tell where the folder '" + value + "' is (" + ec.message() + ")";
        options.dataDir.clear();
        for (const auto& part : absolute)
            if (part != ".") options.dataDir /= part;
        return {};
    }
    if (name == "seed") {
        // from_chars takes digits only: no sign, no spaces, nothing after the number.
        std::uint64_t n = 0;
        const char* end = value.data() + value.size();
        auto [ptr, ec] = std::from_chars(value.data(), end, n);
        if (value.empty() || ec != std::errc() || ptr != end) return "--seed needs a whole number, not '" + value + "'";
        options.seed = n;
        return {};
    }
    if (name == "now") {
        auto now = parseDateTime(value);
        if (!now) return "--now needs \"YYYY-MM-DD HH:MM\", not '" + value + "'";
        options.now = now;
        return {};
    }
    return "unknown option --" + std::string(name);
}

}  // namespace promessas
