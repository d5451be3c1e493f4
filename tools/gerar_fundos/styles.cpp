// The painting helpers and the sixteen styles (nine variants each) plus four extra looks.
#include "generator.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace promessas::fundos {

// Paints the backgrounds from gradients, noise fields and random shapes. Each style function takes
// its painter, size, theme, generator and variant from one Ctx, lays down a ground that covers the
// picture, and adds layers from back to front. The table in estilos() ties each style to its
// names, and usaExtra decides which ids leave that table for an extra look; drawing and naming
// both ask it, so they agree. The styles share one painter and one generator with their helpers: a
// changed pen, brush or blend mode carries on into later drawing, and an added random draw shifts
// what follows.
void gradienteVertical(QPainter& p, const QRectF& r, const std::vector<std::pair<double, QColor>>& paradas) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    // Positions run from 0 to 1. Past the last stop the gradient holds its colour, so a list
    // ending at 0.75 still fills the rectangle to the bottom.
    for (auto& [t, c] : paradas) g.setColorAt(t, c);
    p.fillRect(r, g);
}

// The light falls off quickly and then trails out: with forca 0.5 the alpha is 0.5 at the centre,
// 0.225 at 0.4 of the radius and 0 at the rim, so no edge shows. The painter is left without a pen
// and with this gradient as its brush; callers rely on the first and must replace the second
// before drawing something solid.
void brilhoRadial(QPainter& p, QPointF c, double raio, const QColor& cor, double forca) {
    QRadialGradient g(c, raio);
    g.setColorAt(0, alfa(cor, forca));
    g.setColorAt(0.4, alfa(cor, forca * 0.45));
    g.setColorAt(1, alfa(cor, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(c, raio, raio);
}

void estrelas(QPainter& p, int w, int h, Rng& rng, int n, const QColor& cor, double limiteY) {
    p.setPen(Qt::NoPen);
    for (int i = 0; i < n; ++i) {
        // The power above 1 gathers stars towards the top: a draw of 0.5 lands at about 0.41 of
        // the allowed height.
        const double x = rng.range(0, w), y = std::pow(rng.uni(), 1.3) * h * limiteY;
        // The fourth power makes large stars rare. A draw of 0.5 gives a radius of about 0.64, and
        // a draw above about 0.91 is needed to pass 2.0 and earn the halo below; the largest
        // radius is 2.7.
        const double r = 0.5 + std::pow(rng.uni(), 4) * 2.2;
        p.setBrush(alfa(mistura(cor, Qt::white, rng.uni() * 0.5), rng.range(0.25, 0.9)));
        p.drawEllipse(QPointF(x, y), r, r);
        if (r > 2.0) brilhoRadial(p, QPointF(x, y), r * 5, cor, 0.25);
    }
}

// The radius is 0.62 of the diagonal, so the corners lie at about 0.81 of it and never get the
// full strength. With forca 0.55 a corner is covered at about 0.36, while the centre stays
// untouched.
void vinheta(QPainter& p, int w, int h, const QColor& cor, double forca) {
    QRadialGradient g(QPointF(w / 2.0, h / 2.0), std::hypot(w, h) * 0.62);
    g.setColorAt(0, alfa(cor, 0));
    g.setColorAt(0.6, alfa(cor, forca * 0.3));
    g.setColorAt(1, alfa(cor, forca));
    p.fillRect(QRectF(0, 0, w, h), g);
}

// Paints a small field computed per cell, then scales it up smoothly: soft
// clouds and veins cost little this way.
void campo(QPainter& p, int w, int h, int passo, const std::function<QColor(double, double)>& f) {
    // The two extra cells round the size up and keep cw - 1 and ch - 1 above zero for the
    // divisions below. A width of 1920 with passo 4 gives 482 cells.
    const int cw = w / passo + 2, ch = h / passo + 2;
    QImage img(cw, ch, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < ch; ++y) {
        auto* linha = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < cw; ++x) {
            // The function is given fractions from 0 to 1, both ends included, so a style's field
            // does not depend on the cell size.
            const QColor c = f(double(x) / (cw - 1), double(y) / (ch - 1));
            // The image format stores colours multiplied by their alpha; without this step
            // half-transparent cells would come out too bright.
            linha[x] = qPremultiply(c.rgba());
        }
    }
    // save and restore keep the smoothing hint local. Without the hint the cells would show as
    // blocks.
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(0, 0, w, h), img);
    p.restore();
}

