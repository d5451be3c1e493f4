#pragma once
// A small retained scene tree: objects with a name, an active flag, a scale, ordered children
// and attached components, plus the lifecycle a component framework gives its components.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/routine.h"
#include "platform/services.h"
#include "platform/types.h"

namespace promessas {

class Scene;
class SceneObject;
class Component;

// Scene objects and components are made and freed by the hundred thousand (the rows of a long
// saved list). They come from slabs of same-sized blocks, with no heap header and rounding each,
// and a freed block is handed to the next object of its size (a rebuilt list reuses the old
// rows' memory).
namespace scene_memory {
// Blocks are aligned to 8 bytes; what needs more comes from the heap.
void* allocate(std::size_t size, std::size_t alignment);
void release(void* block, std::size_t size, std::size_t alignment) noexcept;
// One stored copy of each object name, known by a number: copies of a template share their
// names, and an object holds 4 bytes for its own.
std::uint32_t intern(std::string_view name);
const std::string& interned(std::uint32_t id) noexcept;
// A number that tells a component from any later one at the same address, for what may call
// it back long after (a capture loaded, an advert closed): given on the first ask, forgotten
// when the component is freed. Kept aside, for the few components asked about.
std::uint64_t identity(const Component* c);
// The component's number, or 0 when it was never asked for.
std::uint64_t identityIfAny(const Component* c) noexcept;
void forgetIdentity(const Component* c) noexcept;
extern std::atomic<std::size_t> identitiesGiven;

// Scenes by a number, for the objects to find theirs in 2 bytes (one scene, tens of thousands
// of objects).
std::uint16_t registerScene(Scene* scene);
void unregisterScene(std::uint16_t id) noexcept;
Scene& sceneAt(std::uint16_t id) noexcept;

// A run of an object's children or components, as its callers walk it.
template <class T>
class Span {
public:
    Span() = default;
    Span(T* b, std::size_t n) : begin_(b), size_(n) {}
    T* begin() const { return begin_; }
    T* end() const { return begin_ + size_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T& operator[](std::size_t i) const { return begin_[i]; }
    T& back() const { return begin_[size_ - 1]; }

private:
    T* begin_ = nullptr;
    std::size_t size_ = 0;
};

// An object's children and its components in one word: none is an empty word, a single
// component and no child is kept in place (most objects of a list), and anything else lives in
// a block from the scene's blocks: two children alone, or two components alone, are a block of
// just those two (a list's rows hold many such objects); any other mix is a block of its
// counts and room, then the children, then the components. Elements are owning pointers of a
// word to objects aligned to 8, so an element in place never has the tag bits, and a block's
// address leaves room for its kind.
template <class Child, class Comp>
class Contents {
    static_assert(sizeof(Child) == sizeof(std::uintptr_t) && alignof(Child) == alignof(std::uintptr_t));
    static_assert(sizeof(Comp) == sizeof(std::uintptr_t) && alignof(Comp) == alignof(std::uintptr_t));
    static_assert(__STDCPP_DEFAULT_NEW_ALIGNMENT__ >= 8);  // blocks come from the heap beyond the slabs' sizes

public:
    Contents() noexcept { setWord(kNone); }
    Contents(const Contents&) = delete;
    Contents& operator=(const Contents&) = delete;
    ~Contents() { reset(); }

    std::size_t childCount() const {
        switch (kind()) {
            case Kind::Counted: return header()->children;
            case Kind::TwoChildren: return 2;
            default: return 0;
        }
    }
    std::size_t componentCount() const {
        switch (kind()) {
            case Kind::One: return 1;
            case Kind::Counted: return header()->components;
            case Kind::TwoComponents: return 2;
            default: return 0;
        }
    }
    Span<Child> children() const {
        const std::size_t n = childCount();
        return n ? Span<Child>(childAt(0), n) : Span<Child>();
    }
    Span<Comp> components() const {
        if (kind() == Kind::One) return Span<Comp>(std::launder(reinterpret_cast<Comp*>(const_cast<unsigned char*>(raw_))), 1);
        const std::size_t n = componentCount();
        return n ? Span<Comp>(compAt(0), n) : Span<Comp>();
    }

