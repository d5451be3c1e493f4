#include "saved/save_load.h"

#include "saved/utf8.h"

// The save file grows with use, so it is read and written by streaming, straight between the
// text and the four lists, with no document tree in between.
#if defined(__SSE4_2__)
#define RAPIDJSON_SSE42
#elif defined(__SSE2__)
#define RAPIDJSON_SSE2
#endif
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/writer.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <unordered_set>
#include <vector>
#if !defined(__EMSCRIPTEN__)
#include <mutex>
#include <thread>
#endif

#include "saved/leitura_em_partes.h"

namespace promessas {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr const char* kNomeArquivo = "/Promessas.txt";
constexpr const char* kChaves[4] = {"passagem", "versiculo", "cor", "data"};
constexpr Textos SaveLoad::*kCampos[4] = {&SaveLoad::passagem, &SaveLoad::versiculo,
                                                             &SaveLoad::cor, &SaveLoad::data};

// Checks one character at `p` and steps over it; false when it is not valid UTF-8 (or, with
// `controles`, a control character the writer would not give back as the file has it).
bool unCaractere(const unsigned char*& p, const unsigned char* fim, bool controles) {
    const unsigned c = *p;
    if (controles && c < 0x20 && (c & 0xF) >= 10 && c != '\n' && c != '\f' && c != '\r') return false;
    return stepUtf8Char(p, fim);
}

// True when the writer's own escaping gives the file's usual bytes for `s`: valid UTF-8 (the
// writer copies bytes as they are) and no control character whose \u escape has a hex letter
// (the writer spells those in capitals, every file so far in small letters, and its vector scan
// lets 0x1A-0x1F through unescaped). With `controles` false, only UTF-8 validity is checked.
bool utf8(std::string_view s, bool controles) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* fim = p + s.size();
    while (p < fim) {
#if defined(__SSE2__)
        // Sixteen bytes at a time. Portuguese text is ASCII with two-byte letters in between, so a
        // block of only those is checked at once: every lead byte C2-DF is followed by exactly the
        // continuation bytes. Anything else (longer sequences, controls) is checked one by one.
        // The last bytes of a text (most of a short one) are checked the same way from a copy
        // padded with spaces, which pass, and a lead byte whose letter is cut off does not.
        {
            const std::ptrdiff_t resto = fim - p;
            __m128i v;
            if (resto >= 16) {
                v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            } else {
                alignas(16) unsigned char bloco[16];
                std::memset(bloco, ' ', sizeof bloco);
                std::memcpy(bloco, p, static_cast<std::size_t>(resto));
                v = _mm_load_si128(reinterpret_cast<const __m128i*>(bloco));
            }
            const unsigned alto = static_cast<unsigned>(_mm_movemask_epi8(v));
            // Signed compares: bytes from 0x80 are negative.
            const unsigned controle =
                controles ? static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(
                                _mm_cmpeq_epi8(v, _mm_set1_epi8('\n')), _mm_cmplt_epi8(v, _mm_set1_epi8(0x20))))) & ~alto
                          : 0u;
            if (controle == 0) {
                if (alto == 0) {
                    p += std::min<std::ptrdiff_t>(resto, 16);
                    continue;
                }
                const unsigned inicio = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(
                    _mm_cmpgt_epi8(v, _mm_set1_epi8(static_cast<char>(0xC1))), _mm_cmplt_epi8(v, _mm_set1_epi8(static_cast<char>(0xE0))))));
                const unsigned seguinte =
                    static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(v, _mm_set1_epi8(static_cast<char>(0xC0)))));
                if ((inicio | seguinte) == alto && ((inicio << 1) & 0xFFFFu) == seguinte) {
                    // A lead byte at the end: its letter is checked with the next block.
                    if (resto <= 16 && !(inicio & 0x8000u)) return true;
                    p += (inicio & 0x8000u) ? 15 : 16;
                    continue;
                }
            }
            for (const auto* fimDoBloco = p + std::min<std::ptrdiff_t>(resto, 16); p < fimDoBloco;)
                if (!unCaractere(p, fim, controles)) return false;
            continue;
        }
#else
        // Eight bytes at a time up to the first one that is not plain ASCII (or, with
        // `controles`, a control character).
        if (fim - p >= 8) {
            std::uint64_t w;
            std::memcpy(&w, p, 8);
            constexpr std::uint64_t kAlto = 0x8080808080808080ull;
            std::uint64_t ruins = w & kAlto;
            if (controles) ruins |= ~((w & ~kAlto) + 0x6060606060606060ull) & ~w & kAlto;
            if (ruins == 0) {
                p += 8;
                continue;
            }
            if constexpr (std::endian::native == std::endian::little) p += std::countr_zero(ruins) / 8;
            if (p == fim) break;
        }
#endif
        if (!unCaractere(p, fim, controles)) return false;
    }
    return true;
}

bool escritaDireta(std::string_view s) {
    bool sim;
    return fastWritableAsIs(s, sim) ? sim : utf8(s, true);
}

// Each text is escaped by the library's writer, started afresh for it as a document of its own;
// the layout around the texts (the writer's pretty layout: four spaces, "key": value, one element
// a line, [] when empty) is the same few bytes every time, so it is put down directly rather than
// through the writer's per-value bookkeeping.
using Escritor = rapidjson::Writer<rapidjson::StringBuffer>;

