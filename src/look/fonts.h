#pragma once
// How the font picker presents the 112 fonts: in three groups, each font's sample at a size
// that makes its lower-case letters look as tall as the default font's. The indices are the
// scene's and stay as they are; only the order and the sample size are the picker's.
#include <array>
#include <string_view>

namespace promessas::look {

enum class FontGroup { Serif, Sans, Script };

struct FontLook {
    FontGroup group = FontGroup::Sans;
    // Multiplies the picker's sample size. Measured from each font's x-height against the
    // default font's (index 111), kept between 0.8 and 1.3 so no row jumps out.
    float scale = 1.0f;
};

inline constexpr int kFontCount = 112;
inline constexpr int kDefaultFont = 111;

// An index outside the list gets a plain sans look.
FontLook fontLook(int index);
// The group's heading as the picker shows it ("Serifadas", "Sem serifa", "Manuscritas").
std::string_view groupTitle(FontGroup group);
// Every index once: serif fonts, then sans, then script, each group in index order.
std::array<int, kFontCount> pickerOrder();

}  // namespace promessas::look
