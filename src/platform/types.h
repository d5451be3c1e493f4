#pragma once
// Small value types the scene works with: colours, pictures, fonts, materials.
#include <cstdint>
#include <memory>
#include <string>

namespace promessas {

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