void poe(rapidjson::StringBuffer& buf, std::string_view s) {
    std::memcpy(buf.Push(s.size()), s.data(), s.size());
}

void escreverTexto(Escritor& w, rapidjson::StringBuffer& buf, std::string_view s) {
    if (escritaDireta(s)) {
        w.Reset(buf);
        w.String(s.data(), static_cast<rapidjson::SizeType>(s.size()));
        return;
    }
    // Rare: invalid UTF-8 becomes U+FFFD (saving the rest beats refusing), control characters
    // keep their small-letter escapes. The small-document library does this one string.
    poe(buf, Json(std::string(s)).dump(-1, ' ', false, Json::error_handler_t::replace));
}

constexpr std::size_t kPedaco = 256 * 1024;  // what the buffer holds before it is written out

// Writes the whole store. `elementos(k, lista)` writes list k's elements; `escoar` takes what the
// buffer holds.
template <class Elementos>
void escrever(const SaveLoad& s, rapidjson::StringBuffer& buf, Elementos&& elementos) {
    Escritor w(buf);
    buf.Put('{');
    auto chave = [&](std::string_view k, bool primeira) {
        poe(buf, primeira ? "\n    " : ",\n    ");
        w.Reset(buf);
        w.String(k.data(), static_cast<rapidjson::SizeType>(k.size()));
        poe(buf, ": ");
    };
    for (std::size_t k = 0; k < 4; ++k) {
        chave(kChaves[k], k == 0);
        const Textos& lista = s.*kCampos[k];
        buf.Put('[');
        elementos(k, lista);
        if (!lista.empty()) poe(buf, "\n    ");
        buf.Put(']');
    }
    chave("path", false);
    escreverTexto(w, buf, s.path);
    for (const auto& [nome, valor] : s.otherMembers) {
        chave(nome, false);
        poe(buf, valor);
    }
    poe(buf, "\n}\n");
}

// Elements [de, ate) of a list, each after its separator, at the end of `buf`; `escoar` takes
// what the buffer holds whenever it has grown past a chunk.
template <class Escoar>
void escreverElementos(const Textos& lista, std::size_t de, std::size_t ate, rapidjson::StringBuffer& buf, Escoar&& escoar) {
    Escritor w(buf);
    for (std::size_t i = de; i < ate; ++i) {
        poe(buf, i == 0 ? "\n        " : ",\n        ");
        escreverTexto(w, buf, lista[i]);
        if (buf.GetSize() >= kPedaco) escoar();
    }
}

// One thread's way: the whole store, the buffer emptied by `escoar` a chunk at a time.
template <class Escoar>
void escreverNumaThread(const SaveLoad& s, rapidjson::StringBuffer& buf, Escoar&& escoar) {
    escrever(s, buf, [&](std::size_t, const Textos& lista) { escreverElementos(lista, 0, lista.size(), buf, escoar); });
}

#if !defined(__EMSCRIPTEN__)
// A long store's elements are escaped on several threads, a run of them each, while the calling
// thread writes the runs out in order. A run's bytes wait in one of a few places until they are
// written, and a thread takes a run only once its place is free, so only those places are ever
// held however long the lists are.
class EscritaEmPartes {
public:
    static constexpr std::size_t kCorrida = 256 * 1024;  // the bytes of texts in a run, about

    EscritaEmPartes(const SaveLoad& s, unsigned threads) : threads_(threads), vagas_(2 * threads) {
        for (std::size_t k = 0; k < 4; ++k) {
            const Textos& lista = s.*kCampos[k];
            primeira_[k] = corridas_.size();
            std::size_t de = 0, bytes = 0;
            for (std::size_t i = 0; i < lista.size(); ++i) {
                bytes += lista[i].size() + 16;
                if (bytes >= kCorrida || i + 1 == lista.size()) {
                    corridas_.push_back({&lista, de, i + 1});
                    de = i + 1;
                    bytes = 0;
                }
            }
        }
        primeira_[4] = corridas_.size();
    }

    // Starts the threads; false when none could be started (the caller writes on its own).
    bool iniciar() {
        for (unsigned i = 0; i < threads_; ++i) {
            try {
                fios_.emplace_back([this] { trabalhar(); });
            } catch (const std::exception&) {  // no thread to be had: the others take its runs
                break;
            }
        }
        return !fios_.empty();
    }

    // Writes list k's runs through `saida(bytes, n)`, in order.
    template <class Saida>
    void escrever(std::size_t k, Saida&& saida) {
        for (std::size_t t = primeira_[k]; t < primeira_[k + 1]; ++t) {
            Vaga& v = vagas_[t % vagas_.size()];
            // While it is not ready, this thread makes the next run that has a free place itself
            // (the first ones, before the threads are at work).
            while (v.pronta.load(std::memory_order_acquire) == 0)
                if (!ajudar()) v.pronta.wait(0, std::memory_order_acquire);
            saida(v.buf.GetString(), v.buf.GetSize());
            v.buf.Clear();
            v.pronta.store(0, std::memory_order_relaxed);
            escritas_.fetch_add(1, std::memory_order_release);
            escritas_.notify_all();
        }
    }

