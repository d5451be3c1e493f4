#include "platform/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace promessas {

std::unique_ptr<DataFolderLock> DataFolderLock::Take(const std::filesystem::path& dir, long* holderPid,
                                                     std::string* error) {
    if (holderPid) *holderPid = 0;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::filesystem::path file = dir / "promessas.lock";
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int e = errno;
        if (e != EACCES && e != EPERM && e != EROFS && e != ENOENT) {
            if (error) *error = "cannot open " + file.string() + ": " + std::strerror(e);
            return nullptr;
        }
        // A folder this user cannot write to (or make): no copy run by this user can write its
        // files, so none can overwrite another's saves. A lock file already there is still
        // honoured, read-only, for a copy run by someone who can write; without one the app runs
        // unlocked, and each write it tries fails with a notice instead of the app not starting.
        fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return std::unique_ptr<DataFolderLock>(new DataFolderLock(-1));
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int e = errno;
        char buf[32] = {};
        if (holderPid && ::pread(fd, buf, sizeof buf - 1, 0) > 0) *holderPid = std::strtol(buf, nullptr, 10);
        ::close(fd);
        if (error)
            *error = e == EWOULDBLOCK ? "the data folder " + dir.string() + " is in use by another running copy of the app"
                                      : "cannot lock " + file.string() + ": " + std::strerror(e);
        return nullptr;
    }
    // The holder's process id, so that a second copy can name it. Written over the old one and
    // cut to length afterwards: emptying the file first makes some file systems flush it on
    // close, which cost every start a disk write. Only informative; the lock itself holds.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::pwrite(fd, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size())) {
        struct stat st {};
        if (::fstat(fd, &st) == 0 && st.st_size != static_cast<off_t>(pid.size()))
            if (::ftruncate(fd, static_cast<off_t>(pid.size())) != 0) {
                // a longer old id stays readable up to its first line
            }
    }
    return std::unique_ptr<DataFolderLock>(new DataFolderLock(fd));
}

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

std::string folderInUseText(const std::filesystem::path& dir) {
    return "O Promessas já está aberto com esta pasta de dados (" + dir.string() +
           "). Use a janela que já está aberta, ou feche-a antes de abrir outra.";
}

}  // namespace promessas