namespace {

void estiloAurora(Ctx& c) {
    auto& [p, w, h, t, rng, v] = c;
    gradienteVertical(p, QRectF(0, 0, w, h), {{0, t.fundo}, {0.7, mistura(t.fundo, t.meio, 0.6)}, {1, t.meio}});
    estrelas(p, w, h, rng, 160, t.brilho, 0.7);
    // Screen blending can only lighten, so crossing curtains add up like light instead of covering
    // each other.
    p.setCompositionMode(QPainter::CompositionMode_Screen);
    for (int k = 0; k < 4; ++k) {
        const double base = h * rng.range(0.25, 0.6), amp = h * rng.range(0.05, 0.14);
        const double f1 = rng.range(1.0, 2.5), f2 = rng.range(3.0, 6.0), fase = rng.range(0, 6.28);
        const double altura = h * rng.range(0.18, 0.35);
        const QColor cor = mistura(k % 2 ? t.acento : t.brilho, t.meio, rng.range(0.0, 0.5));
        // Each curtain is built from strips 3 pixels wide, because its height and strength change
        // along x and one gradient could not follow both.
        for (int x = 0; x < w; x += 3) {
            const double u = double(x) / w;
            const double y =
                base + amp * std::sin(u * f1 * kPi + fase) + amp * 0.35 * std::sin(u * f2 * kPi + fase * 2);
            // The strength swings between 0 and 0.2, which opens gaps along the curtain.
            const double forca = 0.1 + 0.1 * std::sin(u * 9 + fase + k);
            QLinearGradient g(QPointF(x, y - altura), QPointF(x, y + altura * 0.25));
            g.setColorAt(0, alfa(cor, 0));
            // The strip reaches altura above the curve and a quarter of that below, so 0.8 of its
            // length falls exactly on y: the light peaks on the curve, fades slowly upwards and
            // quickly downwards.
            g.setColorAt(0.8, alfa(cor, forca));
            g.setColorAt(1, alfa(cor, 0));
            p.fillRect(QRectF(x, y - altura, 3, altura * 1.25), g);
        }
    }
    // Normal blending must return here. In screen mode the dark ground could not darken anything,
    // and the vignette painted after the style would fail in the same way.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // a dark horizon keeps the lower part calm
    QPainterPath chao;
    chao.moveTo(0, h);
    // The noise moves the ground line between 0.88 and 0.91 of the height; the variant selects the
    // row and the seed.
    for (int x = 0; x <= w; x += 20) chao.lineTo(x, h * 0.88 + h * 0.03 * fbm(x / 180.0, v, 7 + v));
    chao.lineTo(w, h);
    p.fillPath(chao, t.fundo);
}

void estiloCeuEstrelado(Ctx& c) {
    auto& [p, w, h, t, rng, v] = c;
    gradienteVertical(p, QRectF(0, 0, w, h), {{0, t.fundo}, {1, mistura(t.fundo, t.acento, 0.35)}});
    // the Milky Way: a soft band of clouds along a diagonal
    const double ang = rng.range(-0.5, 0.5), desloc = rng.range(-0.15, 0.15);
    // The seed is drawn once, outside the cell function, so that all cells read the same noise
    // field.
    const uint32_t s = static_cast<uint32_t>(rng.next());
    campo(p, w, h, 4, [&](double x, double y) {
        const double d = (y - 0.5 - desloc) * std::cos(ang) - (x - 0.5) * std::sin(ang) * 0.56;
        // A bell curve across the band: 1 on its centre line and about 0.30 at a distance of 0.2.
        const double banda = std::exp(-d * d * 30);
        const double n = fbm(x * 6, y * 3.4, s);
        // Noise below 0.3 gives a negative value, which the clamp turns into clear sky, so the
        // band breaks up into clouds. The cap of 0.5 lets the gradient show through.
        const double a = std::clamp(banda * (n - 0.3) * 0.9, 0.0, 0.5);
        return alfa(mistura(t.acento, t.brilho, n * 0.6), a);
    });
    // The stars come after the band so that the clouds do not veil them.
    estrelas(p, w, h, rng, 700, t.brilho);
    estrelas(p, w, h, rng, 25, Qt::white);
}

void estiloMar(Ctx& c) {
    auto& [p, w, h, t, rng, v] = c;
    const double horizonte = h * rng.range(0.32, 0.45);
    gradienteVertical(p, QRectF(0, 0, w, horizonte + 2), {{0, t.fundo}, {1, mistura(t.meio, t.acento, 0.4)}});
    brilhoRadial(p, QPointF(w * rng.range(0.2, 0.8), horizonte), h * 0.5, t.brilho, 0.25);
    const int camadas = 9;
    for (int k = 0; k < camadas; ++k) {
        const double u = double(k) / (camadas - 1);
        // The power packs the waves near the horizon for depth: the middle one (u = 0.5) sits
        // about 0.31 of the way down, the last one at 0.95.
        const double y0 = horizonte + (h - horizonte) * std::pow(u, 1.6) * 0.95;
        // Nearer waves are taller, from 4 to 26 pixels, and each is painted over the ones behind
        // it.
        const double amp = 4 + 22 * u, f = rng.range(2, 5), fase = rng.range(0, 6.28);
        QPainterPath onda;
        onda.moveTo(0, h);
        for (int x = 0; x <= w; x += 8)
            onda.lineTo(x, y0 + amp * std::sin(x / double(w) * f * kPi + fase) +
                               amp * 0.4 * std::sin(x / double(w) * f * 3.1 * kPi + fase * 1.7));
        onda.lineTo(w, h);
        QLinearGradient g(0, y0 - amp, 0, h);
        g.setColorAt(0, mistura(t.acento, t.meio, u));
        g.setColorAt(1, mistura(t.meio, t.fundo, 0.3 + 0.7 * u));
        p.fillPath(onda, g);
        // The crest line is strongest on the farthest wave, at alpha 0.16, and drops to 0.04 on
        // the nearest.
        p.strokePath(onda, QPen(alfa(t.brilho, 0.12 * (1 - u) + 0.04), 1.2));
    }
}

void cordilheira(QPainter& p, int w, double base, double amp, const QColor& cor, uint32_t s, int h, double rugosidade) {
    QPainterPath m;
    m.moveTo(0, h);
    for (int x = 0; x <= w; x += 6) {
        const double u = x / double(w);
        const double n = fbm(u * rugosidade, 0.5, s, 6);
        m.lineTo(x, base - amp * (n - 0.3) * 2);
    }
    m.lineTo(w, h);
    p.fillPath(m, cor);
}

void estiloMontanhas(Ctx& c) {
    auto& [p, w, h, t, rng, v] = c;
    gradienteVertical(p, QRectF(0, 0, w, h), {{0, t.fundo}, {0.55, t.meio}, {0.75, mistura(t.acento, t.brilho, 0.2)}});
    const QPointF lua(w * rng.range(0.15, 0.85), h * rng.range(0.15, 0.35));
    brilhoRadial(p, lua, h * 0.35, t.brilho, 0.3);
    // The moon gets just a brush: brilhoRadial has switched the pen off, so the disc has no
    // outline. The ridges come later and may hide part of it.
    p.setBrush(alfa(mistura(t.brilho, Qt::white, 0.5), 0.85));
    p.drawEllipse(lua, h * 0.04, h * 0.04);
    estrelas(p, w, h, rng, 120, t.brilho, 0.5);
    const int camadas = 5;
    for (int k = 0; k < camadas; ++k) {
        const double u = double(k) / (camadas - 1);
        // The weight grows from 0.15 to 1, so the ridges move towards the ground colour as they
        // come nearer.
        const QColor cor = mistura(mistura(t.acento, t.meio, 0.3), t.fundo, 0.15 + 0.85 * u);
        // Each ridge draws its own seed, otherwise they would share one outline. Nearer ridges
        // start lower, are flatter and have more detail.
        cordilheira(p, w, h * (0.55 + 0.1 * k), h * (0.16 - 0.02 * k), cor, static_cast<uint32_t>(rng.next()), h,
                    3 + k * 1.5);
        // mist between the ridges
        gradienteVertical(p, QRectF(0, h * (0.5 + 0.1 * k), w, h * 0.16),
                          {{0, alfa(t.brilho, 0)}, {0.7, alfa(t.brilho, 0.06)}, {1, alfa(t.brilho, 0)}});
    }
}

void estiloBokeh(Ctx& c) {
    auto& [p, w, h, t, rng, v] = c;
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, t.fundo);
    g.setColorAt(0.5, t.meio);
    g.setColorAt(1, t.fundo);
    p.fillRect(QRectF(0, 0, w, h), g);
    p.setCompositionMode(QPainter::CompositionMode_Screen);
    for (int i = 0; i < 70; ++i) {
        // Squaring the draw favours small discs: 0.5 adds 0.04 of the height to the minimum radius
        // of 8.
        const double r = h * std::pow(rng.uni(), 2) * 0.16 + 8;
        const QPointF ctr(rng.range(-0.05, 1.05) * w, rng.range(-0.05, 1.05) * h);
        const QColor cor = mistura(t.acento, t.brilho, rng.uni());
        // Discs under 30 pixels are strengthened by half, up to 0.33, so they are not lost beside
        // the large ones.
        const double a = rng.range(0.06, 0.22) * (r < 30 ? 1.5 : 1.0);
        QRadialGradient rg(ctr, r);
        // The alpha is highest at 0.85 of the radius and lower in the middle, which gives the
        // bright rim of an out-of-focus light.
        rg.setColorAt(0, alfa(cor, a * 0.7));
        rg.setColorAt(0.85, alfa(cor, a));
        rg.setColorAt(1, alfa(cor, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(rg);
        p.drawEllipse(ctr, r, r);
    }
    // Leaves normal blending for the vignette, which has to darken.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void estiloRaios(Ctx& c) {
    auto& [p, w, h, t, rng, v] = c;
    // The source lies above the top edge, so the point where the rays meet stays out of the
    // picture.
    const QPointF fonte(w * rng.range(0.1, 0.9), -h * rng.range(0.05, 0.3));
    QRadialGradient g(fonte, h * 1.6);
    g.setColorAt(0, t.acento);
    g.setColorAt(0.5, t.meio);
    g.setColorAt(1, t.fundo);
    p.fillRect(QRectF(0, 0, w, h), g);
    p.setCompositionMode(QPainter::CompositionMode_Screen);
    const int n = rng.inteiro(14, 26);
    for (int i = 0; i < n; ++i) {
        // y grows downwards, so angles between 0.1 and 0.9 of pi send each ray down into the
        // picture. largura is the opening angle in radians, not a width in pixels.
        const double a0 = kPi * (0.1 + 0.8 * rng.uni()), largura = rng.range(0.01, 0.05);
        QPainterPath raio;
        raio.moveTo(fonte);
        const double comp = h * 2.2;
        raio.lineTo(fonte + QPointF(std::cos(a0) * comp, std::sin(a0) * comp));
        raio.lineTo(fonte + QPointF(std::cos(a0 + largura) * comp, std::sin(a0 + largura) * comp));
        raio.closeSubpath();
        // The gradient is as long as the ray and ends fully transparent, so the far edge of the
        // wedge does not show.
        QRadialGradient rg(fonte, comp);
        rg.setColorAt(0, alfa(t.brilho, 0.22));
        rg.setColorAt(0.6, alfa(t.brilho, 0.06));
        rg.setColorAt(1, alfa(t.brilho, 0));
        p.fillPath(raio, rg);
    }
    // From here the dust covers the picture normally, and the later vignette can darken it.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // dust in the light
    for (int i = 0; i < 120; ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(alfa(t.brilho, rng.range(0.1, 0.4)));
        const double r = rng.range(0.6, 1.8);
        p.drawEllipse(QPointF(rng.range(0, w), rng.range(0, h)), r, r);
    }
}

void estiloMosaico(Ctx& c) {
    auto& [p, w, h, t, rng, v] = c;
    const int cols = 16, rows = 9;
    // 16 by 9 cells need 17 by 10 corner points, stored row by row.
    std::vector<QPointF> pt((cols + 1) * (rows + 1));
    for (int y = 0; y <= rows; ++y)
        for (int x = 0; x <= cols; ++x) {
            // Edge points are not moved, so the mesh still reaches all four sides. Inner points
            // move at most 0.38 of a cell, which leaves neighbours in a row or column at least
            // 0.24 apart along that axis.
            const bool borda = x == 0 || y == 0 || x == cols || y == rows;
            const double jx = borda ? 0 : rng.range(-0.38, 0.38), jy = borda ? 0 : rng.range(-0.38, 0.38);
            pt[y * (cols + 1) + x] = QPointF((x + jx) * w / cols, (y + jy) * h / rows);
        }
    const double ang = rng.range(0, 6.28);
    const uint32_t s = static_cast<uint32_t>(rng.next());
    auto corEm = [&](QPointF q) {
        const double u = q.x() / w, vv = q.y() / h;
        // A slanted wave between 0 and 1 sets the broad change from fundo to meio.
        const double d = 0.5 + 0.5 * std::sin((u * std::cos(ang) + vv * std::sin(ang)) * 3.2 + ang);
        const double n = fbm(u * 3, vv * 3, s, 3);
        QColor base = mistura(t.fundo, t.meio, d);
        // The accent enters where the noise passes 0.45 and is capped at a weight of 0.7: noise of
        // 0.6 gives 0.24.
        return mistura(base, t.acento, std::clamp((n - 0.45) * 1.6, 0.0, 0.7));
    };
    p.setPen(Qt::NoPen);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            const QPointF a = pt[y * (cols + 1) + x], b = pt[y * (cols + 1) + x + 1];
            const QPointF cc = pt[(y + 1) * (cols + 1) + x], d = pt[(y + 1) * (cols + 1) + x + 1];
            // The splitting diagonal alternates like a chessboard, and an odd variant swaps the
            // two kinds of cell.
            const bool diag = (x + y + v) % 2;
            const std::array<std::array<QPointF, 3>, 2> tri =
                diag ? std::array<std::array<QPointF, 3>, 2>{{{a, b, d}, {a, d, cc}}}
                     : std::array<std::array<QPointF, 3>, 2>{{{a, b, cc}, {b, d, cc}}};
            for (auto& tr : tri) {
                // One colour taken at the centre of the triangle keeps each facet flat.
                const QPointF m = (tr[0] + tr[1] + tr[2]) / 3;
                QColor cor = mistura(corEm(m), t.brilho, rng.range(0.0, 0.06));
                p.setBrush(cor);
                // The outline has the fill's own colour and covers the hairline seams that
                // antialiasing leaves between neighbours.
                p.setPen(QPen(cor, 0.8));
                p.drawPolygon(tr.data(), 3);
            }
        }
    p.setPen(QPen(alfa(t.brilho, 0.07), 1));
    for (int y = 0; y <= rows; ++y)
        for (int x = 0; x < cols; ++x) p.drawLine(pt[y * (cols + 1) + x], pt[y * (cols + 1) + x + 1]);
}

void estiloHexagonos(Ctx& c) {
    auto& [p, w, h, t, rng, v] = c;
    QRadialGradient g(QPointF(w * rng.range(0.3, 0.7), h * rng.range(0.3, 0.7)), w * 0.8);
    g.setColorAt(0, t.meio);
    g.setColorAt(1, t.fundo);
    p.fillRect(QRectF(0, 0, w, h), g);
    const double r = rng.range(28, 52);
    // The spacing of pointed-top hexagons: rows lie 1.5 r apart and odd rows move half a column
    // sideways. Both loops start at -1 to cover the top and left edges.
    const double dx = r * std::sqrt(3.0), dy = r * 1.5;
    const QPointF foco(w * rng.range(0, 1), h * rng.range(0, 1));
    for (int j = -1; j * dy < h + r; ++j)
        for (int i = -1; i * dx < w + dx; ++i) {
            // For j = -1 the remainder is -1, which still counts as true, so the row above the
            // picture is shifted like the other odd rows.
            const QPointF ctr(i * dx + (j % 2 ? dx / 2 : 0), j * dy);
            QPolygonF hex;
            for (int k = 0; k < 6; ++k)
                hex << ctr + QPointF(r * 0.93 * std::cos(kPi / 6 + k * kPi / 3),
                                     r * 0.93 * std::sin(kPi / 6 + k * kPi / 3));
            const double d = std::hypot(ctr.x() - foco.x(), ctr.y() - foco.y()) / w;
            // The alpha is 0.3 at the focus and falls with distance to 0.03 from 0.9 of the width
            // onwards, so far cells stay faintly visible.
            const double a = std::clamp(0.3 - d * 0.3, 0.03, 0.3);
            p.setPen(QPen(alfa(t.brilho, a), 1.3));
            // Cells with a draw below 0.12 are filled; the others are outlines.
            p.setBrush(rng.uni() < 0.12 ? alfa(t.acento, a * 0.8) : Qt::NoBrush);
            p.drawPolygon(hex);
        }
}

void estiloLinhas(Ctx& c) {
    auto& [p, w, h, t, rng, v] = c;
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, t.meio);
    g.setColorAt(1, t.fundo);
    p.fillRect(QRectF(0, 0, w, h), g);
    const int n = 38;
    const double y0 = h * rng.range(0.3, 0.7), a1 = rng.range(-0.4, 0.4) * h, a2 = rng.range(-0.4, 0.4) * h;
    const double sp = rng.range(1.5, 4.0);
    for (int i = 0; i < n; ++i) {
        // u runs from 0 to just under 1, and u - 0.5 spreads the lines to both sides of y0.
        const double u = double(i) / n;
        QPainterPath path;
        path.moveTo(-20, y0 + (u - 0.5) * h * 0.5);
        // The second control point takes the spread with the opposite sign, which pinches and
        // twists the bundle before it opens to 0.9 of the height. The ends lie 20 pixels outside
        // the picture, so the line caps do not show.
        path.cubicTo(w * 0.33, y0 + a1 + (u - 0.5) * h * sp * 0.3, w * 0.66, y0 + a2 - (u - 0.5) * h * 0.2, w + 20,
                     y0 + (u - 0.5) * h * 0.9 - a1 * 0.5);
        // The gradient spans the picture rather than the line, so all lines are brightest at the
        // same middle x.
        QLinearGradient lg(0, 0, w, 0);
        lg.setColorAt(0, alfa(t.acento, 0.05));
        lg.setColorAt(0.5, alfa(mistura(t.acento, t.brilho, u), 0.35));
        lg.setColorAt(1, alfa(t.brilho, 0.08));
        p.strokePath(path, QPen(QBrush(lg), 2.2));
    }
}

