#pragma once
// A reference to a component that a service may call back later (capture load-back, advert
// closed event). The component may be gone by then (scene reload, a list rebuild removing a
// row): the reference is checked against the live scene before use, by address and the
// component's identity, so a new component at a reused address is never mistaken for the old one.
#include "platform/scene.h"

namespace promessas {

template <class T>
class ReferenciaViva {
public:
    ReferenciaViva() = default;
    explicit ReferenciaViva(T* c)
        : scene_(c ? &c->scene() : nullptr), ptr_(c), base_(c), seq_(c ? scene_memory::identity(c) : 0) {}

    // The component when it is still part of its scene, else nullptr.
    T* get() const {
        if (!scene_ || !ptr_) return nullptr;
        T* found = nullptr;
        auto walk = [&](auto&& self, const SceneObject& o) -> void {
            if (found) return;
            for (auto& c : o.components())
                if (c.get() == base_ && scene_memory::identityIfAny(c.get()) == seq_) {
                    found = ptr_;
                    return;
                }
            for (auto& ch : o.children()) self(self, *ch);
        };
        walk(walk, scene_->root());
        walk(walk, scene_->persistentRoot());
        return found;
    }

private:
    Scene* scene_ = nullptr;
    T* ptr_ = nullptr;
    const Component* base_ = nullptr;
    std::uint64_t seq_ = 0;
};

}  // namespace promessas
