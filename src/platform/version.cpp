/*
 * Joins a program's name and version into one text.
 */
#include "platform/options.h"

namespace promessas {

// A string_view has no operator+, hence the copy.
std::string versionLine(std::string_view program) { return std::string(program) + " " + PROMESSAS_VERSION; }

}  // namespace promessas
