#include "saved/utf8.h"

#include <cstdint>
#include <cstring>

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define PROMESSAS_UTF8_AVX2 1
#include <immintrin.h>
// The C library's answer where its header can be read as C++ (it spells a C type that clang's C++
// does not take).
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33)) && !defined(__clang__)
#define PROMESSAS_CPU_DA_LIBC 1
#include <sys/platform/x86.h>
#endif
#endif

namespace promessas {

bool stepUtf8Char(const unsigned char*& p, const unsigned char* fim) {
    const unsigned c = *p;
    if (c < 0x80) {
        ++p;
        return true;
    }
    int extra;
    std::uint32_t cp, minimo;
    if ((c & 0xE0) == 0xC0) extra = 1, cp = c & 0x1F, minimo = 0x80;
    else if ((c & 0xF0) == 0xE0) extra = 2, cp = c & 0x0F, minimo = 0x800;
    else if ((c & 0xF8) == 0xF0) extra = 3, cp = c & 0x07, minimo = 0x10000;
    else return false;
    if (fim - p <= extra) return false;
    for (int i = 1; i <= extra; ++i) {
        if ((p[i] & 0xC0) != 0x80) return false;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    if (cp < minimo || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    p += extra + 1;
    return true;
}

namespace {

// Portable: eight bytes at a time while they are ASCII, then one character.
bool validoPortatil(std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* fim = p + s.size();
    while (p < fim) {
        if (fim - p >= 8) {
            std::uint64_t w;
            std::memcpy(&w, p, 8);
            if ((w & 0x8080808080808080ull) == 0) {
                p += 8;
                continue;
            }
        }
        if (!stepUtf8Char(p, fim)) return false;
    }
    return true;
}

#ifdef PROMESSAS_UTF8_AVX2

// 32 bytes at a time, with no branch per character: each byte is classed by table look-ups on
// its own high nibble and the previous byte's two nibbles, which together spell every error of
// two bytes (overlong, surrogate, too large, a continuation missing or too many); a third and
// fourth byte are checked by where the lead bytes two and three back are.
namespace avx2 {

constexpr std::uint8_t kCurto = 1 << 0;         // lead byte not followed by a continuation
constexpr std::uint8_t kLongo = 1 << 1;         // continuation after ASCII
constexpr std::uint8_t kLongo3 = 1 << 2;        // E0 80-9F: overlong three-byte form
constexpr std::uint8_t kGrande = 1 << 3;        // F4 90-BF, F5-FF: past U+10FFFF
constexpr std::uint8_t kSurrogate = 1 << 4;     // ED A0-BF
constexpr std::uint8_t kLongo2 = 1 << 5;        // C0, C1: overlong two-byte form
constexpr std::uint8_t kGrande1000 = 1 << 6;    // F5-FF 80-8F
constexpr std::uint8_t kLongo4 = 1 << 6;        // F0 80-8F: overlong four-byte form
constexpr std::uint8_t kDuasCont = 1 << 7;      // continuation after continuation (fine in 3-4 byte forms)
constexpr std::uint8_t kCarry = kCurto | kLongo | kDuasCont;

__attribute__((target("avx2"))) inline __m256i tabela(std::uint8_t t0, std::uint8_t t1, std::uint8_t t2, std::uint8_t t3,
                                                       std::uint8_t t4, std::uint8_t t5, std::uint8_t t6, std::uint8_t t7,
                                                       std::uint8_t t8, std::uint8_t t9, std::uint8_t t10, std::uint8_t t11,
                                                       std::uint8_t t12, std::uint8_t t13, std::uint8_t t14, std::uint8_t t15) {
    return _mm256_setr_epi8(static_cast<char>(t0), static_cast<char>(t1), static_cast<char>(t2), static_cast<char>(t3),
                            static_cast<char>(t4), static_cast<char>(t5), static_cast<char>(t6), static_cast<char>(t7),
                            static_cast<char>(t8), static_cast<char>(t9), static_cast<char>(t10), static_cast<char>(t11),
                            static_cast<char>(t12), static_cast<char>(t13), static_cast<char>(t14), static_cast<char>(t15),
                            static_cast<char>(t0), static_cast<char>(t1), static_cast<char>(t2), static_cast<char>(t3),
                            static_cast<char>(t4), static_cast<char>(t5), static_cast<char>(t6), static_cast<char>(t7),
                            static_cast<char>(t8), static_cast<char>(t9), static_cast<char>(t10), static_cast<char>(t11),
                            static_cast<char>(t12), static_cast<char>(t13), static_cast<char>(t14), static_cast<char>(t15));
}

// The bytes of `atual` moved N places on, the last N of `anterior` coming in front.
template <int N>
__attribute__((target("avx2"))) inline __m256i antes(__m256i atual, __m256i anterior) {
    return _mm256_alignr_epi8(atual, _mm256_permute2x128_si256(anterior, atual, 0x21), 16 - N);
}

__attribute__((target("avx2"))) inline __m256i nibbleAlto(__m256i v) {
    return _mm256_and_si256(_mm256_srli_epi16(v, 4), _mm256_set1_epi8(0x0F));
}

__attribute__((target("avx2"))) inline __m256i erros(__m256i atual, __m256i anterior) {
    const __m256i ant1 = antes<1>(atual, anterior);
    const __m256i alto1 = _mm256_shuffle_epi8(
        tabela(kLongo, kLongo, kLongo, kLongo, kLongo, kLongo, kLongo, kLongo, kDuasCont, kDuasCont, kDuasCont, kDuasCont,
               kCurto | kLongo2, kCurto, kCurto | kLongo3 | kSurrogate, kCurto | kGrande | kGrande1000 | kLongo4),
        nibbleAlto(ant1));
    constexpr std::uint8_t kAcima = kCarry | kGrande | kGrande1000;
    const __m256i baixo1 = _mm256_shuffle_epi8(
        tabela(kCarry | kLongo3 | kLongo2 | kLongo4, kCarry | kLongo2, kCarry, kCarry, kCarry | kGrande, kAcima, kAcima, kAcima,
               kAcima, kAcima, kAcima, kAcima, kAcima, kAcima | kSurrogate, kAcima, kAcima),
        _mm256_and_si256(ant1, _mm256_set1_epi8(0x0F)));
    constexpr std::uint8_t kCont = kLongo | kLongo2 | kDuasCont;
    const __m256i alto2 = _mm256_shuffle_epi8(
        tabela(kCurto, kCurto, kCurto, kCurto, kCurto, kCurto, kCurto, kCurto, kCont | kLongo3 | kGrande1000 | kLongo4,
               kCont | kLongo3 | kGrande, kCont | kSurrogate | kGrande, kCont | kSurrogate | kGrande, kCurto, kCurto, kCurto, kCurto),
        nibbleAlto(atual));
    const __m256i especial = _mm256_and_si256(_mm256_and_si256(alto1, baixo1), alto2);
    // A third or fourth byte must be a continuation, and only there may two continuations meet.
    const __m256i terceiro = _mm256_subs_epu8(antes<2>(atual, anterior), _mm256_set1_epi8(static_cast<char>(0xE0 - 0x80)));
    const __m256i quarto = _mm256_subs_epu8(antes<3>(atual, anterior), _mm256_set1_epi8(static_cast<char>(0xF0 - 0x80)));
    const __m256i deve = _mm256_and_si256(_mm256_or_si256(terceiro, quarto), _mm256_set1_epi8(static_cast<char>(0x80)));
    return _mm256_xor_si256(deve, especial);
}

// Lead bytes in the last three places whose sequence runs past the block.
__attribute__((target("avx2"))) inline __m256i incompleto(__m256i v) {
    const __m256i maximo = _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                            -1, -1, -1, -1, -1, -1, -1, -1, static_cast<char>(0xF0 - 1),
                                            static_cast<char>(0xE0 - 1), static_cast<char>(0xC0 - 1));
    return _mm256_subs_epu8(v, maximo);
}

// The control characters the save file's writer would not give back as a file has them:
// 0B, 0E, 0F and 1A-1F (see writableAsIs). A bit of the low-nibble table says "bad when the
// high nibble is 0" (1) or "is 1" (2); the high-nibble table picks which.
__attribute__((target("avx2"))) inline __m256i controles(__m256i v) {
    const __m256i porBaixo = _mm256_shuffle_epi8(tabela(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 3, 2, 2, 3, 3),
                                                 _mm256_and_si256(v, _mm256_set1_epi8(0x0F)));
    const __m256i porAlto = _mm256_shuffle_epi8(tabela(1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), nibbleAlto(v));
    return _mm256_and_si256(porBaixo, porAlto);
}

template <bool kControles, bool kEscapes>
__attribute__((target("avx2"))) Utf8Check verificar(std::string_view s) {
    const char* p = s.data();
    const char* fim = p + s.size();
    __m256i erro = _mm256_setzero_si256(), anterior = _mm256_setzero_si256(), pendente = _mm256_setzero_si256();
    std::uint32_t barraAntes = 0, escapesU = 0;  // a backslash as the last byte of the block before
    const __m256i barra = _mm256_set1_epi8('\\'), u = _mm256_set1_epi8('u');
    auto bloco = [&](__m256i v) __attribute__((target("avx2"))) {
        if constexpr (kEscapes) {
            const auto barras = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, barra)));
            const auto us = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, u)));
            escapesU |= ((barras << 1) | barraAntes) & us;
            barraAntes = barras >> 31;
        }
        if constexpr (kControles) erro = _mm256_or_si256(erro, controles(v));
        if (_mm256_movemask_epi8(v) == 0) {
            erro = _mm256_or_si256(erro, pendente);
            pendente = _mm256_setzero_si256();
        } else {
            erro = _mm256_or_si256(erro, erros(v, anterior));
            pendente = incompleto(v);
        }
        anterior = v;
    };
    for (; fim - p >= 32; p += 32) bloco(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
    // The rest padded with NULs, which are ASCII, so a sequence cut off at the end shows.
    alignas(32) char resto[32] = {};
    if (fim > p) std::memcpy(resto, p, static_cast<std::size_t>(fim - p));
    bloco(_mm256_load_si256(reinterpret_cast<const __m256i*>(resto)));
    erro = _mm256_or_si256(erro, pendente);
    return Utf8Check{static_cast<bool>(_mm256_testz_si256(erro, erro)), escapesU != 0};
}

}  // namespace avx2