    // Room for exactly this many of each (a copy of an object has as many as its original).
    // Two of one kind alone need no room made: they become their own block as they come.
    void reserve(std::size_t children, std::size_t components) {
        if (children == 0 && components <= 2 && kind() != Kind::Counted) return;
        if (kPairsOfChildren && children == 2 && components == 0 && kind() == Kind::None) return;
        if (children + components > capacity()) regrow(children + components);
    }
    void pushChild(Child&& v) {
        if (kPairsOfChildren && kind() == Kind::Counted && header()->components == 0 && header()->children == 1 &&
            header()->room == 1) {
            // A block of one child and its counts is the size of two children: the first moves
            // over the counts.
            Child* only = childAt(0);
            Child first(std::move(*only));
            only->~Child();
            Block* b = header();
            b->~Block();
            new (static_cast<void*>(b)) Child(std::move(first));
            new (static_cast<unsigned char*>(static_cast<void*>(b)) + sizeof(std::uintptr_t)) Child(std::move(v));
            setWord(reinterpret_cast<std::uintptr_t>(b) | kTag | (std::uintptr_t{Kind::TwoChildren} << 1));
            return;
        }
        grow();
        Block* b = header();
        // The components move up one place to make room at the end of the children.
        for (std::uint32_t j = b->components; j > 0; --j) {
            new (slot(b->children + j)) Comp(std::move(*compAt(j - 1)));
            compAt(j - 1)->~Comp();
        }
        new (slot(b->children)) Child(std::move(v));
        ++b->children;
    }
    void pushComponent(Comp&& v) {
        switch (kind()) {
            case Kind::None: new (raw_) Comp(std::move(v)); return;
            case Kind::One: {
                auto* pair = static_cast<unsigned char*>(allocate(2 * sizeof(std::uintptr_t), alignof(std::uintptr_t)));
                Comp* only = std::launder(reinterpret_cast<Comp*>(raw_));
                new (pair) Comp(std::move(*only));
                only->~Comp();
                new (pair + sizeof(std::uintptr_t)) Comp(std::move(v));
                setWord(reinterpret_cast<std::uintptr_t>(pair) | kTag | (std::uintptr_t{Kind::TwoComponents} << 1));
                return;
            }
            default: break;
        }
        if (componentCount() >= UINT16_MAX) throw std::length_error("too many components");
        grow();
        Block* b = header();
        new (slot(b->children + b->components)) Comp(std::move(v));
        ++b->components;
    }
    // Removes the children [from, to), keeping the order of the rest.
    void eraseChildren(Child* from, Child* to) {
        if (from == to) return;
        if (kind() == Kind::TwoChildren) {
            // Back to a block of counts, in the same place: what is left of the two goes after them.
            unsigned char* base = static_cast<unsigned char*>(blockAddress());
            Child* first = childAt(0);
            Child* second = childAt(1);
            std::uint32_t left = 0;
            if (to - from == 1) {
                Child kept(std::move(from == first ? *second : *first));
                first->~Child();
                second->~Child();
                new (base + sizeof(Block)) Child(std::move(kept));
                left = 1;
            } else {
                first->~Child();
                second->~Child();
            }
            new (base) Block{left, 0, 1};
            setWord(reinterpret_cast<std::uintptr_t>(base) | kTag);
            return;
        }
        Block* b = header();
        Child* last = childAt(b->children);
        Child* out = std::move(to, last, from);
        for (Child* p = out; p != last; ++p) p->~Child();
        const auto removed = static_cast<std::uint32_t>(to - from);
        const std::uint32_t kept = b->children - removed;
        for (std::uint32_t j = 0; j < b->components; ++j) {
            new (slot(kept + j)) Comp(std::move(*compAt(j)));
            compAt(j)->~Comp();
        }
        b->children = kept;
    }

private:
    struct alignas(std::uintptr_t) Block {
        std::uint32_t children;
        std::uint16_t components;
        std::uint16_t room;  // up to kExact slots as they are, else a power of two: 0x8000 | its exponent
    };
    static_assert(sizeof(Block) % alignof(std::uintptr_t) == 0);  // the elements follow it, aligned
    // Two children alone and one child with its counts are blocks of one size where a word is 8
    // bytes: one becomes the other in place, so that taking a child out never needs a block.
    // With 4-byte words the counts take two words, and two children stay a block of counts.
    static constexpr bool kPairsOfChildren = sizeof(Block) == sizeof(std::uintptr_t);
    static constexpr std::uint16_t kExact = 0x7fff;
    // A word with the low bit is a block's address and its kind in the next two bits (none: no
    // block); one without is the one component in place.
    static constexpr std::uintptr_t kTag = 1;
    static constexpr std::uintptr_t kNone = kTag;
    enum Kind : std::uintptr_t { Counted = 0, TwoComponents = 1, TwoChildren = 2, None = 4, One = 5 };

