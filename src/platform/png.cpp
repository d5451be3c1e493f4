#include "platform/png.h"

#include <png.h>

#include <cstring>
#include <vector>

namespace promessas {

std::string encodeSolidPng(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    if (width < 1) width = 1;
    if (height < 1) height = 1;
    std::vector<std::uint8_t> pixels(3 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::size_t i = 0; i < pixels.size(); i += 3) {
        pixels[i] = r;
        pixels[i + 1] = g;
        pixels[i + 2] = b;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    // The first call only measures; the second writes into a buffer of that size.
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return {};
    }
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return {};
    }
    out.resize(size);
    return out;
}

std::optional<PngInfo> readPng(const std::string& bytes, std::string* why) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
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
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return fail();
    PngInfo info{static_cast<int>(image.width), static_cast<int>(image.height)};
    png_image_free(&image);
    return info;
}

}  // namespace promessas
