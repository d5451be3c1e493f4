// The fitting rule against measures whose answers are known: a block that grows with the size,
// one that wraps in whole lines, and measures that misbehave.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "look/fit_text.h"

using namespace promessas::look;

namespace {

// Text of `chars` characters, each 0.5 em wide, in lines of 1.2 em: a fair model of a label.
double wrappedHeight(std::string_view text, double size, double width) {
    const double perLine = std::floor(width / (0.5 * size));
    if (perLine < 1) return std::numeric_limits<double>::infinity();
    const double lines = std::ceil(static_cast<double>(text.size()) / perLine);
    return lines * 1.2 * size;
}

}  // namespace

TEST(FitText, LargestSizeThatFitsDownToTheFloor) {
    const std::string shortText(20, 'a');
    const std::string longText(600, 'a');
    const std::string hugeText(5000, 'a');
    struct Case {
        const char* what;
        Box box;
        const std::string* text;
        double max, floor;
        double size;
        bool overflows;
    };
    const Case cases[] = {
        // 20 chars at 30 px: 15 px each, 300 px wide -> one line of 36 px.
        {"short text takes the largest size", {300, 400}, &shortText, 30, 15, 30, false},
        // 600 chars in 300x400: the largest half-pixel size whose lines fit.
        {"long text shrinks", {300, 400}, &longText, 30, 10, 17, false},
        {"past the floor it overflows at the floor", {300, 400}, &hugeText, 30, 15, 15, true},
        {"a max below the floor is the floor", {300, 400}, &shortText, 8, 15, 15, false},
        {"no room overflows", {0, 400}, &shortText, 30, 15, 15, true},
        {"no height overflows", {300, -1}, &shortText, 30, 15, 15, true},
        {"sizes are whole pixels", {300, 400}, &shortText, 30.7, 15.2, 30, false},
        {"the floor rounds up", {300, 400}, &hugeText, 30, 15.2, 16, true},
    };
    for (const auto& c : cases) {
        const FitResult r = fitText(c.box, *c.text, wrappedHeight, c.max, c.floor);
        EXPECT_DOUBLE_EQ(r.size, c.size) << c.what;
        EXPECT_EQ(r.overflows, c.overflows) << c.what;
        if (!r.overflows && c.box.width > 0) {
            EXPECT_LE(wrappedHeight(*c.text, r.size, c.box.width), c.box.height) << c.what;
            // And it is the largest: the next step up is too tall (or the max itself).
            if (r.size + kFitStep <= c.max) {
                EXPECT_GT(wrappedHeight(*c.text, r.size + kFitStep, c.box.width), c.box.height) << c.what;
            }
        }
    }
}

TEST(FitText, EmptyTextTakesTheMaxWithoutMeasuring) {
    int calls = 0;
    auto counting = [&](std::string_view, double, double) { ++calls; return 1e9; };
    const FitResult r = fitText({300, 400}, "", counting, 28, 15);
    EXPECT_DOUBLE_EQ(r.size, 28);
    EXPECT_FALSE(r.overflows);
    EXPECT_EQ(calls, 0);
}

TEST(FitText, EveryReturnedSizeWasMeasuredToFit) {
    // Not monotonic: sizes in [20, 22) take an extra line and do not fit, smaller ones do.
    auto bumpy = [](std::string_view, double size, double) { return size >= 20 && size < 22 ? 500.0 : size * 10; };
    const FitResult r = fitText({300, 260}, "texto", bumpy, 40, 10);
    EXPECT_FALSE(r.overflows);
    EXPECT_LE(bumpy("texto", r.size, 300), 260);

    // A measure that fails (NaN, infinity) never counts as fitting.
    auto broken = [](std::string_view, double, double) { return std::nan(""); };
    EXPECT_TRUE(fitText({300, 400}, "texto", broken, 30, 15).overflows);
    EXPECT_TRUE(fitText({300, 400}, "texto", MeasureHeight{}, 30, 15).overflows);
}

TEST(FitText, FewMeasurementsForAWideRange) {
    // A search, not a walk: the window refits on every resize.
    int calls = 0;
    auto counting = [&](std::string_view t, double s, double w) { ++calls; return wrappedHeight(t, s, w); };
    fitText({300, 400}, std::string(600, 'a'), counting, 200, 1);
    EXPECT_LE(calls, 12);
}
