#pragma once
// Fitting a passage into its card: the largest type size whose text fits the box, down to a
// readable floor. Past the floor the text keeps the floor size and the card scrolls. Plain C++
// so the window, the share picture and the web page fit text by the same rule.
#include <functional>
#include <string_view>

namespace promessas::look {

struct Box {
    double width = 0;
    double height = 0;
};

// Height the text takes when set at `size` and wrapped to `width`. Callers measure whatever
// shares the box (a passage and its reference below it) so the whole block fits.
using MeasureHeight = std::function<double(std::string_view text, double size, double width)>;

struct FitResult {
    double size = 0;         // chosen size, a whole number of pixels
    bool overflows = false;  // even the floor does not fit: show it scrolled, with a hint
};

// Sizes are whole pixels: type is set in whole pixels on every front end.
inline constexpr double kFitStep = 1.0;

// The largest whole size in [floorSize, maxSize] (the floor rounded up, the max down) whose measured height is within the box. Every size
// returned without `overflows` was measured to fit, even when the measure is not monotonic
// (wrapping can make a smaller size take one more line). A `maxSize` below the floor is the
// floor; an empty text takes `maxSize`; a box with no room overflows at the floor.
FitResult fitText(Box box, std::string_view text, const MeasureHeight& measure, double maxSize, double floorSize);

}  // namespace promessas::look
