#include "look/fit_text.h"

#include <algorithm>
#include <cmath>

namespace promessas::look {

namespace {
// Whole steps, so two calls with the same inputs always meet the same sizes.
double stepsToSize(long steps) { return static_cast<double>(steps) * kFitStep; }
long stepsBelow(double size) { return static_cast<long>(std::floor(size / kFitStep + 1e-9)); }
long stepsAbove(double size) { return static_cast<long>(std::ceil(size / kFitStep - 1e-9)); }
}  // namespace

FitResult fitText(Box box, std::string_view text, const MeasureHeight& measure, double maxSize, double floorSize) {
    if (!std::isfinite(floorSize)) floorSize = kFitStep;
    if (!std::isfinite(maxSize) || maxSize < floorSize) maxSize = floorSize;
    long lo = std::max(1L, stepsAbove(floorSize));
    long hi = std::max(lo, stepsBelow(maxSize));
    if (text.empty()) return {stepsToSize(hi), false};
    if (!measure || !(box.width > 0) || !(box.height > 0) || !std::isfinite(box.width) || !std::isfinite(box.height))
        return {stepsToSize(lo), true};

    auto fits = [&](long steps) {
        const double h = measure(text, stepsToSize(steps), box.width);
        return std::isfinite(h) && h <= box.height;  // a measure that fails counts as too tall
    };
    if (fits(hi)) return {stepsToSize(hi), false};
    if (!fits(lo)) return {stepsToSize(lo), true};
    // lo fits, hi does not: halve the gap, keeping both facts true.
    while (hi - lo > 1) {
        const long mid = lo + (hi - lo) / 2;
        if (fits(mid)) lo = mid;
        else hi = mid;
    }
    return {stepsToSize(lo), false};
}

}  // namespace promessas::look
