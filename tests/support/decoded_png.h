#pragma once
// Tests read PNGs with the library itself (libpng; stb's decoder in the WebAssembly build), so a
// fault in our use of the encoder cannot hide behind a shared check.
#ifdef PROMESSAS_PNG_STB
#include <stb/stb_image.h>  // the implementation is compiled into the core
#else
#include <png.h>
#endif

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace promessas::testing {

struct DecodedPng {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // row after row, three bytes a pixel
};

inline std::optional<DecodedPng> decodePng(const std::string& bytes) {
#ifdef PROMESSAS_PNG_STB
    int w = 0, h = 0, channels = 0;
    stbi_uc* p = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()),
                                       &w, &h, &channels, 3);
    if (!p) return std::nullopt;
    DecodedPng out{w, h, std::vector<std::uint8_t>(p, p + 3 * static_cast<std::size_t>(w) * static_cast<std::size_t>(h))};
    stbi_image_free(p);
    return out;
#else
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return std::nullopt;
    image.format = PNG_FORMAT_RGB;
    DecodedPng out{static_cast<int>(image.width), static_cast<int>(image.height), {}};
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) return std::nullopt;
    return out;
#endif
}

}  // namespace promessas::testing
