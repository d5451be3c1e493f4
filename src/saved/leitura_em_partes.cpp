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
#include <memory>
#include <utility>
#if !defined(__EMSCRIPTEN__)
#include <sys/mman.h>

#include <new>
#include <system_error>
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
// look up to 15 bytes past the run, into the next part. A part's own writes (the brackets, the
// decoded texts and their headers) start at least this far in, so two threads never touch the
// same byte while one of them writes it.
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

// One part [p, fim), both at line starts: its UTF-8 checked, then its runs found and read. Its
// texts go to [textos, limite), room the calling thread made for one text every 12 bytes (the
// shortest line of an element); a part that needs more is not what the writer gives. On the
// writer's layout a thread allocates nothing here (only texts packed closer than a header, in a
// hand-edited file, are copied out): one that does gets an arena of the C library's allocator of
// its own, which keeps what it once held for the rest of the process (some 2 MiB after a long file).
struct Parte {
    static constexpr std::size_t kTrechos = 8;  // runs in a part; the writer's layout gives one or two

    char* p = nullptr;
    char* fim = nullptr;
    SharedText* textos = nullptr;
    SharedText* limite = nullptr;
    std::vector<Trecho> trechos;  // reserved by the calling thread
    Utf8Check utf8;
    bool lida = false;

    void ler(SharedText::Pool& pool) {
        utf8 = checkUtf8(std::string_view(p, static_cast<std::size_t>(fim - p)));
        if (!utf8.valid) return;
        Trecho atual;
        for (char* linha = p; linha < fim;) {
            auto* nl = static_cast<char*>(std::memchr(linha, '\n', static_cast<std::size_t>(fim - linha)));
            char* fimDaLinha = nl ? nl : fim;
            // The lines in the part's first 16 bytes are left to the plain pass: the thread
            // before this one may still be reading them (see kFolga), so nothing here writes there.
            if (nl && linha - p >= kFolga && linhaDeElemento(linha, fimDaLinha)) {
                if (!atual.inicio) atual.inicio = linha;
                atual.fim = fimDaLinha;
            } else if (atual.inicio) {
                if (trechos.size() == trechos.capacity()) return;
                trechos.push_back(std::exchange(atual, Trecho{}));
            }
            linha = fimDaLinha + 1;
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

}  // namespace

unsigned quantasThreads(std::size_t n) {
    const std::size_t porTamanho = n / kPorThread;
    if (porTamanho < 2) return 1;
    return static_cast<unsigned>(std::min<std::size_t>({porTamanho, kMaisThreads, std::max(1u, std::thread::hardware_concurrency())}));
}

TextosEmPartes::~TextosEmPartes() {
    for (const Trecho& t : trechos) std::destroy(t.primeiro, t.ultimo);
    if (espaco) munmap(espaco, bytes);
}

bool lerPartes(char* texto, std::size_t n, unsigned threads, SharedText::Pool& pool, TextosEmPartes& saida, bool& escapesU) {
    // Short lines cost more per byte than long ones, so there are more parts than threads.
    const std::size_t partes = std::min<std::size_t>(n / kParte + 1, 64);
    std::vector<Parte> lista(partes);
    // The texts' room, mapped apart: only the pages written are ever there, and all of it goes
    // back to the system at the end (from the allocator, a block this size may come from its heap
    // and stay there).
    const std::size_t bytes = (n / 12 + partes) * sizeof(SharedText);
    void* espaco = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (espaco == MAP_FAILED) return false;
    saida.espaco = espaco;
    saida.bytes = bytes;
    auto* livres = static_cast<SharedText*>(espaco);
    char* inicio = texto;
    for (std::size_t i = 0; i < partes; ++i) {
        Parte& parte = lista[i];
        parte.p = inicio;
        char* fim = texto + n;
        if (i + 1 < partes) {
            char* alvo = std::max(inicio, texto + n / partes * (i + 1));
            auto* nl = static_cast<char*>(std::memchr(alvo, '\n', static_cast<std::size_t>(texto + n - alvo)));
            fim = nl ? nl + 1 : texto + n;
        }
        parte.fim = fim;
        parte.textos = livres;
        livres += static_cast<std::size_t>(fim - inicio) / 12 + 1;
        parte.limite = livres;
        parte.trechos.reserve(Parte::kTrechos);
        inicio = fim;
    }
    // From the end: the lists of short texts come last in the file and cost the most per byte,
    // so they are started first and the cheaper parts even out the threads' ends.
    std::atomic<std::size_t> feitas{0};
    auto trabalhar = [&] {
        for (std::size_t i; (i = feitas.fetch_add(1, std::memory_order_relaxed)) < partes;) lista[partes - 1 - i].ler(pool);
    };
    std::vector<std::thread> ajudantes;
    ajudantes.reserve(threads - 1);
    // A thread the system will not give is simply not there: the others take its parts.
    for (unsigned i = 1; i < threads; ++i) {
        try {
            ajudantes.emplace_back(trabalhar);
        } catch (const std::system_error&) {
            break;
        }
    }
    trabalhar();
    for (std::thread& t : ajudantes) t.join();
    // Every run is handed over, read or not, so that its texts are let go with the room.
    escapesU = false;
    bool todas = true;
    for (Parte& parte : lista) {
        todas = todas && parte.lida;
        escapesU = escapesU || parte.utf8.escapeU;
        for (const Trecho& t : parte.trechos)
            if (t.primeiro) saida.trechos.push_back(t);
    }
    return todas;
}
#else
unsigned quantasThreads(std::size_t) { return 1; }
TextosEmPartes::~TextosEmPartes() = default;
bool lerPartes(char*, std::size_t, unsigned, SharedText::Pool&, TextosEmPartes&, bool&) { return false; }
#endif

}  // namespace promessas
