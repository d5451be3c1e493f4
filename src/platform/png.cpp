#include "platform/png.h"

#include <array>
#include <cstring>

namespace promessas {

namespace {

// Slicing by 8: eight table lookups per 8 bytes; a screen-sized capture is several megabytes.
using CrcTables = std::array<std::array<std::uint32_t, 256>, 8>;
const CrcTables& crcTables() {
    static const CrcTables t = [] {
        CrcTables a{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            a[0][n] = c;
        }
        for (std::uint32_t n = 0; n < 256; ++n)
            for (std::size_t k = 1; k < 8; ++k) a[k][n] = (a[k - 1][n] >> 8) ^ a[0][a[k - 1][n] & 0xFF];
        return a;
    }();
    return t;
}

std::uint32_t crcUpdate(std::uint32_t crc, const char* p, std::size_t n) {
    const auto& t = crcTables();
    auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<std::uint8_t>(p[i])); };
    while (n >= 8) {
        const std::uint32_t lo = crc ^ (byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24);
        const std::uint32_t hi = byte(4) | byte(5) << 8 | byte(6) << 16 | byte(7) << 24;
        crc = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^ t[3][hi & 0xFF] ^
              t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
        p += 8;
        n -= 8;
    }
    for (std::size_t i = 0; i < n; ++i) crc = t[0][(crc ^ byte(i)) & 0xFF] ^ (crc >> 8);
    return crc;
}

struct Adler {
    std::uint32_t a = 1, b = 0;
    void update(const char* p, std::size_t n) {
        // 5552 is the largest run that cannot overflow before the modulo.
        while (n > 0) {
            std::size_t run = n < 5552 ? n : 5552;
            n -= run;
            for (std::size_t i = 0; i < run; ++i) {
                a += static_cast<std::uint8_t>(p[i]);
                b += a;
            }
            p += run;
            a %= 65521;
            b %= 65521;
        }
    }
    std::uint32_t value() const { return (b << 16) | a; }
};

void put32(std::string& s, std::uint32_t v) {
    s.push_back(static_cast<char>(v >> 24));
    s.push_back(static_cast<char>(v >> 16));
    s.push_back(static_cast<char>(v >> 8));
    s.push_back(static_cast<char>(v));
}

std::uint32_t get32(const std::string& s, std::size_t at) {
    return (std::uint32_t(static_cast<std::uint8_t>(s[at])) << 24) | (std::uint32_t(static_cast<std::uint8_t>(s[at + 1])) << 16) |
           (std::uint32_t(static_cast<std::uint8_t>(s[at + 2])) << 8) | std::uint32_t(static_cast<std::uint8_t>(s[at + 3]));
}

void chunk(std::string& out, const char* type, const std::string& data) {
    put32(out, static_cast<std::uint32_t>(data.size()));
    std::size_t start = out.size();
    out.append(type, 4);
    out += data;
    std::uint32_t crc = crcUpdate(0xFFFFFFFFu, out.data() + start, out.size() - start) ^ 0xFFFFFFFFu;
    put32(out, crc);
}

constexpr char kSignature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};

}  // namespace

std::string encodeSolidPng(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    if (width < 1) width = 1;
    if (height < 1) height = 1;
    std::string out(kSignature, 8);
    std::string ihdr;
    put32(ihdr, static_cast<std::uint32_t>(width));
    put32(ihdr, static_cast<std::uint32_t>(height));
    ihdr += std::string{'\x08', '\x02', '\x00', '\x00', '\x00'};  // 8-bit RGB, no interlace
    chunk(out, "IHDR", ihdr);

    // One scanline: filter byte 0 then the pixels; every line is the same.
    std::string line(1 + 3 * static_cast<std::size_t>(width), '\0');
    for (int x = 0; x < width; ++x) {
        line[1 + 3 * x] = static_cast<char>(r);
        line[2 + 3 * x] = static_cast<char>(g);
        line[3 + 3 * x] = static_cast<char>(b);
    }
    const std::size_t raw = line.size() * static_cast<std::size_t>(height);
    std::string z;
    z.reserve(raw + raw / 65535 * 5 + 16);
    z += "\x78\x01";  // deflate, 32K window, no preset dictionary
    Adler adler;
    std::size_t done = 0;
    std::size_t lineOffset = 0;
    while (done < raw || raw == 0) {
        const std::size_t n = raw - done < 65535 ? raw - done : 65535;
        const bool last = done + n == raw;
        z.push_back(last ? '\x01' : '\x00');
        z.push_back(static_cast<char>(n & 0xFF));
        z.push_back(static_cast<char>(n >> 8));
        z.push_back(static_cast<char>(~n & 0xFF));
        z.push_back(static_cast<char>((~n >> 8) & 0xFF));
        std::size_t left = n;
        while (left > 0) {
            std::size_t take = line.size() - lineOffset < left ? line.size() - lineOffset : left;
            z.append(line, lineOffset, take);
            adler.update(line.data() + lineOffset, take);
            lineOffset = (lineOffset + take) % line.size();
            left -= take;
        }
        done += n;
        if (last) break;
    }
    put32(z, adler.value());
    chunk(out, "IDAT", z);
    chunk(out, "IEND", {});
    return out;
}