    static std::size_t roomFor(std::size_t n) {
        if (n <= kExact) return n;
        std::size_t p = std::size_t{1} << 15;
        while (p < n) p <<= 1;
        return p;
    }
    static std::uint16_t encodeRoom(std::size_t room) {
        if (room <= kExact) return static_cast<std::uint16_t>(room);
        std::uint16_t e = 0;
        while ((std::size_t{1} << e) < room) ++e;
        return static_cast<std::uint16_t>(0x8000u | e);
    }
    static std::size_t decodeRoom(std::uint16_t r) { return r <= kExact ? r : std::size_t{1} << (r & 0x3fu); }

    std::uintptr_t word() const noexcept {
        std::uintptr_t w;
        std::memcpy(&w, raw_, sizeof w);
        return w;
    }
    void setWord(std::uintptr_t w) noexcept { std::memcpy(raw_, &w, sizeof w); }
    Kind kind() const noexcept {
        const std::uintptr_t w = word();
        if ((w & kTag) == 0) return Kind::One;
        if (w == kNone) return Kind::None;
        return static_cast<Kind>((w >> 1) & 3);
    }
    void* blockAddress() const noexcept { return reinterpret_cast<void*>(word() & ~std::uintptr_t{7}); }
    Block* header() const noexcept { return static_cast<Block*>(blockAddress()); }
    unsigned char* items() const noexcept {
        auto* base = static_cast<unsigned char*>(blockAddress());
        return kind() == Kind::Counted ? base + sizeof(Block) : base;
    }
    std::size_t capacity() const {
        switch (kind()) {
            case Kind::Counted: return decodeRoom(header()->room);
            case Kind::TwoChildren:
            case Kind::TwoComponents: return 2;
            case Kind::One: return 1;
            default: return 0;
        }
    }
    std::size_t blockBytes() const {
        return (kind() == Kind::Counted ? sizeof(Block) : 0) + capacity() * sizeof(std::uintptr_t);
    }
    bool isBlock() const noexcept { return kind() != Kind::None && kind() != Kind::One; }
    void* slot(std::size_t i) const { return items() + i * sizeof(std::uintptr_t); }
    Child* childAt(std::size_t i) const { return std::launder(static_cast<Child*>(slot(i))); }
    Comp* compAt(std::size_t j) const { return std::launder(static_cast<Comp*>(slot(childCount() + j))); }

    // A block of counts with room for one more.
    void grow() {
        const std::size_t total = childCount() + componentCount();
        if (kind() == Kind::Counted && total < capacity()) return;
        if (total >= UINT32_MAX) throw std::length_error("too many elements");
        // A first child has a block of its own size; more grow by doubling.
        regrow(total == 0 ? 1 : std::max<std::size_t>(total + 1, 2 * total));
    }
    void regrow(std::size_t n) {
        const std::size_t room = roomFor(n);
        auto* fresh = static_cast<Block*>(allocate(sizeof(Block) + room * sizeof(std::uintptr_t), alignof(Block)));
        new (fresh) Block{0, 0, encodeRoom(room)};
        unsigned char* into = reinterpret_cast<unsigned char*>(fresh + 1);
        for (Child& c : children()) {
            new (into + fresh->children++ * sizeof(std::uintptr_t)) Child(std::move(c));
            c.~Child();
        }
        for (Comp& c : components()) {
            new (into + (fresh->children + fresh->components++) * sizeof(std::uintptr_t)) Comp(std::move(c));
            c.~Comp();
        }
        if (isBlock()) release(blockAddress(), blockBytes(), alignof(Block));
        setWord(reinterpret_cast<std::uintptr_t>(fresh) | kTag);
    }
    void reset() {
        // The components go first, then the children, each from the last.
        const Span<Comp> comps = components();
        for (std::size_t i = comps.size(); i > 0; --i) comps[i - 1].~Comp();
        const Span<Child> kids = children();
        for (std::size_t i = kids.size(); i > 0; --i) kids[i - 1].~Child();
        if (isBlock()) release(blockAddress(), blockBytes(), alignof(Block));
        setWord(kNone);
    }
    alignas(std::uintptr_t) unsigned char raw_[sizeof(std::uintptr_t)];
};
}  // namespace scene_memory

class Component {
public:
    // A type made through ComponentOf says its own alignment; any other takes the strictest.
    static void* operator new(std::size_t size) { return scene_memory::allocate(size, alignof(std::max_align_t)); }
    static void operator delete(void* block, std::size_t size) noexcept {
        scene_memory::release(block, size, alignof(std::max_align_t));
    }
    virtual ~Component() {
        if (scene_memory::identitiesGiven.load(std::memory_order_relaxed) > 0) scene_memory::forgetIdentity(this);
    }
    virtual std::string_view TypeName() const = 0;
    // Copies the component with its field values, for copies of a template object.
    virtual std::unique_ptr<Component> Clone() const = 0;

