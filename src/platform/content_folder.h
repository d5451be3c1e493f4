#pragma once
#include <string>

namespace promessas {

// Folder of generated content (pictures, thumbnails, credits): $PROMESSAS_ASSET_DIR, else
// share/promessas beside the program's folder, else the build tree's.
std::string contentFolder();

}  // namespace promessas