void estiloCrepusculo(Ctx& c) {
    auto& [p, w, h, t, rng, v] = c;
    const double horizonte = h * rng.range(0.55, 0.7);
    gradienteVertical(p, QRectF(0, 0, w, horizonte),
                      {{0, t.fundo}, {0.5, t.meio}, {0.85, t.acento}, {1, mistura(t.acento, t.brilho, 0.5)}});
    // The sun is centred on the horizon; the water painted later covers its lower half.
    const QPointF sol(w * rng.range(0.25, 0.75), horizonte);
    brilhoRadial(p, sol, h * 0.6, t.brilho, 0.35);
    p.setBrush(alfa(mistura(t.brilho, Qt::white, 0.3), 0.9));
    p.drawEllipse(sol, h * 0.07, h * 0.07);
    // thin clouds across the glow
    for (int i = 0; i < 7; ++i) {
        // The cloud's height is taken from the sky alone, between 0.3 and 0.9 of the way down to
        // the horizon.
        const double y = horizonte * rng.range(0.3, 0.9), comp = w * rng.range(0.2, 0.5), x = rng.range(-0.1, 0.9) * w;
        QLinearGradient lg(x, 0, x + comp, 0);
        lg.setColorAt(0, alfa(t.fundo, 0));
        lg.setColorAt(0.5, alfa(t.fundo, 0.5));
        lg.setColorAt(1, alfa(t.fundo, 0));
        p.fillRect(QRectF(x, y, comp, rng.range(3, 9)), lg);
    }
    // still water with the sun's reflection
    gradienteVertical(p, QRectF(0, horizonte, w, h - horizonte), {{0, mistura(t.meio, t.acento, 0.4)}, {1, t.fundo}});
    for (int i = 0; i < 40; ++i) {
        // The power above 1 gathers the glints near the horizon.
        const double y = horizonte + (h - horizonte) * std::pow(rng.uni(), 1.5);
        // Glints widen towards the viewer: 200 pixels below the horizon the width is 132 before
        // the random factor of 0.5 to 1.5. Their alpha falls to 0 at the bottom edge.
        const double larg = (12 + (y - horizonte) * 0.6) * rng.range(0.5, 1.5);
        p.fillRect(QRectF(sol.x() - larg / 2 + rng.range(-20, 20), y, larg, 2),
                   alfa(t.brilho, 0.25 * (1 - (y - horizonte) / (h - horizonte))));
    }
    // A thin dark line covers the seam between sky and water.
    p.fillRect(QRectF(0, horizonte - 1, w, 2), alfa(t.fundo, 0.5));
}

