#pragma once
// One running app per data folder: two copies writing the same files would lose each other's
// saves. The lock is an advisory lock on "promessas.lock" in the folder; the system releases it
// when the process ends, however it ends.
//
//   auto lock = DataFolderLock::Take(dir, &holder);   // null: another live process holds it
//   folderInUseText(dir)                               // the pt-BR message to show then
#include <filesystem>
#include <memory>
#include <string>

namespace promessas {

class DataFolderLock {
public:
    // Takes the folder (creating it when needed) for as long as the returned object lives; a
    // folder that cannot be written to is taken without a lock (nothing can be written there).
    // Null when another process holds it; then `holderPid` (when given) is its process id, or 0
    // when unknown, and `error` says why in English for standard error.
    static std::unique_ptr<DataFolderLock> Take(const std::filesystem::path& dir, long* holderPid = nullptr,
                                                std::string* error = nullptr);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

private:
    explicit DataFolderLock(int fd) : fd_(fd) {}
    int fd_;  // -1: a folder nobody here can write to, taken without a lock
};

// "O Promessas já está aberto com esta pasta de dados (…). …", for the window.
std::string folderInUseText(const std::filesystem::path& dir);

}  // namespace promessas
