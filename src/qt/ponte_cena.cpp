#include "qt/ponte_cena.h"

#include "platform/scene.h"
#include "qt/texto_rico.h"

namespace promessas {

namespace {
QColor qcolor(const Color& c) { return QColor(c.r, c.g, c.b, c.a); }
QString qs(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

SceneBridge::SceneBridge(std::function<Scene*()> scene, QObject* parent) : QObject(parent), scene_(std::move(scene)) {}

void SceneBridge::touched() {
    cache_.clear();
    ++revision_;
    emit revisionChanged();
}

void SceneBridge::rebuilt() { touched(); }

void SceneBridge::frame(std::int64_t ticks) {
    Scene* s = scene();
    if (!s) return;
    cache_.clear();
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

SceneObject* SceneBridge::resolve(const QString& path) {
    Scene* s = scene();
    if (!s || path.isEmpty()) return nullptr;
    auto it = cache_.constFind(path);
    if (it != cache_.constEnd()) return it.value();
    SceneObject* o = s->Find(path.toStdString());
    cache_.insert(path, o);
    return o;
}

bool SceneBridge::shown(const QString& p, int) {
    auto* o = resolve(p);
    return o && o->activeInHierarchy();
}

QString SceneBridge::text(const QString& p, int) {
    auto* o = resolve(p);
    auto* l = o ? o->Get<TextLabel>() : nullptr;
    return l ? qs(textoParaExibir(l->text, l->richText)) : QString();
}
QString SceneBridge::plainText(const QString& p, int) {
    auto* o = resolve(p);
    auto* l = o ? o->Get<TextLabel>() : nullptr;
    return l ? qs(l->text) : QString();
}
QColor SceneBridge::textColor(const QString& p, int) {
    auto* o = resolve(p);
    auto* l = o ? o->Get<TextLabel>() : nullptr;
    return l ? qcolor(l->color) : QColor(Qt::black);
}
QString SceneBridge::fontFamily(const QString& p, int) {
    auto* o = resolve(p);
    auto* l = o ? o->Get<TextLabel>() : nullptr;
    return l && l->font ? qs(l->font->family) : QString();
}




}  // namespace promessas