// Builds a tree from four triangles and a trunk in a single path. The tips rise from about 0.51 of
// alt for the lowest to the full alt for the top one, while the half width shrinks from 0.28 to
// about 0.13 of alt.
void pinheiro(QPainter& p, double x, double base, double alt, const QColor& cor) {
    QPainterPath a;
    const int niveis = 4;
    for (int k = 0; k < niveis; ++k) {
        const double topo = base - alt * (0.35 + 0.65 * (k + 1) / niveis);
        const double fundo = base - alt * (0.2 * k / niveis) - alt * 0.05 * k;
        const double larg = alt * 0.28 * (1 - 0.18 * k);
        a.moveTo(x, topo);
        a.lineTo(x + larg, fundo);
        a.lineTo(x - larg, fundo);
        a.closeSubpath();
    }
    a.addRect(x - alt * 0.02, base - alt * 0.1, alt * 0.04, alt * 0.1);
    p.fillPath(a, cor);
}

void estiloFloresta(Ctx& c) {
    auto& [p, w, h, t, rng, v] = c;
    gradienteVertical(p, QRectF(0, 0, w, h),
                      {{0, t.fundo}, {0.6, t.meio}, {0.8, mistura(t.acento, t.brilho, 0.15)}, {1, t.meio}});
    brilhoRadial(p, QPointF(w * rng.range(0.2, 0.8), h * 0.55), h * 0.5, t.brilho, 0.18);
    // The rows go from far to near: their bases step down from 0.7 of the height to the bottom
    // edge, and their trees grow from 0.18 to 0.48 of it.
    for (int k = 0; k < 4; ++k) {
        const double u = k / 3.0;
        const QColor cor = mistura(mistura(t.acento, t.meio, 0.5), t.fundo, 0.2 + 0.8 * u);
        const double base = h * (0.7 + 0.1 * k), alt = h * (0.18 + 0.1 * k);
        p.fillRect(QRectF(0, base - 2, w, h - base + 2), cor);
        // The step is at least a quarter of alt, which keeps the loop finite. Trees start and end
        // beyond the sides so the row has no visible end, and the ground has the same colour, so
        // the trunks merge with it.
        for (double x = rng.range(-30, 0); x < w + 30; x += alt * rng.range(0.25, 0.5))
            pinheiro(p, x, base + rng.range(0, 10), alt * rng.range(0.7, 1.2), cor);
        gradienteVertical(p, QRectF(0, base - alt, w, alt * 1.2),
                          {{0, alfa(t.brilho, 0)}, {0.8, alfa(t.brilho, 0.05)}, {1, alfa(t.brilho, 0)}});
    }
}

