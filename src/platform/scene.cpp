#include "platform/scene.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <exception>
#include <atomic>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace promessas {

void Routine::promise_type::unhandled_exception() noexcept {
    try {
        throw;
    } catch (const std::exception& e) {
        diagnostic(std::string("a delayed routine failed: ") + e.what());
    } catch (...) {
        diagnostic("a delayed routine failed");
    }
}

std::int64_t FrameClock::toTicks(double seconds) {
    if (!(seconds > 0)) return 0;
    return static_cast<std::int64_t>(std::llround(seconds * kTicksPerSecond));
}

// ---- Component ----

Scene& Component::scene() const { return object()->scene(); }
Services& Component::services() const { return object()->scene().services(); }
void Component::StartRoutine(Routine routine) {
    SceneObject* o = object();
    if (!o || o->destroyed() || !o->activeInHierarchy()) return;
    scene().startRoutine(this, std::move(routine));
}

namespace {
// Remembers what runs for the length of a scope, so nothing frees it under its own feet.
template <class T>
struct RunningNow {
    T*& slot;
    T* before;
    RunningNow(T*& s, T* now) : slot(s), before(s) { slot = now; }
    ~RunningNow() { slot = before; }
    RunningNow(const RunningNow&) = delete;
    RunningNow& operator=(const RunningNow&) = delete;
};
}  // namespace

void Button::Press() {
    // Its own hold of the block: the handler may give this button other values meanwhile.
    const SharedValue<Fields> held = shared_;
    if (!held || !held->handler) return;
    RunningNow<const SceneObject> running(scene().handling_, object());
    try {
        held->handler(*object(), held->argument);
    } catch (const std::exception& e) {
        diagnostic("the handler " + held->handlerName + " failed: " + e.what());
    }
}

void TapArea::Tap() {
    if (!handler) return;
    RunningNow<const SceneObject> running(scene().handling_, object());
    try {
        handler(*object());
    } catch (const std::exception& e) {
        diagnostic(std::string("the tap handler failed: ") + e.what());
    }
}

// ---- Memory of objects and components ----