    // Lifecycle: at creation, before the first frame, when destroyed.
    virtual void OnCreate() {}
    virtual void OnFirstFrame() {}
    virtual void OnDestroyed() {}
    // Lower runs earlier among the callbacks of one stage (the catalogue fills before the menu counts).
    virtual int ExecutionOrder() const { return 0; }
    // False when the type keeps the empty OnFirstFrame: it waits for no frame (most of a
    // long list's components, which would otherwise queue by the hundred thousand).
    virtual bool HasFirstFrame() const { return true; }
    // False when the type keeps the empty OnDestroyed: nothing to call when it goes.
    virtual bool HasOnDestroyed() const { return true; }

    // Fields as the driver prints them (`fields TYPE`, `components` of a dump).
    virtual Json Fields() const { return Json::object(); }
    // True for the app's own components (listed under "components" in a dump).
    virtual bool IsAppComponent() const { return true; }

    SceneObject* object() const { return reinterpret_cast<SceneObject*>(object_ & ~kFlags); }
    Scene& scene() const;
    Services& services() const;

    // Starts a delayed routine owned by this component; it runs at once up to its first wait.
    void StartRoutine(Routine routine);

private:
    friend class SceneObject;
    friend class Scene;
    // The object and, in the two low bits its alignment leaves clear, whether the creation
    // and first-frame callbacks have run: one word, as a list's rows hold hundreds of
    // thousands of components. (The order of creation is kept by the scene's queues, for the
    // components that wait in them.)
    static constexpr std::uintptr_t kCreated = 1, kStarted = 2, kFlags = kCreated | kStarted;
    std::uintptr_t object_ = 0;
    bool created() const { return (object_ & kCreated) != 0; }
    bool started() const { return (object_ & kStarted) != 0; }
    void mark(std::uintptr_t flag) { object_ |= flag; }
    void setObject(SceneObject* o) { object_ = (object_ & kFlags) | reinterpret_cast<std::uintptr_t>(o); }
};

// Implements the boilerplate of a component type from its copy constructor and kType.
template <class T>
class ComponentOf : public Component {
public:
    static void* operator new(std::size_t size) { return scene_memory::allocate(size, alignof(T)); }
    static void operator delete(void* block, std::size_t size) noexcept { scene_memory::release(block, size, alignof(T)); }
    std::string_view TypeName() const override { return T::kType; }
    bool HasFirstFrame() const override { return !std::is_same_v<decltype(&T::OnFirstFrame), void (Component::*)()>; }
    bool HasOnDestroyed() const override { return !std::is_same_v<decltype(&T::OnDestroyed), void (Component::*)()>; }
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<T>(static_cast<const T&>(*this));
    }
};

class SceneObject {
public:
    static void* operator new(std::size_t size) { return scene_memory::allocate(size, alignof(SceneObject)); }
    static void operator delete(void* block, std::size_t size) noexcept {
        scene_memory::release(block, size, alignof(SceneObject));
    }