#if defined(PROMESSAS_CPU_DA_LIBC)
// The C library has looked at the processor before any of the program runs; asking it costs
// nothing, where the compiler's own check links in a start-up pass of processor queries of its
// own (slow in a virtual machine, where each one traps).
bool temAvx2() { return CPU_FEATURE_ACTIVE(AVX2); }
#else
bool temAvx2() {
    __builtin_cpu_init();  // may run before the library's own start-up code
    return __builtin_cpu_supports("avx2");
}
#endif
const bool kTemAvx2 = temAvx2();

#endif

}  // namespace

bool validUtf8Plain(std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* fim = p + s.size();
    while (p < fim)
        if (!stepUtf8Char(p, fim)) return false;
    return true;
}

Utf8Check checkUtf8(std::string_view s) {
#ifdef PROMESSAS_UTF8_AVX2
    if (kTemAvx2) return avx2::verificar<false, true>(s);
#endif
    return Utf8Check{validoPortatil(s), s.find("\\u") != std::string_view::npos};
}

bool validUtf8(std::string_view s) {
#ifdef PROMESSAS_UTF8_AVX2
    if (kTemAvx2 && s.size() >= 32) return avx2::verificar<false, false>(s).valid;
#endif
    return validoPortatil(s);
}

bool fastWritableAsIs(std::string_view s, bool& answer) {
#ifdef PROMESSAS_UTF8_AVX2
    if (kTemAvx2) {
        answer = avx2::verificar<true, false>(s).valid;
        return true;
    }
#endif
    (void)s, (void)answer;
    return false;
}

}  // namespace promessas
