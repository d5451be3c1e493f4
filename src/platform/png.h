#pragma once
// The headless capture's PNG, through libpng's simplified API: compressed 8-bit RGB.
#include <cstdint>
#include <optional>
#include <string>

namespace promessas {

struct PngInfo {
    int width = 0;
    int height = 0;
};

// A PNG of width x height filled with one RGB colour (sizes below 1 become 1).
std::string encodeSolidPng(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b);
// Decodes the whole picture, so a damaged or truncated file is refused, not just a bad header.
// nullopt (with the reason in `why`) when the bytes are not a readable PNG.
std::optional<PngInfo> readPng(const std::string& bytes, std::string* why = nullptr);

}  // namespace promessas