namespace scene_memory {
namespace {

// Under the address sanitizer every block comes from the heap, so that a use after free of an
// object or a component is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kGrain = 8;             // block sizes and alignment
constexpr std::size_t kLargest = 512;         // larger objects come from the heap
constexpr std::size_t kSlab = 64 * 1024;      // blocks are carved from slabs of this size
constexpr std::size_t kClasses = kLargest / kGrain + 1;
// Each thread keeps its own free blocks and carves its own slabs, so that making or freeing a
// long list's rows takes no lock per block; it trades blocks with the shared lists by the
// thousand.
constexpr std::uint32_t kKeep = 4096;  // a thread's free blocks of one size go back at this many

struct FreeBlock {
    FreeBlock* next;
};

// A run of free blocks of one size, linked through their first word.
struct Chain {
    FreeBlock* head = nullptr;
    FreeBlock* tail = nullptr;
    std::uint32_t count = 0;
    void push(void* block) {
        auto* b = static_cast<FreeBlock*>(block);
        if (!head) tail = b;
        b->next = head;
        head = b;
        ++count;
    }
    FreeBlock* pop() {
        FreeBlock* b = head;
        if (!b) return nullptr;
        head = b->next;
        --count;
        // The next block is far from this one after a rebuild; ask for it now, while this
        // block is made into an object, rather than wait for it at the next allocation.
        if (head) __builtin_prefetch(head, 1);
        return b;
    }
};

// The free blocks no thread holds: whole chains, handed over as they are, so that neither
// side walks a chain under the lock.
struct Pools {
    std::mutex lock;
    std::vector<Chain> free[kClasses];
    std::unordered_set<std::string> names;
};

// Never destroyed: objects of static scenes may be freed after the end of main.
Pools& pools() {
    static Pools* p = new Pools;
    return *p;
}

// A thread's own blocks. Plain data, so that it stays usable after the thread's destructors
// have run (a static scene freed at exit); from then on, `closed` sends everything to the
// shared lists.
struct ThreadBlocks {
    Chain free[kClasses];
    char* slab;
    std::size_t left;
    bool registered;
    bool closed;
};
constinit thread_local ThreadBlocks mine{};

// What is left of a slab goes to the free lists of the sizes it can still hold.
void carveRest(char*& slab, std::size_t& left, Chain* lists) {
    while (left >= kGrain) {
        const std::size_t piece = std::min(left, kLargest) / kGrain;
        lists[piece].push(slab);
        slab += piece * kGrain;
        left -= piece * kGrain;
    }
}

void giveBack(Pools& p, std::size_t cls, Chain& c) {
    if (c.count > 0) p.free[cls].push_back(c);
    c = Chain{};
}

// Gives a thread's blocks back to the shared lists when the thread ends.
struct ThreadBlocksOwner {
    ~ThreadBlocksOwner() {
        carveRest(mine.slab, mine.left, mine.free);
        Pools& p = pools();
        std::lock_guard<std::mutex> hold(p.lock);
        for (std::size_t c = 0; c < kClasses; ++c) giveBack(p, c, mine.free[c]);
        mine.closed = true;
    }
};
thread_local ThreadBlocksOwner owner;

void registerThread() {
    if (mine.registered) return;
    mine.registered = true;
    (void)&owner;  // made on first use, so its destructor runs when the thread ends
}

}  // namespace

void* allocate(std::size_t size, std::size_t alignment) {
    if (!kPooled || size > kLargest || alignment > kGrain) return ::operator new(size);
    const std::size_t cls = std::max<std::size_t>(1, (size + kGrain - 1) / kGrain);
    const std::size_t bytes = cls * kGrain;
    if (FreeBlock* b = mine.free[cls].pop()) return b;
    if (mine.closed) {
        // After the thread's end (objects of a static scene freed at exit): one at a time.
        Pools& p = pools();
        std::lock_guard<std::mutex> hold(p.lock);
        auto& chains = p.free[cls];
        if (!chains.empty()) {
            FreeBlock* b = chains.back().pop();
            if (chains.back().count == 0) chains.pop_back();
            return b;
        }
        return ::operator new(bytes);
    }
    registerThread();
    {
        Pools& p = pools();
        std::lock_guard<std::mutex> hold(p.lock);
        auto& chains = p.free[cls];
        if (!chains.empty()) {
            mine.free[cls] = chains.back();
            chains.pop_back();
        }
    }
    if (FreeBlock* b = mine.free[cls].pop()) return b;
    if (mine.left < bytes) {
        carveRest(mine.slab, mine.left, mine.free);
        mine.slab = static_cast<char*>(::operator new(kSlab));
        mine.left = kSlab;
    }
    void* b = mine.slab;
    mine.slab += bytes;
    mine.left -= bytes;
    return b;
}

void release(void* block, std::size_t size, std::size_t alignment) noexcept {
    if (!block) return;
    if (!kPooled || size > kLargest || alignment > kGrain) {
        ::operator delete(block);
        return;
    }
    const std::size_t cls = std::max<std::size_t>(1, (size + kGrain - 1) / kGrain);
    if (mine.closed) {
        Pools& p = pools();
        std::lock_guard<std::mutex> hold(p.lock);
        auto& chains = p.free[cls];
        if (chains.empty() || chains.back().count >= kKeep) {
            try {
                chains.emplace_back();
            } catch (...) {
                return;  // no room to note it: the block is lost, not misused
            }
        }
        chains.back().push(block);
        return;
    }
    registerThread();
    Chain& c = mine.free[cls];
    c.push(block);
    if (c.count >= kKeep) {
        // A rebuilt list's old rows go back a few thousand blocks per lock.
        Pools& p = pools();
        try {
            std::lock_guard<std::mutex> hold(p.lock);
            giveBack(p, cls, c);
        } catch (...) {
            // No room to note the chain: the thread keeps it.
        }
    }
}

namespace {
// Names by number in chunks that never move, so that a name is read without the lock while
// another thread adds one.
constexpr std::uint32_t kNameChunk = 4096;
constexpr std::uint32_t kNameChunks = 4096;
std::atomic<const std::string**> nameChunks[kNameChunks];

struct Names {
    std::unordered_map<std::string_view, std::uint32_t> ids;
    std::uint32_t count = 0;
};
// Never destroyed, as the pools.
Names& names() {
    static Names* n = new Names;
    return *n;
}

// Scenes by number; a freed number is taken again by the next scene.
constexpr std::size_t kScenes = 4096;  // alive at once
std::atomic<Scene*> scenes[kScenes];
std::vector<std::uint16_t>* freeSceneIds = new std::vector<std::uint16_t>;
std::size_t scenesMade = 0;
}  // namespace

std::uint32_t intern(std::string_view name) {
    Pools& p = pools();
    std::lock_guard<std::mutex> hold(p.lock);
    Names& n = names();
    if (auto it = n.ids.find(name); it != n.ids.end()) return it->second;
    if (n.count == kNameChunk * kNameChunks) throw std::length_error("too many object names");
    const std::uint32_t id = n.count;
    const std::string** chunk = nameChunks[id / kNameChunk].load(std::memory_order_relaxed);
    if (!chunk) {
        chunk = new const std::string*[kNameChunk]();
        nameChunks[id / kNameChunk].store(chunk, std::memory_order_release);
    }
    const std::string* stored = &*p.names.emplace(name).first;
    chunk[id % kNameChunk] = stored;
    n.ids.emplace(*stored, id);
    ++n.count;
    return id;
}

const std::string& interned(std::uint32_t id) noexcept {
    return *nameChunks[id / kNameChunk].load(std::memory_order_acquire)[id % kNameChunk];
}

std::atomic<std::size_t> identitiesGiven{0};

namespace {
struct Identities {
    std::unordered_map<const Component*, std::uint64_t> of;
    std::uint64_t next = 1;
};
// Never destroyed, as the pools: components of static scenes may be freed after main.
Identities& identities() {
    static Identities* i = new Identities;
    return *i;
}
}  // namespace

std::uint64_t identity(const Component* c) {
    std::lock_guard<std::mutex> hold(pools().lock);
    Identities& ids = identities();
    auto [it, made] = ids.of.try_emplace(c, ids.next);
    if (made) {
        ++ids.next;
        identitiesGiven.store(ids.of.size(), std::memory_order_relaxed);
    }
    return it->second;
}

std::uint64_t identityIfAny(const Component* c) noexcept {
    std::lock_guard<std::mutex> hold(pools().lock);
    const Identities& ids = identities();
    auto it = ids.of.find(c);
    return it == ids.of.end() ? 0 : it->second;
}

void forgetIdentity(const Component* c) noexcept {
    std::lock_guard<std::mutex> hold(pools().lock);
    Identities& ids = identities();
    if (ids.of.erase(c) > 0) identitiesGiven.store(ids.of.size(), std::memory_order_relaxed);
}

std::uint16_t registerScene(Scene* scene) {
    std::lock_guard<std::mutex> hold(pools().lock);
    std::uint16_t id;
    if (!freeSceneIds->empty()) {
        id = freeSceneIds->back();
        freeSceneIds->pop_back();
    } else if (scenesMade < kScenes) {
        id = static_cast<std::uint16_t>(scenesMade++);
    } else {
        throw std::length_error("too many scenes at once");
    }
    scenes[id].store(scene, std::memory_order_release);
    return id;
}

void unregisterScene(std::uint16_t id) noexcept {
    std::lock_guard<std::mutex> hold(pools().lock);
    scenes[id].store(nullptr, std::memory_order_relaxed);
    try {
        freeSceneIds->push_back(id);
    } catch (...) {
        // No room to note it: the number is not used again.
    }
}

Scene& sceneAt(std::uint16_t id) noexcept { return *scenes[id].load(std::memory_order_acquire); }

}  // namespace scene_memory