    // Waits for the threads; a failure on one of them is thrown here.
    void terminar() {
        for (std::thread& f : fios_) f.join();
        fios_.clear();
        if (falha_) std::rethrow_exception(falha_);
    }
    ~EscritaEmPartes() {
        // Only left early by a throw on the writing side: the threads are let run out, making nothing.
        if (fios_.empty()) return;
        falhou_.store(true, std::memory_order_relaxed);
        escritas_.store(corridas_.size() + vagas_.size(), std::memory_order_release);
        escritas_.notify_all();
        for (std::thread& f : fios_) f.join();
    }

private:
    struct Corrida {
        const Textos* lista;
        std::size_t de, ate;
    };
    // A place of its own in the cache: the thread filling one moves its buffer's end at every byte.
    struct alignas(64) Vaga {
        rapidjson::StringBuffer buf{nullptr, kCorrida + kCorrida / 2};
        std::atomic<std::uint32_t> pronta{0};
    };

    void trabalhar() {
        for (std::size_t t; (t = proxima_.fetch_add(1, std::memory_order_relaxed)) < corridas_.size();) {
            // Its place is free once the run that held it before has been written.
            for (std::size_t e; (e = escritas_.load(std::memory_order_acquire)) + vagas_.size() <= t;)
                escritas_.wait(e, std::memory_order_acquire);
            fazer(t);
        }
    }

    // The writing thread takes the next run only where its place is free now (it is the one that
    // frees places, so it must never wait for one).
    bool ajudar() {
        const std::size_t limite = std::min(corridas_.size(), escritas_.load(std::memory_order_relaxed) + vagas_.size());
        std::size_t t = proxima_.load(std::memory_order_relaxed);
        do {
            if (t >= limite) return false;
        } while (!proxima_.compare_exchange_weak(t, t + 1, std::memory_order_relaxed));
        fazer(t);
        return true;
    }

    void fazer(std::size_t t) {
        Vaga& v = vagas_[t % vagas_.size()];
        if (!falhou_.load(std::memory_order_relaxed)) {
            try {
                escreverElementos(*corridas_[t].lista, corridas_[t].de, corridas_[t].ate, v.buf, [] {});
            } catch (...) {
                std::lock_guard<std::mutex> trava(trava_);
                if (!falha_) falha_ = std::current_exception();
                falhou_.store(true, std::memory_order_relaxed);
            }
        }
        v.pronta.store(1, std::memory_order_release);
        v.pronta.notify_one();
    }

    unsigned threads_;
    std::vector<Corrida> corridas_;
    std::size_t primeira_[5] = {};
    std::vector<Vaga> vagas_;
    std::vector<std::thread> fios_;
    std::atomic<std::size_t> proxima_{0};
    std::atomic<std::size_t> escritas_{0};
    std::atomic<bool> falhou_{false};
    std::mutex trava_;
    std::exception_ptr falha_;
};
#endif

// The store's text through `saida(bytes, n)`, a chunk at a time: on `threads` threads when more
// than one (0: as many as its length is worth), the bytes the same either way.
template <class Saida>
void produzir(const SaveLoad& s, unsigned threads, Saida&& saida) {
    rapidjson::StringBuffer buf(nullptr, kPedaco + 64 * 1024);
    auto escoar = [&] {
        saida(buf.GetString(), buf.GetSize());
        buf.Clear();
    };
#if !defined(__EMSCRIPTEN__)
    if (threads == 0) {
        std::size_t bytes = 0;
        for (const Textos* l : {&s.passagem, &s.versiculo, &s.cor, &s.data})
            for (const SharedText& e : *l) bytes += e.size() + 16;
        // Past a few threads the one writing the runs out is what they wait for.
        threads = std::min(quantasThreads(bytes), 4u);
    }
    if (threads > 1) {
        EscritaEmPartes partes(s, threads);
        if (partes.iniciar()) {
            escrever(s, buf, [&](std::size_t k, const Textos&) {
                escoar();
                partes.escrever(k, saida);
            });
            partes.terminar();
            escoar();
            return;
        }
    }
#else
    (void)threads;
#endif
    escreverNumaThread(s, buf, escoar);
    escoar();
}

