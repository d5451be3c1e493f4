#pragma once
// The command-line options every front end shares (the driver and the window), with one
// validation so both accept and refuse the same values with the same message.
#include <string>
#include <string_view>

#include "platform/headless.h"

namespace promessas {

struct SharedOption {
    const char* name;       // without the leading dashes
    const char* valueName;  // shown in the help
    const char* help;
};

inline constexpr SharedOption kSharedOptions[] = {
    {"data-dir", "DIR", "folder for the save file, the settings and the share picture"},
    {"seed", "N", "seed of the random draws (a whole number)"},
    {"now", "\"YYYY-MM-DD HH:MM\"", "the clock's fixed local time instead of the system clock"},
};

// Checks `value` for the shared option `name` and stores it in `options`. Returns an empty
// string when accepted, otherwise the message to show (naming the option and the value).
std::string applySharedOption(HeadlessOptions& options, std::string_view name, const std::string& value);

// The text `--version` prints: "<program> <version>".
std::string versionLine(std::string_view program);

}  // namespace promessas
