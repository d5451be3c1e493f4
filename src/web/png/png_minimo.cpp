/*
 * Writes and reads a narrow kind of PNG entirely in memory: 8-bit RGB or RGBA, unfiltered rows,
 * deflate blocks that only store their bytes. Writing gathers the whole file in one string before
 * it looks at the caller's buffer. Reading takes two calls: the first checks the chunks and leaves
 * the decoded pixels in image->opaque, the second copies them out and frees them, so it needs a
 * successful first call. Failures go through one helper that fills the image's message and returns
 * 0.
 */
#include "png.h"

#include <cstring>
#include <string>
#include <vector>

struct png_control {
    std::vector<unsigned char> pixels;  // decoded rows, filter bytes removed
    unsigned channels = 3;
};

namespace {

// Returns the CRC register without the final inversion, so callers XOR the result with 0xFFFFFFFF
// themselves. The table is filled on the first call and reused after that.
std::uint32_t crc(const unsigned char* p, std::size_t n, std::uint32_t c = 0xFFFFFFFFu) {
    static std::uint32_t table[256];
    static bool ready = false;
    if (!ready) {
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t v = i;
            for (int k = 0; k < 8; ++k) v = (v & 1) ? 0xEDB88320u ^ (v >> 1) : v >> 1;
            table[i] = v;
        }
        ready = true;
    }
    for (std::size_t i = 0; i < n; ++i) c = table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    return c;
}

