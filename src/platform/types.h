#pragma once
// Small value types the scene works with: colours, pictures, fonts, materials.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace promessas {

// An immutable text whose copies share one block: a row's label and the view of that row, or
// the buttons copied from one template, hold the same characters once. Reads as a string.
class SharedText {
public:
    // Many texts in one block, such as a file read whole and decoded in place: the texts taken
    // from it hold the block rather than a copy each, and it is freed with the last of them.
    class Pool {
        struct Header {
            std::atomic<std::uint64_t> refs;  // the pool itself while it lives, and each text taken
            std::uint64_t capacity;
        };

    public:
        // `capacity` bytes, not initialised.
        explicit Pool(std::size_t capacity);
        Pool(Pool&& o) noexcept : header_(std::exchange(o.header_, nullptr)) {}
        Pool& operator=(Pool&&) = delete;
        ~Pool();

        char* data() const noexcept { return reinterpret_cast<char*>(header_ + 1); }
        std::size_t capacity() const noexcept;
        // Room for `capacity` bytes, the first ones kept; only before the first Take (it may move).
        void Reserve(std::size_t capacity);
        // The text at [chars, chars + n) of data(). Its 8-byte header goes in the 8 bytes just
        // before `chars`, so they must lie in data() and hold nothing still wanted.
        SharedText Take(const char* chars, std::size_t n) {
            SharedText t = place(chars, n);
            if (t.chars_) header_->refs.fetch_add(1, std::memory_order_relaxed);
            return t;
        }

        // Many texts taken in a row, counted in one step rather than one atomic add each: the
        // pool is held for all of them while the batch lives, and the ones not taken are let go
        // at its end. No Reserve while it lives.
        class Batch {
        public:
            explicit Batch(Pool& pool) : header_(pool.header_) { header_->refs.fetch_add(kHeld, std::memory_order_relaxed); }
            Batch(const Batch&) = delete;
            Batch& operator=(const Batch&) = delete;
            // The pool holds itself too, so this never lets the last hold go.
            ~Batch() { header_->refs.fetch_sub(kHeld - taken_, std::memory_order_acq_rel); }
            SharedText Take(Pool& pool, const char* chars, std::size_t n) {
                SharedText t = pool.place(chars, n);
                if (t.chars_) ++taken_;
                return t;
            }

        private:
            static constexpr std::uint64_t kHeld = std::uint64_t{1} << 40;
            Header* header_;
            std::uint64_t taken_ = 0;
        };

    private:
        friend class SharedText;
        // The text at `chars` with its header written, not yet counted.
        SharedText place(const char* chars, std::size_t n) {
            SharedText t;
            if (n == 0) return t;
            if (n >= kInPool) tooLong();
            char* at = const_cast<char*>(chars);
            const std::uint32_t words[2] = {static_cast<std::uint32_t>(at - reinterpret_cast<char*>(header_)),
                                            static_cast<std::uint32_t>(n) | kInPool};
            __builtin_memcpy(at - kPoolHeader, words, sizeof words);
            t.chars_ = at;
            return t;
        }
        static void release(Header* h) noexcept;
        [[noreturn]] static void tooLong();
        Header* header_ = nullptr;
    };
    // What Pool::Take needs in front of a text.
    static constexpr std::size_t kPoolHeader = 8;

    SharedText() noexcept = default;
    SharedText(std::string_view s) : chars_(make(s)) {}
    SharedText(const std::string& s) : chars_(make(s)) {}
    SharedText(const char* s) : chars_(make(s)) {}
    SharedText(const SharedText& o) noexcept : chars_(o.chars_) { hold(); }
    SharedText(SharedText&& o) noexcept : chars_(std::exchange(o.chars_, nullptr)) {}
    SharedText& operator=(SharedText o) noexcept {
        std::swap(chars_, o.chars_);
        return *this;
    }
    ~SharedText() { drop(); }

    std::string_view view() const noexcept { return chars_ ? std::string_view(chars_, size()) : std::string_view(); }
    operator std::string_view() const noexcept { return view(); }
    operator std::string() const { return std::string(view()); }
    std::string str() const { return std::string(view()); }
    const char* data() const noexcept { return chars_ ? chars_ : ""; }
    bool empty() const noexcept { return !chars_; }
    std::size_t size() const noexcept { return chars_ ? word(1) & ~kInPool : 0; }
    std::string substr(std::size_t from, std::size_t n = std::string::npos) const { return std::string(view().substr(from, n)); }
    std::size_t find(std::string_view what, std::size_t from = 0) const noexcept { return view().find(what, from); }

