#pragma once
// What the two picture shares and the plain capture component have in common.
#include <functional>

#include "ads/admob.h"
#include "platform/referencia_viva.h"
#include "platform/scene.h"

namespace promessas {

inline void orientar(Services& sv, Orientation o) {
    if (sv.screen) sv.screen->SetOrientation(o);
}

// Asks for a capture whose callback reaches `owner` only while it is still in the scene.
template <class T>
void pedirCaptura(T* owner, void (T::*callback)(ImagePtr)) {
    Services& sv = owner->services();
    if (!sv.capture) {
        diagnostic("no screen-capture service: nothing is captured");
        return;
    }
    ReferenciaViva<T> ref(owner);
    sv.capture->CaptureScreenshot([ref, callback](ImagePtr image) {
        if (T* c = ref.get()) (c->*callback)(image);
    });
}

// Hands the share image file (always the computed path, never outside input) to the share sheet.
inline void compartilharCaptura(Services& sv, const ImagePtr& image) {
    if (!image) return;
    if (!sv.capture || !sv.share) {
        diagnostic("no share-sheet service: the capture is not shared");
        return;
    }
    sv.share->ShareImage(sv.capture->FullPath());
}

// The advert component found when a share starts; no banner calls when the scene has none,
// or when it has gone by the end of the share.
class BannerDaPartilha {
public:
    explicit BannerDaPartilha(Scene& scene) : ad_(scene.FindComponent<AdMob>()) {}
    void Esconder() const {
        if (AdMob* a = ad_.get()) a->Esconder();
    }
    void Mostrar() const {
        if (AdMob* a = ad_.get()) a->Mostrar();
    }

private:
    ReferenciaViva<AdMob> ad_;
};

}  // namespace promessas
