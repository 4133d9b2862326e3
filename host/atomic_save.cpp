// The atomic save of a file: the folder's lock, the temporary files (their
// names, their writing and syncing, their rename over the file), the old
// file kept aside, and the clean-up of those an interrupted save left.
#include "host/atomic_save.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <random>

namespace host {

namespace {

std::string_view folderOf(std::string_view path) {
    const auto slash = path.rfind('/');
    if (slash == std::string_view::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string_view lastPart(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::uint64_t mix(std::uint64_t& state) {
    // splitmix64
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

SaveFolder::~SaveFolder() {
    if (fd_ >= 0) ::close(fd_);
}

SaveFolder::Guard SaveFolder::lock(const std::string& path) { return Guard(*this, tryLock(path)); }

SaveFolder::Lock SaveFolder::tryLock(const std::string& path) {
    const std::string_view dir = folderOf(path);
    if (fd_ >= 0 && (dir != dir_ || !stillAtItsPath())) {
        ::close(fd_);
        fd_ = -1;
    }
    if (fd_ < 0) {
        dir_.assign(dir);
        fd_ = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // A folder one cannot open (no read permission) saves unlocked.
        if (fd_ < 0) return Lock::None;
    }
    for (;;) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
            locked_ = true;
            return Lock::Held;
        }
        if (errno == EINTR) continue;
        // Any failure but "held" is a file system without locks.
        return errno == EWOULDBLOCK ? Lock::Busy : Lock::None;
    }
}

bool SaveFolder::stillAtItsPath() const {
    struct stat held, there;
    return ::fstat(fd_, &held) == 0 && ::stat(dir_.c_str(), &there) == 0 && held.st_dev == there.st_dev &&
           held.st_ino == there.st_ino;
}

void SaveFolder::unlock() {
    if (!locked_) return;
    locked_ = false;
    ::flock(fd_, LOCK_UN);
}

void SaveFolder::temporaryName(const std::string& path, std::string& out) {
    if (pid_ == 0) {
        pid_ = static_cast<long>(::getpid());
        std::random_device device;
        random_ = (std::uint64_t{device()} << 32 | device()) ^ static_cast<std::uint64_t>(pid_);
    }
    char tail[48];
    const int n = std::snprintf(tail, sizeof tail, ".tmp.%ld.%016llx", pid_,
                                static_cast<unsigned long long>(mix(random_)));
    out.assign(path).append(tail, static_cast<std::size_t>(n));
}

namespace {

// How old a leftover must be before a clean-up without the lock takes it.
constexpr int kLeftoverSeconds = 60;

// Without the lock: whether a leftover may still be another process's save
// in flight (its writer, named in "<file>.tmp.<pid>.*", is running, or it is
// recent).
bool mayBeInFlight(std::string_view name, std::size_t prefix, const struct stat& st) {
    std::string_view rest = name.substr(prefix);
    if (rest.size() > 1) {
        pid_t pid = 0;
        const auto r = std::from_chars(rest.data() + 1, rest.data() + rest.size(), pid);
        if (r.ec == std::errc() && pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM)) return true;
    }
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec - st.st_mtim.tv_sec < kLeftoverSeconds;
}

// A temporary file of the save's own beside the path, created exclusively:
// another process's file is never opened, truncated or removed, and a name
// that is taken is skipped. -1 (errno set) when none can be made.
int createTemporary(SaveFolder& folder, const std::string& path, std::string& tmp) {
    constexpr int kCreate = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = -1;
    for (int tries = 0; fd < 0 && tries < 100; ++tries) {
        folder.temporaryName(path, tmp);
        fd = ::open(tmp.c_str(), kCreate, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    return fd;
}

// Writes the text from the start of the file and syncs it; 0 or the error.
int writeSynced(int fd, std::string_view text, const ReplaceOptions& options, FileId& id) {
    std::size_t size = text.size();
    if (options.failAfter >= 0) size = std::min(size, static_cast<std::size_t>(options.failAfter));
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::pwrite(fd, text.data() + done, size - done, static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return ENOSPC;
        done += static_cast<std::size_t>(n);
    }
    // A write cut short by the options fails as on a full disk.
    if (done < text.size()) return ENOSPC;
    if (::fsync(fd) != 0) return errno;
    struct stat st;
    if (::fstat(fd, &st) != 0) return errno;
    id = fileIdOf(st);
    return 0;
}

}  // namespace

Replacement::Replacement(SaveFolder& folder, const std::string& path, std::string& tmp)
    : folder_(folder), path_(path), tmp_(tmp) {}

Replacement::~Replacement() { drop(); }

int Replacement::write(std::string_view text, const ReplaceOptions& options, FileId& id) {
    if (fd_ < 0) {
        if ((fd_ = createTemporary(folder_, path_, tmp_)) < 0) return errno;
    } else if (::ftruncate(fd_, 0) != 0) {
        return errno;
    }
    return writeSynced(fd_, text, options, id);
}

void Replacement::drop() {
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
    ::unlink(tmp_.c_str());
}

int Replacement::install(bool& renaming) {
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0) {
        const int code = errno;
        ::unlink(tmp_.c_str());
        return code;
    }
    if (::rename(tmp_.c_str(), path_.c_str()) != 0) {
        const int code = errno;
        ::unlink(tmp_.c_str());
        renaming = true;
        return code;
    }
    return 0;
}

int SaveFolder::sync() {
    // A file system that cannot sync a folder says EINVAL.
    if (fd_ >= 0 && ::fsync(fd_) != 0 && errno != EINVAL) return errno;
    return 0;
}

int keepAside(const std::string& path, std::string_view why, KeptAside& kept) {
    kept = KeptAside{};
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    const std::string base = path + "." + std::string(why) + "-" + stamp;
    bool linking = true;
    for (int n = 1; n <= 100;) {
        std::string name = n == 1 ? base : base + "-" + std::to_string(n);
        const int done = linking ? ::link(path.c_str(), name.c_str())
                                 : ::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE);
        if (done == 0) {
            kept.path = std::move(name);
            kept.moved = !linking;
            return 0;
        }
        if (errno == ENOENT) return 0;  // no file there any more: nothing to keep
        if (errno == EEXIST) {
            ++n;
        } else if (linking && (errno == EPERM || errno == EOPNOTSUPP || errno == EMLINK || errno == EXDEV)) {
            linking = false;  // no second name here: the same name, by a move
        } else {
            return errno;
        }
    }
    return EEXIST;
}

void giveBack(const std::string& path, const KeptAside& kept) {
    if (kept.path.empty()) return;
    if (kept.moved) ::renameat2(AT_FDCWD, kept.path.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE);
    else ::unlink(kept.path.c_str());
}

bool removeLeftovers(const std::string& path, SaveFolder& folder) {
    const SaveFolder::Guard lock = folder.lock(path);
    // Another process is saving there: what it writes is not a leftover.
    if (lock.state() == SaveFolder::Lock::Busy) return false;
    if (folder.fd() < 0) return true;  // a folder one cannot list
    const std::string prefix = std::string(lastPart(path)) + ".tmp";
    const int scan = ::openat(folder.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = scan < 0 ? nullptr : ::fdopendir(scan);
    if (!dir && scan >= 0) ::close(scan);
    while (dir) {
        const dirent* e = ::readdir(dir);
        if (!e) break;
        const std::string_view name(e->d_name);
        if (name.substr(0, prefix.size()) != prefix) continue;
        if (name.size() > prefix.size() && name[prefix.size()] != '.') continue;
        struct stat st;
        if (::fstatat(folder.fd(), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(st.st_mode)) continue;
        if (lock.state() == SaveFolder::Lock::None && mayBeInFlight(name, prefix.size(), st)) continue;
        ::unlinkat(folder.fd(), e->d_name, 0);
    }
    if (dir) ::closedir(dir);
    return true;
}

}  // namespace host
