// gerar_fundos: draws the share-card backgrounds, their thumbnails, the main
// screens and the app icon. Deterministic: the same data gives the same files.
//
//   gerar_fundos --dados DATA_DIR --saida ASSET_DIR
//   gerar_fundos --nomes            (prints the backgrounds' names as JSON)

#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QConicalGradient>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fundos.h"

namespace fs = std::filesystem;
using namespace promessas::fundos;

namespace {

// Paints a fixed set of PNG pictures procedurally and writes them from a pool of threads. main
// loads the palette and schemes, then workers take job numbers; a background job picks a mood from
// its scheme, seeds a generator from its id, lets one style paint through a Ctx, darkens the edges
// and finally caps luminance so text stays readable. Main screens get the opposite limit, a
// luminance floor. Loaded data and tables are only read while the workers run, and a picture's
// random numbers come from its own Rng, so neither thread count nor job order alters it.
constexpr double kPi = 3.14159265358979323846;

// ---------------------------------------------------------------- randomness
struct Rng {
  // The whole state of the generator. Drawing a number changes it, so adding, removing or
  // reordering draws in a style changes what that style paints afterwards.
  uint64_t s;
  explicit Rng(uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  // The state advances by a fixed odd step, so it passes through all 2^64 values before repeating.
  // The shifts and multiplications scramble a copy and leave the state itself alone.
  uint64_t next() {
    uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Keeps the top 53 bits, as many as a double holds exactly, and scales them by 2^-53, so the
  // result is at least 0 and below 1.
  double uni() { return (next() >> 11) * (1.0 / 9007199254740992.0); }
  double range(double a, double b) { return a + (b - a) * uni(); }
  // Both ends are included: inteiro(14, 26) takes the remainder by 13, 0 to 12, and adds 14. b
  // must not be below a; with b = a - 1 the divisor would be zero.
  int inteiro(int a, int b) { return a + static_cast<int>(next() % static_cast<uint64_t>(b - a + 1)); }
};

// Gives a lattice point a repeatable value from 0 to 1, both reachable, out of the low 24 bits of
// an integer hash. The unsigned casts let negative coordinates wrap with defined behaviour.
double hash2(int x, int y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return (h & 0xFFFFFF) / double(0xFFFFFF);
}

// Value noise: hashes the four corners of the cell around the point and interpolates between them,
// so the result stays within 0..1 and neighbouring cells agree along their shared edge.
double ruido(double x, double y, uint32_t seed) {
  // floor, not a plain cast, because a cast rounds towards zero: -0.5 must fall in cell -1 with
  // fraction 0.5, not in cell 0 with fraction -0.5.
  const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  const double fx = x - ix, fy = y - iy;
  // Eases the fractions so the slope is zero at the cell borders, which would otherwise show as
  // creases; 0.25 becomes 0.0625 * 2.5 = 0.156.
  const double ux = fx * fx * (3 - 2 * fx), uy = fy * fy * (3 - 2 * fy);
  const double a = hash2(ix, iy, seed), b = hash2(ix + 1, iy, seed);
  const double c = hash2(ix, iy + 1, seed), d = hash2(ix + 1, iy + 1, seed);
  return (a + (b - a) * ux) + ((c + (d - c) * ux) - (a + (b - a) * ux)) * uy;
}

// Adds octaves of noise, each at half the weight and about twice the frequency of the one before.
// oitavas must be at least 1, or the final division would be zero by zero.
double fbm(double x, double y, uint32_t seed, int oitavas = 5) {
  double soma = 0, amp = 0.5, norm = 0;
  for (int o = 0; o < oitavas; ++o) {
    soma += amp * ruido(x, y, seed + o * 131u);
    norm += amp;
    // The factor just off 2 and the offsets keep the octaves' lattices from lining up, which would
    // let the grid show through.
    x = x * 2.03 + 17.1;
    y = y * 2.03 + 9.7;
    amp *= 0.5;
  }
  // Dividing by the summed weights brings the result back to 0..1; five octaves add up to 0.96875,
  // not 1.
  return soma / norm;
}

// ---------------------------------------------------------------- colour
double linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

// Weights the channels after converting them to linear light, giving 0 for black and 1 for white.
// Alpha plays no part, so a translucent colour counts as if it were solid.
double luminancia(const QColor& c) {
  return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

// Interpolates the stored sRGB values and alpha, clamping t first, so callers may pass an
// unbounded expression, as estiloMarmore does with noise times 1.2.
QColor mistura(const QColor& a, const QColor& b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                          a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

// Replaces the alpha instead of scaling it, so a colour that was already translucent loses its old
// value. It works on a copy and leaves the caller's colour alone.
QColor alfa(QColor c, double a) {
  c.setAlphaF(std::clamp(a, 0.0, 1.0));
  return c;
}

// A mood: four tones from the deepest shade to the brightest light.
struct Tema {
  const char* nome;
  QColor fundo, meio, acento, brilho;
};

const std::vector<Tema>& temas() {
  // Positions in this list are what temaPorNome, temasParaCor and temaPara hand around. Reordering
  // or adding moods also changes the result of temaPara's modulo fallback.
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
  // An unknown name falls back to position 0, "noite", with no sign that the search failed.
  return 0;
}

// Moods that suit a palette colour, so a background echoes its own text colours.
std::vector<int> temasParaCor(int indice) {
  static const std::map<int, std::vector<const char*>> m = {
      {0, {"grafite", "noite", "petroleo"}},  {2, {"oceano", "aurora", "petroleo"}},
      {3, {"noite", "oceano", "petroleo"}},   {4, {"brasa", "cacau", "ouro"}},
      {5, {"vinho", "crepusculo", "ameixa"}}, {7, {"ouro", "brasa", "cacau"}},
      {8, {"noite", "petroleo", "oceano"}},   {9, {"ouro", "vinho", "noite"}},
      {10, {"floresta", "oceano"}},           {11, {"ouro", "vinho", "ameixa", "cacau"}},
      {13, {"ameixa", "crepusculo", "noite"}}, {15, {"floresta", "oceano", "aurora"}},
      {17, {"vinho", "ouro", "brasa"}},
  };
  // Stays empty for an index the map lacks, such as 1; temaPara reads that as a cue to try the
  // scheme's other colour.
  std::vector<int> r;
  auto it = m.find(indice);
  if (it != m.end())
    for (auto* n : it->second) r.push_back(temaPorNome(n));
  return r;
}

// ---------------------------------------------------------------- painting helpers
void gradienteVertical(QPainter& p, const QRectF& r, const std::vector<std::pair<double, QColor>>& paradas) {
  // The gradient spans r from top to bottom, so the stops are fractions of this rectangle, not of
  // the canvas. Below the last stop its colour simply continues, which is why some callers end at
  // 0.6 or 0.75.
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  for (auto& [t, c] : paradas) g.setColorAt(t, c);
  p.fillRect(r, g);
}

// A soft glow: full strength at the centre, 45% of it at 0.4 of the radius, and fully transparent
// at the rim so that the disc shows no edge.
void brilhoRadial(QPainter& p, QPointF c, double raio, const QColor& cor, double forca) {
  QRadialGradient g(c, raio);
  g.setColorAt(0, alfa(cor, forca));
  g.setColorAt(0.4, alfa(cor, forca * 0.45));
  g.setColorAt(1, alfa(cor, 0));
  // The pen stays off after the return. estiloMontanhas and estiloCrepusculo rely on that when
  // they draw the moon or sun straight after the glow without setting a pen.
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawEllipse(c, raio, raio);
}

void estrelas(QPainter& p, int w, int h, Rng& rng, int n, const QColor& cor, double limiteY = 1.0) {
  p.setPen(Qt::NoPen);
  for (int i = 0; i < n; ++i) {
    // The exponent pulls stars towards the top: a draw of 0.5 lands at 0.41 of the allowed height.
    // limiteY then keeps them out of the lower part, where some styles paint land.
    const double x = rng.range(0, w), y = std::pow(rng.uni(), 1.3) * h * limiteY;
    // The fourth power makes big stars rare. Radii run from 0.5 to 2.7, and a draw of 0.5 gives
    // only 0.64.
    const double r = 0.5 + std::pow(rng.uni(), 4) * 2.2;
    p.setBrush(alfa(mistura(cor, Qt::white, rng.uni() * 0.5), rng.range(0.25, 0.9)));
    p.drawEllipse(QPointF(x, y), r, r);
    // The radius passes 2.0 only for draws above about 0.91, so roughly one star in eleven gets a
    // halo.
    if (r > 2.0) brilhoRadial(p, QPointF(x, y), r * 5, cor, 0.25);
  }
}

void vinheta(QPainter& p, int w, int h, const QColor& cor, double forca) {
  // The radius is 0.62 of the diagonal while a corner lies at 0.5 of it, so corners sit at about
  // 0.81 of the gradient. They receive some 66% of forca: with 0.55 that is an alpha near 0.36.
  QRadialGradient g(QPointF(w / 2.0, h / 2.0), std::hypot(w, h) * 0.62);
  g.setColorAt(0, alfa(cor, 0));
  g.setColorAt(0.6, alfa(cor, forca * 0.3));
  g.setColorAt(1, alfa(cor, forca));
  p.fillRect(QRectF(0, 0, w, h), g);
}

// Paints a small field computed per cell, then scales it up smoothly: soft
// clouds and veins cost little this way.
void campo(QPainter& p, int w, int h, int passo, const std::function<QColor(double, double)>& f) {
  // The two extra cells keep cw - 1 and ch - 1 above zero in the divisions below. A 1280x720
  // canvas with passo 4 needs 322 x 182 cells, about 59,000 calls of f instead of 921,600.
  const int cw = w / passo + 2, ch = h / passo + 2;
  QImage img(cw, ch, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < ch; ++y) {
    auto* linha = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < cw; ++x) {
      // f receives fractions from 0 to 1 with both ends included, not pixels, so styles that want
      // undistorted noise must correct for the aspect ratio themselves.
      const QColor c = f(double(x) / (cw - 1), double(y) / (ch - 1));
      // rgba() carries straight alpha while the image format expects premultiplied channels;
      // without the conversion, translucent cells would come out too bright.
      linha[x] = qPremultiply(c.rgba());
    }
  }
  // Saving and restoring keeps the smoothing hint from leaking into what the style draws next.
  p.save();
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(QRectF(0, 0, w, h), img);
  p.restore();
}

// ---------------------------------------------------------------- styles
struct Ctx {
  // p and rng are references, so a style's painter settings and random draws carry over to the
  // code that runs after it in the same picture.
  QPainter& p;
  int w, h;
  const Tema& t;
  Rng& rng;
  // The variant within the style, 0 to 8 as desenharFundo computes it. A few styles branch on it;
  // the others differ between variants through the random draws and the mood alone.
  int variante;
};

void estiloAurora(Ctx& c) {
  auto& [p, w, h, t, rng, v] = c;
  gradienteVertical(p, QRectF(0, 0, w, h), {{0, t.fundo}, {0.7, mistura(t.fundo, t.meio, 0.6)}, {1, t.meio}});
  estrelas(p, w, h, rng, 160, t.brilho, 0.7);
  // Screen mode only adds light, so overlapping curtains brighten each other instead of covering.
  // It has to be undone before the dark ground is painted.
  p.setCompositionMode(QPainter::CompositionMode_Screen);
  for (int k = 0; k < 4; ++k) {
    const double base = h * rng.range(0.25, 0.6), amp = h * rng.range(0.05, 0.14);
    const double f1 = rng.range(1.0, 2.5), f2 = rng.range(3.0, 6.0), fase = rng.range(0, 6.28);
    const double altura = h * rng.range(0.18, 0.35);
    const QColor cor = mistura(k % 2 ? t.acento : t.brilho, t.meio, rng.range(0.0, 0.5));
    // Each curtain is built from strips 3 pixels wide, each with its own vertical gradient, so the
    // light can follow the wavy line y and vary in strength along it.
    for (int x = 0; x < w; x += 3) {
      const double u = double(x) / w;
      const double y = base + amp * std::sin(u * f1 * kPi + fase) + amp * 0.35 * std::sin(u * f2 * kPi + fase * 2);
      const double forca = 0.1 + 0.1 * std::sin(u * 9 + fase + k);
      // The strip reaches altura above the curve and a quarter of that below, so the curve lies at
      // 1 / 1.25 = 0.8 of it. That is where the brightest stop sits; moving one means moving the
      // other.
      QLinearGradient g(QPointF(x, y - altura), QPointF(x, y + altura * 0.25));
      g.setColorAt(0, alfa(cor, 0));
      g.setColorAt(0.8, alfa(cor, forca));
      g.setColorAt(1, alfa(cor, 0));
      p.fillRect(QRectF(x, y - altura, 3, altura * 1.25), g);
    }
  }
  // Back to normal painting: in Screen mode the dark ground, and later the vignette, could not
  // darken anything.
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  // a dark horizon keeps the lower part calm
  QPainterPath chao;
  chao.moveTo(0, h);
  // The noise keeps the horizon between 0.88 and 0.91 of the height. The step of 20 divides 1280
  // evenly, so the outline reaches the right edge before it drops to the corner.
  for (int x = 0; x <= w; x += 20) chao.lineTo(x, h * 0.88 + h * 0.03 * fbm(x / 180.0, v, 7 + v));
  chao.lineTo(w, h);
  p.fillPath(chao, t.fundo);
}

void estiloCeuEstrelado(Ctx& c) {
  auto& [p, w, h, t, rng, v] = c;
  gradienteVertical(p, QRectF(0, 0, w, h), {{0, t.fundo}, {1, mistura(t.fundo, t.acento, 0.35)}});
  // the Milky Way: a soft band of clouds along a diagonal
  const double ang = rng.range(-0.5, 0.5), desloc = rng.range(-0.15, 0.15);
  // Seeding the noise from the generator ties the cloud pattern to the picture's id, so it is
  // repeatable yet differs between pictures.
  const uint32_t s = static_cast<uint32_t>(rng.next());
  campo(p, w, h, 4, [&](double x, double y) {
    const double d = (y - 0.5 - desloc) * std::cos(ang) - (x - 0.5) * std::sin(ang) * 0.56;
    // A bell curve across the band: 1 on its axis and about half at d = 0.15, so the clouds thin
    // out without a visible border.
    const double banda = std::exp(-d * d * 30);
    const double n = fbm(x * 6, y * 3.4, s);
    // Noise at or below 0.3 leaves gaps in the band, and alpha never passes 0.5. On the axis a
    // noise of 0.6 gives 0.3 * 0.9 = 0.27.
    const double a = std::clamp(banda * (n - 0.3) * 0.9, 0.0, 0.5);
    return alfa(mistura(t.acento, t.brilho, n * 0.6), a);
  });
  estrelas(p, w, h, rng, 700, t.brilho);
  estrelas(p, w, h, rng, 25, Qt::white);
}

void estiloMar(Ctx& c) {
  auto& [p, w, h, t, rng, v] = c;
  const double horizonte = h * rng.range(0.32, 0.45);
  gradienteVertical(p, QRectF(0, 0, w, horizonte + 2),
                    {{0, t.fundo}, {1, mistura(t.meio, t.acento, 0.4)}});
  brilhoRadial(p, QPointF(w * rng.range(0.2, 0.8), horizonte), h * 0.5, t.brilho, 0.25);
  const int camadas = 9;
  // Waves go from far to near, and each fill runs down to the bottom edge, so a nearer wave covers
  // the one behind it. Reversing the loop would hide all but the far ones.
  for (int k = 0; k < camadas; ++k) {
    const double u = double(k) / (camadas - 1);
    // The exponent crowds the waves near the horizon for depth: the middle one, u = 0.5, lies only
    // about 0.31 of the way down the water.
    const double y0 = horizonte + (h - horizonte) * std::pow(u, 1.6) * 0.95;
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
    p.strokePath(onda, QPen(alfa(t.brilho, 0.12 * (1 - u) + 0.04), 1.2));
  }
}

// Fills everything under a ridge line made of six octaves of noise. A noise of 0.3 puts the line
// at base, 0.5 lifts it by 0.4 * amp, and lower values dip below; a larger rugosidade fits more
// peaks into the width.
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
  p.setBrush(alfa(mistura(t.brilho, Qt::white, 0.5), 0.85));
  p.drawEllipse(lua, h * 0.04, h * 0.04);
  estrelas(p, w, h, rng, 120, t.brilho, 0.5);
  const int camadas = 5;
  // Ridges go from back to front: the base moves from 0.55 to 0.95 of the height while the
  // amplitude shrinks from 0.16 to 0.08 and the colour nears the darkest tone.
  for (int k = 0; k < camadas; ++k) {
    const double u = double(k) / (camadas - 1);
    const QColor cor = mistura(mistura(t.acento, t.meio, 0.3), t.fundo, 0.15 + 0.85 * u);
    // A fresh seed per ridge gives each its own outline; with a shared one they would repeat the
    // same noise at different scales.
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
    // Squaring favours small discs. At a height of 720 radii run from 8 to about 123, and a draw
    // of 0.5 gives 36.8.
    const double r = h * std::pow(rng.uni(), 2) * 0.16 + 8;
    const QPointF ctr(rng.range(-0.05, 1.05) * w, rng.range(-0.05, 1.05) * h);
    const QColor cor = mistura(t.acento, t.brilho, rng.uni());
    // Discs under 30 pixels are drawn half as strong again, since their small area would otherwise
    // be lost among the large ones.
    const double a = rng.range(0.06, 0.22) * (r < 30 ? 1.5 : 1.0);
    QRadialGradient rg(ctr, r);
    rg.setColorAt(0, alfa(cor, a * 0.7));
    // The peak sits near the rim, not at the centre, which gives the look of lights out of focus.
    rg.setColorAt(0.85, alfa(cor, a));
    rg.setColorAt(1, alfa(cor, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(rg);
    p.drawEllipse(ctr, r, r);
  }
  // desenharFundo paints the vignette with this same painter afterwards; left in Screen mode, it
  // would lighten the edges instead of darkening them.
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void estiloRaios(Ctx& c) {
  auto& [p, w, h, t, rng, v] = c;
  // The source lies above the top edge, so the point where the rays meet stays out of the picture.
  const QPointF fonte(w * rng.range(0.1, 0.9), -h * rng.range(0.05, 0.3));
  QRadialGradient g(fonte, h * 1.6);
  g.setColorAt(0, t.acento);
  g.setColorAt(0.5, t.meio);
  g.setColorAt(1, t.fundo);
  p.fillRect(QRectF(0, 0, w, h), g);
  p.setCompositionMode(QPainter::CompositionMode_Screen);
  const int n = rng.inteiro(14, 26);
  for (int i = 0; i < n; ++i) {
    // Angles run from 0.1 to 0.9 of pi. With y growing downwards their sines are positive, so the
    // rays point down into the canvas. largura is an angle in radians, not a width in pixels.
    const double a0 = kPi * (0.1 + 0.8 * rng.uni()), largura = rng.range(0.01, 0.05);
    QPainterPath raio;
    raio.moveTo(fonte);
    const double comp = h * 2.2;
    raio.lineTo(fonte + QPointF(std::cos(a0) * comp, std::sin(a0) * comp));
    raio.lineTo(fonte + QPointF(std::cos(a0 + largura) * comp, std::sin(a0 + largura) * comp));
    raio.closeSubpath();
    QRadialGradient rg(fonte, comp);
    rg.setColorAt(0, alfa(t.brilho, 0.22));
    rg.setColorAt(0.6, alfa(t.brilho, 0.06));
    rg.setColorAt(1, alfa(t.brilho, 0));
    p.fillPath(raio, rg);
  }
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
  // Grid corners are stored row by row, cols + 1 to a row, so corner (x, y) is at y * (cols + 1) +
  // x. The loops below depend on this layout.
  std::vector<QPointF> pt((cols + 1) * (rows + 1));
  for (int y = 0; y <= rows; ++y)
    for (int x = 0; x <= cols; ++x) {
      // Corners on the outline are not shifted, so the tiles reach the canvas edge without leaving
      // bare gaps.
      const bool borda = x == 0 || y == 0 || x == cols || y == rows;
      // Shifts stay under half a cell: two neighbours moving towards each other close 0.76 of the
      // distance between them and never swap places.
      const double jx = borda ? 0 : rng.range(-0.38, 0.38), jy = borda ? 0 : rng.range(-0.38, 0.38);
      pt[y * (cols + 1) + x] = QPointF((x + jx) * w / cols, (y + jy) * h / rows);
    }
  const double ang = rng.range(0, 6.28);
  const uint32_t s = static_cast<uint32_t>(rng.next());
  // Derives the colour from position alone, so neighbouring triangles get related tones. The waves
  // blend the two darker tones, and noise above 0.45 brings in the accent, 0.4 of it at a noise of
  // 0.7.
  auto corEm = [&](QPointF q) {
    const double u = q.x() / w, vv = q.y() / h;
    const double d = 0.5 + 0.5 * std::sin((u * std::cos(ang) + vv * std::sin(ang)) * 3.2 + ang);
    const double n = fbm(u * 3, vv * 3, s, 3);
    QColor base = mistura(t.fundo, t.meio, d);
    return mistura(base, t.acento, std::clamp((n - 0.45) * 1.6, 0.0, 0.7));
  };
  p.setPen(Qt::NoPen);
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < cols; ++x) {
      const QPointF a = pt[y * (cols + 1) + x], b = pt[y * (cols + 1) + x + 1];
      const QPointF cc = pt[(y + 1) * (cols + 1) + x], d = pt[(y + 1) * (cols + 1) + x + 1];
      // Alternates the cutting diagonal like a chessboard; v flips the pattern between odd and
      // even variants.
      const bool diag = (x + y + v) % 2;
      const std::array<std::array<QPointF, 3>, 2> tri = diag ? std::array<std::array<QPointF, 3>, 2>{{{a, b, d}, {a, d, cc}}}
                                                             : std::array<std::array<QPointF, 3>, 2>{{{a, b, cc}, {b, d, cc}}};
      for (auto& tr : tri) {
        const QPointF m = (tr[0] + tr[1] + tr[2]) / 3;
        QColor cor = mistura(corEm(m), t.brilho, rng.range(0.0, 0.06));
        p.setBrush(cor);
        // Outlining in the fill's own colour covers the hairline seams that antialiasing leaves
        // between touching polygons.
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
  // Spacing of hexagons with a corner pointing up: centres lie sqrt(3) * r apart in a row, and
  // rows lie 1.5 * r apart because they interlock.
  const double dx = r * std::sqrt(3.0), dy = r * 1.5;
  const QPointF foco(w * rng.range(0, 1), h * rng.range(0, 1));
  // Counting starts at -1 and runs past the far edges so that partly visible cells fill the
  // borders.
  for (int j = -1; j * dy < h + r; ++j)
    for (int i = -1; i * dx < w + dx; ++i) {
      // Odd rows shift by half a cell to interlock. Row -1 shifts too, because -1 % 2 is -1, which
      // counts as true.
      const QPointF ctr(i * dx + (j % 2 ? dx / 2 : 0), j * dy);
      QPolygonF hex;
      // The factor 0.93 shrinks the outline inside its cell and leaves a gap to the neighbours.
      // Angles start at 30 degrees, which puts a corner at the top.
      for (int k = 0; k < 6; ++k) hex << ctr + QPointF(r * 0.93 * std::cos(kPi / 6 + k * kPi / 3), r * 0.93 * std::sin(kPi / 6 + k * kPi / 3));
      const double d = std::hypot(ctr.x() - foco.x(), ctr.y() - foco.y()) / w;
      // Outlines fade with distance from the focus, from 0.3 down to a floor of 0.03 reached at
      // 0.9 of the width, so the pattern never vanishes completely.
      const double a = std::clamp(0.3 - d * 0.3, 0.03, 0.3);
      p.setPen(QPen(alfa(t.brilho, a), 1.3));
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
    const double u = double(i) / n;
    QPainterPath path;
    // Lines start and end 20 pixels outside the canvas so their ends are not visible.
    path.moveTo(-20, y0 + (u - 0.5) * h * 0.5);
    // The bundle spans half the height on the left and 0.9 of it on the right. The second control
    // point takes the spread with the opposite sign, which squeezes or crosses the lines on the
    // way.
    path.cubicTo(w * 0.33, y0 + a1 + (u - 0.5) * h * sp * 0.3, w * 0.66, y0 + a2 - (u - 0.5) * h * 0.2,
                 w + 20, y0 + (u - 0.5) * h * 0.9 - a1 * 0.5);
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
  // The sun is centred on the horizon. Its lower half and that of its glow disappear because the
  // water is painted later, so this order must stay.
  const QPointF sol(w * rng.range(0.25, 0.75), horizonte);
  brilhoRadial(p, sol, h * 0.6, t.brilho, 0.35);
  p.setBrush(alfa(mistura(t.brilho, Qt::white, 0.3), 0.9));
  p.drawEllipse(sol, h * 0.07, h * 0.07);
  // thin clouds across the glow
  for (int i = 0; i < 7; ++i) {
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
    // The exponent gathers the glints near the horizon: a draw of 0.5 lands about 0.35 of the way
    // down the water.
    const double y = horizonte + (h - horizonte) * std::pow(rng.uni(), 1.5);
    // Glints widen towards the viewer: before the random factor they are 12 pixels wide at the
    // horizon and 72 at 100 pixels below it.
    const double larg = (12 + (y - horizonte) * 0.6) * rng.range(0.5, 1.5);
    p.fillRect(QRectF(sol.x() - larg / 2 + rng.range(-20, 20), y, larg, 2), alfa(t.brilho, 0.25 * (1 - (y - horizonte) / (h - horizonte))));
  }
  // A thin translucent strip across the join softens the hard edge between sky and water.
  p.fillRect(QRectF(0, horizonte - 1, w, 2), alfa(t.fundo, 0.5));
}

void pinheiro(QPainter& p, double x, double base, double alt, const QColor& cor) {
  QPainterPath a;
  const int niveis = 4;
  for (int k = 0; k < niveis; ++k) {
    // Tips rise evenly with k, and the last tier, k = 3, gives 0.35 + 0.65 = 1, so the tree is
    // exactly alt tall.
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
  gradienteVertical(p, QRectF(0, 0, w, h), {{0, t.fundo}, {0.6, t.meio}, {0.8, mistura(t.acento, t.brilho, 0.15)}, {1, t.meio}});
  brilhoRadial(p, QPointF(w * rng.range(0.2, 0.8), h * 0.55), h * 0.5, t.brilho, 0.18);
  for (int k = 0; k < 4; ++k) {
    const double u = k / 3.0;
    const QColor cor = mistura(mistura(t.acento, t.meio, 0.5), t.fundo, 0.2 + 0.8 * u);
    // Nearer rows stand lower and taller: the base goes from 0.7 of the height to the bottom edge,
    // the tree height from 0.18 to 0.48 of it.
    const double base = h * (0.7 + 0.1 * k), alt = h * (0.18 + 0.1 * k);
    // Solid ground under the row, two pixels higher than its base, hides the previous row's feet
    // and leaves no seam under the trunks.
    p.fillRect(QRectF(0, base - 2, w, h - base + 2), cor);
    // The row starts left of the canvas and ends beyond its right edge, so trees are cut by the
    // borders instead of stopping short of them.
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
  // A cell of 2 pixels, finer than in the other styles that use campo, because the veins are
  // narrow and would blur at 4. It costs about four times as many calls.
  campo(p, w, h, 2, [&](double x, double y) {
    // 1.78 is close to 1280 / 720, so the noise has the same scale in both directions instead of
    // being stretched sideways.
    const double xa = x * 1.78;
    const double q = xa * std::cos(ang) + y * std::sin(ang);
    const double n = fbm(xa * 2.2, y * 2.2, s, 6);
    // The small exponent keeps the value high almost everywhere and lets it plunge only where the
    // sine nears zero, which draws narrow veins: a sine of 0.1 still gives 0.66. The noise in the
    // argument bends them.
    const double veio = std::pow(std::abs(std::sin((q * freq + n * forca) * kPi)), 0.18);
    const double fino = std::pow(std::abs(std::sin((q * freq * 2.3 + n * forca * 1.3) * kPi)), 0.08);
    QColor cor = mistura(t.fundo, t.meio, fbm(xa * 1.5 + 3, y * 1.5, s + 9, 4) * 1.2);
    // A low veio lets the vein tone in. At zero it makes up 60% of the mix, and at one the stone
    // colour stands unchanged.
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
    const double d = std::hypot((x - cx) * 1.78, y - cy);
    const double n1 = fbm(xa * 2.5, y * 2.5, s, 6), n2 = fbm(xa * 4 + 5, y * 4, s + 3, 5);
    // Cloud density: noise above 0.35 counts, less with distance from the centre. A noise of 0.7
    // gives 0.77 at the centre and 0.32 at d = 0.5.
    const double massa = std::clamp((n1 - 0.35) * 2.2 - d * 0.9, 0.0, 1.0);
    QColor cor = mistura(t.fundo, t.acento, massa);
    // Multiplying by massa confines the bright knots to the cloud; without it they would also
    // appear in the empty sky.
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
    // The step grows with the radius, so rings spread out: its factor is 0.8 near the centre and
    // 1.4 at r = 400. The loop runs past the width to reach far corners from an off-centre source.
    for (double r = passo * 0.6; r < w * 1.1; r += passo * (0.8 + 0.0015 * r)) {
      const double queda = std::exp(-r / (w * 0.4));
      const QColor cor = mistura(t.acento, t.brilho, queda * 0.6);
      p.setPen(QPen(alfa(cor, 0.10 * queda + 0.02), passo * 0.3));
      p.drawEllipse(ctr, r, r * 0.92);
      p.setPen(QPen(alfa(cor, 0.22 * queda + 0.03), 1.6));
      // The broad band above is 0.3 * passo wide, so half of it, 0.15, puts this thin bright line
      // on the band's outer edge.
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
  // Variants 0, 3 and 6 are centred horizontally and skip one random draw, so the numbers that
  // follow differ from those of the other variants too.
  const QPointF ctr(w * (v % 3 == 0 ? 0.5 : rng.range(0.2, 0.8)), h * rng.range(0.42, 0.58));
  brilhoRadial(p, ctr, h * 0.45, t.acento, 0.35);
  p.save();
  // From here on the origin is the centre of the figure, so petals can be placed by rotation alone
  // and the circles drawn around (0, 0).
  p.translate(ctr);
  const int aneis = 4;
  const double giro = rng.range(0, 30);
  for (int a = 0; a < aneis; ++a) {
    // Rings carry 8, 12, 16 and 20 petals, while raio grows from 70 to 355, so outer rings do not
    // look sparse.
    const int petalas = 8 + 4 * a;
    const double raio = 70 + a * 95.0, tam = 46 + a * 20.0;
    const double forca = 0.26 - a * 0.045;
    p.setPen(QPen(alfa(t.brilho, forca), 2.2));
    p.setBrush(alfa(mistura(t.acento, t.brilho, 0.3), forca * 0.35));
    for (int k = 0; k < petalas; ++k) {
      // Restoring after each petal keeps rotations from piling up: the angle below is measured
      // from the ring's start, not from the previous petal.
      p.save();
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
    // Encloses the ring 10 pixels beyond its petal tips. The outermost circle has a radius of 471,
    // more than the canvas holds vertically, so it is cut at the top and bottom.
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
    // Joins curves of a quarter to half the width until the crest passes the right edge. The last
    // one may overshoot, which is harmless because the surplus lies off the canvas.
    while (x < w) {
      const double passo = w * rng.range(0.25, 0.5);
      d.cubicTo(x + passo * 0.4, base - h * rng.range(0.02, 0.1), x + passo * 0.7, base + h * rng.range(-0.02, 0.04),
                x + passo, base + h * rng.range(-0.03, 0.03));
      x += passo;
    }
    d.lineTo(w + 10, h);
    d.closeSubpath();
    QLinearGradient lg(0, base - h * 0.1, w * 0.3, h);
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
    p.setPen(QPen(alfa(t.brilho, rng.range(0.04, 0.1)), 1.2));
    p.drawLine(0, y, w, y);
    p.setPen(QPen(alfa(t.fundo, rng.range(0.08, 0.16)), 1.2));
    p.drawLine(0, y + 2, w, y + 2);
  }
  for (int x = 0; x < w; x += 4) {
    // The vertical threads are painted over the horizontal ones, so their ranges are a little
    // weaker to let both directions show.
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
    // Folds from 0 in the hollow to 1 on the crest. The noise shifts the phase by up to one and a
    // half waves, which bends what would be straight stripes.
    const double dobra = 0.5 + 0.5 * std::sin((q * f + n * 3) * kPi);
    // The sixth power narrows the sheen to the crests: a fold value of 0.9 keeps 0.53, while 0.5
    // keeps under 0.02.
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
    // The first three colours make wide, nearly solid pools and the last three smaller, weaker
    // ones on top. The order of cores therefore matters as much as its colours.
    const double r = w * (i < 3 ? rng.range(0.45, 0.75) : rng.range(0.2, 0.4));
    brilhoRadial(p, QPointF(rng.range(-0.1, 1.1) * w, rng.range(-0.1, 1.1) * h), r, cores[i], i < 3 ? 0.9 : 0.45);
  }
  // a soft diagonal sheen ties the pools together
  QLinearGradient g(0, 0, w, h);
  g.setColorAt(0, alfa(t.brilho, 0));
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
  for (size_t i = 0; i < pts.size(); ++i)
    for (size_t j = i + 1; j < pts.size(); ++j) {
      // Starting j after i visits each pair once, 1770 pairs for 60 points; starting at zero would
      // draw lines twice and double their strength.
      const double d = std::hypot(pts[i].x() - pts[j].x(), pts[i].y() - pts[j].y());
      if (d < 190) {
        // The line fades with length, 0.11 at 95 pixels and zero at 190, so the cut-off is not
        // noticeable.
        p.setPen(QPen(alfa(t.brilho, 0.22 * (1 - d / 190)), 1));
        p.drawLine(pts[i], pts[j]);
      }
    }
  p.setPen(Qt::NoPen);
  // Dots come after the lines so that they cover the places where lines meet.
  for (auto& q : pts) {
    brilhoRadial(p, q, 14, t.brilho, 0.35);
    p.setBrush(alfa(t.brilho, 0.8));
    p.drawEllipse(q, 2.2, 2.2);
  }
}

struct Estilo {
  void (*desenha)(Ctx&);
  std::array<const char*, 9> nomes;
};

// Nine variants of each style; 16 styles x 9 covers ids 0..143.
const std::vector<Estilo>& estilos() {
  // Row and column follow from the id: with 16 rows, id 35 is row 35 % 16 = 3 and variant 35 / 16
  // = 2, "Serra azul" by estiloMontanhas. Inserting or moving a row changes the pictures and names
  // of existing ids.
  static const std::vector<Estilo> e = {
      {estiloAurora, {"Aurora", "Aurora boreal", "Aurora serena", "Aurora do norte", "Véu de luz", "Aurora sobre o vale",
                      "Cortina de luz", "Aurora silenciosa", "Aurora eterna"}},
      {estiloCeuEstrelado, {"Céu estrelado", "Via Láctea", "Noite de estrelas", "Firmamento", "Estrelas do deserto",
                            "Céu de Abraão", "Poeira de estrelas", "Noite santa", "Caminho de estrelas"}},
      {estiloMar, {"Mar calmo", "Ondas suaves", "Maré serena", "Mar da Galileia", "Oceano profundo", "Brisa do mar",
                   "Águas tranquilas", "Mar ao entardecer", "Ondas da noite"}},
      {estiloMontanhas, {"Montanhas", "Monte ao luar", "Serra azul", "Cordilheira", "Vale da paz", "Montes eternos",
                         "Picos na névoa", "Colinas ao luar", "Monte Sião"}},
      {estiloBokeh, {"Luzes suaves", "Bokeh dourado", "Luzes da cidade", "Pontos de luz", "Lanternas", "Brilho festivo",
                     "Vaga-lumes", "Luzes do alto", "Cintilar"}},
      {estiloRaios, {"Raios de luz", "Luz do alto", "Feixes dourados", "Amanhecer", "Luz divina", "Raios da manhã",
                     "Luz entre nuvens", "Claridade", "Glória"}},
      {estiloMosaico, {"Mosaico", "Vitral", "Cristais", "Facetas", "Prisma", "Mosaico antigo", "Pedras preciosas",
                       "Caleidoscópio", "Geometria viva"}},
      {estiloHexagonos, {"Colmeia", "Favo de mel", "Hexágonos", "Rede de luz", "Colmeia dourada", "Células",
                         "Trama hexagonal", "Favo noturno", "Padrão de mel"}},
      {estiloLinhas, {"Fios de seda", "Linhas fluidas", "Correnteza", "Harmonia", "Ondas de luz", "Fios de ouro",
                      "Fluxo", "Vento suave", "Melodia"}},
      {estiloCrepusculo, {"Pôr do sol", "Crepúsculo", "Entardecer", "Sol poente", "Fim de tarde", "Horizonte dourado",
                          "Lago ao pôr do sol", "Último raio", "Tarde serena"}},
      {estiloFloresta, {"Floresta", "Pinheiros", "Bosque na névoa", "Mata serena", "Floresta ao amanhecer",
                        "Cedros do Líbano", "Bosque silencioso", "Floresta noturna", "Clareira"}},
      {estiloMarmore, {"Mármore", "Mármore escuro", "Pedra nobre", "Veios de ouro", "Ônix", "Mármore real",
                       "Pedra polida", "Granito", "Alabastro"}},
      {estiloNebulosa, {"Nebulosa", "Galáxia", "Cosmos", "Nuvem estelar", "Universo", "Nebulosa violeta",
                        "Criação", "Berço de estrelas", "Infinito"}},
      {estiloOndulacao, {"Ondulação", "Gota d'água", "Círculos", "Eco", "Lago sereno", "Ondas concêntricas",
                         "Ressonância", "Espelho d'água", "Chuva mansa"}},
      {estiloMandala, {"Mandala", "Rosácea", "Flor de luz", "Pétalas", "Rosácea dourada", "Flor do campo",
                       "Lírio", "Jardim", "Flor eterna"}},
      {estiloDunas, {"Dunas", "Deserto", "Areias", "Deserto ao luar", "Dunas douradas", "Sinai",
                     "Oásis", "Areia e vento", "Caminho no deserto"}},
  };
  return e;
}

// Four more looks fill in for some variants so neighbouring ids differ.
void estiloExtra(Ctx& c, int qual) {
  // The cases must keep the order of nomeExtra's, since both receive the same qual; otherwise a
  // name would describe another look.
  switch (qual % 4) {
    case 0: estiloSeda(c); break;
    case 1: estiloMalha(c); break;
    case 2: estiloConstelacao(c); break;
    default: estiloLinho(c); break;
  }
}

const char* nomeExtra(int qual, int variante) {
  static const char* seda[] = {"Seda", "Cetim", "Veludo"};
  static const char* malha[] = {"Névoa colorida", "Tons suaves", "Degradê", "Alvorada"};
  static const char* const_[] = {"Constelação", "Constelações", "Mapa do céu"};
  static const char* linho[] = {"Linho", "Tecido nobre", "Trama fina"};
  // Three lists have three names and wrap here. malha has four because usaExtra gives the last id
  // variant 3, which names it "Alvorada".
  const int k = variante % 3;
  switch (qual % 4) {
    case 0: return seda[k];
    case 1: return malha[variante % 4];
    case 2: return const_[k];
    default: return linho[k];
  }
}

// Ids whose place in the style grid goes to an extra look (part of the last
// row, and the one id past the grid), so the list mixes textures with scenes.
bool usaExtra(int id, int& qual, int& variante) {
  const int nEst = static_cast<int>(estilos().size());
  const int var = id / nEst;
  const int est = id % nEst;
  // With 16 styles the grid ends at id 143, so id 144 is the one background that lands here.
  if (id >= nEst * 9) {
    qual = 1;
    variante = 3;
    return true;
  }
  // Ids 128 to 136 go to the extra looks. Id 133, for instance, has est 5, so qual 1 and variante
  // 1: estiloMalha, named "Tons suaves".
  if (var == 8 && est < 9) {
    qual = est % 4;
    variante = est / 4;
    return true;
  }
  // qual and variante stay untouched here, so callers must look at the result before using them.
  return false;
}

std::string nomeFundo(int id) {
  const int nEst = static_cast<int>(estilos().size());
  int qual = 0, var = 0;
  // Asks usaExtra just as desenharFundo does, which keeps the name and the picture of an id in
  // step.
  if (usaExtra(id, qual, var)) return nomeExtra(qual, var);
  const int est = id % nEst, v = (id / nEst) % 9;
  return estilos()[est].nomes[v];
}

// ---------------------------------------------------------------- tone limit
struct Lut {
  // Linear value of each 8-bit sRGB code, rising with the code, which the search in the
  // constructor depends on.
  std::array<float, 256> lin{};
  std::array<uint8_t, 4097> paraSrgb{};  // floor: the code whose linear value never exceeds the input
  Lut() {
    for (int i = 0; i < 256; ++i) lin[i] = static_cast<float>(linear(i / 255.0));
    // code is not reset between steps: both tables rise, so a single sweep fills all 4097 entries
    // without searching afresh for each.
    int code = 0;
    for (int k = 0; k <= 4096; ++k) {
      const float v = k / 4096.0f;
      while (code < 255 && lin[code + 1] <= v) ++code;
      paraSrgb[k] = static_cast<uint8_t>(code);
    }
  }
  uint8_t codigo(float v) const {
    v = std::clamp(v, 0.0f, 1.0f);
    // An input of 1.0 gives index 4096, hence 4097 entries. Cutting off the fraction rounds down a
    // second time, so the code is never brighter than v: 0.5 reads entry 2048, which holds 187, as
    // 188 would be just above 0.5.
    return paraSrgb[static_cast<int>(v * 4096.0f)];
  }
};

const Lut& lut() {
  // Built on the first call; the language makes that initialisation happen once even when several
  // threads arrive together.
  static const Lut l;
  return l;
}

// The table-based counterpart of luminancia for 8-bit pixels, fast enough to run on whole images.
float lumPixel(QRgb px) {
  const auto& l = lut();
  return 0.2126f * l.lin[qRed(px)] + 0.7152f * l.lin[qGreen(px)] + 0.0722f * l.lin[qBlue(px)];
}

// Rolls highlights off smoothly towards `teto` (never above it), so the
// picture keeps its light while every pixel stays dark enough for the text.
void limitarClaridade(QImage& img, float teto) {
  const auto& l = lut();
  // Pixels up to 62% of the ceiling stay as they are; everything brighter is squeezed into the
  // remaining 38%.
  const float joelho = teto * 0.62f, faixa = teto - joelho;
  for (int y = 0; y < img.height(); ++y) {
    auto* linha = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      const QRgb px = linha[x];
      const float L = lumPixel(px);
      if (L <= joelho) continue;
      // Continuous at the knee and levelling off under the ceiling, with 0.985 as margin. For teto
      // 0.1 the knee is 0.062: a luminance of 0.1 becomes about 0.086, and even 1.0 only reaches
      // about 0.099.
      const float alvo = joelho + faixa * (1.0f - std::exp(-(L - joelho) / faixa)) * 0.985f;
      const float k = alvo / L;
      // One factor on all three linear channels lowers brightness while keeping their proportions,
      // hence the hue. codigo rounds down, so rounding cannot push the pixel back over the target.
      QRgb novo = qRgb(l.codigo(l.lin[qRed(px)] * k), l.codigo(l.lin[qGreen(px)] * k), l.codigo(l.lin[qBlue(px)] * k));
      linha[x] = novo;
    }
  }
}

// Lifts shadows for the light main screens: no pixel below `piso`.
void limitarEscuro(QImage& img, float piso) {
  const auto& l = lut();
  for (int y = 0; y < img.height(); ++y) {
    auto* linha = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      const QRgb px = linha[x];
      float L = lumPixel(px);
      // The test uses 1.02 and the lift aims at 1.03, so rounding errors in float have room above
      // the floor. With piso 0.45, pixels under 0.459 are raised to about 0.4635.
      if (L >= piso * 1.02f) continue;
      // blend towards white in linear light until the floor is met
      float r = l.lin[qRed(px)], g = l.lin[qGreen(px)], b = l.lin[qBlue(px)];
      // Moving all channels a share t towards 1 moves luminance from L to L + (1 - L) * t, and
      // this solves that for the target. L is below 1 here as long as piso * 1.02 is.
      const float t = (piso * 1.03f - L) / (1.0f - L);
      r += (1 - r) * t;
      g += (1 - g) * t;
      b += (1 - b) * t;
      auto cima = [&](float v) {
        // codigo rounds down, which suits a ceiling but not a floor, so the next code is taken
        // whenever the linear value falls short.
        uint8_t c = l.codigo(v);
        if (c < 255 && l.lin[c] < v) ++c;  // round up: the floor must hold
        return c;
      };
      linha[x] = qRgb(cima(r), cima(g), cima(b));
    }
  }
}

// ---------------------------------------------------------------- data
struct Dados {
  std::vector<QColor> paleta;
  // Background id to its two palette indices. lerDados has checked both against the palette, so
  // later code indexes without testing. An id may be absent, and callers handle that.
  std::map<int, std::pair<int, int>> esquemas;
};

bool lerJson(const fs::path& p, nlohmann::json& out) {
  std::ifstream in(p);
  if (!in) {
    std::fprintf(stderr, "gerar_fundos: não foi possível abrir %s\n", p.string().c_str());
    return false;
  }
  // A parse error arrives as an exception and becomes a message and false, so the caller deals
  // with one kind of failure for both opening and parsing.
  try {
    in >> out;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "gerar_fundos: %s não é JSON válido: %s\n", p.string().c_str(), e.what());
    return false;
  }
  return true;
}

bool lerDados(const fs::path& dir, Dados& d) {
  nlohmann::json pal, esq;
  if (!lerJson(dir / "paleta.json", pal) || !lerJson(dir / "esquemas_cores.json", esq)) return false;
  try {
    // The palette has to be filled before the schemes are read, because their indices are checked
    // against its size.
    for (const auto& c : pal.at("cores")) {
      const auto v = c.get<std::vector<int>>();
      if (v.size() != 4) throw std::runtime_error("cor sem 4 componentes");
      d.paleta.emplace_back(v[0], v[1], v[2], v[3]);
    }
    for (const auto& [k, v] : esq.at("esquemas").items()) {
      const auto par = v.get<std::vector<int>>();
      if (par.size() != 2) throw std::runtime_error("esquema " + k + " sem 2 índices");
      for (int i : par)
        if (i < 0 || i >= static_cast<int>(d.paleta.size()))
          throw std::runtime_error("esquema " + k + " fora da paleta");
      // Keys are text in JSON; std::stoi throws on one that does not begin with a number, and the
      // handler below turns that into a failed load.
      d.esquemas[std::stoi(k)] = {par[0], par[1]};
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "gerar_fundos: dados inválidos: %s\n", e.what());
    // d may already hold part of the data at this point, so it must not be used after a false
    // result.
    return false;
  }
  return true;
}

// The darkest a background may get where text sits: both scheme colours
// keep 4.5:1 against any pixel at or below this luminance.
float tetoPara(const Dados& d, int id) {
  auto it = d.esquemas.find(id);
  // The darker of the two text colours decides, as it has the least contrast. An id without a
  // scheme uses palette entry 1 instead.
  double lmin = 1.0;
  if (it != d.esquemas.end())
    lmin = std::min(luminancia(d.paleta[it->second.first]), luminancia(d.paleta[it->second.second]));
  else
    lmin = luminancia(d.paleta.at(1));
  // Solves (lmin + 0.05) / (L + 0.05) = 4.5 for L. White text, lmin 1, allows 1.05 / 4.5 - 0.05 =
  // 0.183. The text colours need a luminance above 0.175, or the ceiling would not be positive.
  return static_cast<float>((lmin + 0.05) / 4.5 - 0.05);
}

int temaPara(const Dados& d, int id, int variante) {
  auto it = d.esquemas.find(id);
  std::vector<int> opcoes;
  if (it != d.esquemas.end()) {
    // The first colour of the scheme chooses the moods; the second is asked only when the first
    // has none.
    opcoes = temasParaCor(it->second.first);
    if (opcoes.empty()) opcoes = temasParaCor(it->second.second);
  }
  // Without a suggestion the id spreads over all moods: id 20, variant 1, gives 145 % 12 = 1,
  // "oceano". This return also keeps the modulo below from dividing by zero.
  if (opcoes.empty()) return (id * 7 + variante * 5) % static_cast<int>(temas().size());
  // id / 3 stays the same for three ids in a row and variante shifts the choice further, so
  // pictures sharing a text colour still rotate through its moods.
  return opcoes[(id / 3 + variante) % opcoes.size()];
}

// ---------------------------------------------------------------- outputs
QImage desenharFundo(const Dados& d, int id) {
  QImage img(kLargura, kAltura, QImage::Format_RGB32);
  img.fill(Qt::black);
  const int nEst = static_cast<int>(estilos().size());
  const int variante = (id / nEst) % 9;
  // The seed depends on the id alone, so one background can be redrawn without drawing those
  // before it.
  Rng rng(static_cast<uint64_t>(id) + 1);
  const Tema& tema = temas()[temaPara(d, id, variante)];
  {
    // The painter lives in its own block so that it has finished with the image before
    // limitarClaridade edits the pixels directly.
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    Ctx c{p, kLargura, kAltura, tema, rng, variante};
    int qual = 0, v = 0;
    if (usaExtra(id, qual, v))
      estiloExtra(c, qual);
    else
      estilos()[id % nEst].desenha(c);
    vinheta(p, kLargura, kAltura, tema.fundo, 0.55);
  }
  // Must be the last step, as anything painted later could exceed the ceiling. The extra 0.002
  // keeps a little distance from the exact contrast limit.
  limitarClaridade(img, tetoPara(d, id) - 0.002f);
  return img;
}

QImage desenharTela(int n) {
  QImage img(kTelaLargura, kTelaAltura, QImage::Format_RGB32);
  const int w = kTelaLargura, h = kTelaAltura;
  // Seeds from 1000 up stay clear of the backgrounds', which run from 1 to 145.
  Rng rng(1000 + n);
  // soft, light tones: dawn, sand, sky, mint, lavender, peach
  static const std::array<std::array<const char*, 3>, kTelas> tons = {{
      {"#fdf6ec", "#f6dcc8", "#e9c7d9"},
      {"#eef6ff", "#d6e6fa", "#c9dcf2"},
      {"#f1faf3", "#d8efe0", "#cfe6ea"},
      {"#f7f2ff", "#e3d9f7", "#f3dce8"},
      {"#fff8e6", "#fbe7bd", "#f4d6b4"},
      {"#f4f8f8", "#dcebee", "#e8e0f0"},
  }};
  const auto& tom = tons[n % kTelas];
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  gradienteVertical(p, QRectF(0, 0, w, h), {{0, QColor(tom[0])}, {0.6, QColor(tom[1])}, {1, QColor(tom[2])}});
  // Three compositions against six tone sets: screens n and n + 3 share a composition but differ
  // in colours.
  switch (n % 3) {
    case 0:  // gentle light from above
      brilhoRadial(p, QPointF(w * rng.range(0.2, 0.8), -h * 0.05), h * 0.8, Qt::white, 0.7);
      break;
    case 1:  // slow hills of colour at the bottom
      for (int k = 0; k < 3; ++k) {
        QPainterPath m;
        const double base = h * (0.72 + 0.08 * k);
        m.moveTo(0, h);
        m.lineTo(0, base);
        m.cubicTo(w * 0.3, base - h * rng.range(0.02, 0.08), w * 0.7, base + h * rng.range(0.0, 0.06), w, base - h * 0.02);
        m.lineTo(w, h);
        // Each hill shifts from the middle tone to the last one, and the translucent fill lets the
        // hills behind show through.
        p.fillPath(m, alfa(mistura(QColor(tom[1]), QColor(tom[2]), k / 2.0), 0.55));
      }
      break;
    default:  // a few large, faint circles of light
      for (int i = 0; i < 9; ++i)
        brilhoRadial(p, QPointF(rng.range(0, w), rng.range(0, h)), rng.range(120, 320), Qt::white, 0.35);
      break;
  }
  // The painter is still in scope here, so it is ended by hand before the pixels are edited
  // directly.
  p.end();
  // Runs last for the same reason as the ceiling on the backgrounds: it sees the finished pixels
  // and has the final word on them.
  limitarEscuro(img, static_cast<float>(kLuminanciaMinimaTela));
  return img;
}

QImage desenharIcone() {
  // This format has an alpha channel, needed for the see-through corners around the rounded
  // square.
  QImage img(kIcone, kIcone, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels, so the parts left unpainted must be cleared first.
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  const double s = kIcone;
  QLinearGradient g(0, 0, s, s);
  g.setColorAt(0, QColor("#5e2a8c"));
  g.setColorAt(1, QColor("#184a8c"));
  QPainterPath fundo;
  fundo.addRoundedRect(QRectF(8, 8, s - 16, s - 16), 52, 52);
  p.fillPath(fundo, g);
  // Keeps the glow, the card and the box inside the rounded square from here to the end.
  p.setClipPath(fundo);
  brilhoRadial(p, QPointF(s / 2, s * 0.42), s * 0.5, QColor("#ffe08a"), 0.55);
  // a card rising out of an open box
  p.save();
  p.translate(s / 2, s * 0.45);
  p.rotate(-8);
  QPainterPath cartao;
  cartao.addRoundedRect(QRectF(-48, -62, 96, 110), 10, 10);
  p.fillPath(cartao, QColor("#fff8e8"));
  p.setPen(QPen(QColor("#a8161b"), 7, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(-28, -34), QPointF(28, -34));
  p.setPen(QPen(QColor("#c9a2ff"), 7, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(-28, -12), QPointF(20, -12));
  p.setPen(QPen(QColor("#1e6b3c"), 7, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(-28, 10), QPointF(10, 10));
  // Undoes the shift and tilt so that the box is drawn upright in icon coordinates; the clip was
  // set before the save and stays active.
  p.restore();
  QPainterPath caixa;
  // Painted after the card so that it hides the card's foot: the card reaches down to about y 163
  // and the box begins near 143, which makes the card seem to stand inside.
  caixa.addRoundedRect(QRectF(s * 0.2, s * 0.56, s * 0.6, s * 0.3), 14, 14);
  QLinearGradient gc(0, s * 0.56, 0, s * 0.86);
  gc.setColorAt(0, QColor("#ffb770"));
  gc.setColorAt(1, QColor("#a33f00"));
  p.fillPath(caixa, gc);
  p.fillRect(QRectF(s * 0.46, s * 0.56, s * 0.08, s * 0.3), QColor("#ffe08a"));
  p.end();
  return img;
}

bool gravar(const QImage& img, const fs::path& p) {
  // Compression 1 of 9 (quality 89): these run in every build, speed first.
  if (!img.save(QString::fromStdString(p.string()), "PNG", 89)) {
    std::fprintf(stderr, "gerar_fundos: não foi possível gravar %s\n", p.string().c_str());
    return false;
  }
  return true;
}

// Pads to three digits, 7 to "007", so the file names sort in id order.
std::string tresDigitos(int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%03d", i);
  return buf;
}

void imprimirNomes() {
  std::printf("{\n  \"_comment\": \"names of the share-card backgrounds (accessible names of the thumbnails), the number of "
              "main screens, and the text zone: passage and reference stay inside the rectangle inset margem x width and "
              "margem x height from each edge\",\n  \"fundos\": [\n");
  for (int i = 0; i < kQuantidade; ++i) {
    // ordered_json keeps id ahead of nome, and dump() takes care of quoting and escaping the name.
    const nlohmann::ordered_json e = {{"id", i}, {"nome", nomeFundo(i)}};
    // No comma after the last entry, because JSON does not allow one there.
    std::printf("    %s%s\n", e.dump().c_str(), i + 1 < kQuantidade ? "," : "");
  }
  std::printf("  ],\n  \"telas\": %d,\n  \"zona_texto\": {\"margem\": %.2f}\n}\n", kTelas, kMargemZona);
}

// Returns 2 for wrong usage, apart from the 1 that main returns when loading or writing fails.
int usar() {
  std::fprintf(stderr, "uso: gerar_fundos --dados DIR_DADOS --saida DIR_SAIDA\n       gerar_fundos --nomes\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path dados, saida;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Handled at once, without needing the data or output folders; arguments after it are not
    // looked at.
    if (a == "--nomes") {
      imprimirNomes();
      return 0;
    }
    // The bound check makes an option without a value fall through to the usage text instead of
    // reading past the arguments.
    if ((a == "--dados" || a == "--saida") && i + 1 < argc) {
      (a == "--dados" ? dados : saida) = argv[++i];
    } else {
      return usar();
    }
  }
  if (dados.empty() || saida.empty()) return usar();

  Dados d;
  if (!lerDados(dados, d)) return 1;
  // temasParaCor has entries up to palette index 17, which takes 18 colours, and tetoPara reads
  // entry 1 without a check of its own.
  if (d.paleta.size() < 18) {
    std::fprintf(stderr, "gerar_fundos: a paleta tem %zu cores, são precisas 18\n", d.paleta.size());
    return 1;
  }
  std::error_code ec;
  fs::create_directories(saida / "fundos" / "miniaturas", ec);
  fs::create_directories(saida / "telas", ec);
  if (ec) {
    std::fprintf(stderr, "gerar_fundos: não foi possível criar %s: %s\n", saida.string().c_str(), ec.message().c_str());
    return 1;
  }

  // Jobs: the backgrounds (with thumbnails), the main screens, the icon.
  const int total = kQuantidade + kTelas + 1;
  std::atomic<int> proximo{0};
  std::atomic<bool> falhou{false};
  auto trabalhar = [&] {
    // fetch_add hands each number to exactly one thread, so no file is written twice. A thread
    // ends when it draws a number past the last job.
    for (int j; (j = proximo.fetch_add(1)) < total;) {
      bool ok = true;
      if (j < kQuantidade) {
        const QImage img = desenharFundo(d, j);
        // The thumbnail is scaled from the finished picture, so it already respects the ceiling,
        // and it is skipped when the full picture cannot be saved.
        ok = gravar(img, saida / "fundos" / (tresDigitos(j) + ".png")) &&
             gravar(img.scaled(kMiniLargura, kMiniAltura, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                    saida / "fundos" / "miniaturas" / (tresDigitos(j) + ".png"));
      } else if (j < kQuantidade + kTelas) {
        const int n = j - kQuantidade;
        ok = gravar(desenharTela(n), saida / "telas" / (std::to_string(n) + ".png"));
      } else {
        ok = gravar(desenharIcone(), saida / "icone.png");
      }
      // The flag only ever goes from false to true, so threads need no lock. A failure does not
      // stop the other jobs; it shows in the exit code.
      if (!ok) falhou = true;
    }
  };
  // Build the shared tables before the threads race for them.
  (void)lut();
  (void)estilos();
  (void)temas();
  // hardware_concurrency may return 0 when the count is unknown, so at least one thread is forced;
  // 16 is the upper limit.
  const unsigned n = std::max(1u, std::min(16u, std::thread::hardware_concurrency()));
  std::vector<std::thread> th;
  for (unsigned i = 0; i < n; ++i) th.emplace_back(trabalhar);
  // The workers use d, saida and the counters by reference, so all must be joined before main
  // returns and before falhou is read.
  for (auto& t : th) t.join();
  return falhou ? 1 : 0;
}
