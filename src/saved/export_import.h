#pragma once
// Export and import of the saved list, for the window's and the web app's file buttons.
//
//   exportSaved(store)            the save file's bytes for the current list (what a user keeps)
//   importSaved(store, bytes)     merges a file's entries into the list and writes the file once
//   importIntoList(lista, bytes)  the same on the running screen: posts the notice (Imported or
//                                 ImportRefused / SaveFailed) and rebuilds the rows if they show
//
// Merging never removes or reorders what the list holds. An entry is the same as another when
// its passagem, versiculo, cor and data are all equal; the import adds an entry only as many
// times as the file holds it more often than the list does, so importing a list into itself adds
// nothing, and into an empty list gives it back whole. New entries keep the file's order, after
// the list's own.
#include <cstddef>
#include <string>
#include <string_view>

#include "saved/save_load.h"

namespace promessas {

class ListaSalva;

std::string exportSaved(const SaveLoad& store);

struct ImportResult {
    enum class Status {
        Imported,  // merged and written (added may be 0: everything was already there)
        Refused,   // not a saved list (damaged, too large): nothing changed
        NotSaved,  // merged in memory but the write failed; the next successful write carries it
    };
    Status status = Status::Refused;
    std::size_t added = 0;
    std::size_t alreadyThere = 0;
    std::string message;  // pt-BR, ready to show
};

ImportResult importSaved(SaveLoad& store, std::string_view bytes);
ImportResult importIntoList(ListaSalva& lista, std::string_view bytes);

}  // namespace promessas
