// The app's own files: safe whole-file reads, atomic writes, damaged files kept aside.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/services.h"

namespace promessas {

namespace fs = std::filesystem;

namespace {

std::string motivoDoErro(int e) {
    switch (e) {
        case EACCES:
        case EPERM: return "permissão negada";
        case EROFS: return "a pasta de dados só permite leitura";
        case ENOSPC: return "não há espaço livre no disco";
        case EDQUOT: return "a cota de disco acabou";
        case EIO: return "erro de leitura ou gravação no disco";
        case ENOENT: return "a pasta de dados não existe";
        case ENOTDIR: return "o caminho da pasta de dados não é uma pasta";
        case EISDIR: return "há uma pasta no lugar do arquivo";
        case ELOOP: return "o arquivo é um atalho que não leva a um arquivo";
        case ENAMETOOLONG: return "o caminho do arquivo é longo demais";
        default: return "erro do sistema n.º " + std::to_string(e);
    }
}

mode_t currentUmask() {
    const mode_t u = ::umask(0);
    ::umask(u);
    return u;
}

bool processAlive(long pid) {
    if (pid <= 0) return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// Syncs the folder so that a rename inside it survives a power loss.
void syncFolder(const fs::path& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        diagnostic("cannot sync the folder " + dir.string() + ": " + std::strerror(errno));
    ::close(fd);
}

}  // namespace

std::string WriteResult::motivo() const { return reason.empty() ? motivoDoErro(error) : reason; }

std::string ReadResult::why() const {
    switch (status) {
        case Status::Ok: return "was read";
        case Status::Missing: return "does not exist";
        case Status::NotRegular: return "is not a regular file";
        case Status::TooLarge: return "is larger than " + std::to_string(kReadLimit >> 20) + " MiB";
        case Status::Error: return std::string("cannot be read: ") + std::strerror(error);
    }
    return "cannot be read";
}

std::string ReadResult::motivo() const {
    switch (status) {
        case Status::Ok: return "";
        case Status::Missing: return "o arquivo não existe";
        case Status::NotRegular: return "não é um arquivo comum";
        case Status::TooLarge: return "é maior que " + std::to_string(kReadLimit >> 20) + " MiB";
        case Status::Error: return motivoDoErro(error);
    }
    return "";
}

// With the system's calls rather than a file stream, which would link the streams and their
// locales into the web module. As the stream read it: what was read before an error is kept.
std::optional<std::string> readWholeFile(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string bytes;
    char buf[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

namespace {

// A large buffer the system has just handed out has no pages yet, and the copy of the file into
// it would stop at each one; they are all put in place by one call instead.
void prefault(char* buf, std::size_t n) {
#if defined(MADV_POPULATE_WRITE)
    constexpr std::size_t kPagina = 4096;
    if (n < 16 * kPagina) return;  // a small one most likely lies in memory already in use
    const auto inicio = (reinterpret_cast<std::uintptr_t>(buf) + kPagina - 1) & ~(kPagina - 1);
    const auto fim = (reinterpret_cast<std::uintptr_t>(buf) + n) & ~(kPagina - 1);
    // Only a hint: an older system refuses it, and the copy then takes the pages one by one.
    if (fim > inicio) ::madvise(reinterpret_cast<void*>(inicio), fim - inicio, MADV_POPULATE_WRITE);
#else
    (void)buf, (void)n;
#endif
}

// Reads a regular file whole into a buffer of the caller's: room(n) gives space for n bytes, the
// first ones kept; `got` is how many were read.
template <class Room>
ReadResult readRegular(const fs::path& path, std::size_t limit, Room&& room, std::size_t& got, int flags = 0,
                       const std::function<bool(int, std::size_t)>* direct = nullptr) {
    ReadResult r;
    got = 0;
    // Non-blocking, so that a FIFO in the file's place cannot hold up the start.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | flags);
    if (fd < 0) {
        r.status = errno == ENOENT ? ReadResult::Status::Missing : ReadResult::Status::Error;
        r.error = errno;
        return r;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        r.status = ReadResult::Status::Error;
        r.error = errno;
    } else if (!S_ISREG(st.st_mode)) {
        r.status = ReadResult::Status::NotRegular;
    } else if (static_cast<std::uint64_t>(st.st_size) > limit) {
        r.status = ReadResult::Status::TooLarge;
    } else if (direct && *direct && (*direct)(fd, static_cast<std::size_t>(st.st_size))) {
        got = static_cast<std::size_t>(st.st_size);
    } else {
        // Room for one byte more than the size, to notice a file that grows while it is read.
        std::size_t size = static_cast<std::size_t>(st.st_size) + 1;
        char* buf = room(size);
        prefault(buf, size);
        for (;;) {
            if (got == size) {
                if (got > limit) {
                    r.status = ReadResult::Status::TooLarge;
                    break;
                }
                size = got + std::max<std::size_t>(4096, got / 2);
                buf = room(size);
            }
            ssize_t n = ::read(fd, buf + got, size - got);
            if (n < 0) {
                if (errno == EINTR) continue;
                r.status = ReadResult::Status::Error;
                r.error = errno;
                break;
            }
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
            // All the file had at the start, and no more came with it: the end, without a call
            // more to be told so.
            if (got == static_cast<std::size_t>(st.st_size) && got < size) break;
        }
        if (!r) got = 0;
    }
    ::close(fd);
    return r;
}

}  // namespace

ReadResult readRegularFile(const fs::path& path, std::size_t limit) {
    std::string bytes;
    std::size_t got = 0;
    ReadResult r = readRegular(path, limit, [&](std::size_t n) {
        // With spare room for the padding a reader may add after the text, so it does not move.
        if (bytes.empty()) bytes.reserve(n - 1 + kReadPadding);
        bytes.resize(n);
        return bytes.data();
    }, got);
    bytes.resize(got);
    r.bytes = std::move(bytes);
    return r;
}

ReadResult readRegularFile(const fs::path& path, const std::function<char*(std::size_t)>& room, std::size_t& got,
                           std::size_t limit) {
    return readRegular(path, limit, room, got);
}

ReadResult readRegularFileNoLink(const fs::path& path, const std::function<char*(std::size_t)>& room, std::size_t& got,
                                 std::size_t limit, const std::function<bool(int, std::size_t)>& direct) {
    return readRegular(path, limit, room, got, O_NOFOLLOW, &direct);
}

namespace {

// Writes all of [p, p + n) to `fd`; the errno of a failure, else 0.
int writeAll(int fd, const char* p, std::size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return 0;
}

}  // namespace

void FileSink::Written(std::size_t n) {
    written_ += n;
#if defined(__linux__)
    // A large file is handed to the disk a piece at a time while the rest is still being
    // produced, so the final sync waits only for the last piece. Durability still rests on that
    // sync; this only starts the writes sooner.
    constexpr std::uint64_t kPedaco = 512 * 1024;
    if (error_ == 0 && written_ - started_ >= kPedaco) {
        ::sync_file_range(fd_, static_cast<off_t>(started_), static_cast<off_t>(written_ - started_), SYNC_FILE_RANGE_WRITE);
        started_ = written_;
    }
#endif
}

void FileSink::Write(const char* p, std::size_t n) {
    if (used_ + n > sizeof buffer_) Flush();
    if (n >= sizeof buffer_) {
        if (error_ == 0) error_ = writeAll(fd_, p, n);
        Written(n);
        return;
    }
    std::memcpy(buffer_ + used_, p, n);
    used_ += n;
}

void FileSink::Flush() {
    if (error_ == 0) error_ = writeAll(fd_, buffer_, used_);
    Written(used_);
    used_ = 0;
}

fs::path resolveLinks(const fs::path& path, fs::file_status* status) {
    fs::path p = path;
    std::error_code ec;
    for (int depth = 0; depth < 40; ++depth) {
        auto st = fs::symlink_status(p, ec);
        if (ec || !fs::is_symlink(st)) {
            if (status) *status = st;
            return p;
        }
        fs::path target = fs::read_symlink(p, ec);
        if (ec) return {};
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    return {};
}

namespace {
std::mutex guardMutex;
std::string (*writeGuard)(const fs::path&) = nullptr;
}  // namespace

void setWriteGuard(std::string (*guard)(const fs::path& folder)) {
    std::lock_guard<std::mutex> hold(guardMutex);
    writeGuard = guard;
}

std::string writeGuardRefusal(const fs::path& folder) {
    std::string (*guard)(const fs::path&) = nullptr;
    {
        std::lock_guard<std::mutex> hold(guardMutex);
        guard = writeGuard;
    }
    return guard ? guard(folder) : std::string();
}

WriteResult writeFileAtomically(const fs::path& path, const std::function<void(FileSink&)>& produce) {
    auto failed = [&](int error, const char* step, const std::string& tmp) {
        if (!tmp.empty()) ::unlink(tmp.c_str());
        diagnostic("cannot write " + path.string() + " (" + step + "): " + std::strerror(error));
        return WriteResult{error, step, {}};
    };
    const fs::path target = resolveLinks(path);
    if (target.empty()) return failed(ELOOP, "follow link", {});
    // An existing file keeps its permissions; a new one gets what the umask allows.
    struct stat st {};
    const mode_t mode = ::stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : (0666 & ~currentUmask());

    // The process id in the name tells a later start whether the writer is still alive.
    const std::string pattern = target.string() + ".tmp-" + std::to_string(::getpid()) + "-XXXXXX";
    std::string tmp = pattern;
    int fd = ::mkstemp(tmp.data());
    if (fd < 0 && errno == ENOENT && target.has_parent_path()) {
        // The folder is missing (only ever on a first write): make it and try once more.
        std::error_code ec;
        fs::create_directories(target.parent_path(), ec);
        tmp = pattern;
        fd = ::mkstemp(tmp.data());
        // Told by why the folder could not be made (permission, a file in its path), which
        // says more than that it is not there.
        if (fd < 0 && errno == ENOENT && ec) return failed(ec.value(), "make folder", {});
    }
    if (fd < 0) return failed(errno, "create", {});
    if (std::string why = writeGuardRefusal(target.parent_path()); !why.empty()) {
        ::close(fd);
        ::unlink(tmp.c_str());
        diagnostic("cannot write " + path.string() + " (lock): the data folder's lock is held by another running copy");
        return WriteResult{EBUSY, "lock", why};
    }
    FileSink sink(fd);
    produce(sink);
    sink.Flush();
    if (sink.error() != 0) {
        ::close(fd);
        return failed(sink.error(), "write", tmp);
    }
    if (::fchmod(fd, mode) != 0) {
        int e = errno;
        ::close(fd);
        return failed(e, "chmod", tmp);
    }
    if (::fsync(fd) != 0) {
        int e = errno;
        ::close(fd);
        return failed(e, "sync", tmp);
    }
    if (::close(fd) != 0) return failed(errno, "close", tmp);
    if (std::rename(tmp.c_str(), target.c_str()) != 0) return failed(errno, "rename", tmp);
    syncFolder(target.parent_path());
    return {};
}

WriteResult writeFileAtomically(const fs::path& path, const std::string& bytes) {
    return writeFileAtomically(path, [&](FileSink& out) { out.Write(bytes.data(), bytes.size()); });
}

namespace {

// The names in a folder. On Linux straight from the system, as opendir first checks with a call
// of its own that the folder is one.
template <class F>
void forEachName(const fs::path& pasta, F&& f) {
#if defined(__linux__) && defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 30)
    const int fd = ::open(pasta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    alignas(dirent64) char buf[16384];
    for (;;) {
        const ssize_t n = ::getdents64(fd, buf, sizeof buf);
        if (n <= 0) break;
        for (ssize_t i = 0; i < n;) {
            const auto* e = reinterpret_cast<const dirent64*>(buf + i);
            f(std::string_view(e->d_name));
            i += e->d_reclen;
        }
    }
    ::close(fd);
#else
    DIR* d = ::opendir(pasta.c_str());
    if (!d) return;
    while (const dirent* e = ::readdir(d)) f(std::string_view(e->d_name));
    ::closedir(d);
#endif
}

}  // namespace

void clearStaleTemporaries(const fs::path& path) {
    const std::string prefixo = path.filename().string() + ".tmp-";
    std::error_code ec;
    std::vector<fs::path> restos;
    // Read with the plain calls: this runs at every start, and the library's iterator takes
    // two more system calls to open the folder.
    const fs::path pasta = path.parent_path();
    if (pasta.empty()) return;
    forEachName(pasta, [&](std::string_view nome) {
        if (nome.substr(0, prefixo.size()) != prefixo) return;
        // "<pid>-XXXXXX"; older names carry no process id and belong to no running writer.
        const std::string resto(nome.substr(prefixo.size()));
        const auto traco = resto.find('-');
        if (traco != std::string::npos && traco > 0 &&
            resto.find_first_not_of("0123456789") == traco) {
            const long pid = std::strtol(resto.substr(0, traco).c_str(), nullptr, 10);
            // Writes of this process are synchronous, so none of its own is under way now.
            if (pid != ::getpid() && processAlive(pid)) return;
        }
        restos.push_back(pasta / nome);
    });
    for (const auto& r : restos) fs::remove(r, ec);
}

std::string keepAside(const std::string& file, bool copy, const char* suffix) {
    std::optional<std::string> bytes;
    if (copy) {
        auto r = readRegularFile(file);
        if (!r) return {};
        bytes = std::move(r.bytes);
    }
    for (int n = 0; n < 100000; ++n) {
        std::string destino = file + suffix + (n == 0 ? std::string() : "." + std::to_string(n));
        if (copy) {
            int fd = ::open(destino.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd < 0) {
                if (errno == EEXIST) continue;
                return {};
            }
            FileSink sink(fd);
            sink.Write(bytes->data(), bytes->size());
            sink.Flush();
            const bool ok = sink.error() == 0 && ::fsync(fd) == 0;
            ::close(fd);
            if (!ok) {
                ::unlink(destino.c_str());
                return {};
            }
            return destino;
        }
        // link() fails when the name is taken, so an earlier copy is never replaced.
        if (::link(file.c_str(), destino.c_str()) == 0) {
            ::unlink(file.c_str());
            return destino;
        }
        if (errno == EEXIST) continue;
        if (errno == ENOENT) return {};
        // No hard links here (some file systems, or a folder in the way): rename if free.
        std::error_code ec;
        if (fs::exists(fs::symlink_status(destino, ec))) continue;
        if (std::rename(file.c_str(), destino.c_str()) == 0) return destino;
        return {};
    }
    return {};
}

}  // namespace promessas
