// The picker's font data: every index grouped once, sample sizes within their bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "look/fonts.h"

using namespace promessas::look;

TEST(FontLook, PickerOrderGroupsEveryIndexOnce) {
    const auto order = pickerOrder();
    EXPECT_EQ(std::set<int>(order.begin(), order.end()).size(), static_cast<std::size_t>(kFontCount));
    // Groups come in one run each, serif first, and keep index order inside.
    for (std::size_t i = 1; i < order.size(); ++i) {
        const auto a = fontLook(order[i - 1]).group, b = fontLook(order[i]).group;
        EXPECT_LE(static_cast<int>(a), static_cast<int>(b)) << "at " << i;
        if (a == b) {
            EXPECT_LT(order[i - 1], order[i]);
        }
    }
}

TEST(FontLook, ScalesAndGroups) {
    for (int i = 0; i < kFontCount; ++i) {
        EXPECT_GE(fontLook(i).scale, 0.8f) << i;
        EXPECT_LE(fontLook(i).scale, 1.3f) << i;
    }
    EXPECT_FLOAT_EQ(fontLook(kDefaultFont).scale, 1.0f);  // the reference the others match
    EXPECT_EQ(fontLook(0).group, FontGroup::Serif);       // EB Garamond
    EXPECT_EQ(fontLook(88).group, FontGroup::Script);     // Dancing Script
    EXPECT_EQ(fontLook(kDefaultFont).group, FontGroup::Sans);
    EXPECT_EQ(fontLook(-1).group, FontGroup::Sans);
    EXPECT_FLOAT_EQ(fontLook(kFontCount).scale, 1.0f);
    for (FontGroup g : {FontGroup::Serif, FontGroup::Sans, FontGroup::Script}) EXPECT_FALSE(groupTitle(g).empty());
}
