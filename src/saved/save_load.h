#pragma once
#include <string>
#include <string_view>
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

// The saved promises: four parallel lists in the order of saving, and the save file's path.
struct SaveLoad {
    std::vector<std::string> passagem;
    std::vector<std::string> versiculo;
    std::vector<std::string> cor;
    std::vector<std::string> data;
    std::string path;

    // Reads the save file "Promessas.txt" in the data folder, creating it when absent.
    // A damaged file is moved aside (Promessas.txt.corrompido, .corrompido.1, ...) and the store
    // starts empty.
    void Load(const Storage& storage);
    // Writes the whole store to `path` atomically. False when the write failed (already reported
    // on standard error); the store in memory is unchanged and the next write carries it.
    bool Save() const;

    // The file's text: pretty-printed, four spaces, keys in field order, no byte-order mark.
    std::string Texto() const;
    // Takes the four lists from a save file's text; `path` is left as it is. On Corrompido the
    // lists are left empty. Never throws.
    static LeituraSalva Ler(std::string_view texto, SaveLoad& destino);
    // The record as the driver prints it.
    Json ToJson() const;
};

// Moves a damaged file to `<file>.corrompido`, or `.corrompido.N` with the first N not yet used,
// never replacing an earlier copy. Returns the new path, or empty on failure.
std::string guardarCorrompido(const std::string& file);

}  // namespace promessas
