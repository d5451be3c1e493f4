#include "look/row_look.h"

#include <array>

namespace promessas::look {

namespace {
struct Entry {
    std::string_view key;
    RowLook row;
    Rgb title;
};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kDate{236, 235, 242};
constexpr std::array<Entry, 5> kEntries = {{
    {"Vermelho", {{143, 29, 34}, {214, 69, 65}, kWhite, {255, 217, 210}, kDate}, {168, 22, 27}},
    {"Laranja", {{138, 59, 12}, {232, 140, 48}, kWhite, {255, 226, 184}, kDate}, {163, 63, 0}},
    {"Verde", {{31, 97, 64}, {76, 175, 112}, kWhite, {212, 242, 220}, kDate}, {30, 107, 60}},
    {"Roxo", {{85, 48, 128}, {150, 105, 210}, kWhite, {230, 216, 255}, kDate}, {94, 42, 140}},
    {"Azul", {{29, 74, 128}, {74, 144, 226}, kWhite, {211, 230, 255}, kDate}, {24, 74, 140}},
}};
constexpr RowLook kNeutral{{44, 49, 82}, {120, 128, 170}, kWhite, {213, 216, 236}, kDate};
constexpr Rgb kNeutralTitle{30, 34, 56};
}  // namespace

RowLook rowLook(std::string_view colourKey) {
    for (const auto& e : kEntries)
        if (e.key == colourKey) return e.row;
    return kNeutral;
}

Rgb titleColour(std::string_view colourKey) {
    for (const auto& e : kEntries)
        if (e.key == colourKey) return e.title;
    return kNeutralTitle;
}

}  // namespace promessas::look