bool espacoJson(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Takes events from the reader straight into the four lists. Depth 1 is the top object's
// members; depth 2 the elements of a list.
struct Leitor : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Leitor> {
    enum class Membro { Nenhum, Lista, Path, Outro };

    // Where the reader stands; only read at a top-level member's key and value end. The fast
    // pass cannot tell (its stream is copied while a token is read), so it only notes that an
    // unknown member is there and a second, exact pass keeps its text.
    std::function<std::size_t()> posicao;
    bool desconhecido = false;
    const char* base = nullptr;
    Textos* listas[4] = {};
    // With a pool (the in-place pass), texts are taken from it where they were decoded; `livre`
    // is where the bytes no text holds begin, as each one's header goes just before it.
    SharedText::Pool* pool = nullptr;
    SharedText::Pool::Batch* lote = nullptr;
    const char* livre = nullptr;
    bool vistas[4] = {};
    std::vector<std::pair<std::string, std::string>>* outros = nullptr;
    std::vector<std::string> chaves;
    std::unordered_set<std::string> muitas;  // the same, once there are many
    int profundidade = 0;
    Membro membro = Membro::Nenhum;
    std::size_t lista = 0;
    std::size_t fimDaChave = 0;
    std::string erro;

    bool falha(std::string m) {
        erro = std::move(m);
        return false;
    }
    std::string nomeAtual() const { return "\"" + chaves.back() + "\""; }
    // A member's value has just ended: keep an unknown one as the text it had.
    void fimDoValor() {
        if (membro != Membro::Outro || !posicao) return;
        std::size_t i = fimDaChave;
        const std::size_t fim = posicao();
        while (i < fim && (espacoJson(base[i]) || base[i] == ':')) ++i;
        outros->emplace_back(chaves.back(), std::string(base + i, fim - i));
    }
    bool escalar() {
        if (profundidade == 0) return falha("is not a JSON object");
        if (profundidade == 1) {
            if (membro == Membro::Lista) return falha(nomeAtual() + " is not an array");
            fimDoValor();
        } else if (profundidade == 2 && membro == Membro::Lista) {
            return falha(nomeAtual() + " holds a value that is not a string");
        }
        return true;
    }
    bool Null() { return escalar(); }
    bool Bool(bool) { return escalar(); }
    bool RawNumber(const char*, rapidjson::SizeType, bool) { return escalar(); }
    bool escapesU = true;  // see escapeValido
    bool String(const char* str, rapidjson::SizeType n, bool) {
        // The usual text, an element of a list with no \u escape anywhere, is taken where it lies;
        // everything else goes the longer way, kept out of this path.
        if (RAPIDJSON_LIKELY(profundidade == 2 && membro == Membro::Lista && !escapesU && lote &&
                             str - livre >= static_cast<std::ptrdiff_t>(SharedText::kPoolHeader))) {
            listas[lista]->push_back(lote->Take(*pool, str, n));
            if (n) livre = str + n;
            return true;
        }
        return outroTexto(str, n);
    }
    __attribute__((noinline)) bool outroTexto(const char* str, rapidjson::SizeType n) {
        if (profundidade == 2 && membro == Membro::Lista) {
            if (!escapeValido(escapesU, str, n)) return falha(nomeAtual() + " holds a lone surrogate escape");
            listas[lista]->push_back(textoLido(pool, lote, livre, str, n));
            return true;
        }
        return escalar();
    }
    bool abre(bool objeto) {
        // The reader recurses once a level: a depth no list needs stops it well before the stack ends.
        if (profundidade >= 512) return falha("nests deeper than 512 levels");
        if (profundidade == 0 && !objeto) return falha("is not a JSON object");
        if (profundidade == 1 && objeto && membro == Membro::Lista) return falha(nomeAtual() + " is not an array");
        if (profundidade == 2 && membro == Membro::Lista) return falha(nomeAtual() + " holds a value that is not a string");
        ++profundidade;
        return true;
    }
    bool fecha() {
        if (--profundidade == 1) fimDoValor();
        return true;
    }
    bool StartObject() { return abre(true); }
    bool EndObject(rapidjson::SizeType) { return fecha(); }
    // The four lists are as long as each other: once one is read, the next ones take its length.
    std::size_t maisLonga = 0;
    bool StartArray() {
        if (profundidade == 1 && membro == Membro::Lista) listas[lista]->reserve(maisLonga);
        return abre(false);
    }
    bool EndArray(rapidjson::SizeType n) {
        if (profundidade == 2 && membro == Membro::Lista) maisLonga = std::max<std::size_t>(maisLonga, n);
        return fecha();
    }
    bool Key(const char* str, rapidjson::SizeType n, bool) {
        if (profundidade != 1) return true;
        // A name is written back by the library's own escaping, which must give it back the same.
        if (!escritaDireta(std::string_view(str, n))) return falha("has a member name that cannot be written back as it is");
        std::string chave(str, n);
        // The last of two equal members would silently win and the first be lost at the next save.
        // A file has five members; one of someone else's may have thousands, and a search through
        // all those before each one made reading it take seconds: a set once there are many.
        bool repetida;
        if (chaves.size() < 16) {
            repetida = std::find(chaves.begin(), chaves.end(), chave) != chaves.end();
        } else {
            if (muitas.empty()) muitas.insert(chaves.begin(), chaves.end());
            repetida = !muitas.insert(chave).second;
        }
        if (repetida) return falha("has the member \"" + chave + "\" twice");
        chaves.push_back(std::move(chave));
        fimDaChave = posicao ? posicao() : 0;
        membro = Membro::Outro;
        if (chaves.back() == "path") membro = Membro::Path;
        for (std::size_t k = 0; k < 4; ++k)
            if (chaves.back() == kChaves[k]) membro = Membro::Lista, lista = k, vistas[k] = true;
        if (membro == Membro::Outro) desconhecido = true;
        return true;
    }
};

// The reader of a file whose runs of list elements were read apart (see lerPartes): told by its
// stream when it has just stepped over runs, it takes the next event only as an element of a
// list, with the runs' texts put in before it.
struct SaltosStream;
struct LeitorComSaltos : Leitor {
    Trecho* pendente = nullptr;
    Trecho* pendenteFim = nullptr;  // runs next to each other are stepped over at once
    const SaltosStream* saltos = nullptr;
    std::size_t previstos() const;

    bool juntar(bool elementoDeLista) {
        if (!pendente) return true;
        if (!elementoDeLista || profundidade != 2 || membro != Membro::Lista)
            return falha("a part read apart is not inside a list");
        Textos& l = *listas[lista];
        for (Trecho* t = pendente; t != pendenteFim; ++t) {
            l.insert(l.end(), std::make_move_iterator(t->primeiro), std::make_move_iterator(t->ultimo));
            t->ultimo = t->primeiro;  // only emptied texts are left there, with nothing to let go
            livre = std::max(livre, static_cast<const char*>(t->fim));
        }
        pendente = pendenteFim = nullptr;
        return true;
    }
    bool Null() { return juntar(false) && Leitor::Null(); }
    bool Bool(bool b) { return juntar(false) && Leitor::Bool(b); }
    bool RawNumber(const char* str, rapidjson::SizeType n, bool c) { return juntar(false) && Leitor::RawNumber(str, n, c); }
    bool String(const char* str, rapidjson::SizeType n, bool c) { return juntar(true) && Leitor::String(str, n, c); }
    bool Key(const char* str, rapidjson::SizeType n, bool c) { return juntar(false) && Leitor::Key(str, n, c); }
    bool StartObject() { return juntar(false) && Leitor::StartObject(); }
    bool EndObject(rapidjson::SizeType n) { return juntar(false) && Leitor::EndObject(n); }
    bool StartArray() {
        if (!juntar(false)) return false;
        // The first list's length is not known yet: room for what the runs ahead hold, rather
        // than growing through every size up to it.
        if (profundidade == 1 && membro == Membro::Lista && maisLonga == 0 && saltos) listas[lista]->reserve(previstos());
        return Leitor::StartArray();
    }
    // Counted from the list: the reader's count leaves out the runs read apart.
    bool EndArray(rapidjson::SizeType) {
        return juntar(false) && Leitor::EndArray(static_cast<rapidjson::SizeType>(profundidade == 2 && membro == Membro::Lista ? listas[lista]->size() : 0));
    }
};

// The reader's in-place stream over a text whose runs were read apart: each run reads as one
// space, and the handler is told that one was stepped over.
struct SaltosStream {
    using Ch = char;
    char* src;
    char* dst = nullptr;
    char* base;
    Trecho* proximo;
    Trecho* ultimo;
    LeitorComSaltos* leitor = nullptr;
    std::size_t saltados = 0;

    SaltosStream(char* texto, std::vector<Trecho>& trechos)
        : src(texto), base(texto), proximo(trechos.data()), ultimo(trechos.data() + trechos.size()) {}
    Ch Peek() const { return proximo != ultimo && src == proximo->inicio ? ' ' : *src; }
    Ch Take() {
        if (proximo != ultimo && src == proximo->inicio) {
            src = proximo->fim;
            if (!leitor->pendente) leitor->pendente = proximo;
            leitor->pendenteFim = ++proximo;
            ++saltados;
            return ' ';
        }
        return *src++;
    }
    std::size_t Tell() const { return static_cast<std::size_t>(src - base); }
    Ch* PutBegin() { return dst = src; }
    void Put(Ch c) { *dst++ = c; }
    std::size_t PutEnd(Ch* begin) { return static_cast<std::size_t>(dst - begin); }
    void Flush() {}
};

// The texts of the runs from the stream's place on, up to the first stretch between two runs
// that may close the list, with two more a run for the lines cut between parts.
std::size_t LeitorComSaltos::previstos() const {
    std::size_t n = 0;
    const char* desde = saltos->src;
    for (const Trecho* t = saltos->proximo; t != saltos->ultimo; ++t) {
        if (std::memchr(desde, ']', static_cast<std::size_t>(t->inicio - desde))) break;
        n += static_cast<std::size_t>(t->ultimo - t->primeiro) + 2;
        desde = t->fim;
    }
    return n;
}

}  // namespace