void estiloMarmore(Ctx& c) {
    auto& [p, w, h, t, rng, v] = c;
    const uint32_t s = static_cast<uint32_t>(rng.next());
    const double ang = rng.range(0, kPi), freq = rng.range(1.5, 3), forca = rng.range(3, 5);
    // A step of 2 is finer than in the other fields, because the thin veins would blur at 4.
    campo(p, w, h, 2, [&](double x, double y) {
        const double xa = x * 1.78;
        const double q = xa * std::cos(ang) + y * std::sin(ang);
        const double n = fbm(xa * 2.2, y * 2.2, s, 6);
        // A small power lifts the sine close to 1 except around its zeros, which leaves narrow
        // dark lines there: 0.5 becomes about 0.88 and 0.01 about 0.44. The noise inside the sine
        // bends these lines. fino does the same with a smaller power, for thinner veins.
        const double veio = std::pow(std::abs(std::sin((q * freq + n * forca) * kPi)), 0.18);
        const double fino = std::pow(std::abs(std::sin((q * freq * 2.3 + n * forca * 1.3) * kPi)), 0.08);
        // Offsetting the seed by 9 gives an unrelated pattern, since the octaves inside fbm are
        // 131 seeds apart.
        QColor cor = mistura(t.fundo, t.meio, fbm(xa * 1.5 + 3, y * 1.5, s + 9, 4) * 1.2);
        cor = mistura(mistura(t.acento, t.brilho, 0.35), cor, veio * 0.6 + 0.4);
        return mistura(t.acento, cor, fino * 0.5 + 0.5);
    });
}

