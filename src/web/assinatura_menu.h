// A short signature of the menu's themes (objects, titles, colours, counts). The build writes it
// beside the menu it puts into the page, and the module computes it again at start: when the two
// agree, the page keeps its menu without the themes going through the first view.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "presentation/view_model.h"

namespace promessas {

inline std::string menuSignature(const std::vector<ThemeView>& themes) {
    std::uint64_t h = 14695981039346656037ull;  // FNV-1a, 64 bits
    const auto add = [&h](std::string_view s) {
        for (const unsigned char c : s) {
            h ^= c;
            h *= 1099511628211ull;
        }
        h ^= 0xffu;  // a separator no UTF-8 text contains, so ("ab","c") differs from ("a","bc")
        h *= 1099511628211ull;
    };
    for (const auto& t : themes) {
        add(t.object);
        add(t.title);
        add(t.color);
        add(t.count);
    }
    constexpr char kHex[] = "0123456789abcdef";
    std::string out(16, '0');
    for (int i = 15; i >= 0; --i, h >>= 4) out[static_cast<std::size_t>(i)] = kHex[h & 0xfu];
    return out;
}

}  // namespace promessas
