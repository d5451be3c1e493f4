#pragma once
// One running app per data folder: two copies writing the same files would lose each other's
// saves. The lock is an advisory lock on "promessas.lock" in the folder (on the folder itself
// when something other than a file stands in that name); the system releases it when the
// process ends, however it ends.
//
//   auto lock = DataFolderLock::Take(dir, &holder);   // null: another live process holds it
//   folderInUseText(dir)                               // the pt-BR message to show then
//
// While a lock lives, every atomic write into its folder first makes sure the lock still holds
// there: a folder deleted or replaced while the app runs took the lock file with it, so the lock
// is taken again in the folder now at that path, and the write is refused (with a pt-BR reason)
// when another copy already holds that one.
#include <filesystem>
#include <memory>
#include <string>

namespace promessas {

class DataFolderLock {
public:
    // Takes the folder (creating it when needed) for as long as the returned object lives; a
    // folder that cannot be written to is taken without a lock (nothing can be written there).
    // Null when another process holds it (then `inUse` is set, and `holderPid` is its process
    // id, or 0 when unknown) or when the lock cannot be taken at all; `error` says why in
    // English for standard error.
    static std::unique_ptr<DataFolderLock> Take(const std::filesystem::path& dir, long* holderPid = nullptr,
                                                std::string* error = nullptr, bool* inUse = nullptr);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Before a write into `folder`: empty when it may go ahead, else the pt-BR reason it may not.
    std::string CheckBeforeWrite(const std::filesystem::path& folder);

private:
    DataFolderLock(std::filesystem::path dir, int fd, std::filesystem::path locked);
    std::filesystem::path dir_;
    int fd_;  // -1: a folder nobody here could write to, taken without a lock
    std::filesystem::path locked_;  // what fd_ is open on: the lock file, or the folder itself
};

// "O Promessas já está aberto com esta pasta de dados (…). …", for the window.
std::string folderInUseText(const std::filesystem::path& dir);

}  // namespace promessas