void estiloNebulosa(Ctx& c) {
    auto& [p, w, h, t, rng, v] = c;
    p.fillRect(QRectF(0, 0, w, h), t.fundo);
    const uint32_t s = static_cast<uint32_t>(rng.next());
    const double cx = rng.range(0.3, 0.7), cy = rng.range(0.3, 0.7);
    campo(p, w, h, 4, [&](double x, double y) {
        const double xa = x * 1.78;
        // x is stretched by 1.78 so that distances agree in both directions in a wide picture and
        // the cloud is round.
        const double d = std::hypot((x - cx) * 1.78, y - cy);
        const double n1 = fbm(xa * 2.5, y * 2.5, s, 6), n2 = fbm(xa * 4 + 5, y * 4, s + 3, 5);
        // The cloud thins out from its centre: noise of 0.6 gives 0.55 at the centre but 0.10 at a
        // distance of 0.5, and the clamp leaves the rest empty.
        const double massa = std::clamp((n1 - 0.35) * 2.2 - d * 0.9, 0.0, 1.0);
        QColor cor = mistura(t.fundo, t.acento, massa);
        // Multiplying by massa keeps the bright knots inside the cloud.
        cor = mistura(cor, t.brilho, std::clamp((n2 - 0.55) * 2, 0.0, 1.0) * massa);
        return mistura(cor, t.meio, 0.25 * (1 - massa));
    });
    estrelas(p, w, h, rng, 450, Qt::white);
}

void estiloOndulacao(Ctx& c) {
    auto& [p, w, h, t, rng, v] = c;
    QRadialGradient g(QPointF(w / 2.0, h / 2.0), w * 0.7);
    g.setColorAt(0, t.meio);
    g.setColorAt(1, t.fundo);
    p.fillRect(QRectF(0, 0, w, h), g);
    p.setBrush(Qt::NoBrush);
    const int fontes = rng.inteiro(1, 2);
    for (int f = 0; f < fontes; ++f) {
        const QPointF ctr(w * rng.range(0.15, 0.85), h * rng.range(0.2, 0.8));
        const double passo = rng.range(48, 80);
        // The gap between rings grows with r, from about 0.8 of passo near the centre to 2.3 at a
        // radius of 1000. passo must stay above zero for the loop to end.
        for (double r = passo * 0.6; r < w * 1.1; r += passo * (0.8 + 0.0015 * r)) {
            // Falls to about 0.37 at 0.4 of the width. The small constants added to the alphas
            // below keep the outermost rings from vanishing.
            const double queda = std::exp(-r / (w * 0.4));
            const QColor cor = mistura(t.acento, t.brilho, queda * 0.6);
            // Each ring is a broad faint band 0.3 of passo wide, followed by a thin line at r +
            // 0.15 passo, which is the band's outer edge.
            p.setPen(QPen(alfa(cor, 0.10 * queda + 0.02), passo * 0.3));
            p.drawEllipse(ctr, r, r * 0.92);
            p.setPen(QPen(alfa(cor, 0.22 * queda + 0.03), 1.6));
            p.drawEllipse(ctr, r + passo * 0.15, (r + passo * 0.15) * 0.92);
        }
    }
}

void estiloMandala(Ctx& c) {
    auto& [p, w, h, t, rng, v] = c;
    QRadialGradient g(QPointF(w / 2.0, h / 2.0), w * 0.7);
    g.setColorAt(0, mistura(t.meio, t.acento, 0.25));
    g.setColorAt(1, t.fundo);
    p.fillRect(QRectF(0, 0, w, h), g);
    // Variants 0, 3 and 6 are centred. They skip one draw, so the random values that follow are
    // used differently from those of the other variants.
    const QPointF ctr(w * (v % 3 == 0 ? 0.5 : rng.range(0.2, 0.8)), h * rng.range(0.42, 0.58));
    brilhoRadial(p, ctr, h * 0.45, t.acento, 0.35);
    p.save();
    p.translate(ctr);
    const int aneis = 4;
    const double giro = rng.range(0, 30);
    for (int a = 0; a < aneis; ++a) {
        // The rings carry 8, 12, 16 and 20 petals at radii of 70, 165, 260 and 355 pixels. These
        // sizes are fixed and do not follow the picture size.
        const int petalas = 8 + 4 * a;
        const double raio = 70 + a * 95.0, tam = 46 + a * 20.0;
        const double forca = 0.26 - a * 0.045;
        p.setPen(QPen(alfa(t.brilho, forca), 2.2));
        p.setBrush(alfa(mistura(t.acento, t.brilho, 0.3), forca * 0.35));
        for (int k = 0; k < petalas; ++k) {
            p.save();
            // Turning first and moving second places the petal along the turned axis, so it points
            // outwards. save and restore around each petal stop the turns from adding up.
            p.rotate(360.0 * k / petalas + giro * a);
            p.translate(raio, 0);
            QPainterPath petala;
            petala.moveTo(-tam, 0);
            petala.quadTo(0, -tam * 0.45, tam, 0);
            petala.quadTo(0, tam * 0.45, -tam, 0);
            p.drawPath(petala);
            p.restore();
        }
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(alfa(t.brilho, forca * 0.6), 1.6));
        p.drawEllipse(QPointF(0, 0), raio + tam + 10, raio + tam + 10);
    }
    p.restore();
}

void estiloDunas(Ctx& c) {
    auto& [p, w, h, t, rng, v] = c;
    gradienteVertical(p, QRectF(0, 0, w, h), {{0, t.fundo}, {0.45, t.meio}, {0.6, mistura(t.acento, t.brilho, 0.3)}});
    brilhoRadial(p, QPointF(w * rng.range(0.2, 0.8), h * 0.45), h * 0.35, t.brilho, 0.25);
    const int camadas = 6;
    for (int k = 0; k < camadas; ++k) {
        const double u = double(k) / (camadas - 1);
        const double base = h * (0.5 + 0.09 * k);
        QPainterPath d;
        d.moveTo(0, h);
        d.lineTo(0, base);
        double x = 0;
        // Each segment covers at least a quarter of the width, so four at most reach the right
        // side. The last may end beyond it, which keeps the closing edge out of sight.
        while (x < w) {
            const double passo = w * rng.range(0.25, 0.5);
            // Neighbouring segments choose their control points independently, so a crest can form
            // where they meet.
            d.cubicTo(x + passo * 0.4, base - h * rng.range(0.02, 0.1), x + passo * 0.7,
                      base + h * rng.range(-0.02, 0.04), x + passo, base + h * rng.range(-0.03, 0.03));
            x += passo;
        }
        d.lineTo(w + 10, h);
        d.closeSubpath();
        QLinearGradient lg(0, base - h * 0.1, w * 0.3, h);
        // Nearer dunes take more of the ground colour: the weight grows from 0 to 0.6.
        lg.setColorAt(0, mistura(mistura(t.acento, t.brilho, 0.2 * (1 - u)), t.fundo, u * 0.6));
        lg.setColorAt(1, mistura(t.meio, t.fundo, 0.4 + 0.6 * u));
        p.fillPath(d, lg);
    }
}

