#include "saved/leitura_em_partes.h"

#if defined(__SSE4_2__)
#define RAPIDJSON_SSE42
#elif defined(__SSE2__)
#define RAPIDJSON_SSE2
#endif
#include <rapidjson/reader.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <iterator>
#include <memory>
#include <utility>
#if !defined(__EMSCRIPTEN__)
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <new>
#include <thread>
#endif

#include "saved/utf8.h"

namespace promessas {

bool escapeValido(bool escapesU, const char* str, std::size_t n) {
    return !escapesU || std::memchr(str, 0xED, n) == nullptr || validUtf8(std::string_view(str, n));
}

#if !defined(__EMSCRIPTEN__)
namespace {

constexpr std::size_t kPorThread = 256 * 1024;  // the least worth one more thread
constexpr std::size_t kMaisThreads = 8;
constexpr std::size_t kParte = 64 * 1024;  // what a thread takes at a time
// The library reads a string 16 aligned bytes at a time, so the search for a run's last quote can
// look up to 15 bytes past the run. A run ends at least this far before its part's end, so no
// thread reads bytes another thread may be writing (reading from the file, or decoding there).
constexpr std::ptrdiff_t kFolga = 16;

// Reads one run: an array of strings, ending exactly where the run does.
struct LeitorTrecho : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, LeitorTrecho> {
    SharedText::Pool* pool = nullptr;
    SharedText::Pool::Batch* lote = nullptr;
    const char* livre = nullptr;
    bool escapesU = true;
    bool dentro = false;
    Trecho* trecho = nullptr;
    SharedText* limite = nullptr;  // the end of the part's room

    bool Default() { return false; }
    bool StartArray() { return !std::exchange(dentro, true); }
    bool EndArray(rapidjson::SizeType) { return true; }
    bool String(const char* str, rapidjson::SizeType n, bool) {
        if (!escapeValido(escapesU, str, n) || trecho->ultimo == limite) return false;
        ::new (static_cast<void*>(trecho->ultimo++)) SharedText(textoLido(pool, lote, livre, str, n));
        return true;
    }
    bool Key(const char*, rapidjson::SizeType, bool) { return false; }
    bool RawNumber(const char*, rapidjson::SizeType, bool) { return false; }
};

// A list element's line as the writer puts it: eight spaces and a string, ending in a comma.
bool linhaDeElemento(const char* p, const char* fim) {
    return fim - p > 10 && std::memcmp(p, "        \"", 9) == 0 && fim[-1] == ',';
}

// One part, the bytes [de, ate) of the text: read from the file when there is one, then its whole
// lines [p, fim) have their UTF-8 checked and their runs found and read (the bytes before p and
// from fim on belong to lines cut by the part's ends). Its texts go to [textos, limite), room the
// calling thread made for one text every 12 bytes (the shortest line of an element); a part that
// needs more is not what the writer gives. On the writer's layout a thread allocates nothing here
// (only texts packed closer than a header, in a hand-edited file, are copied out): one that does
// gets an arena of the C library's allocator of its own, which keeps what it once held for the
// rest of the process (some 2 MiB after a long file).
struct Parte {
    static constexpr std::size_t kTrechos = 8;  // runs in a part; the writer's layout gives one or two

    char* de = nullptr;
    char* ate = nullptr;
    char* p = nullptr;
    char* fim = nullptr;
    SharedText* textos = nullptr;
    SharedText* limite = nullptr;
    std::vector<Trecho> trechos;  // reserved by the calling thread
    Utf8Check utf8;
    bool lida = false;

    // The part's bytes from the file at `fd`, where `texto` is its first byte. The last part asks
    // for one byte more, to notice a file that grew; false when the file is not as long as it was.
    bool carregar(int fd, const char* texto, bool ultima) {
        char* q = de;
        const std::size_t quer = static_cast<std::size_t>(ate - de) + (ultima ? 1 : 0);
        std::size_t lidos = 0;
        while (lidos < quer) {
            const ssize_t r = ::pread(fd, q + lidos, quer - lidos, static_cast<off_t>(q + lidos - texto));
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) break;
            lidos += static_cast<std::size_t>(r);
        }
        return lidos == static_cast<std::size_t>(ate - de);
    }

