// Colour arithmetic in linear light and the moods the backgrounds are painted in.
#include "generator.h"

#include <cmath>
#include <cstring>

namespace promessas::fundos {

// Converts gamma-coded sRGB channels to linear light, blends colours, and holds the table of moods
// with a lookup from palette index to moods. That lookup stores names, which temaPorNome turns
// into positions in temas(), so the functions exchange moods as table positions. Both tables are
// built on first use and stay constant afterwards.
double linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

double luminancia(const QColor& c) {
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

QColor mistura(const QColor& a, const QColor& b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

QColor alfa(QColor c, double a) {
    c.setAlphaF(std::clamp(a, 0.0, 1.0));
    return c;
}

const std::vector<Tema>& temas() {
    // Order matters: moods are passed around as positions here, and position 0 also serves as the
    // fallback of temaPorNome.
    static const std::vector<Tema> t = {
        {"noite", QColor("#050a1e"), QColor("#13244d"), QColor("#2f4e96"), QColor("#8fb0ff")},
        {"oceano", QColor("#02141a"), QColor("#063a44"), QColor("#0e6672"), QColor("#5fe0d2")},
        {"floresta", QColor("#03130b"), QColor("#0b3420"), QColor("#1f6040"), QColor("#9be08a")},
        {"vinho", QColor("#180308"), QColor("#4a0c1f"), QColor("#82203e"), QColor("#ff8fae")},
        {"ameixa", QColor("#0e051c"), QColor("#2d1252"), QColor("#5c2c8e"), QColor("#c9a2ff")},
        {"brasa", QColor("#180902"), QColor("#4a1d07"), QColor("#8e3e12"), QColor("#ffb770")},
        {"ouro", QColor("#130d03"), QColor("#3a290b"), QColor("#7c5c1a"), QColor("#ffdd88")},
        {"grafite", QColor("#0a0b0f"), QColor("#1d2027"), QColor("#3b404c"), QColor("#b8c2d8")},
        {"aurora", QColor("#040918"), QColor("#0c3a48"), QColor("#3d1f70"), QColor("#6affc8")},
        {"crepusculo", QColor("#0b051f"), QColor("#2a1447"), QColor("#7b2b5f"), QColor("#ff9a70")},
        {"petroleo", QColor("#031014"), QColor("#0a2f3a"), QColor("#1d5566"), QColor("#9fd8e8")},
        {"cacau", QColor("#120a06"), QColor("#33200f"), QColor("#5e3b1e"), QColor("#f0c59a")},
    };
    return t;
}

int temaPorNome(const char* nome) {
    const auto& t = temas();
    for (size_t i = 0; i < t.size(); ++i)
        if (std::string(t[i].nome) == nome) return static_cast<int>(i);
    // An unknown name gives 0, the same answer as "noite", so a misspelt name in temasParaCor
    // silently becomes that mood.
    return 0;
}

// Moods that suit a palette colour, so a background echoes its own text colours.
std::vector<int> temasParaCor(int indice) {
    static const std::map<int, std::vector<const char*>> m = {
        {0, {"grafite", "noite", "petroleo"}},
        {2, {"oceano", "aurora", "petroleo"}},
        {3, {"noite", "oceano", "petroleo"}},
        {4, {"brasa", "cacau", "ouro"}},
        {5, {"vinho", "crepusculo", "ameixa"}},
        {7, {"ouro", "brasa", "cacau"}},
        {8, {"noite", "petroleo", "oceano"}},
        {9, {"ouro", "vinho", "noite"}},
        {10, {"floresta", "oceano"}},
        {11, {"ouro", "vinho", "ameixa", "cacau"}},
        {13, {"ameixa", "crepusculo", "noite"}},
        {15, {"floresta", "oceano", "aurora"}},
        {17, {"vinho", "ouro", "brasa"}},
    };
    std::vector<int> r;
    auto it = m.find(indice);
    if (it != m.end())
        for (auto* n : it->second) r.push_back(temaPorNome(n));
    // An index without an entry, such as 1, gives an empty list, which the caller must handle
    // before picking from it.
    return r;
}

}  // namespace promessas::fundos