// A text's block: its header, then its characters, from the scene's blocks.
const char* SharedText::make(std::string_view s) {
    if (s.empty()) return nullptr;
    static_assert(sizeof(Block) == kPoolHeader);
    if (s.size() >= kInPool) throw std::length_error("text too long");
    void* raw = scene_memory::allocate(sizeof(Block) + s.size(), alignof(Block));
    new (raw) Block{{1}, static_cast<std::uint32_t>(s.size())};
    char* chars = static_cast<char*>(raw) + sizeof(Block);
    std::memcpy(chars, s.data(), s.size());
    return chars;
}

void SharedText::release(Block* b) noexcept {
    const std::size_t bytes = sizeof(Block) + b->size;
    b->~Block();
    scene_memory::release(b, bytes, alignof(Block));
}

SharedText::Pool::Pool(std::size_t capacity) { Reserve(capacity); }

SharedText::Pool::~Pool() {
    if (header_ && header_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) release(header_);
}

std::size_t SharedText::Pool::capacity() const noexcept { return header_ ? header_->capacity : 0; }

void SharedText::Pool::Reserve(std::size_t capacity) {
    if (header_ && capacity <= header_->capacity) return;
    // Texts find their pool by a 32-bit distance.
    if (capacity > UINT32_MAX - sizeof(Header)) throw std::length_error("text pool too large");
    void* raw = std::malloc(sizeof(Header) + capacity);
    if (!raw) throw std::bad_alloc();
    auto* fresh = new (raw) Header{{1}, capacity};
    if (header_) {
        std::memcpy(static_cast<char*>(raw) + sizeof(Header), data(), header_->capacity);
        release(header_);
    }
    header_ = fresh;
}

void SharedText::Pool::tooLong() { throw std::length_error("text too long"); }

void SharedText::Pool::release(Header* h) noexcept {
    h->~Header();
    std::free(h);
}

// ---- SceneObject ----

SceneObject::SceneObject(Scene& scene, std::string_view name) : name_(scene_memory::intern(name)), scene_(scene.id_.id) {}
SceneObject::SceneObject(Scene& scene, std::uint32_t name) : name_(name), scene_(scene.id_.id) {}
SceneObject::~SceneObject() {
    if (scaled_) scene().scales_.erase(this);
}

Vec3 SceneObject::scale() const {
    if (!scaled_) return Vec3{};
    auto it = scene().scales_.find(this);
    return it == scene().scales_.end() ? Vec3{} : it->second;
}

void SceneObject::SetScale(Vec3 s) {
    if (s == Vec3{}) {
        if (scaled_) scene().scales_.erase(this);
        scaled_ = false;
        return;
    }
    scene().scales_.insert_or_assign(this, s);
    scaled_ = true;
}