    SceneObject(Scene& scene, std::string_view name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& name() const { return scene_memory::interned(name_); }
    void SetName(std::string_view n) { name_ = scene_memory::intern(n); }
    bool active() const { return active_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);
    Vec3 scale() const;
    void SetScale(Vec3 s);
    bool destroyed() const { return destroyed_; }

    SceneObject* parent() const { return parent_; }
    using Children = scene_memory::Span<std::unique_ptr<SceneObject>>;
    using Components = scene_memory::Span<std::unique_ptr<Component>>;
    std::size_t childCount() const { return contents_.childCount(); }
    SceneObject* child(std::size_t i) const;  // nullptr when out of range
    Children children() const { return contents_.children(); }
    SceneObject* AddChild(std::string_view name);
    // Room for this many children in all, so that adding them up to there takes no more (a
    // list about to be given its rows, without the slack of doubling).
    void ReserveChildren(std::size_t n) { contents_.reserve(n, contents_.componentCount()); }
    SceneObject* FindChild(std::string_view name) const;  // direct child by name

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    template <class T>
    T* Get() const {
        for (auto& c : contents_.components()) {
            if constexpr (requires { T::kType; }) {
                // Each component type names itself once (kType, unique), so its name tells a T:
                // cheaper than a run-time type search, which a long list pays on every row.
                if (c->TypeName() == T::kType) return static_cast<T*>(c.get());
            } else if (auto* t = dynamic_cast<T*>(c.get())) {
                return t;
            }
        }
        return nullptr;
    }
    Components components() const { return contents_.components(); }

    Scene& scene() const { return scene_memory::sceneAt(scene_); }

private:
    friend class Scene;
    SceneObject(Scene& scene, std::uint32_t name);  // a copy's object, named as its original
    void attach(std::unique_ptr<Component> c);

    // 24 bytes in all (16 with 4-byte pointers): a long list holds eight objects per row.
    SceneObject* parent_ = nullptr;
    scene_memory::Contents<std::unique_ptr<SceneObject>, std::unique_ptr<Component>> contents_;
    std::uint32_t name_;   // interned
    std::uint16_t scene_;  // registered
    bool active_ : 1 = true;
    bool destroyed_ : 1 = false;
    // Some component here has an OnDestroyed: what destroying looks at instead of every component.
    bool watchesDestroy_ : 1 = false;
    // Some component here or below may have one (never cleared): a subtree without can be freed
    // as it is walked, with no callback to wait for.
    bool watchedBelow_ : 1 = false;
    // Marked by the destroying pass that frees it (see Scene::freeRetired).
    bool freeing_ : 1 = false;
    // The scale is not the default one: it is kept by the scene (few objects are ever scaled).
    bool scaled_ : 1 = false;
};

// A component keeps two flags in the low bits of its object's address.
static_assert(alignof(SceneObject) >= 4);

// Shows or hides a bound object; an empty binding does nothing.
inline void setActive(SceneObject* object, bool active) {
    if (object) object->SetActive(active);
}

// Built-in components of the framework. They print as properties of their object.
class TextLabel : public ComponentOf<TextLabel> {
public:
    static constexpr std::string_view kType = "TextLabel";
    bool IsAppComponent() const override { return false; }
    SharedText text;
    Color color{0, 0, 0, 255};
    // Bold and line breaks are rendered only where this is set (the passages); any other
    // label shows its text as the characters it is. (Beside the colour, where it costs nothing.)
    bool richText = false;
    FontPtr font;
};

class Image : public ComponentOf<Image> {
public:
    static constexpr std::string_view kType = "Image";
    bool IsAppComponent() const override { return false; }
    PicturePtr picture;
    Color color{};
};

class Surface : public ComponentOf<Surface> {
public:
    static constexpr std::string_view kType = "Surface";
    bool IsAppComponent() const override { return false; }
    MaterialPtr material;
};

// Vertical list layout; reversed lays the children out from the last to the first.
class ListLayout : public ComponentOf<ListLayout> {
public:
    static constexpr std::string_view kType = "ListLayout";
    bool IsAppComponent() const override { return false; }
    bool reversed = false;
};

// Animation state machine: records the triggers fired and the booleans set.
class Animator : public ComponentOf<Animator> {
public:
    static constexpr std::string_view kType = "Animator";
    bool IsAppComponent() const override { return false; }
    void SetTrigger(const std::string& name) {
        ++triggers[name];
        state = name;
    }
    void SetBool(const std::string& name, bool value) { bools[name] = value; }
    bool GetBool(const std::string& name) const {
        auto it = bools.find(name);
        return it != bools.end() && it->second;
    }
    int TriggerCount(const std::string& name) const {
        auto it = triggers.find(name);
        return it == triggers.end() ? 0 : it->second;
    }
    std::map<std::string, int> triggers;
    std::map<std::string, bool> bools;
    // The state a fired trigger leads to; back to the default state when the object is hidden,
    // as an animation state machine restarts when its object becomes inactive.
    std::string state;
    // When set, only hiding this object restarts the state (a card stays out of its box while
    // the box view is hidden for a share, and goes back in when the promise panel closes).
    SceneObject* restartWith = nullptr;
};

// A pressable control: runs its bound handler with its fixed argument.
class Button : public ComponentOf<Button> {
public:
    static constexpr std::string_view kType = "Button";
    using Handler = std::function<void(SceneObject& self, const std::string& argument)>;
    // The handler, shared by the copies of a template's button rather than copied into each
    // (one word each: a long list has two buttons per row).
    class SharedHandler {
    public:
        SharedHandler() = default;
        template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, SharedHandler>>>
        SharedHandler(F&& f) : held_(SharedValue<Handler>::make(Handler(std::forward<F>(f)))) {}
        explicit operator bool() const { return held_ && *held_; }
        void operator()(SceneObject& self, const std::string& argument) const { (*held_)(self, argument); }

