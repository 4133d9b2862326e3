// The atomic save of a file: the folder's lock, the temporary files (their
// names, their writing and syncing, their rename over the file), the old
// file kept aside, and the clean-up of those an interrupted save left.
#include "host/atomic_save.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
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

// The longest folder entry the system takes.
constexpr std::size_t kNameMax = 255;
// Room kept after a name for the temporary files' tail ".tmp.<pid>.<random>",
// and for a copy's ".<why>-<date>-<time>.<nanoseconds>-<n>".
constexpr std::size_t kTemporaryTail = 32;
constexpr std::size_t kAsideTail = 40;

// The last part of a name cut so that `room` more bytes still make an entry
// the system takes; what comes before it (a folder) as it is.
std::string_view cutFor(std::string_view name, std::size_t room) {
    const auto slash = name.rfind('/');
    const std::size_t start = slash == std::string_view::npos ? 0 : slash + 1;
    return name.substr(0, start + std::min(name.size() - start, kNameMax - room));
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

const char* SaveFolder::nameOf(const std::string& path) const {
    return fd_ >= 0 ? lastPart(path).data() : path.c_str();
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
    out.assign(cutFor(nameOf(path), kTemporaryTail)).append(tail, static_cast<std::size_t>(n));
}

namespace {

// How old a leftover must be before a clean-up without the lock takes it.
constexpr int kLeftoverSeconds = 60;

// Without the lock: whether a leftover may still be another process's save
// in flight (its writer, named in "<file>.tmp.<pid>.*", is running, or it is
// recent).
bool mayBeInFlight(std::string_view name, std::size_t prefix, const struct stat& st, const Clock& clock) {
    std::string_view rest = name.substr(prefix);
    if (rest.size() > 1) {
        pid_t pid = 0;
        const auto r = std::from_chars(rest.data() + 1, rest.data() + rest.size(), pid);
        if (r.ec == std::errc() && pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM)) return true;
    }
    return clock.wallNow().tv_sec - st.st_mtim.tv_sec < kLeftoverSeconds;
}

// A temporary file of the save's own beside the path, created exclusively:
// another process's file is never opened, truncated or removed, and a name
// that is taken is skipped. -1 (errno set) when none can be made.
int createTemporary(SaveFolder& folder, const std::string& path, std::string& tmp) {
    constexpr int kCreate = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = -1;
    for (int tries = 0; fd < 0 && tries < 100; ++tries) {
        folder.temporaryName(path, tmp);
        fd = ::openat(folder.at(), tmp.c_str(), kCreate, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    return fd;
}

// Whether a file of `size` bytes passes the process's file size limit
// (RLIMIT_FSIZE): its write would fail with EFBIG and, where SIGXFSZ is not
// ignored, end the process.
bool pastSizeLimit(std::uint64_t size) {
    struct rlimit limit;
    return ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && size > limit.rlim_cur;
}

// Writes the text from the start of the file and syncs it; 0 or the error.
int writeSynced(int fd, std::string_view text, const ReplaceOptions& options, FileId& id) {
    // A write past the limit fails as the system fails it, without its signal.
    if (pastSizeLimit(text.size())) return EFBIG;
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
        // A name no folder entry takes is never written.
        if (lastPart(path_).size() > kNameMax) return ENAMETOOLONG;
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
    ::unlinkat(folder_.at(), tmp_.c_str(), 0);
}

int Replacement::install(bool& renaming) {
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0) {
        const int code = errno;
        ::unlinkat(folder_.at(), tmp_.c_str(), 0);
        return code;
    }
    if (::renameat(folder_.at(), tmp_.c_str(), folder_.at(), folder_.nameOf(path_)) != 0) {
        const int code = errno;
        ::unlinkat(folder_.at(), tmp_.c_str(), 0);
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

namespace {

// The kinds of copy a save keeps aside, as their names say.
constexpr std::string_view kAsideWhys[] = {"too-large", "too-deep", "invalid"};

// Whether the copies kept aside beside the path ("<name>.<why>-<digit>...",
// anything but a folder) leave no room for one more of `adding` bytes:
// kAsideMaxCopies of them, or with it more than kAsideMaxBytes together. A
// folder one cannot list holds none.
bool asideBounded(SaveFolder& folder, std::string_view name, std::int64_t adding) {
    const std::string prefix = std::string(cutFor(lastPart(name), kAsideTail)) + ".";
    const int scan = ::openat(folder.at(), std::string(folderOf(name)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = scan < 0 ? nullptr : ::fdopendir(scan);
    if (!dir) {
        if (scan >= 0) ::close(scan);
        return false;
    }
    int copies = 0;
    std::int64_t bytes = 0;
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view entry(e->d_name);
        if (entry.substr(0, prefix.size()) != prefix) continue;
        const std::string_view rest = entry.substr(prefix.size());
        const bool copy = std::any_of(std::begin(kAsideWhys), std::end(kAsideWhys), [&](std::string_view why) {
            return rest.size() > why.size() + 1 && rest.substr(0, why.size()) == why && rest[why.size()] == '-' &&
                   rest[why.size() + 1] >= '0' && rest[why.size() + 1] <= '9';
        });
        struct stat st;
        if (!copy || ::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(st.st_mode))
            continue;
        ++copies;
        bytes += st.st_size;
    }
    ::closedir(dir);
    return copies >= kAsideMaxCopies || bytes + adding > kAsideMaxBytes;
}

// A copy of the file `from` (a link copied as a link) made as `to`, a name
// that must be free: a new file, created exclusively, filled and synced; a
// copy cut short is removed. 0 or the error (EEXIST: the name is taken).
int copyExclusively(int at, const char* from, const char* to) {
    struct stat st;
    if (::fstatat(at, from, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
    if (S_ISLNK(st.st_mode)) {
        std::string target(static_cast<std::size_t>(st.st_size) + 1, '\0');
        const ssize_t n = ::readlinkat(at, from, target.data(), target.size());
        if (n < 0) return errno;
        target.resize(static_cast<std::size_t>(n));
        return ::symlinkat(target.c_str(), at, to) == 0 ? 0 : errno;
    }
    if (pastSizeLimit(static_cast<std::uint64_t>(st.st_size))) return EFBIG;
    const int in = ::openat(at, from, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (in < 0) return errno;
    const int out = ::openat(at, to, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, st.st_mode & 07777);
    if (out < 0) {
        const int code = errno;
        ::close(in);
        return code;
    }
    int code = 0;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) code = errno;
        if (n <= 0) break;
        if ((code = writeAll(out, buffer, static_cast<std::size_t>(n))) != 0) break;
    }
    if (code == 0 && ::fsync(out) != 0) code = errno;
    if (::close(out) != 0 && code == 0) code = errno;
    ::close(in);
    if (code != 0) ::unlinkat(at, to, 0);
    return code;
}

}  // namespace

int keepAside(SaveFolder& folder, const std::string& path, std::string_view why, KeptAside& kept) {
    kept = KeptAside{};
    const std::string name(folder.nameOf(path));
    struct stat st;
    if (::fstatat(folder.at(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? 0 : errno;  // no file there any more: nothing to keep
    if (asideBounded(folder, name, static_cast<std::int64_t>(st.st_size))) {
        kept.bounded = true;
        return 0;
    }
    struct timespec now = folder.clock().wallNow();
    std::tm utc{};
    ::gmtime_r(&now.tv_sec, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    const std::string base = std::string(cutFor(name, kAsideTail)) + "." + std::string(why) + "-" + stamp;
    auto how = KeptAside::How::Linked;
    std::string aside;
    // The second's name and "-2" ... "-100" after it, then names to the
    // nanosecond, each read anew.
    constexpr int kTries = 200;
    for (int n = 1; n <= kTries;) {
        if (n <= 100) {
            aside = n == 1 ? base : base + "-" + std::to_string(n);
        } else {
            now = folder.clock().wallNow();
            char fine[16];
            std::snprintf(fine, sizeof fine, ".%09ld", static_cast<long>(now.tv_nsec));
            aside = base + fine;
        }
        int done = -1;
        switch (how) {
            case KeptAside::How::Linked: done = ::linkat(folder.at(), name.c_str(), folder.at(), aside.c_str(), 0); break;
            case KeptAside::How::Moved:
                done = ::renameat2(folder.at(), name.c_str(), folder.at(), aside.c_str(), RENAME_NOREPLACE);
                break;
            case KeptAside::How::Copied:
                errno = copyExclusively(folder.at(), name.c_str(), aside.c_str());
                done = errno == 0 ? 0 : -1;
                break;
        }
        if (done == 0) {
            kept.path = folder.fd() >= 0 ? std::string(folderOf(path)) + "/" + aside : aside;
            kept.how = how;
            return 0;
        }
        const int code = errno;
        if (code == ENOENT) return 0;  // no file there any more: nothing to keep
        if (code == EEXIST) {
            ++n;
            continue;
        }
        // Failures that say the file system has no second name, or no move
        // that refuses a name that is taken; anything else is the error.
        const bool unsupported = code == EPERM || code == EOPNOTSUPP || code == ENOSYS || code == EINVAL ||
                                 code == EMLINK || code == EXDEV;
        if (!unsupported || how == KeptAside::How::Copied) return code;
        how = how == KeptAside::How::Linked ? KeptAside::How::Moved : KeptAside::How::Copied;
    }
    kept.taken = kTries;
    return EEXIST;
}

void giveBack(SaveFolder& folder, const std::string& path, const KeptAside& kept) {
    if (kept.path.empty()) return;
    const char* aside = folder.nameOf(kept.path);
    if (kept.how == KeptAside::How::Moved)
        ::renameat2(folder.at(), aside, folder.at(), folder.nameOf(path), RENAME_NOREPLACE);
    else
        ::unlinkat(folder.at(), aside, 0);
}

bool removeLeftovers(const std::string& path, SaveFolder& folder) {
    const SaveFolder::Guard lock = folder.lock(path);
    // Another process is saving there: what it writes is not a leftover.
    if (lock.state() == SaveFolder::Lock::Busy) return false;
    if (folder.fd() < 0) return true;  // a folder one cannot list
    const std::string prefix = std::string(cutFor(lastPart(path), kTemporaryTail)) + ".tmp";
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
        if (lock.state() == SaveFolder::Lock::None && mayBeInFlight(name, prefix.size(), st, folder.clock())) continue;
        ::unlinkat(folder.fd(), e->d_name, 0);
    }
    if (dir) ::closedir(dir);
    return true;
}

}  // namespace host