bool SceneObject::activeInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (!o->active_ || o->destroyed_) return false;
    return true;
}

void SceneObject::SetActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    if (!active) {
        scene().stopRoutinesUnder(*this);
        std::function<void(SceneObject&)> rewind = [&](SceneObject& o) {
            if (auto* a = o.Get<Animator>(); a && (!a->restartWith || a->restartWith == this)) a->state.clear();
            for (auto& ch : o.children()) rewind(*ch);
        };
        rewind(*this);
    } else {
        scene().RunCreationCallbacks();  // objects that were never active get their creation callback now
    }
}

SceneObject* SceneObject::child(std::size_t i) const {
    return i < childCount() ? contents_.children()[i].get() : nullptr;
}

SceneObject* SceneObject::AddChild(std::string_view name) {
    auto o = std::make_unique<SceneObject>(scene(), name);
    o->parent_ = this;
    contents_.pushChild(std::move(o));
    return contents_.children().back().get();
}

SceneObject* SceneObject::FindChild(std::string_view name) const {
    for (auto& c : children())
        if (c->name() == name) return c.get();
    return nullptr;
}

void SceneObject::attach(std::unique_ptr<Component> c) {
    c->setObject(this);
    if (c->HasOnDestroyed()) {
        watchesDestroy_ = true;
        for (SceneObject* o = this; o && !o->watchedBelow_; o = o->parent_) o->watchedBelow_ = true;
    }
    Component* raw = c.get();
    contents_.pushComponent(std::move(c));
    scene().registerComponent(raw);
}

// ---- Scene ----

Scene::Scene(Services& services)
    : services_(services),
      diagnostics_(services.diagnostics),
      id_(this),
      root_(std::make_unique<SceneObject>(*this, "")),
      persistent_(std::make_unique<SceneObject>(*this, "")) {}

Scene::~Scene() {
    tearingDown_ = true;
    UnloadAll();
}

void Scene::registerComponent(Component* c) { toCreate_.push_back({c, nextSequence_++}); }

template <class P>
static bool byOrder(const P& a, const P& b) {
    if (a.c->ExecutionOrder() != b.c->ExecutionOrder()) return a.c->ExecutionOrder() < b.c->ExecutionOrder();
    return a.sequence < b.sequence;
}

// Takes the pending components from `from` on whose objects are now active, in execution
// order; the rest wait, in their order.
template <class P>
static std::vector<P> takeDue(std::vector<P>& pending, std::size_t from = 0) {
    std::vector<P> due;
    // When every one is due (a list's rows, shown as they are made), they are taken over as
    // they lie rather than copied: a long list's second array of them would outgrow its rows.
    const bool allDue = std::all_of(pending.begin() + static_cast<std::ptrdiff_t>(from), pending.end(), [](const P& p) {
        return p.c->object()->destroyed() || p.c->object()->activeInHierarchy();
    });
    if (allDue) {
        if (from == 0) {
            due.swap(pending);
        } else {
            due.assign(pending.begin() + static_cast<std::ptrdiff_t>(from), pending.end());
            pending.resize(from);
        }
        std::erase_if(due, [](const P& p) { return p.c->object()->destroyed(); });
        if (!std::is_sorted(due.begin(), due.end(), byOrder<P>)) std::stable_sort(due.begin(), due.end(), byOrder<P>);
        return due;
    }
    std::size_t kept = from;
    for (std::size_t i = from; i < pending.size(); ++i) {
        const P p = pending[i];
        if (p.c->object()->destroyed()) continue;
        if (p.c->object()->activeInHierarchy())
            due.push_back(p);
        else
            pending[kept++] = p;
    }
    pending.resize(kept);
    // Usually in order already (one execution order, creation order); sorting would allocate.
    if (!std::is_sorted(due.begin(), due.end(), byOrder<P>)) std::stable_sort(due.begin(), due.end(), byOrder<P>);
    return due;
}

// A failing callback is reported and the app goes on.
static void runCallback(Component* c, void (Component::*callback)(), const char* when) {
    try {
        (c->*callback)();
    } catch (const std::exception& e) {
        diagnostic(std::string(c->TypeName()) + " failed " + when + ": " + e.what());
    } catch (...) {
        diagnostic(std::string(c->TypeName()) + " failed " + when);
    }
}

void Scene::RunCreationCallbacks() { runCreationFrom(0); }

void Scene::runCreationFrom(std::size_t from) {
    // Creation callbacks may create or destroy objects: those made now wait for the next call.
    std::vector<Pending> due = takeDue(toCreate_, from);
    // What waits now waits until something is shown (which runs this again), unless a callback
    // below changes the scene.
    settled_ = toCreate_.size();
    for (const Pending& p : due) {
        Component* c = p.c;
        if (c->object()->destroyed() || c->created()) continue;
        c->mark(Component::kCreated);
        runCallback(c, &Component::OnCreate, "at creation");
        if (c->object()->destroyed()) continue;
        if (c->HasFirstFrame())
            toFirstFrame_.push_back(p);
        else
            c->mark(Component::kStarted);
    }
}