    private:
        SharedValue<Handler> held_;
    };
    bool IsAppComponent() const override { return false; }
    // Read here, set below: the four are one block shared by the copies of a template's button
    // (a long list has two buttons per row), and a copy given another value gets its own.
    const SharedText& handlerName() const { return fields().handlerName; }  // for diagnostics and the window's accessible names
    const SharedText& argument() const { return fields().argument; }
    const SharedText& label() const { return fields().label; }  // what a user reads on it (window)
    const SharedHandler& handler() const { return fields().handler; }
    void SetHandlerName(SharedText t) { edit([&](Fields& f) { f.handlerName = std::move(t); }); }
    void SetArgument(SharedText t) { edit([&](Fields& f) { f.argument = std::move(t); }); }
    void SetLabel(SharedText t) { edit([&](Fields& f) { f.label = std::move(t); }); }
    void SetHandler(SharedHandler h) { edit([&](Fields& f) { f.handler = std::move(h); }); }
    void Press();

private:
    struct Fields {
        SharedText handlerName, argument, label;
        SharedHandler handler;
    };
    const Fields& fields() const {
        static const Fields none;
        return shared_ ? *shared_ : none;
    }
    template <class F>
    void edit(F&& change) {
        Fields f = fields();
        change(f);
        shared_ = SharedValue<Fields>::make(std::move(f));
    }
    SharedValue<Fields> shared_;
};

// The box's tap area.
class TapArea : public ComponentOf<TapArea> {
public:
    static constexpr std::string_view kType = "TapArea";
    bool IsAppComponent() const override { return false; }
    std::function<void(SceneObject& self)> handler;
    void Tap();
};

class Scene {
public:
    explicit Scene(Services& services);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Services& services() { return services_; }
    FrameClock& clock() { return clock_; }
    SceneObject& root() { return *root_; }
    SceneObject& persistentRoot() { return *persistent_; }

    // Copy of a template object (with its subtree and components) as the last child of parent.
    SceneObject* CopyObject(const SceneObject& original, SceneObject& parent);
    // Removes the object from its parent at once; freed at the end of the frame.
    void Destroy(SceneObject* object);
    // Destroys many objects in one pass (a list's old rows before the new ones are built):
    // linear in the objects and their siblings, and freed at once rather than at the end of
    // the frame, so a rebuilt list never holds two generations of rows. An object whose button
    // handler or routine is running right now is freed at the end of the frame instead.
    void DestroyAll(const std::vector<SceneObject*>& objects);
    // Moves an object to the part of the scene that survives a reload.
    void KeepAcrossReloads(SceneObject* object);

    // Runs the creation callbacks of every object made since the last call (builder or copies).
    void RunCreationCallbacks();
    // One frame of `ticks` length: pending before-first-frame callbacks, then routines due,
    // then end-of-frame work of the services.
    void Frame(std::int64_t ticks = 0);

    // Destroys every object outside the persistent part (a scene reload does this first).
    void UnloadScene();
    // Destroys everything, the persistent part included.
    void UnloadAll();