void estiloLinho(Ctx& c) {
    auto& [p, w, h, t, rng, v] = c;
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, mistura(t.meio, t.acento, 0.4));
    g.setColorAt(1, mistura(t.meio, t.fundo, 0.6));
    p.fillRect(QRectF(0, 0, w, h), g);
    brilhoRadial(p, QPointF(w * rng.range(0.2, 0.8), h * rng.range(0.2, 0.8)), w * 0.55, t.brilho, 0.35);
    // the weave: threads both ways, each a little uneven in strength
    for (int y = 0; y < h; y += 4) {
        // Light and dark threads alternate every 2 pixels. The vertical ones below are a little
        // weaker, so the weave keeps a direction.
        p.setPen(QPen(alfa(t.brilho, rng.range(0.04, 0.1)), 1.2));
        p.drawLine(0, y, w, y);
        p.setPen(QPen(alfa(t.fundo, rng.range(0.08, 0.16)), 1.2));
        p.drawLine(0, y + 2, w, y + 2);
    }
    for (int x = 0; x < w; x += 4) {
        p.setPen(QPen(alfa(t.brilho, rng.range(0.03, 0.08)), 1.2));
        p.drawLine(x, 0, x, h);
        p.setPen(QPen(alfa(t.fundo, rng.range(0.06, 0.12)), 1.2));
        p.drawLine(x + 2, 0, x + 2, h);
    }
}

void estiloSeda(Ctx& c) {
    auto& [p, w, h, t, rng, v] = c;
    const uint32_t s = static_cast<uint32_t>(rng.next());
    const double f = rng.range(2, 4), ang = rng.range(-0.6, 0.6);
    campo(p, w, h, 4, [&](double x, double y) {
        const double xa = x * 1.78;
        const double q = xa * std::cos(ang) + y * std::sin(ang) * 2;
        const double n = fbm(xa * 0.8, y * 0.8, s, 3);
        // The folds are a wave between 0 and 1, bent by the noise so that they do not run
        // parallel.
        const double dobra = 0.5 + 0.5 * std::sin((q * f + n * 3) * kPi);
        // The sixth power limits the sheen to the crests: 0.5 gives about 0.02 and 0.9 about 0.53.
        const double brilho = std::pow(dobra, 6);
        return mistura(mistura(t.fundo, t.meio, dobra), mistura(t.acento, t.brilho, 0.3), brilho * 0.8);
    });
}

void estiloMalha(Ctx& c) {
    auto& [p, w, h, t, rng, v] = c;
    p.fillRect(QRectF(0, 0, w, h), t.fundo);
    // big overlapping pools of colour, the brightest ones small
    const QColor cores[] = {t.meio, t.acento, t.meio, mistura(t.acento, t.brilho, 0.5), t.acento, t.brilho};
    for (size_t i = 0; i < std::size(cores); ++i) {
        // The first three pools are large and strong and form the base; the rest are smaller and
        // weaker. Changing the order of cores changes which colours dominate.
        const double r = w * (i < 3 ? rng.range(0.45, 0.75) : rng.range(0.2, 0.4));
        brilhoRadial(p, QPointF(rng.range(-0.1, 1.1) * w, rng.range(-0.1, 1.1) * h), r, cores[i], i < 3 ? 0.9 : 0.45);
    }
    // a soft diagonal sheen ties the pools together
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, alfa(t.brilho, 0));
    // Only the position of the peak is random; both ends stay transparent so that the sheen has no
    // edge.
    g.setColorAt(rng.range(0.35, 0.65), alfa(t.brilho, 0.12));
    g.setColorAt(1, alfa(t.brilho, 0));
    p.fillRect(QRectF(0, 0, w, h), g);
}

void estiloConstelacao(Ctx& c) {
    auto& [p, w, h, t, rng, v] = c;
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, t.fundo);
    g.setColorAt(1, t.meio);
    p.fillRect(QRectF(0, 0, w, h), g);
    std::vector<QPointF> pts;
    for (int i = 0; i < 60; ++i) pts.emplace_back(rng.range(0, w), rng.range(0, h));
    // Starting j at i + 1 visits each pair once; drawing a line twice would double its strength.
    for (size_t i = 0; i < pts.size(); ++i)
        for (size_t j = i + 1; j < pts.size(); ++j) {
            const double d = std::hypot(pts[i].x() - pts[j].x(), pts[i].y() - pts[j].y());
            if (d < 190) {
                // The line fades with its length, 0.11 at 95 pixels and 0 at 190, so links do not
                // stop abruptly at the limit.
                p.setPen(QPen(alfa(t.brilho, 0.22 * (1 - d / 190)), 1));
                p.drawLine(pts[i], pts[j]);
            }
        }
    p.setPen(Qt::NoPen);
    for (auto& q : pts) {
        brilhoRadial(p, q, 14, t.brilho, 0.35);
        // brilhoRadial has left its own gradient as the brush, so the solid dot needs a new one.
        p.setBrush(alfa(t.brilho, 0.8));
        p.drawEllipse(q, 2.2, 2.2);
    }
}

}  // namespace