void Scene::Frame(std::int64_t ticks) {
    RunCreationCallbacks();
    for (const Pending& p : takeDue(toFirstFrame_)) {
        Component* c = p.c;
        if (c->object()->destroyed() || c->started()) continue;
        c->mark(Component::kStarted);
        runCallback(c, &Component::OnFirstFrame, "before its first frame");
    }
    clock_.advance(ticks);
    for (auto& l : services_.frameListeners) l->OnFrame(clock_.ticks());
    resumeDue();
    for (auto& l : services_.frameListeners) l->OnEndOfFrame();
    freeGraveyard();
}

void Scene::startRoutine(Component* owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return;
    h.promise().clock = &clock_;
    h.resume();
    if (h.done()) {
        h.destroy();
        return;
    }
    routines_.push_back({owner, h});
}

void Scene::resumeDue() {
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n && i < routines_.size(); ++i) {
        Running r = routines_[i];
        if (!r.owner || !r.handle || r.handle.done()) continue;
        if (r.handle.promise().resumeAt > clock_.ticks()) continue;
        RunningNow<const Component> running(resuming_, r.owner);
        r.handle.resume();
    }
    // Drop finished routines and those stopped while they ran.
    auto it = std::remove_if(routines_.begin(), routines_.end(), [](Running& r) {
        if (!r.owner || !r.handle || r.handle.done()) {
            if (r.handle) r.handle.destroy();
            return true;
        }
        return false;
    });
    routines_.erase(it, routines_.end());
}

void Scene::stopRoutinesUnder(SceneObject& object) {
    for (auto& r : routines_) {
        if (!r.owner) continue;
        for (SceneObject* o = r.owner->object(); o; o = o->parent_) {
            if (o == &object) {
                r.owner = nullptr;  // freed when the frame drops finished routines
                break;
            }
        }
    }
    // A cancelled routine never resumes again: mark it done for the resume loop.
    for (auto& r : routines_) {
        if (!r.owner && r.handle && !r.handle.done()) r.handle.promise().resumeAt = INT64_MAX;
    }
}

// Takes an object out of its parent's children, handing over its ownership.
std::unique_ptr<SceneObject> Scene::detach(SceneObject& parent, SceneObject* object) {
    const SceneObject::Children siblings = parent.children();
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& p) { return p.get() == object; });
    if (it == siblings.end()) return nullptr;
    std::unique_ptr<SceneObject> owned = std::move(*it);
    parent.contents_.eraseChildren(it, it + 1);
    return owned;
}

void Scene::Destroy(SceneObject* object) {
    if (!object || object->destroyed() || object == root_.get() || object == persistent_.get()) return;
    if (!object->parent_) return;
    if (auto owned = detach(*object->parent_, object)) destroyNow(std::move(owned));
}

void Scene::destroyNow(std::unique_ptr<SceneObject> object) {
    retire({object.get()});
    object->parent_ = nullptr;
    graveyard_.push_back(std::move(object));
}

void Scene::retire(const std::vector<SceneObject*>& subtrees, std::vector<SceneObject*>* marked) {
    std::vector<Component*> comps;
    // An object already marked (a duplicate, or inside an earlier subtree) is not taken twice.
    // Depth first, each object before its children, with a stack of its own (a long list is
    // hundreds of thousands of objects).
    std::vector<SceneObject*> stack;
    constexpr std::size_t kAhead = 8;  // subtrees asked for ahead of their walk
    for (std::size_t k = 0; k < subtrees.size(); ++k) {
        if (k + 2 * kAhead < subtrees.size()) __builtin_prefetch(subtrees[k + 2 * kAhead]);
        if (k + kAhead < subtrees.size()) __builtin_prefetch(subtrees[k + kAhead]->children().begin());
        stack.push_back(subtrees[k]);
        while (!stack.empty()) {
            SceneObject& o = *stack.back();
            stack.pop_back();
            if (o.destroyed_) continue;
            o.destroyed_ = true;
            if (marked) {
                marked->push_back(&o);
                o.freeing_ = true;
            }
            if (o.watchesDestroy_)
                for (auto& c : o.components())
                    if (c->HasOnDestroyed()) comps.push_back(c.get());
            // The children are far apart in memory once rows have been rebuilt a few times:
            // asked for together, they arrive together.
            const SceneObject::Children kids = o.children();
            for (std::size_t i = kids.size(); i > 0; --i) {
                __builtin_prefetch(kids[i - 1].get());
                stack.push_back(kids[i - 1].get());
            }
        }
    }
    // Every object of the subtrees is marked now, so one look at an owner's own flag tells.
    for (auto& r : routines_) {
        if (!r.owner || !r.owner->object()->destroyed_) continue;
        r.owner = nullptr;  // freed when the frame drops finished routines
        if (r.handle && !r.handle.done()) r.handle.promise().resumeAt = INT64_MAX;
    }
    auto gone = [](const Pending& p) { return p.c->object()->destroyed_; };
    if (std::erase_if(toCreate_, gone) > 0) settled_ = kUnsettled;
    std::erase_if(toFirstFrame_, gone);
    for (Component* c : comps)
        if (c->created()) runCallback(c, &Component::OnDestroyed, "when destroyed");
}