    void ler(SharedText::Pool& pool, int fd, const char* texto, bool ultima) {
        if (fd >= 0 && !carregar(fd, texto, ultima)) return;
        // Whole lines only: the first starts after the part's first newline (the part before may
        // not be read yet, so whether a line starts right at `de` is not known here).
        p = de;
        if (de != texto) {
            auto* nl = static_cast<char*>(std::memchr(de, '\n', static_cast<std::size_t>(ate - de)));
            p = nl ? nl + 1 : ate;
        }
        fim = p;
        for (char* q = ate; q > p;)
            if (*--q == '\n') {
                fim = q + 1;
                break;
            }
        utf8 = checkUtf8(std::string_view(p, static_cast<std::size_t>(fim - p)));
        if (!utf8.valid) return;
        // Past the last part, the text's padding is there to be read.
        const char* alcance = ultima ? ate + kFolga : ate;
        Trecho atual;
        for (char* linha = p; linha < fim;) {
            auto* nl = static_cast<char*>(std::memchr(linha, '\n', static_cast<std::size_t>(fim - linha)));
            if (alcance - nl >= kFolga && linhaDeElemento(linha, nl)) {
                if (!atual.inicio) atual.inicio = linha;
                atual.fim = nl;
            } else if (atual.inicio) {
                if (trechos.size() == trechos.capacity()) return;
                trechos.push_back(std::exchange(atual, Trecho{}));
            }
            linha = nl + 1;
        }
        if (atual.inicio) {
            if (trechos.size() == trechos.capacity()) return;
            trechos.push_back(atual);
        }
        SharedText::Pool::Batch lote(pool);
        SharedText* livres = textos;
        for (Trecho& t : trechos) {
            t.primeiro = t.ultimo = livres;
            t.inicio[0] = '[';
            t.fim[-1] = ']';
            LeitorTrecho h;
            h.pool = &pool;
            h.lote = &lote;
            h.livre = t.inicio;
            h.escapesU = utf8.escapeU;
            h.trecho = &t;
            h.limite = limite;
            rapidjson::InsituStringStream is(t.inicio);
            rapidjson::Reader reader;
            const bool ok = reader.Parse<rapidjson::kParseInsituFlag | rapidjson::kParseStopWhenDoneFlag>(is, h);
            livres = t.ultimo;
            if (!ok || t.primeiro == t.ultimo || is.Tell() != static_cast<std::size_t>(t.fim - t.inicio)) return;
        }
        lida = true;
    }
};

// The parts and what the threads that read them share. Each thread holds it: one the system
// starts late may find every part done, and the call that made it returned.
struct Equipe {
    std::vector<Parte> lista;
    std::atomic<std::size_t> proxima{0};
    std::atomic<std::size_t> prontas{0};
    SharedText::Pool* pool = nullptr;
    int fd = -1;
    const char* texto = nullptr;

    // From the end: the lists of short texts come last in the file and cost the most per byte,
    // so they are started first and the cheaper parts even out the threads' ends.
    void trabalhar() {
        const std::size_t n = lista.size();
        for (std::size_t i; (i = proxima.fetch_add(1, std::memory_order_relaxed)) < n;) {
            const std::size_t k = n - 1 - i;
            lista[k].ler(*pool, fd, texto, k + 1 == n);
            prontas.fetch_add(1, std::memory_order_release);
        }
    }
};

// Starting a thread takes a while, and so does its first turn on a processor, so each thread
// starts half of those still to come and leaves the rest to the one it started: all are at work
// sooner than if one thread started each. Nobody waits for a thread to end, only for the parts
// to be done. A thread the system will not give is simply not there: the others take its parts.
void comecar(const std::shared_ptr<Equipe>& equipe, unsigned de, unsigned ate) {
    while (ate - de > 1) {
        const unsigned meio = de + (ate - de) / 2;
        try {
            std::thread([equipe, meio, ate] { comecar(equipe, meio, ate); }).detach();
        } catch (const std::exception&) {  // no thread (or no room for its start) to be had
        }
        ate = meio;
    }
    equipe->trabalhar();
}

}  // namespace

