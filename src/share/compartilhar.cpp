// The plain capture component: captures the screen into the share image and shares nothing.
#include "share/compartilhar.h"
#include "share/compartilhar_comum.h"

namespace promessas {

void Compartilhar::TakeScreenshot() { pedirCaptura(this, &Compartilhar::ScreenshotCaptured); }

void Compartilhar::ScreenshotCaptured(ImagePtr image) {
    // Only captures: the image is checked for arrival and not shared.
    (void)static_cast<bool>(image);
}

}  // namespace promessas