bool Scene::isBusy(const SceneObject& subtree) const {
    const SceneObject* running[2] = {handling_, resuming_ ? resuming_->object() : nullptr};
    for (const SceneObject* o : running)
        for (; o; o = o->parent_)
            if (o == &subtree) return true;
    return false;
}

void Scene::DestroyAll(const std::vector<SceneObject*>& objects) {
    std::vector<SceneObject*> roots;
    roots.reserve(objects.size());
    for (SceneObject* o : objects)
        if (o && !o->destroyed_ && o->parent_ && o != root_.get() && o != persistent_.get()) roots.push_back(o);
    if (roots.empty()) return;
    std::vector<SceneObject*> parents;
    for (SceneObject* o : roots) parents.push_back(o->parent_);
    std::sort(parents.begin(), parents.end());
    parents.erase(std::unique(parents.begin(), parents.end()), parents.end());

    // A handler may rebuild a list elsewhere (the list button): only what it runs in must wait.
    if (std::none_of(roots.begin(), roots.end(),
                     [&](const SceneObject* o) { return o->watchedBelow_ || isBusy(*o); })) {
        destroyUnwatched(roots, parents);
        return;
    }
    std::vector<SceneObject*> marked;
    retire(roots, &marked);
    // One pass over each parent's children takes every marked one out, keeping the others' order.
    std::vector<std::unique_ptr<SceneObject>> taken;
    taken.reserve(roots.size());
    for (SceneObject* p : parents) {
        const SceneObject::Children kids = p->children();
        auto keep = std::stable_partition(kids.begin(), kids.end(),
                                          [](const std::unique_ptr<SceneObject>& c) { return !c->destroyed_; });
        for (auto it = keep; it != kids.end(); ++it) taken.push_back(std::move(*it));
        p->contents_.eraseChildren(keep, kids.end());
    }
    // Cancelled routines go first, while no routine runs (inside one the frame drops them later).
    if (!resuming_) {
        std::erase_if(routines_, [](Running& r) {
            if (r.owner) return false;
            if (r.handle) r.handle.destroy();
            return true;
        });
    }
    if (handling_ || resuming_) {
        // Something runs right now: what it runs in waits for the end of the frame, whole.
        for (auto& o : taken) {
            o->parent_ = nullptr;
            if (isBusy(*o)) graveyard_.push_back(std::move(o));
        }
        taken.clear();  // the rest are freed here, before anything new is built
        return;
    }
    freeRetired(taken, marked);  // before anything new is built
}

void Scene::destroyUnwatched(const std::vector<SceneObject*>& roots, const std::vector<SceneObject*>& parents) {
    // Only the tops are marked; what waits on something below one is found through its parents.
    for (SceneObject* o : roots) o->destroyed_ = true;
    auto gone = [](const Component* c) {
        for (const SceneObject* o = c->object(); o; o = o->parent_)
            if (o->destroyed_) return true;
        return false;
    };
    auto pendingGone = [&](const Pending& p) { return gone(p.c); };
    if (std::erase_if(toCreate_, pendingGone) > 0) settled_ = kUnsettled;
    std::erase_if(toFirstFrame_, pendingGone);
    if (resuming_) {
        // A routine runs now, from the list of routines: theirs are cancelled, and dropped by
        // the frame once it is done with the list.
        for (auto& r : routines_) {
            if (!r.owner || !gone(r.owner)) continue;
            r.owner = nullptr;
            if (r.handle && !r.handle.done()) r.handle.promise().resumeAt = INT64_MAX;
        }
    } else {
        std::erase_if(routines_, [&](Running& r) {
            if (r.owner && !gone(r.owner)) return false;
            if (r.handle) r.handle.destroy();
            return true;
        });
    }
    std::vector<SceneObject*> tops;
    tops.reserve(roots.size());
    for (SceneObject* p : parents) {
        const SceneObject::Children kids = p->children();
        auto keep = std::stable_partition(kids.begin(), kids.end(),
                                          [](const std::unique_ptr<SceneObject>& c) { return !c->destroyed_; });
        for (auto it = keep; it != kids.end(); ++it) tops.push_back(it->release());
        p->contents_.eraseChildren(keep, kids.end());
    }
    // In the reverse of the order they were made (the last top first, each one's objects
    // children before parents), so that the free lists hand the same blocks back in the order
    // a rebuild asks for them and the new rows lie as close together as the old ones. The
    // next tops are asked for ahead: they are far apart in memory once rows were rebuilt.
    constexpr std::size_t kAhead = 8;
    std::vector<SceneObject*> subtree;
    for (std::size_t k = tops.size(); k > 0; --k) {
        if (k > 2 * kAhead) __builtin_prefetch(tops[k - 1 - 2 * kAhead]);
        if (k > kAhead) {
            __builtin_prefetch(tops[k - 1 - kAhead]->children().begin());
            __builtin_prefetch(tops[k - 1 - kAhead]->components().begin());
        }
        subtree.assign(1, tops[k - 1]);
        for (std::size_t i = 0; i < subtree.size(); ++i)
            for (auto& ch : subtree[i]->children()) {
                __builtin_prefetch(ch.get());
                subtree.push_back(ch.release());
            }
        for (std::size_t i = subtree.size(); i > 0; --i) delete subtree[i - 1];
    }
}