    template <class T>
    T* FindComponent() const {
        T* found = nullptr;
        visitAll([&](SceneObject& o) {
            if (o.destroyed_) return false;
            if (auto* c = o.Get<T>()) found = c;
            return found != nullptr;
        });
        return found;
    }
    Component* FindComponentByTypeName(std::string_view type) const;
    // NAME, A/B or #3 path from the root, names found depth-first.
    SceneObject* Find(std::string_view path) const;
    // Find for each of many paths, in one walk for the plain names: what a screen built
    // at start looks up by the dozen.
    std::vector<SceneObject*> FindEach(const std::vector<std::string_view>& paths) const;
    std::size_t pendingRoutines() const { return routines_.size(); }

    // internal
    void registerComponent(Component* c);
    void startRoutine(Component* owner, Routine routine);
    void stopRoutinesUnder(SceneObject& object);

private:
    struct Running {
        Component* owner;
        Routine::Handle handle;
    };
    // Depth-first over every object until fn returns true (a search by type stops at the first
    // match instead of walking every row of a long list).
    void visitAll(const std::function<bool(SceneObject&)>& fn) const;
    void resumeDue();
    void freeGraveyard();
    void destroyNow(std::unique_ptr<SceneObject> object);
    static std::unique_ptr<SceneObject> detach(SceneObject& parent, SceneObject* object);
    // Marks the subtrees destroyed, drops their pending callbacks and cancels their routines,
    // then runs their destruction callbacks: one pass however many subtrees there are. With
    // `marked`, every object it marks is added there, each before its children.
    void retire(const std::vector<SceneObject*>& subtrees, std::vector<SceneObject*>* marked = nullptr);
    // Destroys detached-to-be subtrees that hold no OnDestroyed while nothing runs: one walk
    // that frees as it goes.
    void destroyUnwatched(const std::vector<SceneObject*>& roots, const std::vector<SceneObject*>& parents);
    // Frees the objects retire marked (all of them detached, none running), in that order.
    static void freeRetired(std::vector<std::unique_ptr<SceneObject>>& tops, const std::vector<SceneObject*>& marked);
    bool isBusy(const SceneObject& subtree) const;
    // Creation callbacks of the due components of toCreate_ from `from` on.
    void runCreationFrom(std::size_t from);
    // Length of toCreate_ after the last creation pass, when everything in it waits for an
    // object to be shown; kUnsettled when that is not known.
    static constexpr std::size_t kUnsettled = static_cast<std::size_t>(-1);
    std::size_t settled_ = kUnsettled;

    friend class Button;
    friend class TapArea;
    friend class SceneObject;
    // What runs right now: a pressed or tapped object, a resumed routine's owner.
    const SceneObject* handling_ = nullptr;
    const Component* resuming_ = nullptr;

    Services& services_;
    DiagnosticScope diagnostics_;  // diagnostic() reports to this scene's sink while it lives
    // The scales of the objects that have another than the default; freed after them.
    std::unordered_map<const SceneObject*, Vec3> scales_;
    // What its objects hold to find it; given up after the last of them is gone.
    struct Registered {
        std::uint16_t id;
        explicit Registered(Scene* s) : id(scene_memory::registerScene(s)) {}
        ~Registered() { scene_memory::unregisterScene(id); }
        Registered(const Registered&) = delete;
        Registered& operator=(const Registered&) = delete;
    } id_;
    FrameClock clock_;
    std::unique_ptr<SceneObject> root_;
    std::unique_ptr<SceneObject> persistent_;
    // Components waiting for a callback, with their place in the order of creation (ties of
    // execution order run in it).
    struct Pending {
        Component* c;
        std::uint64_t sequence;
    };
    std::vector<Pending> toCreate_;
    std::vector<Pending> toFirstFrame_;
    std::vector<Running> routines_;
    std::vector<std::unique_ptr<SceneObject>> graveyard_;
    std::uint64_t nextSequence_ = 0;
    bool tearingDown_ = false;
};

// How the driver prints fields: colours and scales as arrays, assets by name, references to
// objects and components by the object's name; null for none. Found by nlohmann's lookup, so a
// field (or a vector of them) is assigned to a Json directly.
void to_json(Json& j, const Color& c);
void to_json(Json& j, const Vec3& v);
void to_json(Json& j, const PicturePtr& p);
void to_json(Json& j, const FontPtr& f);
void to_json(Json& j, const MaterialPtr& m);
void to_json(Json& j, const SceneObject* o);
void to_json(Json& j, const Component* c);
// The subtree of an object as the driver prints it.
Json dumpObject(const SceneObject& o);

}  // namespace promessas
