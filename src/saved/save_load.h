#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/services.h"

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

// The saved promises: four parallel lists in the order of saving, and the save file's path.
struct SaveLoad {
    std::vector<std::string> passagem;
    std::vector<std::string> versiculo;
    std::vector<std::string> cor;
    std::vector<std::string> data;
    std::string path;

    // Members of the file that the app does not know: key, and value as the raw JSON text it had.
    // They are written back after "path", so nothing someone else put there is lost.
    std::vector<std::pair<std::string, std::string>> otherMembers;
    // Set when the file exists but could not be read: writing would replace what could not be
    // read, so Save refuses with this pt-BR reason.
    std::string writeRefusal;

    // Reads the save file "Promessas.txt" in the data folder, creating it when absent.
    // A damaged file is moved aside (Promessas.txt.corrompido, .corrompido.1, ...) and the store
    // starts empty; an unreadable one is left untouched and never written over.
    LoadOutcome Load(const Storage& storage);
    // Writes the whole store to `path` atomically, streaming from the lists. On failure (already
    // reported on standard error) the store in memory is unchanged and the next write carries it.
    WriteResult Save() const;

    // The file's text: pretty-printed, four spaces, keys in field order, no byte-order mark.
    std::string Texto() const;
    // Takes the four lists (and unknown members) from a save file's text; `path` is left as it
    // is. On Corrompido the lists are left empty. Never throws.
    static LeituraSalva Ler(std::string_view texto, SaveLoad& destino);
    // The record as the driver prints it.
    Json ToJson() const;
};

// Moves a damaged file aside (see keepAside); kept for callers of the save file's name.
std::string guardarCorrompido(const std::string& file);

}  // namespace promessas
