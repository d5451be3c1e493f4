#pragma once
// The saved list's rows in the app's own muted group colours. The scene keeps its table of row
// colours (pure yellow, lime, …) as data; front ends draw these instead, so the list matches
// the menu and the cards and every text reads at 4.5:1 or better.
#include <cstdint>
#include <string_view>

namespace promessas::look {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
};

struct RowLook {
    Rgb fill;       // the row's background
    Rgb edge;       // a brighter band of the group colour along the row's leading edge
    Rgb passage;    // passage text
    Rgb reference;  // reference, a light tint of the group
    Rgb date;       // the saved date, quieter than the passage
};

// By the row's colour key ("Vermelho", "Laranja", "Verde", "Roxo", "Azul"); any other key gets
// a neutral row, as a damaged save file may carry one.
RowLook rowLook(std::string_view colourKey);

// The group colour for titles on the light main background (the drawn theme's name, the menu's
// group headings): the same hue as the row, dark enough for 4.5:1 on it.
Rgb titleColour(std::string_view colourKey);

}  // namespace promessas::look
