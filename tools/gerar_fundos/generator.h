#pragma once
// What the background generator's parts share: noise, colours and moods, the styles, the tone
// limits and the outputs. Each lives in a file of its own; main.cpp runs them.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QRectF>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fundos.h"

namespace promessas::fundos {

inline constexpr double kPi = 3.14159265358979323846;

// ---- noise (noise.cpp)
struct Rng {
    uint64_t s;
    explicit Rng(uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    uint64_t next() {
        uint64_t z = (s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double uni() { return (next() >> 11) * (1.0 / 9007199254740992.0); }
    double range(double a, double b) { return a + (b - a) * uni(); }
    int inteiro(int a, int b) { return a + static_cast<int>(next() % static_cast<uint64_t>(b - a + 1)); }
};
double hash2(int x, int y, uint32_t seed);
double ruido(double x, double y, uint32_t seed);
double fbm(double x, double y, uint32_t seed, int oitavas = 5);

// ---- colours and moods (colour.cpp)
double linear(double c);
double luminancia(const QColor& c);
QColor mistura(const QColor& a, const QColor& b, double t);
QColor alfa(QColor c, double a);
// A mood: four tones from the deepest shade to the brightest light.
struct Tema {
    const char* nome;
    QColor fundo, meio, acento, brilho;
};
const std::vector<Tema>& temas();
int temaPorNome(const char* nome);
// Moods that suit a palette colour, so a background echoes its own text colours.
std::vector<int> temasParaCor(int indice);

// ---- painting helpers and styles (styles.cpp)
void gradienteVertical(QPainter& p, const QRectF& r, const std::vector<std::pair<double, QColor>>& paradas);
void brilhoRadial(QPainter& p, QPointF c, double raio, const QColor& cor, double forca);
void estrelas(QPainter& p, int w, int h, Rng& rng, int n, const QColor& cor, double limiteY = 1.0);
void vinheta(QPainter& p, int w, int h, const QColor& cor, double forca);
void campo(QPainter& p, int w, int h, int passo, const std::function<QColor(double, double)>& f);
struct Ctx {
    QPainter& p;
    int w, h;
    const Tema& t;
    Rng& rng;
    int variante;
};
struct Estilo {
    void (*desenha)(Ctx&);
    std::array<const char*, 9> nomes;
};
// Nine variants of each style; 16 styles x 9 covers ids 0..143.
const std::vector<Estilo>& estilos();
void estiloExtra(Ctx& c, int qual);
bool usaExtra(int id, int& qual, int& variante);
std::string nomeFundo(int id);

// ---- tone limits (limits.cpp)
struct Lut {
    std::array<float, 256> lin{};
    std::array<uint8_t, 4097> paraSrgb{};  // floor: the code whose linear value never exceeds the input
    Lut() {
        for (int i = 0; i < 256; ++i) lin[i] = static_cast<float>(linear(i / 255.0));
        int code = 0;
        for (int k = 0; k <= 4096; ++k) {
            const float v = k / 4096.0f;
            while (code < 255 && lin[code + 1] <= v) ++code;
            paraSrgb[k] = static_cast<uint8_t>(code);
        }
    }
    uint8_t codigo(float v) const {
        v = std::clamp(v, 0.0f, 1.0f);
        return paraSrgb[static_cast<int>(v * 4096.0f)];
    }
};
const Lut& lut();
float lumPixel(QRgb px);
void limitarClaridade(QImage& img, float teto);
void limitarEscuro(QImage& img, float piso);

// ---- data and outputs (outputs.cpp)
struct Dados {
    std::vector<QColor> paleta;
    std::map<int, std::pair<int, int>> esquemas;
};
bool lerDados(const std::filesystem::path& dir, Dados& d);
float tetoPara(const Dados& d, int id);
int temaPara(const Dados& d, int id, int variante);
QImage desenharFundo(const Dados& d, int id);
QImage desenharTela(int n);              // at kTelaEscalaAlta times the shown size
QImage reduzirTela(const QImage& alta);  // the same picture at the shown size
QImage desenharIcone();
bool gravar(const QImage& img, const std::filesystem::path& p);
std::string tresDigitos(int i);
void imprimirNomes();

}  // namespace promessas::fundos
