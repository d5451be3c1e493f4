#include "qt/ponte_cena.h"

#include "platform/scene.h"

namespace promessas {

SceneBridge::SceneBridge(std::function<Scene*()> scene, QObject* parent) : QObject(parent), scene_(std::move(scene)) {}

void SceneBridge::touched() {
    ++revision_;
    emit revisionChanged();
}

void SceneBridge::rebuilt() { touched(); }

void SceneBridge::frame(std::int64_t ticks) {
    Scene* s = scene();
    if (!s) return;
    // Routines are the only thing that acts in a frame without input; a frame with none
    // pending before or after changed nothing the window shows.
    // Whole frames one by one, as the headless driver runs them, so both agree on ordering.
    bool moved = false;
    for (std::int64_t i = 0; i < ticks; ++i) {
        const bool before = s->pendingRoutines() > 0;
        s->Frame(1);
        moved = moved || before || s->pendingRoutines() > 0;
    }
    if (ticks == 0) s->Frame(0);
    if (moved) touched();
}

}  // namespace promessas
