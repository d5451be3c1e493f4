#pragma once
// The save file's reader for long files: parts checked and read on several threads (see
// save_load.cpp for how the rest of the file is read around them).
#include <cstddef>
#include <vector>

#include "saved/save_load.h"

namespace promessas {

// A run of whole lines of list elements ("text",) read apart from the rest of the file, by
// another thread, into [primeiro, ultimo); [inicio, fim) ends just after the last comma.
struct Trecho {
    char* inicio = nullptr;
    char* fim = nullptr;
    SharedText* primeiro = nullptr;  // its texts, in the room of a TextosEmPartes
    SharedText* ultimo = nullptr;
};

// The runs read apart and the room their texts are in; the texts left there (those not moved out
// into the lists) are let go with it.
struct TextosEmPartes {
    std::vector<Trecho> trechos;
    void* espaco = nullptr;
    std::size_t bytes = 0;

    TextosEmPartes() = default;
    TextosEmPartes(const TextosEmPartes&) = delete;
    TextosEmPartes& operator=(const TextosEmPartes&) = delete;
    ~TextosEmPartes();
};

// The text itself was checked whole; an escape can still spell half of a surrogate pair
// (\udc00), which decodes to bytes that are not UTF-8 and would not come back the same.
// `escapesU` is false when the text has no \u escape at all (the usual file).
bool escapeValido(bool escapesU, const char* str, std::size_t n);

// A text the reader decoded in place at `str`: taken where it lies when the bytes since the last
// text taken (`livre`) have room for its header, else copied out.
inline SharedText textoLido(SharedText::Pool* pool, SharedText::Pool::Batch* lote, const char*& livre, const char* str, std::size_t n) {
    if (pool && str - livre >= static_cast<std::ptrdiff_t>(SharedText::kPoolHeader)) {
        SharedText t = lote->Take(*pool, str, n);
        if (n) livre = str + n;
        return t;
    }
    return SharedText(std::string_view(str, n));
}

// The text of a long file is read in parts at once, on several threads. A raw newline never occurs
// inside a JSON string, so each part's whole lines have their UTF-8 checked apart (the lines cut
// by a part's ends are checked once the parts are done); in each part, the runs of lines that are
// list elements as the writer lays them out (eight spaces, a string, a comma) are each read by the
// library as an array of their own (the first space becomes "[", the last comma "]"). Then the
// rest of the file is read as usual, stepping over each run as if it were one space, and each run
// must fall between two elements of a list, where its texts are put in. Whatever does not fit (a
// damaged file, a hand-edited one, other members) is read again the usual way, so the outcome is
// always that of the plain reader.
// (The library's 16-byte reads may look a few bytes past a run's end; runs end far enough before
// their part's end that no thread ever reads or writes bytes of another thread's part.)

// How many threads read a text of `n` bytes; 1 when it is not worth one more (and always where
// there are no threads).
unsigned quantasThreads(std::size_t n);

// Checks and reads the parts of `texto` (in a buffer of its own, with the usual padding) on
// `threads` threads, the caller's among them, each taking the next part left. With an open file
// `fd` of `n` bytes, each part is first read from the file into its place in `texto` by the
// thread that takes it, so the copy is shared out too. False when a part is not what the writer
// gives, or the file is not `n` bytes long (the caller reads the file the usual way); otherwise
// the runs in `saida`, in file order, and whether the text may hold a \u escape.
bool lerPartes(char* texto, std::size_t n, unsigned threads, SharedText::Pool& pool, TextosEmPartes& saida, bool& escapesU,
               int fd = -1);

}  // namespace promessas
