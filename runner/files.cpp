#include "runner/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace runner {

namespace {

// An open descriptor, closed at the end of its scope.
struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

std::vector<std::string> parts(const std::string& relative) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= relative.size()) {
        std::size_t slash = relative.find('/', start);
        if (slash == std::string::npos) slash = relative.size();
        std::string part = relative.substr(start, slash - start);
        if (!part.empty() && part != ".") out.push_back(std::move(part));
        start = slash + 1;
    }
    return out;
}

// Why the folder that holds a path's last part cannot be opened: a part on
// the way is a symbolic link, never followed (the command is refused), or is
// missing, no folder or cannot be opened (the path names no file); `text`
// says it.
struct Blocked {
    enum class Kind { Link, NoFolder };
    Kind kind = Kind::NoFolder;
    std::string text;
};

// The folder that holds the path's last part, opened from the working
// folder one folder at a time without following a link; `name` is that part.
// -1 (and `why` set) when a part on the way is missing, a link or no folder.
int openParent(const std::string& workDir, const std::string& relative, std::string& name, Blocked& why) {
    std::vector<std::string> p = parts(relative);
    if (p.empty()) {
        why = {Blocked::Kind::NoFolder, "no file name"};
        return -1;
    }
    name = p.back();
    int fd = ::open(workDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        why = {Blocked::Kind::NoFolder, std::string("the working folder: ") + std::strerror(errno)};
        return -1;
    }
    for (std::size_t i = 0; i + 1 < p.size(); ++i) {
        const int next = ::openat(fd, p[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) {
            const int code = errno;
            struct stat st;
            if (::fstatat(fd, p[i].c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
                why = {Blocked::Kind::Link, p[i] + " is a symbolic link, which is not followed"};
            else
                why = {Blocked::Kind::NoFolder, p[i] + ": " + std::strerror(code)};
            ::close(fd);
            return -1;
        }
        ::close(fd);
        fd = next;
    }
    return fd;
}

const char* kind(mode_t mode) {
    if (S_ISDIR(mode)) return "it is a folder";
    if (S_ISLNK(mode)) return "it is a symbolic link, which is not followed";
    if (S_ISFIFO(mode)) return "it is a FIFO, not a regular file";
    return "it is not a regular file";
}

}  // namespace

namespace {

// The regular file, opened for writing (created when missing); refused when
// it has another name (a hard link), which the write would reach too.
int openForWrite(const std::string& workDir, const std::string& relative, const std::string& fail) {
    std::string name;
    Blocked why;
    Fd parent(openParent(workDir, relative, name, why));
    if (parent.fd < 0) throw FileError(fail + why.text);
    struct stat st;
    if (::fstatat(parent.fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode))
        throw FileError(fail + kind(st.st_mode));
    // Non-blocking and without following: a FIFO or a link put there since is
    // refused too.
    Fd fd(::openat(parent.fd, name.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                   0644));
    if (fd.fd < 0) {
        const int code = errno;
        if (code == ELOOP) throw FileError(fail + kind(S_IFLNK));
        if (code == ENXIO) throw FileError(fail + kind(S_IFIFO));
        throw FileError(fail + std::strerror(code));
    }
    if (::fstat(fd.fd, &st) != 0) throw FileError(fail + std::strerror(errno));
    if (!S_ISREG(st.st_mode)) throw FileError(fail + kind(st.st_mode));
    if (st.st_nlink > 1)
        throw FileError(fail + "it has " + std::to_string(st.st_nlink) +
                        " names (hard links), and another one may lie outside the working folder");
    const int out = fd.fd;
    fd.fd = -1;
    return out;
}

std::string cannotWrite(const std::string& relative) { return "cannot write the file " + relative + ": "; }

void closeWritten(Fd& fd, const std::string& fail) {
    const int fdNumber = fd.fd;
    fd.fd = -1;
    if (::close(fdNumber) != 0) throw FileError(fail + std::strerror(errno));
}

}  // namespace

void writeFile(const std::string& workDir, const std::string& relative, const std::string& text) {
    const std::string fail = cannotWrite(relative);
    Fd fd(openForWrite(workDir, relative, fail));
    if (::ftruncate(fd.fd, 0) != 0) throw FileError(fail + std::strerror(errno));
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd.fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw FileError(fail + std::strerror(n < 0 ? errno : ENOSPC));
        done += static_cast<std::size_t>(n);
    }
    closeWritten(fd, fail);
}

void touchFile(const std::string& workDir, const std::string& relative) {
    const std::string fail = cannotWrite(relative);
    Fd fd(openForWrite(workDir, relative, fail));
    if (::futimens(fd.fd, nullptr) != 0) throw FileError(fail + std::strerror(errno));
    closeWritten(fd, fail);
}

void removeFile(const std::string& workDir, const std::string& relative) {
    std::string name;
    Blocked why;
    Fd parent(openParent(workDir, relative, name, why));
    if (parent.fd < 0) throw FileError("cannot remove the file " + relative + ": " + why.text);
    struct stat st;
    if (::fstatat(parent.fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) throw FileError("there is no file " + relative + " to remove");
        throw FileError("cannot remove the file " + relative + ": " + std::strerror(errno));
    }
    if (!S_ISREG(st.st_mode)) throw FileError("cannot remove " + relative + ": " + kind(st.st_mode));
    if (::unlinkat(parent.fd, name.c_str(), 0) != 0)
        throw FileError("cannot remove the file " + relative + ": " + std::strerror(errno));
}

bool fileThere(const std::string& workDir, const std::string& relative) {
    std::string name;
    Blocked why;
    Fd parent(openParent(workDir, relative, name, why));
    if (parent.fd < 0) {
        if (why.kind == Blocked::Kind::Link) throw FileError("cannot look for " + relative + ": " + why.text);
        return false;
    }
    struct stat st;
    return ::fstatat(parent.fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

}  // namespace runner
