/*
 * Encodes a single-colour picture as PNG bytes in memory and checks PNG bytes by decoding them in
 * full. Two implementations of the same pair of functions are chosen at build time, one on stb and
 * one on libpng, and both take their pixels from one shared fill helper. Decoded pixels are thrown
 * away; only the width and height are returned.
 */
#include "platform/png.h"

#include <cstring>
#include <vector>

#ifdef PROMESSAS_PNG_STB
// The WebAssembly build has no libpng for its toolchain; stb's header-only coder stands in.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#else
#include <png.h>
#endif

namespace promessas {

namespace {
// Packed RGB rows without padding, so a 2 x 1 picture takes 6 bytes. The sizes are widened before
// multiplying so that the product is not computed in int; callers raise them to at least 1 first.
std::vector<std::uint8_t> solid(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::vector<std::uint8_t> pixels(3 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::size_t i = 0; i < pixels.size(); i += 3) {
        pixels[i] = r;
        pixels[i + 1] = g;
        pixels[i + 2] = b;
    }
    return pixels;
}
}  // namespace

#ifdef PROMESSAS_PNG_STB

std::string encodeSolidPng(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    if (width < 1) width = 1;
    if (height < 1) height = 1;
    const auto pixels = solid(width, height, r, g, b);
    std::string out;
    // stb hands over the encoded bytes through this callback, which appends them so that output
    // arriving in several pieces would still join up.
    stbi_write_png_to_func([](void* context, void* data, int size) { static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size)); },
                           &out, width, height, 3, pixels.data(), width * 3);
    return out;
}

std::optional<PngInfo> readPng(const std::string& bytes, std::string* why) {
    int w = 0, h = 0, channels = 0;
    // Asking for 3 channels makes stb convert whatever the file holds to RGB; w and h still
    // receive the picture's own size.
    stbi_uc* pixels = bytes.empty() ? nullptr
                                    : stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                                            static_cast<int>(bytes.size()), &w, &h, &channels, 3);
    if (!pixels) {
        if (why) *why = bytes.empty() ? "the file is empty" : stbi_failure_reason();
        return std::nullopt;
    }
    stbi_image_free(pixels);
    return PngInfo{w, h};
}

#else

std::string encodeSolidPng(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    if (width < 1) width = 1;
    if (height < 1) height = 1;
    auto pixels = solid(width, height, r, g, b);
    png_image image;
    // libpng requires the control structure to be zeroed, with the version set, before its first
    // use.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    // The first call only measures; the second writes into a buffer of that size.
    png_alloc_size_t size = 0;
    // The row stride of 0 tells libpng that the rows are tightly packed, which matches the fill
    // helper's layout. A failure gives an empty string.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return {};
    }
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return {};
    }
    // The second call stores the number of bytes it really wrote in size, so the string is cut to
    // that.
    out.resize(size);
    return out;
}

std::optional<PngInfo> readPng(const std::string& bytes, std::string* why) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    // The message must be copied into why before the image is freed and goes out of scope.
    auto fail = [&]() -> std::optional<PngInfo> {
        if (why) *why = image.message[0] ? image.message : "not a PNG";
        png_image_free(&image);
        return std::nullopt;
    };
    if (bytes.empty()) {
        if (why) *why = "the file is empty";
        return std::nullopt;
    }
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return fail();
    // The format must be set before PNG_IMAGE_SIZE, which computes the buffer from it: a 4 x 2
    // picture in RGB needs 24 bytes.
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return fail();
    PngInfo info{static_cast<int>(image.width), static_cast<int>(image.height)};
    png_image_free(&image);
    return info;
}

#endif

}  // namespace promessas