// The order of the rows is part of the result: id % 16 selects the row and id / 16 the name, so id
// 20 is "Bokeh dourado". Moving or adding a row gives existing ids other pictures and names. Each
// row needs nine names, because nomeFundo indexes up to 8.
const std::vector<Estilo>& estilos() {
    static const std::vector<Estilo> e = {
        {estiloAurora,
         {"Aurora", "Aurora boreal", "Aurora serena", "Aurora do norte", "Véu de luz", "Aurora sobre o vale",
          "Cortina de luz", "Aurora silenciosa", "Aurora eterna"}},
        {estiloCeuEstrelado,
         {"Céu estrelado", "Via Láctea", "Noite de estrelas", "Firmamento", "Estrelas do deserto", "Céu de Abraão",
          "Poeira de estrelas", "Noite santa", "Caminho de estrelas"}},
        {estiloMar,
         {"Mar calmo", "Ondas suaves", "Maré serena", "Mar da Galileia", "Oceano profundo", "Brisa do mar",
          "Águas tranquilas", "Mar ao entardecer", "Ondas da noite"}},
        {estiloMontanhas,
         {"Montanhas", "Monte ao luar", "Serra azul", "Cordilheira", "Vale da paz", "Montes eternos", "Picos na névoa",
          "Colinas ao luar", "Monte Sião"}},
        {estiloBokeh,
         {"Luzes suaves", "Bokeh dourado", "Luzes da cidade", "Pontos de luz", "Lanternas", "Brilho festivo",
          "Vaga-lumes", "Luzes do alto", "Cintilar"}},
        {estiloRaios,
         {"Raios de luz", "Luz do alto", "Feixes dourados", "Amanhecer", "Luz divina", "Raios da manhã",
          "Luz entre nuvens", "Claridade", "Glória"}},
        {estiloMosaico,
         {"Mosaico", "Vitral", "Cristais", "Facetas", "Prisma", "Mosaico antigo", "Pedras preciosas", "Caleidoscópio",
          "Geometria viva"}},
        {estiloHexagonos,
         {"Colmeia", "Favo de mel", "Hexágonos", "Rede de luz", "Colmeia dourada", "Células", "Trama hexagonal",
          "Favo noturno", "Padrão de mel"}},
        {estiloLinhas,
         {"Fios de seda", "Linhas fluidas", "Correnteza", "Harmonia", "Ondas de luz", "Fios de ouro", "Fluxo",
          "Vento suave", "Melodia"}},
        {estiloCrepusculo,
         {"Pôr do sol", "Crepúsculo", "Entardecer", "Sol poente", "Fim de tarde", "Horizonte dourado",
          "Lago ao pôr do sol", "Último raio", "Tarde serena"}},
        {estiloFloresta,
         {"Floresta", "Pinheiros", "Bosque na névoa", "Mata serena", "Floresta ao amanhecer", "Cedros do Líbano",
          "Bosque silencioso", "Floresta noturna", "Clareira"}},
        {estiloMarmore,
         {"Mármore", "Mármore escuro", "Pedra nobre", "Veios de ouro", "Ônix", "Mármore real", "Pedra polida",
          "Granito", "Alabastro"}},
        {estiloNebulosa,
         {"Nebulosa", "Galáxia", "Cosmos", "Nuvem estelar", "Universo", "Nebulosa violeta", "Criação",
          "Berço de estrelas", "Infinito"}},
        {estiloOndulacao,
         {"Ondulação", "Gota d'água", "Círculos", "Eco", "Lago sereno", "Ondas concêntricas", "Ressonância",
          "Espelho d'água", "Chuva mansa"}},
        {estiloMandala,
         {"Mandala", "Rosácea", "Flor de luz", "Pétalas", "Rosácea dourada", "Flor do campo", "Lírio", "Jardim",
          "Flor eterna"}},
        {estiloDunas,
         {"Dunas", "Deserto", "Areias", "Deserto ao luar", "Dunas douradas", "Sinai", "Oásis", "Areia e vento",
          "Caminho no deserto"}},
    };
    return e;
}

// Four more looks fill in for some variants so neighbouring ids differ.
void estiloExtra(Ctx& c, int qual) {
    switch (qual % 4) {
        case 0:
            estiloSeda(c);
            break;
        case 1:
            estiloMalha(c);
            break;
        case 2:
            estiloConstelacao(c);
            break;
        default:
            estiloLinho(c);
            break;
    }
}

namespace {
// malha has four names and the other lists three, hence the two different remainders.
const char* nomeExtra(int qual, int variante) {
    static const char* seda[] = {"Seda", "Cetim", "Veludo"};
    static const char* malha[] = {"Névoa colorida", "Tons suaves", "Degradê", "Alvorada"};
    static const char* const_[] = {"Constelação", "Constelações", "Mapa do céu"};
    static const char* linho[] = {"Linho", "Tecido nobre", "Trama fina"};
    const int k = variante % 3;
    switch (qual % 4) {
        case 0:
            return seda[k];
        case 1:
            return malha[variante % 4];
        case 2:
            return const_[k];
        default:
            return linho[k];
    }
}
}  // namespace

// Ids whose place in the style grid goes to an extra look (part of the last
// row, and the one id past the grid), so the list mixes textures with scenes.
bool usaExtra(int id, int& qual, int& variante) {
    const int nEst = static_cast<int>(estilos().size());
    const int var = id / nEst;
    const int est = id % nEst;
    // Ids from 144 on lie past the 16 by 9 grid. They take the fourth malha name, "Alvorada",
    // which the last row never reaches.
    if (id >= nEst * 9) {
        qual = 1;
        variante = 3;
        return true;
    }
    // In the last row, ids 128 to 136 go to the extras and 137 to 143 keep their table style. Id
    // 136 has est 8, so qual is 0 and variante 2, which is named "Veludo".
    if (var == 8 && est < 9) {
        qual = est % 4;
        variante = est / 4;
        return true;
    }
    // The outputs are left untouched here, so callers set them beforehand.
    return false;
}

std::string nomeFundo(int id) {
    const int nEst = static_cast<int>(estilos().size());
    int qual = 0, var = 0;
    if (usaExtra(id, qual, var)) return nomeExtra(qual, var);
    // This split of the id must match the one in desenharFundo, or names and pictures would drift
    // apart.
    const int est = id % nEst, v = (id / nEst) % 9;
    return estilos()[est].nomes[v];
}

}  // namespace promessas::fundos
