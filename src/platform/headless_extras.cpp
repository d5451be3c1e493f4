// Headless capture, share sheet, platform bridge and advertising SDK: added with sharing.
#include "platform/headless.h"

namespace promessas {

void addHeadlessExtras(Services&) {}

}  // namespace promessas