Json SaveLoad::ToJson() const {
    Json j = Json::object();
    j["passagem"] = passagem;
    j["versiculo"] = versiculo;
    j["cor"] = cor;
    j["data"] = data;
    j["path"] = path;
    return j;
}

namespace {

// Room for the usual text at once (the texts, their quotes, commas and indents), rather than
// growing through every size up to it.
std::size_t espacoDoTexto(const SaveLoad& s) {
    std::size_t tamanho = 256 + s.path.size();
    for (const auto* l : {&s.passagem, &s.versiculo, &s.cor, &s.data})
        for (const SharedText& e : *l) tamanho += e.size() + 16;
    return tamanho + tamanho / 16;
}

}  // namespace

std::string SaveLoad::Texto() const {
    rapidjson::StringBuffer buf(nullptr, espacoDoTexto(*this));
    escreverNumaThread(*this, buf, [] {});
    return std::string(buf.GetString(), buf.GetSize());
}

std::string SaveLoad::TextoEmPartes(unsigned threads) const {
    std::string texto;
    produzir(*this, std::max(1u, threads), [&](const char* p, std::size_t n) { texto.append(p, n); });
    return texto;
}

namespace {

// Reads `texto` into `destino`. With `proprio` (the pool whose bytes are `texto`, with room for
// 16 more), the first pass decodes in that buffer instead of a copy and the lists' texts stay
// there; the rare texts that need the original afterwards (unknown members, numbers beyond a
// double) then give nullopt, and the caller reads them again with a copy. `emPartesForcado`, when
// not 0, is the reader in parts' thread count, already chosen. With an open file `fd`, `texto` is
// the room its bytes are to be read into, by the reader in parts; nullopt too when that reader
// does not take it.
std::optional<LeituraSalva> lerTexto(std::string_view texto, SharedText::Pool* proprio, SaveLoad& destino, unsigned emPartesForcado = 0,
                                     int fd = -1) {
    if (proprio) std::memset(proprio->data() + texto.size(), 0, 16);
    auto semBom = [&] {
        if (texto.substr(0, kBom.size()) == kBom) texto.remove_prefix(kBom.size());
    };
    if (fd < 0) semBom();

    Textos lidas[4];
    std::vector<std::pair<std::string, std::string>> outros;
    LeitorComSaltos h;
    rapidjson::ParseResult ok;
    std::size_t fimDoObjeto = 0;
    // A long file read in the buffer it came in is checked and read in parts at once.
    TextosEmPartes partes;
    std::vector<Trecho>& trechos = partes.trechos;
    const unsigned threads = !proprio ? 1 : emPartesForcado ? emPartesForcado : quantasThreads(texto.size());
    const bool emPartes = proprio && (emPartesForcado || threads > 1);
    Utf8Check conferido;
    if (fd >= 0 && !emPartes) return std::nullopt;
    if (emPartes && !lerPartes(const_cast<char*>(texto.data()), texto.size(), threads, *proprio, partes, conferido.escapeU, fd))
        return std::nullopt;
    if (fd >= 0) semBom();
    // Checked whole, in one fast pass, rather than character by character inside the reader.
    if (!emPartes) conferido = checkUtf8(texto);
    if (!conferido.valid) {
        destino.passagem.clear(), destino.versiculo.clear(), destino.cor.clear(), destino.data.clear();
        destino.otherMembers.clear();
        return LeituraSalva{LeituraSalva::Estado::Corrompido, "is not valid UTF-8"};
    }
    // The reader works on a copy: it decodes strings in place there, and its 16-byte reads stay
    // inside thanks to the padding of NULs (a NUL inside the text ends its input early, and the
    // check after the object finds the rest).
    // It refuses numbers beyond a double (1e999999) even when it hands numbers over as text. Such
    // a number is only ever kept as it was, so in the copy it reads 1000… of the same length;
    // offsets, and the raw text kept, stay the original's.
    const bool temEscapesU = conferido.escapeU;
    std::vector<std::pair<std::size_t, std::size_t>> trocas;
    std::optional<SharedText::Pool> copia;
    auto esvaziar = [&] {
        for (auto& l : lidas) l.clear();
        outros.clear();
    };
    auto preparar = [&] {
        // The texts of an earlier pass have their headers in the copy.
        esvaziar();
        if (!copia) copia.emplace(texto.size() + 16);
        char* c = copia->data();
        std::memcpy(c, texto.data(), texto.size());
        std::memset(c + texto.size(), 0, 16);
        for (auto [i, j] : trocas) {
            c[i] = '1';
            std::memset(c + i + 1, '0', j - i - 1);
        }
    };
    auto ler = [&](auto& is, bool exato, auto noLugar, SharedText::Pool* pool, SaltosStream* saltos) {
        esvaziar();
        h = LeitorComSaltos{};
        if (saltos) saltos->leitor = &h, h.saltos = saltos;
        h.pool = pool;
        std::optional<SharedText::Pool::Batch> lote;
        if (pool) {
            lote.emplace(*pool);
            h.lote = &*lote;
            h.livre = pool->data();
        }
        h.escapesU = temEscapesU;
        if (exato) h.posicao = [&is] { return is.Tell(); };
        h.base = texto.data();
        for (std::size_t k = 0; k < 4; ++k) h.listas[k] = &lidas[k];
        h.outros = &outros;
        rapidjson::Reader reader;
        // Numbers stay text: a number the app does not read is never a reason to refuse the file.
        constexpr unsigned kFlags = rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseStopWhenDoneFlag |
                                    (decltype(noLugar)::value ? static_cast<unsigned>(rapidjson::kParseInsituFlag) : 0u);
        // Only a stream that steps over runs needs the reader that puts them in.
        if (saltos) ok = reader.Parse<kFlags>(is, h);
        else ok = reader.Parse<kFlags>(is, static_cast<Leitor&>(h));
        fimDoObjeto = is.Tell();
    };
    for (int tentativa = 0;; ++tentativa) {
        char* fonte = nullptr;
        SharedText::Pool* pool = proprio;
        if (proprio && tentativa == 0) {
            fonte = const_cast<char*>(texto.data());
        } else {
            if (proprio) return std::nullopt;
            preparar();
            pool = &*copia;
            fonte = copia->data();
        }
        if (emPartes) {
            SaltosStream is(fonte, trechos);
            ler(is, false, std::true_type{}, pool, &is);
            // Anything but a file read whole, with every run in a list, is read the usual way.
            if (!ok || h.pendente || is.saltados != trechos.size()) return std::nullopt;
            break;
        }
        rapidjson::InsituStringStream is(fonte);
        ler(is, false, std::true_type{}, pool, nullptr);
        if (ok || ok.Code() != rapidjson::kParseErrorNumberTooBig || !h.erro.empty() || tentativa >= 64) break;
        auto numero = [](char c) { return c != '\0' && std::strchr("+-0123456789.eE", c) != nullptr; };
        std::size_t i = std::min(ok.Offset(), texto.size()), j = i;
        while (i > 0 && numero(texto[i - 1])) --i;
        while (j < texto.size() && numero(texto[j])) ++j;
        if (i < texto.size() && texto[i] == '-') ++i;
        if (j <= i || j - i > 300) break;
        trocas.emplace_back(i, j);
    }
    if (ok && h.desconhecido) {
        if (proprio) return std::nullopt;
        // The stream is taken by reference here, so positions are exact; up to the first NUL,
        // as in the fast pass.
        preparar();
        rapidjson::MemoryStream is(copia->data(), std::strlen(copia->data()));
        ler(is, true, std::false_type{}, nullptr, nullptr);
    }

    auto corrompido = [&](std::string motivo) {
        destino.passagem.clear();
        destino.versiculo.clear();
        destino.cor.clear();
        destino.data.clear();
        destino.otherMembers.clear();
        return LeituraSalva{LeituraSalva::Estado::Corrompido, std::move(motivo)};
    };
    if (!ok) {
        if (!h.erro.empty()) return corrompido(h.erro);
        if (ok.Code() == rapidjson::kParseErrorDocumentEmpty) return corrompido("is empty");
        return corrompido(std::string("is not valid JSON (byte ") + std::to_string(ok.Offset()) + ": " +
                          rapidjson::GetParseError_En(ok.Code()) + ")");
    }
    // Whatever follows the object (a second document, bytes after a NUL) would be lost.
    for (std::size_t i = fimDoObjeto; i < texto.size(); ++i)
        if (!espacoJson(texto[i])) return corrompido("has more after the end of its object (byte " + std::to_string(i) + ")");

    std::string ajustes;
    for (std::size_t k = 0; k < 4; ++k)
        if (!h.vistas[k]) ajustes += std::string(ajustes.empty() ? "" : "; ") + "no \"" + kChaves[k] + "\" list";
    // A hand-edited file may have lists of different lengths: pad so that nothing the file
    // holds is dropped by the next write.
    std::size_t n = 0;
    for (auto& l : lidas) n = std::max(n, l.size());
    bool desiguais = false;
    for (auto& l : lidas)
        if (l.size() != n) {
            desiguais = true;
            l.resize(n);
        }
    if (desiguais)
        ajustes += std::string(ajustes.empty() ? "" : "; ") + "lists of different lengths, padded to " + std::to_string(n);

    for (std::size_t k = 0; k < 4; ++k) destino.*kCampos[k] = std::move(lidas[k]);
    destino.otherMembers = std::move(outros);
    if (ajustes.empty()) return LeituraSalva{};
    const bool semListas = std::none_of(std::begin(h.vistas), std::end(h.vistas), [](bool v) { return v; });
    return LeituraSalva{LeituraSalva::Estado::Ajustado, ajustes, semListas};
}

}  // namespace

