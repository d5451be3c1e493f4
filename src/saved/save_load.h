#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/services.h"
#include "platform/types.h"

namespace promessas {

// How a save file's text was read.
struct LeituraSalva {
    enum class Estado {
        Ok,          // read as written
        Ajustado,    // hand-edited layout (missing or short lists): read, shorter lists padded
        Corrompido,  // not a save file: nothing taken from it
    };
    Estado estado = Estado::Ok;
    std::string motivo;  // what was wrong, for the diagnostic
    // A JSON object with none of the four lists: read as an empty hand-edited file, but some
    // other document (an import tells the user it is not a saved list).
    bool semListas = false;
};

// What Load found, for the notice a front end shows.
struct LoadOutcome {
    enum class Status {
        Ok,          // read (possibly a hand-edited layout, see `detail`)
        Created,     // first start: a new empty file
        KeptAside,   // damaged: moved to `copy`, the list starts empty
        Damaged,     // damaged and could not be moved aside: left in place, nothing written over it
        Unreadable,  // exists but cannot be read (permission, not a regular file, too large)
    };
    Status status = Status::Ok;
    std::string detail;  // English, for the diagnostic
    std::string copy;    // the kept copy (KeptAside)
    std::string motivo;  // pt-BR reason (Unreadable)
};

// One of the store's lists. It reads, compares and assigns as a list of strings too.
struct Textos : std::vector<SharedText> {
    using std::vector<SharedText>::vector;
    Textos() = default;
    Textos(const std::vector<std::string>& v) {
        reserve(v.size());
        for (const std::string& s : v) emplace_back(s);
    }
    operator std::vector<std::string>() const {
        std::vector<std::string> v;
        v.reserve(size());
        for (const SharedText& t : *this) v.push_back(t.str());
        return v;
    }
    friend bool operator==(const Textos& a, const Textos& b) {
        return static_cast<const std::vector<SharedText>&>(a) == static_cast<const std::vector<SharedText>&>(b);
    }
    friend bool operator==(const Textos& a, const std::vector<std::string>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const SharedText& x, const std::string& y) { return x == y; });
    }
};

// The saved promises: four parallel lists in the order of saving, and the save file's path.
// The texts are shared: a loaded list's point into the file's bytes, read once, and the rows of
// the list show the same characters rather than copies.
struct SaveLoad {
    Textos passagem;
    Textos versiculo;
    Textos cor;
    Textos data;
    std::string path;

    // Members of the file that the app does not know: key, and value as the raw JSON text it had.
    // They are written back after "path", so nothing someone else put there is lost.
    std::vector<std::pair<std::string, std::string>> otherMembers;
    // Set when the file exists but could not be read: writing would replace what could not be
    // read, so Save refuses with this pt-BR reason.
    std::string writeRefusal;
    // The save file as this store last read or wrote it, to notice another program's change
    // before writing over it: Save then first keeps a copy of that version, named here.
    struct Marca {
        std::uint64_t dispositivo = 0, inode = 0, tamanho = 0;
        std::int64_t modificado = 0;  // nanoseconds
        bool valida = false;
        bool operator==(const Marca&) const = default;
    };
    mutable Marca marca;
    mutable std::string copiaDaAlteracao;

    // Reads the save file "Promessas.txt" in the data folder, creating it when absent.
    // A damaged file is moved aside (Promessas.txt.corrompido, .corrompido.1, ...) and the store
    // starts empty; an unreadable one is left untouched and never written over.
    LoadOutcome Load(const Storage& storage);
    // Writes the whole store to `path` atomically, streaming from the lists. On failure (already
    // reported on standard error) the store in memory is unchanged and the next write carries it.
    // A file another program changed since it was read or written here is first copied aside as
    // Promessas.txt.alterado (.alterado.1, …; then `copiaDaAlteracao` names it); when no copy can
    // be made, the write is refused rather than lose that version.
    WriteResult Save() const;

    // The file's text: pretty-printed, four spaces, keys in field order, no byte-order mark.
    std::string Texto() const;
    // The same text made as Save makes a long store's: its lists' elements escaped a run at a
    // time on `threads` threads (one where there are no threads), written out in order. For the
    // tests and the fuzzer, which hold it to Texto.
    std::string TextoEmPartes(unsigned threads) const;
    // Takes the four lists (and unknown members) from a save file's text; `path` is left as it
    // is. On Corrompido the lists are left empty. Never throws.
    static LeituraSalva Ler(std::string_view texto, SaveLoad& destino);
    // The reader a long file gets from Load (decoded in place, its lists' runs of lines read
    // apart on `threads` threads), on any text however short; its outcome is always Ler's. For
    // the tests and the fuzzer, which hold the two to that.
    static LeituraSalva LerEmPartes(std::string_view texto, SaveLoad& destino, unsigned threads);
    // The record as the driver prints it.
    Json ToJson() const;
};

// Moves a damaged file aside (see keepAside); kept for callers of the save file's name.
std::string guardarCorrompido(const std::string& file);

}  // namespace promessas