std::optional<PngInfo> checkPng(const std::string& bytes, std::string* why) {
    auto bad = [&](const char* reason) -> std::optional<PngInfo> {
        if (why) *why = reason;
        return std::nullopt;
    };
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0) return bad("not a PNG signature");
    std::size_t at = 8;
    PngInfo info;
    bool sawHeader = false, sawEnd = false;
    std::string zdata;
    while (at + 12 <= bytes.size()) {
        const std::uint32_t len = get32(bytes, at);
        if (len > bytes.size() - at - 12) return bad("a chunk runs past the end of the file");
        const std::string type = bytes.substr(at + 4, 4);
        const std::uint32_t crc = crcUpdate(0xFFFFFFFFu, bytes.data() + at + 4, len + 4) ^ 0xFFFFFFFFu;
        if (crc != get32(bytes, at + 8 + len)) return bad("a chunk CRC does not match");
        if (!sawHeader && type != "IHDR") return bad("the first chunk is not IHDR");
        if (type == "IHDR") {
            if (len != 13) return bad("IHDR has the wrong length");
            info.width = static_cast<int>(get32(bytes, at + 8));
            info.height = static_cast<int>(get32(bytes, at + 12));
            if (info.width <= 0 || info.height <= 0) return bad("zero or negative size");
            if (bytes[at + 16] != 8 || bytes[at + 17] != 2) return bad("not 8-bit RGB");
            sawHeader = true;
        } else if (type == "IDAT") {
            zdata.append(bytes, at + 8, len);
        } else if (type == "IEND") {
            sawEnd = true;
            break;
        }
        at += 12 + len;
    }
    if (!sawHeader) return bad("no IHDR chunk");
    if (!sawEnd) return bad("no IEND chunk (truncated file)");
    // Inflate stored blocks only.
    if (zdata.size() < 6 || (static_cast<std::uint8_t>(zdata[0]) & 0x0F) != 8) return bad("not a deflate stream");
    std::size_t p = 2, total = 0;
    Adler adler;
    for (;;) {
        if (p + 5 > zdata.size()) return bad("the pixel data is truncated");
        const std::uint8_t hdr = static_cast<std::uint8_t>(zdata[p]);
        if ((hdr >> 1) != 0) return bad("compressed blocks are not supported by this checker");
        const std::size_t n = static_cast<std::uint8_t>(zdata[p + 1]) | (static_cast<std::size_t>(static_cast<std::uint8_t>(zdata[p + 2])) << 8);
        const std::size_t nn = static_cast<std::uint8_t>(zdata[p + 3]) | (static_cast<std::size_t>(static_cast<std::uint8_t>(zdata[p + 4])) << 8);
        if ((n ^ 0xFFFF) != nn) return bad("a stored block length is damaged");
        if (p + 5 + n > zdata.size()) return bad("the pixel data is truncated");
        adler.update(zdata.data() + p + 5, n);
        total += n;
        p += 5 + n;
        if (hdr & 1) break;
    }
    if (p + 4 > zdata.size() || get32(zdata, p) != adler.value()) return bad("the pixel data checksum does not match");
    const std::size_t want = (1 + 3 * static_cast<std::size_t>(info.width)) * static_cast<std::size_t>(info.height);
    if (total != want) return bad("the pixel data does not match the size in the header");
    return info;
}

}  // namespace promessas