LeituraSalva SaveLoad::Ler(std::string_view texto, SaveLoad& destino) { return *lerTexto(texto, nullptr, destino); }

LeituraSalva SaveLoad::LerEmPartes(std::string_view texto, SaveLoad& destino, unsigned threads) {
    std::optional<LeituraSalva> lido;
    {
        SharedText::Pool pool(texto.size() + 16);
        std::memcpy(pool.data(), texto.data(), texto.size());
        lido = lerTexto(std::string_view(pool.data(), texto.size()), &pool, destino, std::max(1u, threads));
    }
    return lido ? *lido : Ler(texto, destino);
}

std::string guardarCorrompido(const std::string& file) { return keepAside(file); }

namespace {

SaveLoad::Marca marcaDe(const std::string& path) {
    SaveLoad::Marca m;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return m;
    m.dispositivo = static_cast<std::uint64_t>(st.st_dev);
    m.inode = static_cast<std::uint64_t>(st.st_ino);
    m.tamanho = static_cast<std::uint64_t>(st.st_size);
    m.modificado = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    m.valida = true;
    return m;
}

}  // namespace

LoadOutcome SaveLoad::Load(const Storage& storage) {
    path = storage.FolderPath() + kNomeArquivo;
    passagem.clear();
    versiculo.clear();
    cor.clear();
    data.clear();
    otherMembers.clear();
    writeRefusal.clear();
    marca = {};
    copiaDaAlteracao.clear();

    LoadOutcome out;
    // Read straight into the pool the lists' texts will stay in.
    std::optional<SharedText::Pool> pool;
    std::size_t lidos = 0;
    auto sala = [&](std::size_t n) {
        pool->Reserve(n + 16);  // and the reader's padding
        return pool->data();
    };
    // A long file is read from the file by the reader in parts itself, each thread its own part.
    std::optional<LeituraSalva> lidoEmPartes;
    bool direto = false;
    auto emPartes = [&](int fd, std::size_t n) {
        const unsigned threads = quantasThreads(n);
        if (threads < 2) return false;
        lidoEmPartes = lerTexto(std::string_view(sala(n), n), &*pool, *this, threads, fd);
        direto = true;
        return true;
    };
    // What a read file holds; true when the load ends here.
    auto lerArquivo = [&](const fs::path& real) {
        std::optional<LeituraSalva> rapido =
            direto ? std::move(lidoEmPartes) : lerTexto(std::string_view(pool->data(), lidos), &*pool, *this);
        pool.reset();  // held by the texts taken from it
        if (!rapido) {
            ReadResult bytes = readRegularFile(real);  // the first pass used up the text
            rapido = bytes ? Ler(bytes.bytes, *this) : LeituraSalva{LeituraSalva::Estado::Corrompido, bytes.why()};
        }
        LeituraSalva lido = *rapido;
        if (lido.estado == LeituraSalva::Estado::Ajustado) {
            diagnostic("the save file " + path + " was edited by hand (" + lido.motivo + "); read what it holds");
            out.detail = lido.motivo;
            return true;
        }
        if (lido.estado == LeituraSalva::Estado::Ok) return true;
        out.status = LoadOutcome::Status::KeptAside;
        out.detail = lido.motivo;
        return false;
    };

    // The usual start: a regular file in its place, read with the calls of a plain read and no
    // more. Anything else (no file yet, a link, a folder, an error) goes the careful way below,
    // which tells each case apart.
    pool.emplace(0);
    fs::path real;
    if (readRegularFileNoLink(path, sala, lidos, kReadLimit, emPartes)) {
        real = path;
        // A crash in the middle of a write leaves its temporary file behind (the save file
        // itself is intact); clear those that no running writer owns.
        if (storage.FirstLook(path)) clearStaleTemporaries(real);
        if (lerArquivo(real)) {
            marca = marcaDe(path);
            return out;
        }
    } else {
        // Made if missing, for the first save.
        path = storage.DataPath() + kNomeArquivo;
        pool.emplace(0);
        lidos = 0;
        // A link is followed: the file it leads to is the one read, kept aside and replaced.
        fs::file_status estado;
        real = resolveLinks(path, &estado);
        if (real.empty()) {
            out.status = LoadOutcome::Status::Unreadable;
            out.detail = "is a link that cannot be followed";
            out.motivo = "é um atalho que não leva a um arquivo";
        } else {
            if (storage.FirstLook(real.string())) clearStaleTemporaries(real);
            if (!fs::exists(estado)) {
                out.status = LoadOutcome::Status::Created;
                Save();  // first start: an empty store
                return out;
            }
            if (fs::is_directory(estado)) {
                // Not something anyone reads as a list: move it out of the way like a damaged file.
                out.status = LoadOutcome::Status::KeptAside;
                out.detail = "is a folder";
            } else {
                ReadResult bytes = readRegularFile(real, sala, lidos);
                if (!bytes) {
                    out.status = LoadOutcome::Status::Unreadable;
                    out.detail = bytes.why();
                    out.motivo = bytes.motivo();
                } else if (lerArquivo(real)) {
                    marca = marcaDe(path);
                    return out;
                }
            }
        }
    }
    if (out.status == LoadOutcome::Status::Unreadable) {
        // Not damage: the file may be intact. Leave it as it is and never write over it.
        writeRefusal = "o arquivo de promessas salvas não pôde ser lido (" + out.motivo + ") e foi deixado como estava";
        diagnostic("the save file " + path + " " + out.detail + "; left it untouched, starting with an empty list that is not saved");
        return out;
    }

    // Damaged: keep the original bytes before anything can overwrite them.
    out.copy = keepAside(real.string());
    if (out.copy.empty()) {
        // Moving within the folder only fails when the folder is not writable, and then no save
        // can replace the file either.
        out.status = LoadOutcome::Status::Damaged;
        writeRefusal = "o arquivo de promessas salvas está danificado e não pôde ser guardado à parte";
        diagnostic("the save file " + path + " " + out.detail + "; could not move it aside, so it stays in place; starting with an empty list");
        return out;
    }
    diagnostic("the save file " + path + " " + out.detail + "; kept it as " + out.copy + " and started with an empty list");
    Save();
    return out;
}