void Scene::freeRetired(std::vector<std::unique_ptr<SceneObject>>& tops, const std::vector<SceneObject*>& marked) {
    // Each object is freed on its own, in the order retire marked them, rather than by its
    // parent's destructor: a flat walk can ask for the objects and their components ahead of
    // use, where a recursive one waits for each in turn. An object owns only its children that
    // this pass frees; anything else under it goes with it as usual.
    for (auto& t : tops) t.release();
    tops.clear();
    constexpr std::size_t kAhead = 16;
    const std::size_t n = marked.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i + 2 * kAhead < n) __builtin_prefetch(marked[i + 2 * kAhead]);
        if (i + kAhead < n) {
            const SceneObject* far = marked[i + kAhead];
            __builtin_prefetch(far->components().begin());
            __builtin_prefetch(far->children().begin());
        }
        if (i + kAhead / 2 < n)
            for (auto& c : marked[i + kAhead / 2]->components()) __builtin_prefetch(c.get());
        SceneObject* o = marked[i];
        for (auto& ch : o->children())
            if (ch && ch->freeing_) (void)ch.release();
        delete o;
    }
}

void Scene::freeGraveyard() {
    // Routines of destroyed owners were cancelled; drop them before their frames go away.
    auto it = std::remove_if(routines_.begin(), routines_.end(), [](Running& r) {
        if (!r.owner) {
            if (r.handle) r.handle.destroy();
            return true;
        }
        return false;
    });
    routines_.erase(it, routines_.end());
    graveyard_.clear();
}

void Scene::KeepAcrossReloads(SceneObject* object) {
    if (!object || object->destroyed() || !object->parent_ || object->parent_ == persistent_.get()) return;
    auto owned = detach(*object->parent_, object);
    if (!owned) return;
    owned->parent_ = persistent_.get();
    if (owned->watchedBelow_) persistent_->watchedBelow_ = true;
    persistent_->contents_.pushChild(std::move(owned));
    settled_ = kUnsettled;  // the move may have shown what waited
}

void Scene::UnloadScene() {
    while (!root_->children().empty()) Destroy(root_->children().back().get());
    freeGraveyard();
}

void Scene::UnloadAll() {
    UnloadScene();
    while (!persistent_->children().empty()) Destroy(persistent_->children().back().get());
    freeGraveyard();
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
}

SceneObject* Scene::CopyObject(const SceneObject& original, SceneObject& parent) {
    std::function<void(const SceneObject&, SceneObject&)> copyInto = [&](const SceneObject& from, SceneObject& to) {
        to.active_ = from.active_;
        if (from.scaled_) to.SetScale(from.scale());
        // Exactly as many as the original has: a copy is rarely changed, and slack times many
        // rows adds up.
        to.contents_.reserve(from.childCount(), from.components().size());
        for (auto& c : from.components()) to.attach(c->Clone());
        for (auto& ch : from.children()) {
            std::unique_ptr<SceneObject> o(new SceneObject(*this, ch->name_));
            o->parent_ = &to;
            to.contents_.pushChild(std::move(o));
            copyInto(*ch, *to.children().back());
        }
    };
    // Nothing that waited before the copy can have become due by it, so only the copy's own
    // components are looked at: a long list is built in linear time.
    const std::size_t before = toCreate_.size();
    const bool onlyTheCopy = before == settled_;
    SceneObject* copy = parent.AddChild(original.name());
    copyInto(original, *copy);
    runCreationFrom(onlyTheCopy ? before : 0);
    return copy;
}

void Scene::visitAll(const std::function<bool(SceneObject&)>& fn) const {
    std::function<bool(SceneObject&)> walk = [&](SceneObject& o) {
        if (fn(o)) return true;
        for (auto& ch : o.children())
            if (walk(*ch)) return true;
        return false;
    };
    for (auto& ch : root_->children())
        if (walk(*ch)) return;
    for (auto& ch : persistent_->children())
        if (walk(*ch)) return;
}

Component* Scene::FindComponentByTypeName(std::string_view type) const {
    Component* found = nullptr;
    visitAll([&](SceneObject& o) {
        for (auto& c : o.components())
            if (c->TypeName() == type) {
                found = c.get();
                return true;
            }
        return false;
    });
    return found;
}

