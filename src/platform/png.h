#pragma once
// A minimal PNG writer and checker for the headless capture: 8-bit RGB, deflate stored blocks,
// so no compression library is needed. Real front ends encode with their own toolkit.
#include <cstdint>
#include <optional>
#include <string>

namespace promessas {

struct PngInfo {
    int width = 0;
    int height = 0;
};

// A PNG of width x height filled with one RGB colour.
std::string encodeSolidPng(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b);
// Checks signature, chunk order and every CRC, the stored deflate stream and its Adler-32, and
// that the pixel data matches the header. nullopt (with the reason in `why`) when it is not a
// PNG this writer could have made.
std::optional<PngInfo> checkPng(const std::string& bytes, std::string* why = nullptr);

}  // namespace promessas