WriteResult SaveLoad::Save() const {
    if (path.empty()) {
        diagnostic("cannot save the saved promises: the store was never loaded, so it has no file");
        return WriteResult{EINVAL, "path", "a lista ainda não foi carregada"};
    }
    if (!writeRefusal.empty()) {
        diagnostic("not saving to " + path + ": it could not be read at start, so it is left as it was");
        return WriteResult{EPERM, "refused", writeRefusal};
    }
    copiaDaAlteracao.clear();
    if (marca.valida) {
        // Changed by someone else since: that version is kept before this one replaces it. An
        // emptied file holds nothing to keep.
        const Marca agora = marcaDe(path);
        if (agora.valida && agora != marca && agora.tamanho > 0) {
            // Not even a copy goes into a folder another running copy of the app now holds.
            if (std::string why = writeGuardRefusal(fs::path(path).parent_path()); !why.empty()) {
                diagnostic("cannot write " + path + " (lock): the data folder's lock is held by another running copy");
                return WriteResult{EBUSY, "lock", why};
            }
            copiaDaAlteracao = keepAside(path, true, ".alterado");
            if (copiaDaAlteracao.empty()) {
                diagnostic("not saving to " + path + ": another program changed it since it was read, and no copy of that version could be made");
                return WriteResult{EBUSY, "changed", "o arquivo de promessas salvas foi alterado por outro programa e não pôde ser guardado à parte"};
            }
            diagnostic("the save file " + path + " was changed by another program since it was read; kept that version as " +
                       copiaDaAlteracao + " before saving");
            marca = agora;  // kept once: a failed write below does not copy it again
        }
    }
    WriteResult r = writeFileAtomically(path, [&](FileSink& out) {
#if defined(__EMSCRIPTEN__)
        // The toolchain's files live in memory and grow by an eighth at each write past 1 MB,
        // copying the whole file every time (a long list's file some 30 times over): there the
        // text is made whole and written in one go, which the file system keeps as it is.
        rapidjson::StringBuffer buf(nullptr, espacoDoTexto(*this));
        escreverNumaThread(*this, buf, [] {});
        out.Write(buf.GetString(), buf.GetSize());
#else
        produzir(*this, 0, [&](const char* p, std::size_t n) { out.Write(p, n); });
#endif
    });
    if (r) marca = marcaDe(path);
    return r;
}

}  // namespace promessas
