// icones_web ICON.png OUT_DIR: writes icone-192.png, icone-512.png and icone-maskable-512.png
// (the icon at 80% over its own corner colour, inside the safe zone of a maskable icon).
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/command_line.h"
#include "platform/options.h"

namespace {

// Turns one PNG into three square icons. main reads the source into an Image, scale resamples it
// to 192, 512 and 410 pixels, and write saves the results as PNG. The first two keep their own
// transparency; the 410 one is first blended over an opaque 512 square. Images pass between the
// functions as packed 8-bit RGBA rows, so pixel (x, y) starts at byte (y * w + x) * 4.
struct Image {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;  // w * h * 4
};

bool read(const std::string& path, Image& out) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) return false;
    // The format has to be set after the header is read, which fills this field with the file's
    // own layout, and before PNG_IMAGE_SIZE, which works out the buffer from it. libpng then
    // converts grey or palette files to four channels.
    img.format = PNG_FORMAT_RGBA;
    out.w = static_cast<int>(img.width);
    out.h = static_cast<int>(img.height);
    out.rgba.resize(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, out.rgba.data(), 0, nullptr)) return false;
    return true;
}

bool write(const std::string& path, const Image& in) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(in.w);
    img.height = static_cast<png_uint_32>(in.h);
    img.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&img, path.c_str(), 0, in.rgba.data(), 0, nullptr) != 0;
}

// Bilinear when enlarging, an area average when shrinking.
Image scale(const Image& src, int w, int h) {
    Image out{w, h, std::vector<unsigned char>(static_cast<std::size_t>(w) * h * 4)};
    const double sx = static_cast<double>(src.w) / w, sy = static_cast<double>(src.h) / h;
    auto px = [&](int x, int y, int c) {
        // Clamping repeats the border pixels, so the bilinear branch may ask for column -1 or
        // src.w without leaving the buffer.
        x = std::clamp(x, 0, src.w - 1);
        y = std::clamp(y, 0, src.h - 1);
        return static_cast<double>(src.rgba[(static_cast<std::size_t>(y) * src.w + x) * 4 + c]);
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                double v = 0;
                if (sx > 1 || sy > 1) {
                    // Averages a block of whole source pixels. From 512 to 192, sx is 2.67, so x =
                    // 1 covers columns 2 to 4. The max keeps the block one pixel wide when this
                    // axis grows while the other shrinks, so the divisor below is never zero.
                    const int x0 = static_cast<int>(x * sx), x1 = std::max(x0 + 1, static_cast<int>((x + 1) * sx));
                    const int y0 = static_cast<int>(y * sy), y1 = std::max(y0 + 1, static_cast<int>((y + 1) * sy));
                    for (int yy = y0; yy < y1; ++yy)
                        for (int xx = x0; xx < x1; ++xx) v += px(xx, yy, c);
                    v /= (x1 - x0) * (y1 - y0);
                } else {
                    // The half-pixel shifts line up pixel centres. From 256 to 512, x = 0 gives fx
                    // = -0.25, so floor yields ix = -1 and ax = 0.75; a plain cast would yield 0
                    // and a negative weight.
                    const double fx = (x + 0.5) * sx - 0.5, fy = (y + 0.5) * sy - 0.5;
                    const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
                    const double ax = fx - ix, ay = fy - iy;
                    v = (px(ix, iy, c) * (1 - ax) + px(ix + 1, iy, c) * ax) * (1 - ay) +
                        (px(ix, iy + 1, c) * (1 - ax) + px(ix + 1, iy + 1, c) * ax) * ay;
                }
                out.rgba[(static_cast<std::size_t>(y) * w + x) * 4 + c] = static_cast<unsigned char>(std::lround(std::clamp(v, 0.0, 255.0)));
            }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    std::string iconPath, dir;
    CLI::App app("Scales the app icon to the web manifest's sizes (192, 512 and a maskable 512).", "icones_web");
    app.set_version_flag("--version", promessas::versionLine("icones_web"));
    app.add_option("ICON", iconPath, "the app icon (PNG)")->required();
    app.add_option("OUT_DIR", dir, "folder the icons are written to")->required();
    if (auto stop = promessas::parseCommandLine(app, argc, argv, [](const CLI::ParseError& e) {
            std::fprintf(stderr, "icones_web: %s\nusage: icones_web ICON.png OUT_DIR\n", e.what());
        }))
        return *stop;
    Image icon;
    if (!read(iconPath, icon) || icon.w <= 0 || icon.h <= 0) {
        std::fprintf(stderr, "icones_web: cannot read %s\n", iconPath.c_str());
        return 1;
    }
    bool ok = write(dir + "/icone-192.png", scale(icon, 192, 192)) && write(dir + "/icone-512.png", scale(icon, 512, 512));
    // Maskable: a full square of the icon's most opaque corner colour, the icon centred at 80%.
    Image mask{512, 512, std::vector<unsigned char>(512 * 512 * 4)};
    const unsigned char* corner = &icon.rgba[(static_cast<std::size_t>(icon.h / 2) * icon.w + 2) * 4];
    for (std::size_t i = 0; i < mask.rgba.size(); i += 4) {
        mask.rgba[i] = corner[0];
        mask.rgba[i + 1] = corner[1];
        mask.rgba[i + 2] = corner[2];
        mask.rgba[i + 3] = 255;
    }
    // 80% of 512 is 409.6, rounded to 410; the 51 below is the margin on each side, (512 - 410) /
    // 2.
    const Image inner = scale(icon, 410, 410);
    for (int y = 0; y < 410; ++y)
        for (int x = 0; x < 410; ++x) {
            unsigned char* d = &mask.rgba[(static_cast<std::size_t>(y + 51) * 512 + x + 51) * 4];
            const unsigned char* s = &inner.rgba[(static_cast<std::size_t>(y) * 410 + x) * 4];
            const double a = s[3] / 255.0;
            // Blends the icon over the background by its alpha: s = 200 over d = 100 with alpha
            // 128 gives 150. The fourth byte is left at 255, so the square stays opaque.
            for (int c = 0; c < 3; ++c) d[c] = static_cast<unsigned char>(std::lround(s[c] * a + d[c] * (1 - a)));
        }
    ok = ok && write(dir + "/icone-maskable-512.png", mask);
    if (!ok) {
        std::fprintf(stderr, "icones_web: cannot write the icons into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