    friend bool operator==(const SharedText& a, const SharedText& b) noexcept { return a.chars_ == b.chars_ || a.view() == b.view(); }
    friend bool operator==(const SharedText& a, std::string_view b) noexcept { return a.view() == b; }
    friend bool operator==(const SharedText& a, const std::string& b) noexcept { return a.view() == b; }
    friend bool operator==(const SharedText& a, const char* b) noexcept { return a.view() == b; }
    friend std::string operator+(const std::string& a, const SharedText& b) { return a + std::string(b.view()); }
    friend std::string operator+(const SharedText& a, const std::string& b) { return std::string(a.view()) + b; }
    friend std::string operator+(const char* a, const SharedText& b) { return a + std::string(b.view()); }
    friend std::string operator+(const SharedText& a, const char* b) { return std::string(a.view()) + b; }
    friend std::ostream& operator<<(std::ostream& out, const SharedText& t) { return out << t.view(); }
    // Printed as the string it is (found by the JSON library's lookup).
    template <class J>
    friend void to_json(J& j, const SharedText& t) {
        j = std::string(t.view());
    }

private:
    // The 8 bytes before a text's characters: word 0 is the count of its holders (a text of its
    // own, then the header is a Block) or the distance back to its pool's header; word 1 is the
    // size, with kInPool set for a text in a pool. A pool's texts need not be aligned, so the
    // words are read byte-wise.
    struct Block {
        std::atomic<std::uint32_t> refs;
        std::uint32_t size;
    };
    static constexpr std::uint32_t kInPool = 0x80000000u;
    std::uint32_t word(int i) const noexcept {
        std::uint32_t w;
        __builtin_memcpy(&w, chars_ - kPoolHeader + 4 * i, 4);
        return w;
    }
    static const char* make(std::string_view s);
    Pool::Header* pool() const noexcept {
        return reinterpret_cast<Pool::Header*>(const_cast<char*>(chars_) - word(0));
    }
    Block* block() const noexcept { return reinterpret_cast<Block*>(const_cast<char*>(chars_) - kPoolHeader); }
    void hold() const noexcept {
        if (!chars_) return;
        if (word(1) & kInPool) pool()->refs.fetch_add(1, std::memory_order_relaxed);
        else block()->refs.fetch_add(1, std::memory_order_relaxed);
    }
    void drop() noexcept {
        if (!chars_) return;
        if (word(1) & kInPool) {
            if (Pool::Header* h = pool(); h->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) Pool::release(h);
        } else if (Block* b = block(); b->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            release(b);
        }
        chars_ = nullptr;
    }
    static void release(Block* b) noexcept;
    const char* chars_ = nullptr;  // none for the empty text
};

struct Color {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    friend bool operator==(const Color&, const Color&) = default;
};

struct Vec3 {
    float x = 1, y = 1, z = 1;
    friend bool operator==(const Vec3&, const Vec3&) = default;
};

// A shared immutable value in one word, its count of holders kept with it: every label of a
// long list holds a font.
template <class T>
class SharedValue {
public:
    SharedValue() noexcept = default;
    SharedValue(std::nullptr_t) noexcept {}
    template <class... A>
    static SharedValue make(A&&... args) {
        SharedValue v;
        v.held_ = new Held{{1}, T{std::forward<A>(args)...}};
        return v;
    }
    SharedValue(const SharedValue& o) noexcept : held_(o.held_) {
        if (held_) held_->refs.fetch_add(1, std::memory_order_relaxed);
    }
    SharedValue(SharedValue&& o) noexcept : held_(std::exchange(o.held_, nullptr)) {}
    SharedValue& operator=(SharedValue o) noexcept {
        std::swap(held_, o.held_);
        return *this;
    }
    ~SharedValue() {
        if (held_ && held_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete held_;
    }

    const T* get() const noexcept { return held_ ? &held_->value : nullptr; }
    const T& operator*() const noexcept { return held_->value; }
    const T* operator->() const noexcept { return &held_->value; }
    explicit operator bool() const noexcept { return held_ != nullptr; }
    friend bool operator==(const SharedValue& a, const SharedValue& b) noexcept { return a.held_ == b.held_; }
    friend bool operator==(const SharedValue& a, std::nullptr_t) noexcept { return a.held_ == nullptr; }

private:
    struct Held {
        std::atomic<std::uint32_t> refs;
        const T value;
    };
    Held* held_ = nullptr;
};

// A picture is identified by name; path points at the file a front end shows (may be empty).
struct Picture {
    std::string name;
    std::string path;
};
using PicturePtr = SharedValue<Picture>;

struct Font {
    std::string family;
};
using FontPtr = SharedValue<Font>;

// Materials are shared and mutable: changing the main picture of one changes every surface using it.
struct Material {
    std::string name;
    Color color;
    PicturePtr mainPicture;
};
using MaterialPtr = std::shared_ptr<Material>;

inline PicturePtr makePicture(std::string name, std::string path = {}) {
    return PicturePtr::make(std::move(name), std::move(path));
}
inline FontPtr makeFont(std::string family) {
    return FontPtr::make(std::move(family));
}
inline MaterialPtr makeMaterial(std::string name, Color color = {}, PicturePtr picture = {}) {
    return std::make_shared<Material>(Material{std::move(name), color, std::move(picture)});
}

}  // namespace promessas
