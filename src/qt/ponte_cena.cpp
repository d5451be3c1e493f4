#include "qt/ponte_cena.h"

#include <QFileInfo>

#include "platform/scene.h"
#include "qt/contraste.h"
#include "qt/texto_rico.h"

namespace promessas {

namespace {
QColor qcolor(const Color& c) { return QColor(c.r, c.g, c.b, c.a); }
QString qs(const std::string& s) { return QString::fromStdString(s); }
// Pictures are files under the content folder; a missing one shows the fallback colour.
QUrl fileUrl(const PicturePtr& p) {
    if (!p || p->path.empty()) return {};
    const QString path = qs(p->path);
    if (!QFileInfo::exists(path)) return {};
    return QUrl::fromLocalFile(path);
}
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

bool SceneBridge::exists(const QString& p, int) { return resolve(p) != nullptr; }
bool SceneBridge::active(const QString& p, int) {
    auto* o = resolve(p);
    return o && o->active();
}
bool SceneBridge::shown(const QString& p, int) {
    auto* o = resolve(p);
    return o && o->activeInHierarchy();
}
qreal SceneBridge::scale(const QString& p, int) {
    auto* o = resolve(p);
    return o ? o->scale().x : 1.0;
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
QUrl SceneBridge::picture(const QString& p, int) {
    auto* o = resolve(p);
    auto* i = o ? o->Get<Image>() : nullptr;
    return i ? fileUrl(i->picture) : QUrl();
}
QColor SceneBridge::imageColor(const QString& p, int) {
    auto* o = resolve(p);
    auto* i = o ? o->Get<Image>() : nullptr;
    return i ? qcolor(i->color) : QColor(Qt::transparent);
}
QColor SceneBridge::materialColor(const QString& p, int) {
    auto* o = resolve(p);
    auto* s = o ? o->Get<Surface>() : nullptr;
    return s && s->material ? qcolor(s->material->color) : QColor(Qt::transparent);
}
QUrl SceneBridge::materialPicture(const QString& p, int) {
    auto* o = resolve(p);
    auto* s = o ? o->Get<Surface>() : nullptr;
    return s && s->material ? fileUrl(s->material->mainPicture) : QUrl();
}
bool SceneBridge::materialPictureMissing(const QString& p, int) {
    auto* o = resolve(p);
    auto* s = o ? o->Get<Surface>() : nullptr;
    return s && s->material && s->material->mainPicture && fileUrl(s->material->mainPicture).isEmpty();
}
bool SceneBridge::animBool(const QString& p, const QString& key, int) {
    auto* o = resolve(p);
    auto* a = o ? o->Get<Animator>() : nullptr;
    return a && a->GetBool(key.toStdString());
}
QString SceneBridge::animState(const QString& p, int) {
    auto* o = resolve(p);
    auto* a = o ? o->Get<Animator>() : nullptr;
    return a ? qs(a->state) : QString();
}
int SceneBridge::triggerCount(const QString& p, const QString& t, int) {
    auto* o = resolve(p);
    auto* a = o ? o->Get<Animator>() : nullptr;
    return a ? a->TriggerCount(t.toStdString()) : 0;
}
bool SceneBridge::reversed(const QString& p, int) {
    auto* o = resolve(p);
    auto* l = o ? o->Get<ListLayout>() : nullptr;
    return l && l->reversed;
}
int SceneBridge::childCount(const QString& p, int) {
    auto* o = resolve(p);
    return o ? static_cast<int>(o->childCount()) : 0;
}
QString SceneBridge::buttonLabel(const QString& p, int) {
    auto* o = resolve(p);
    auto* b = o ? o->Get<Button>() : nullptr;
    return b ? qs(b->label) : QString();
}
QString SceneBridge::argument(const QString& p, int) {
    auto* o = resolve(p);
    auto* b = o ? o->Get<Button>() : nullptr;
    return b ? qs(b->argument) : QString();
}

QColor SceneBridge::readable(const QColor& text, const QColor& background) const {
    auto rgb = [](const QColor& c) {
        return Rgb{static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()), static_cast<std::uint8_t>(c.blue())};
    };
    const Rgb r = corLegivel(rgb(text), rgb(background));
    return QColor(r.r, r.g, r.b, 255);
}

bool SceneBridge::click(const QString& p) {
    Scene* s = scene();
    auto* o = resolve(p);
    auto* b = o ? o->Get<Button>() : nullptr;
    if (!s || !b || !o->activeInHierarchy()) return false;
    b->Press();
    s->Frame(0);
    touched();
    emit clicked(p);
    return true;
}

bool SceneBridge::tap(const QString& p) {
    Scene* s = scene();
    auto* o = resolve(p);
    auto* t = o ? o->Get<TapArea>() : nullptr;
    if (!s || !t || !o->activeInHierarchy()) return false;
    t->Tap();
    s->Frame(0);
    touched();
    return true;
}

// ---- children model ----

void ChildListModel::setBridge(SceneBridge* b) {
    if (bridge_ == b) return;
    if (bridge_) disconnect(bridge_, nullptr, this, nullptr);
    bridge_ = b;
    if (bridge_) connect(bridge_, &SceneBridge::revisionChanged, this, &ChildListModel::refresh);
    emit bridgeChanged();
    refresh();
}

void ChildListModel::setContainer(const QString& c) {
    if (container_ == c) return;
    container_ = c;
    emit containerChanged();
    refresh();
}

void ChildListModel::refresh() {
    std::vector<const SceneObject*> now;
    bool rev = false;
    if (bridge_) {
        if (SceneObject* o = bridge_->resolve(container_)) {
            now.reserve(o->childCount());
            for (auto& c : o->children()) now.push_back(c.get());
            if (auto* l = o->Get<ListLayout>()) rev = l->reversed;
        }
    }
    // Same rows: delegates follow the revision themselves; only a new set resets the view.
    if (now == children_ && rev == reversed_) return;
    const bool countMoved = now.size() != children_.size();
    beginResetModel();
    children_ = std::move(now);
    reversed_ = rev;
    endResetModel();
    if (countMoved) emit countChanged();
}

int ChildListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(children_.size());
}

QVariant ChildListModel::data(const QModelIndex& index, int role) const {
    const int n = static_cast<int>(children_.size());
    if (!index.isValid() || index.row() < 0 || index.row() >= n) return {};
    const int child = reversed_ ? n - 1 - index.row() : index.row();
    if (role == PathRole) return container_ + QStringLiteral("/#") + QString::number(child);
    if (role == ChildIndexRole) return child;
    return {};
}

QHash<int, QByteArray> ChildListModel::roleNames() const {
    return {{PathRole, "path"}, {ChildIndexRole, "childIndex"}};
}

}  // namespace promessas