// PNG integers are big-endian, so the top byte goes first: 258 is appended as 00 00 01 02.
void put32(std::string& s, std::uint32_t v) {
    for (int i = 3; i >= 0; --i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
std::uint32_t get32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// The length field counts the data alone, while the CRC covers type and data but not the length.
// An IHDR with 13 data bytes therefore adds 25 bytes to the output.
void chunk(std::string& out, const char* type, const std::string& data) {
    put32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.append(type, 4);
    out += data;
    put32(out, crc(reinterpret_cast<const unsigned char*>(out.data() + start), out.size() - start) ^ 0xFFFFFFFFu);
}

const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

int fail(png_imagep image, const char* why) {
    // strncpy leaves no terminator when the text fills the space, hence the explicit zero in the
    // last byte. Longer messages are cut to 63 characters.
    std::strncpy(image->message, why, sizeof image->message - 1);
    image->message[sizeof image->message - 1] = '\0';
    image->warning_or_error = 2;
    return 0;
}

}  // namespace

int png_image_write_to_memory(png_imagep image, void* memory, png_alloc_size_t* memory_bytes, int, const void* buffer,
                              png_int_32 row_stride, const void*) {
    const unsigned channels = PNG_IMAGE_PIXEL_CHANNELS(image->format);
    // A stride of 0 means packed rows: an RGBA image 10 pixels wide then steps 40 bytes a row.
    const std::size_t stride = row_stride ? static_cast<std::size_t>(row_stride < 0 ? -row_stride : row_stride)
                                          : static_cast<std::size_t>(channels) * image->width;
    std::string out(reinterpret_cast<const char*>(kSignature), 8);
    std::string ihdr;
    put32(ihdr, image->width);
    put32(ihdr, image->height);
    // The braces build the string from single characters, which keeps the zero bytes; a string
    // literal would end at the first one. Colour type 6 is RGBA and 2 is RGB.
    ihdr += std::string{'\x08', static_cast<char>(channels == 4 ? 6 : 2), '\0', '\0', '\0'};
    chunk(out, "IHDR", ihdr);
    std::string raw;
    const auto* px = static_cast<const unsigned char*>(buffer);
    for (png_uint_32 y = 0; y < image->height; ++y) {
        // Each row starts with filter type 0, meaning unfiltered, which is the one type the reader
        // below accepts. Only the visible pixels follow, so any stride padding stays out of the
        // file.
        raw.push_back('\0');
        raw.append(reinterpret_cast<const char*>(px + y * stride), static_cast<std::size_t>(channels) * image->width);
    }
    std::string z = "\x78\x01";
    // Adler-32 runs over the raw rows, filter bytes included, and not over the block headers added
    // below.
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    std::size_t done = 0;
    // A stored block holds at most 65535 bytes, and only the last one carries the final flag. For
    // 70000 bytes this writes a block of 65535 and a final one of 4465. Testing at the end still
    // gives empty input its one final block.
    do {
        const std::size_t n = raw.size() - done < 65535 ? raw.size() - done : 65535;
        z.push_back(done + n == raw.size() ? '\x01' : '\x00');
        z.push_back(static_cast<char>(n & 0xFF));
        z.push_back(static_cast<char>(n >> 8));
        // The length is repeated with its bits inverted, as the format requires: 10 is written as
        // 0A 00 F5 FF.
        z.push_back(static_cast<char>(~n & 0xFF));
        z.push_back(static_cast<char>((~n >> 8) & 0xFF));
        z.append(raw, done, n);
        done += n;
    } while (done < raw.size());
    put32(z, (b << 16) | a);
    chunk(out, "IDAT", z);
    chunk(out, "IEND", {});
    // With no buffer the call only reports the size needed, so a caller can ask first, allocate,
    // and call again.
    if (!memory) {
        *memory_bytes = out.size();
        return 1;
    }
    if (*memory_bytes < out.size()) return fail(image, "buffer too small");
    std::memcpy(memory, out.data(), out.size());
    *memory_bytes = out.size();
    return 1;
}

int png_image_begin_read_from_memory(png_imagep image, const void* memory, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(memory);
    if (size < 8 || std::memcmp(p, kSignature, 8) != 0) return fail(image, "not a PNG");
    std::size_t at = 8;
    std::vector<unsigned char> z;
    unsigned channels = 0;
    bool ended = false;
    // Twelve bytes is the smallest chunk: length, type and CRC with no data. This test also keeps
    // the subtraction on the next lines from wrapping below zero.
    while (at + 12 <= size && !ended) {
        const std::uint32_t len = get32(p + at);
        if (len > size - at - 12) return fail(image, "a chunk runs past the end");
        const unsigned char* type = p + at + 4;
        const unsigned char* data = p + at + 8;
        if ((crc(type, len + 4) ^ 0xFFFFFFFFu) != get32(data + len)) return fail(image, "a chunk's CRC is wrong");
        if (std::memcmp(type, "IHDR", 4) == 0) {
            if (len != 13) return fail(image, "bad IHDR");
            image->width = get32(data);
            image->height = get32(data + 4);
            if (data[8] != 8 || (data[9] != 2 && data[9] != 6) || data[12] != 0)
                return fail(image, "only 8-bit RGB or RGBA without interlace is read");
            channels = data[9] == 6 ? 4 : 3;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            // The compressed stream may be split over several IDAT chunks, so they are joined
            // before any block is read.
            z.insert(z.end(), data, data + len);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            ended = true;
        }
        at += 12 + len;
    }
    // channels is still 0 when no IHDR was met, so it doubles as the sign that the header was
    // seen.
    if (!channels || !ended || image->width == 0 || image->height == 0) return fail(image, "incomplete PNG");
    // Inflate stored blocks only.
    std::vector<unsigned char> raw;
    if (z.size() < 6) return fail(image, "empty image data");
    std::size_t i = 2;
    bool last = false;
    while (!last) {
        if (i + 5 > z.size()) return fail(image, "image data cut off");
        // Bits 1 and 2 give the block type, and 0 means stored. Stored data ends on a byte
        // boundary, so the next header can be read at a whole byte.
        if ((z[i] & 0x06) != 0) return fail(image, "compressed image data is not read by this build");
        last = z[i] & 1;
        const std::size_t n = static_cast<std::size_t>(z[i + 1] | (z[i + 2] << 8));
        if (static_cast<std::size_t>((z[i + 3] | (z[i + 4] << 8)) ^ 0xFFFF) != n || i + 5 + n > z.size()) return fail(image, "bad stored block");
        raw.insert(raw.end(), z.begin() + static_cast<long>(i) + 5, z.begin() + static_cast<long>(i + 5 + n));
        i += 5 + n;
    }
    // One filter byte plus the pixels: an RGB row 2 pixels wide takes 7 bytes, and three such rows
    // must give exactly 21.
    const std::size_t line = 1 + static_cast<std::size_t>(channels) * image->width;
    if (raw.size() != line * image->height) return fail(image, "image data of the wrong size");
    auto* c = new png_control;
    c->channels = channels;
    c->pixels.reserve(raw.size() - image->height);
    for (png_uint_32 y = 0; y < image->height; ++y) {
        if (raw[y * line] != 0) {
            // The image does not own the pixels yet, so they must be freed here before leaving.
            delete c;
            return fail(image, "filtered rows are not read by this build");
        }
        c->pixels.insert(c->pixels.end(), raw.begin() + static_cast<long>(y * line + 1),
                         raw.begin() + static_cast<long>((y + 1) * line));
    }
    image->opaque = c;
    image->format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    return 1;
}

int png_image_finish_read(png_imagep image, const void*, void* buffer, png_int_32, void*) {
    png_control* c = image->opaque;
    if (!c) return fail(image, "nothing read");
    const unsigned want = PNG_IMAGE_PIXEL_CHANNELS(image->format);
    auto* out = static_cast<unsigned char*>(buffer);
    const std::size_t n = static_cast<std::size_t>(image->width) * image->height;
    // Channels are matched to image->format, which the caller may change between the two calls.
    // RGB read as RGBA gets alpha 255, and RGBA read as RGB loses its alpha.
    for (std::size_t k = 0; k < n; ++k)
        for (unsigned ch = 0; ch < want; ++ch) out[k * want + ch] = ch < c->channels ? c->pixels[k * c->channels + ch] : 255;
    png_image_free(image);
    return 1;
}

void png_image_free(png_imagep image) {
    // Deleting null does nothing and the pointer is cleared afterwards, so calling this twice on
    // one image is harmless.
    delete image->opaque;
    image->opaque = nullptr;
}
