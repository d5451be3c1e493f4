#pragma once
// Small value types the scene works with: colours, pictures, fonts, materials.
#include <atomic>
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
    SharedText() noexcept = default;
    SharedText(std::string_view s) : block_(make(s)) {}
    SharedText(const std::string& s) : block_(make(s)) {}
    SharedText(const char* s) : block_(make(s)) {}
    SharedText(const SharedText& o) noexcept : block_(o.block_) {
        if (block_) block_->refs.fetch_add(1, std::memory_order_relaxed);
    }
    SharedText(SharedText&& o) noexcept : block_(std::exchange(o.block_, nullptr)) {}
    SharedText& operator=(SharedText o) noexcept {
        std::swap(block_, o.block_);
        return *this;
    }
    ~SharedText() { drop(); }

    std::string_view view() const noexcept { return block_ ? std::string_view(chars(), block_->size) : std::string_view(); }
    operator std::string_view() const noexcept { return view(); }
    operator std::string() const { return std::string(view()); }
    std::string str() const { return std::string(view()); }
    bool empty() const noexcept { return !block_; }
    std::size_t size() const noexcept { return block_ ? block_->size : 0; }
    std::string substr(std::size_t from, std::size_t n = std::string::npos) const { return std::string(view().substr(from, n)); }
    std::size_t find(std::string_view what, std::size_t from = 0) const noexcept { return view().find(what, from); }

    friend bool operator==(const SharedText& a, const SharedText& b) noexcept { return a.block_ == b.block_ || a.view() == b.view(); }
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
    struct Block {
        std::atomic<std::uint32_t> refs;
        std::uint32_t size;
    };
    static Block* make(std::string_view s);
    const char* chars() const noexcept { return reinterpret_cast<const char*>(block_ + 1); }
    void drop() noexcept {
        if (block_ && block_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) release(block_);
        block_ = nullptr;
    }
    static void release(Block* b) noexcept;
    Block* block_ = nullptr;  // none for the empty text
};

struct Color {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    friend bool operator==(const Color&, const Color&) = default;
};

struct Vec3 {
    float x = 1, y = 1, z = 1;
    friend bool operator==(const Vec3&, const Vec3&) = default;
};

// A picture is identified by name; path points at the file a front end shows (may be empty).
struct Picture {
    std::string name;
    std::string path;
};
using PicturePtr = std::shared_ptr<const Picture>;

struct Font {
    std::string family;
};
using FontPtr = std::shared_ptr<const Font>;

// Materials are shared and mutable: changing the main picture of one changes every surface using it.
struct Material {
    std::string name;
    Color color;
    PicturePtr mainPicture;
};
using MaterialPtr = std::shared_ptr<Material>;

inline PicturePtr makePicture(std::string name, std::string path = {}) {
    return std::make_shared<const Picture>(Picture{std::move(name), std::move(path)});
}
inline FontPtr makeFont(std::string family) {
    return std::make_shared<const Font>(Font{std::move(family)});
}
inline MaterialPtr makeMaterial(std::string name, Color color = {}, PicturePtr picture = {}) {
    return std::make_shared<Material>(Material{std::move(name), color, std::move(picture)});
}

}  // namespace promessas