unsigned quantasThreads(std::size_t n) {
    const std::size_t porTamanho = n / kPorThread;
    if (porTamanho < 2) return 1;
    // The processors this process may run on, in one call (the library's count reads files under
    // /sys, some tens of microseconds at the first time).
    cpu_set_t conjunto;
    const std::size_t processadores = ::sched_getaffinity(0, sizeof conjunto, &conjunto) == 0
                                          ? static_cast<std::size_t>(std::max(1, CPU_COUNT(&conjunto)))
                                          : std::max(1u, std::thread::hardware_concurrency());
    return static_cast<unsigned>(std::min<std::size_t>({porTamanho, kMaisThreads, processadores}));
}

TextosEmPartes::~TextosEmPartes() {
    for (const Trecho& t : trechos) std::destroy(t.primeiro, t.ultimo);
    if (espaco) munmap(espaco, bytes);
}

bool lerPartes(char* texto, std::size_t n, unsigned threads, SharedText::Pool& pool, TextosEmPartes& saida, bool& escapesU,
               int fd) {
    // Short lines cost more per byte than long ones, so there are more parts than threads.
    const std::size_t partes = std::min<std::size_t>(n / kParte + 1, 64);
    auto equipe = std::make_shared<Equipe>();
    equipe->pool = &pool;
    equipe->fd = fd;
    equipe->texto = texto;
    std::vector<Parte>& lista = equipe->lista;
    lista.resize(partes);
    // The texts' room, mapped apart: only the pages written are ever there, and all of it goes
    // back to the system at the end (from the allocator, a block this size may come from its heap
    // and stay there).
    const std::size_t bytes = (n / 12 + partes) * sizeof(SharedText);
    void* espaco = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (espaco == MAP_FAILED) return false;
    saida.espaco = espaco;
    saida.bytes = bytes;
    auto* livres = static_cast<SharedText*>(espaco);
    for (std::size_t i = 0; i < partes; ++i) {
        Parte& parte = lista[i];
        parte.de = texto + n / partes * i;
        parte.ate = i + 1 < partes ? texto + n / partes * (i + 1) : texto + n;
        parte.textos = livres;
        livres += static_cast<std::size_t>(parte.ate - parte.de) / 12 + 1;
        parte.limite = livres;
        parte.trechos.reserve(Parte::kTrechos);
    }
    comecar(equipe, 0, threads);
    // This thread is out of parts: the last ones taken are still being read elsewhere.
    while (equipe->prontas.load(std::memory_order_acquire) < partes) std::this_thread::yield();
    // Every run is handed over, read or not, so that its texts are let go with the room.
    escapesU = false;
    bool todas = true;
    for (Parte& parte : lista) {
        todas = todas && parte.lida;
        escapesU = escapesU || parte.utf8.escapeU;
        for (const Trecho& t : parte.trechos)
            if (t.primeiro) saida.trechos.push_back(t);
    }
    if (!todas) return false;
    // The lines cut by the parts' ends, and whatever follows the last newline.
    const char* desde = texto;
    for (std::size_t i = 0; i <= partes; ++i) {
        const char* ate = i < partes ? lista[i].p : texto + n;
        const Utf8Check resto = checkUtf8(std::string_view(desde, static_cast<std::size_t>(ate - desde)));
        if (!resto.valid) return false;
        escapesU = escapesU || resto.escapeU;
        if (i < partes) desde = lista[i].fim;
    }
    return true;
}
#else
unsigned quantasThreads(std::size_t) { return 1; }
TextosEmPartes::~TextosEmPartes() = default;
bool lerPartes(char*, std::size_t, unsigned, SharedText::Pool&, TextosEmPartes&, bool&, int) { return false; }
#endif

}  // namespace promessas