static SceneObject* findDepthFirst(const SceneObject& from, std::string_view name) {
    for (auto& ch : from.children()) {
        if (ch->name() == name) return ch.get();
        if (auto* f = findDepthFirst(*ch, name)) return f;
    }
    return nullptr;
}

static SceneObject* step(const SceneObject& from, std::string_view seg, bool deep) {
    if (!seg.empty() && seg[0] == '#') {
        std::size_t idx = 0;
        auto [p, ec] = std::from_chars(seg.data() + 1, seg.data() + seg.size(), idx);
        if (ec != std::errc() || p != seg.data() + seg.size() || seg.size() == 1) return nullptr;
        return from.child(idx);
    }
    if (auto* c = from.FindChild(seg)) return c;
    return deep ? findDepthFirst(from, seg) : nullptr;
}

SceneObject* Scene::Find(std::string_view path) const {
    if (path.empty()) return nullptr;
    SceneObject* cur = nullptr;
    std::size_t start = 0;
    bool first = true;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::string_view seg = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (seg.empty()) return nullptr;
        if (first) {
            cur = step(*root_, seg, true);
            if (!cur && seg[0] != '#') cur = step(*persistent_, seg, true);
            first = false;
        } else {
            cur = step(*cur, seg, true);
        }
        if (!cur) return nullptr;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return cur;
}

std::vector<SceneObject*> Scene::FindEach(const std::vector<std::string_view>& paths) const {
    std::vector<SceneObject*> found(paths.size(), nullptr);
    // Plain names, each with where its answers go; paths and #N take the ordinary way.
    std::unordered_map<std::string_view, std::vector<std::size_t>> wanted;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::string_view p = paths[i];
        if (p.empty() || p[0] == '#' || p.find('/') != std::string_view::npos)
            found[i] = Find(p);
        else
            wanted[p].push_back(i);
    }
    // The order Find tries: the root's children, then depth-first under the root, then the
    // same under the objects kept across reloads. The first match of a name is its answer.
    auto take = [&](const SceneObject& o) {
        auto it = wanted.find(o.name());
        if (it == wanted.end()) return;
        for (std::size_t i : it->second) found[i] = const_cast<SceneObject*>(&o);
        wanted.erase(it);
    };
    auto deep = [&](auto& self, const SceneObject& from) -> void {
        for (auto& ch : from.children()) {
            if (wanted.empty()) return;
            take(*ch);
            self(self, *ch);
        }
    };
    for (const SceneObject* top : {root_.get(), persistent_.get()}) {
        for (auto& ch : top->children()) take(*ch);
        deep(deep, *top);
    }
    return found;
}

// ---- JSON ----

void to_json(Json& j, const Color& c) { j = Json::array({c.r, c.g, c.b, c.a}); }
void to_json(Json& j, const Vec3& v) { j = Json::array({v.x, v.y, v.z}); }
void to_json(Json& j, const PicturePtr& p) { j = p ? Json(p->name) : Json(nullptr); }
void to_json(Json& j, const FontPtr& f) { j = f ? Json(f->family) : Json(nullptr); }
void to_json(Json& j, const MaterialPtr& m) { j = m ? Json(m->name) : Json(nullptr); }
void to_json(Json& j, const SceneObject* o) { j = o ? Json(o->name()) : Json(nullptr); }
void to_json(Json& j, const Component* c) { j = c && c->object() ? Json(c->object()->name()) : Json(nullptr); }

Json dumpObject(const SceneObject& o) {
    Json j = Json::object();
    j["name"] = o.name();
    j["active"] = o.active();
    j["activeInHierarchy"] = o.activeInHierarchy();
    j["scale"] = o.scale();
    Json apps = Json::object();
    for (auto& c : o.components()) {
        if (auto* t = dynamic_cast<const TextLabel*>(c.get())) {
            j["text"] = t->text;
            j["color"] = t->color;
            j["font"] = t->font;
        } else if (auto* im = dynamic_cast<const Image*>(c.get())) {
            j["picture"] = im->picture;
            if (!j.contains("color")) j["color"] = im->color;
        } else if (auto* s = dynamic_cast<const Surface*>(c.get())) {
            j["material"] = s->material;
        } else if (auto* a = dynamic_cast<const Animator*>(c.get())) {
            j["animator"] = {{"triggers", a->triggers}, {"bools", a->bools}};
        } else if (auto* l = dynamic_cast<const ListLayout*>(c.get())) {
            j["reversed"] = l->reversed;
        } else if (c->IsAppComponent()) {
            apps[std::string(c->TypeName())] = c->Fields();
        }
    }
    if (!apps.empty()) j["components"] = apps;
    Json children = Json::array();
    for (auto& ch : o.children()) children.push_back(dumpObject(*ch));
    j["children"] = children;
    return j;
}

}  // namespace promessas
