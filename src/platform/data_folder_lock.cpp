#include "platform/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "platform/services.h"

namespace promessas {

namespace fs = std::filesystem;

namespace {

constexpr const char* kLockName = "promessas.lock";

struct Attempt {
    int fd = -1;
    int error = 0;             // errno of the step that failed; EWOULDBLOCK: another process holds it
    long holder = 0;           // that process, when its id could be read
    bool unwritable = false;   // nothing here can be written: taken without a lock
    fs::path locked;           // what fd is open on
};

// Opens and locks the folder's lock file, or the folder itself when the name holds something
// that is not a plain file (a link, a folder, a socket).
Attempt lockFolder(const fs::path& dir) {
    Attempt a;
    const fs::path file = dir / kLockName;
    a.locked = file;
    // Never through a link: the process id written below would replace what it leads to. Not
    // blocking, so that a FIFO in its place cannot hold up the start.
    constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    bool writePid = true;
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | kFlags, 0666);
    if (fd < 0) {
        const int e = errno;
        if (e == EACCES || e == EPERM || e == EROFS || e == ENOENT || e == ENOTDIR || e == ENAMETOOLONG) {
            // A folder this user cannot write to (or make, a file standing in its path): no copy
            // run by this user can write its files, so none can overwrite another's saves. A lock file already there is
            // still honoured, read-only, for a copy run by someone who can write; without one
            // the app runs unlocked, and each write it tries fails with a notice instead of the
            // app not starting.
            fd = ::open(file.c_str(), O_RDONLY | kFlags);
            if (fd < 0) {
                a.unwritable = true;
                return a;
            }
            writePid = false;
        } else if (e == ELOOP || e == EISDIR || e == ENXIO || e == ETXTBSY) {
            a.locked = dir;
            writePid = false;
            fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (fd < 0) {
                a.error = errno;
                return a;
            }
        } else {
            a.error = e;
            return a;
        }
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        a.error = errno;
        char buf[32] = {};
        if (a.locked == file && ::pread(fd, buf, sizeof buf - 1, 0) > 0) a.holder = std::strtol(buf, nullptr, 10);
        ::close(fd);
        return a;
    }
    if (writePid) {
        // The holder's process id, so that a second copy can name it. Written over the old one
        // and cut to length afterwards: emptying the file first makes some file systems flush
        // it on close, which cost every start a disk write. Only informative; the lock holds.
        const std::string pid = std::to_string(::getpid()) + "\n";
        if (::pwrite(fd, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size())) {
            struct stat st {};
            if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size != static_cast<off_t>(pid.size()))
                if (::ftruncate(fd, static_cast<off_t>(pid.size())) != 0) {
                    // a longer old id stays readable up to its first line
                }
        }
    }
    a.fd = fd;
    return a;
}

// The lock that guards writes: the latest one taken that still lives.
std::mutex currentMutex;
DataFolderLock* current = nullptr;

std::string checkCurrent(const fs::path& folder) {
    std::lock_guard<std::mutex> hold(currentMutex);
    return current ? current->CheckBeforeWrite(folder) : std::string();
}

}  // namespace

DataFolderLock::DataFolderLock(fs::path dir, int fd, fs::path locked)
    : dir_(std::move(dir)), fd_(fd), locked_(std::move(locked)) {
    std::lock_guard<std::mutex> hold(currentMutex);
    current = this;
    setWriteGuard(checkCurrent);
}

std::unique_ptr<DataFolderLock> DataFolderLock::Take(const fs::path& dir, long* holderPid, std::string* error,
                                                     bool* inUse) {
    if (holderPid) *holderPid = 0;
    if (inUse) *inUse = false;
    std::error_code ec;
    fs::create_directories(dir, ec);
    Attempt a = lockFolder(dir);
    if (a.unwritable) return std::unique_ptr<DataFolderLock>(new DataFolderLock(dir, -1, {}));
    if (a.fd < 0) {
        const bool held = a.error == EWOULDBLOCK;
        if (inUse) *inUse = held;
        if (holderPid) *holderPid = a.holder;
        if (error)
            *error = held ? "the data folder " + dir.string() + " is in use by another running copy of the app"
                          : "cannot lock " + a.locked.string() + ": " + std::strerror(a.error);
        return nullptr;
    }
    if (a.locked == dir) diagnostic("the lock file in " + dir.string() + " is not a plain file; locked the folder itself");
    return std::unique_ptr<DataFolderLock>(new DataFolderLock(dir, a.fd, a.locked));
}

DataFolderLock::~DataFolderLock() {
    {
        std::lock_guard<std::mutex> hold(currentMutex);
        if (current == this) current = nullptr;
    }
    if (fd_ >= 0) ::close(fd_);
}

std::string DataFolderLock::CheckBeforeWrite(const fs::path& folder) {
    std::error_code ec;
    if (!fs::equivalent(folder.empty() ? fs::path(".") : folder, dir_, ec)) return {};
    // Still the file (or folder) that was locked, at the same place?
    struct stat held {}, now {};
    const bool isFolder = locked_ == dir_;
    if (fd_ >= 0 && ::fstat(fd_, &held) == 0 &&
        (isFolder ? ::stat(locked_.c_str(), &now) : ::lstat(locked_.c_str(), &now)) == 0 &&
        held.st_dev == now.st_dev && held.st_ino == now.st_ino)
        return {};
    Attempt a = lockFolder(dir_);
    if (a.fd >= 0) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = a.fd;
        locked_ = a.locked;
        diagnostic("the data folder " + dir_.string() + " was deleted or replaced while the app ran; took its lock again");
        return {};
    }
    if (a.error != EWOULDBLOCK) return {};
    diagnostic("the data folder " + dir_.string() + " was replaced while the app ran and another running copy of the app" +
               (a.holder > 0 ? " (process " + std::to_string(a.holder) + ")" : std::string()) +
               " now holds it; not writing there");
    return "outra cópia do Promessas abriu a pasta de dados enquanto esta estava aberta; feche esta janela e use a outra";
}

std::string folderInUseText(const fs::path& dir) {
    return "O Promessas já está aberto com esta pasta de dados (" + dir.string() +
           "). Use a janela que já está aberta, ou feche-a antes de abrir outra.";
}

}  // namespace promessas
