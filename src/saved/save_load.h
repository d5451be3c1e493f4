#pragma once
#include <string>
#include <vector>

#include "platform/services.h"

namespace promessas {

// The saved promises: four parallel lists in the order of saving, and the save file's path.
struct SaveLoad {
    std::vector<std::string> passagem;
    std::vector<std::string> versiculo;
    std::vector<std::string> cor;
    std::vector<std::string> data;
    std::string path;

    // Reads the save file "Promessas.txt" in the data folder, creating it when absent.
    void Load(const Storage& storage);
    // Writes the whole store to `path`. False when the write failed (the change stays in memory).
    bool Save() const;
};

}  // namespace promessas
