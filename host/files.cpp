// File utilities of the host: a file's identity, and the reading and checking
// of regular files, never in a way that could block.
#include "host/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace host {

FileId fileIdOf(const struct stat& st) {
    FileId id;
    id.device = static_cast<std::uint64_t>(st.st_dev);
    id.inode = static_cast<std::uint64_t>(st.st_ino);
    id.size = static_cast<std::int64_t>(st.st_size);
    id.seconds = static_cast<std::int64_t>(st.st_mtim.tv_sec);
    id.nanos = static_cast<std::int64_t>(st.st_mtim.tv_nsec);
    return id;
}

bool outOfDescriptors(int code) { return code == EMFILE || code == ENFILE; }

std::string errorText(int code) {
    switch (code) {
        case EMFILE: return "the process is out of file descriptors (" + std::string(std::strerror(code)) + ")";
        case ENFILE: return "the system is out of file descriptors (" + std::string(std::strerror(code)) + ")";
        default: return std::strerror(code);
    }
}

bool unchangedSince(const std::string& path, const FileId& id, std::string_view text, std::size_t limit) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return id.size < 0;
    if (fileIdOf(st) != id) return false;
    if (id.telling()) return true;
    // Times that cannot tell: the content does.
    std::string now;
    return readRegularFile(path, limit, now) == FileRead::Read && now == text;
}

RegularCheck checkRegular(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return {RegularCheck::Kind::CannotOpen, std::strerror(errno)};
    struct stat st;
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    if (regular) return {};
    return {RegularCheck::Kind::Other, "not a regular file"};
}

FileRead readRegularFile(const std::string& path, std::size_t limit, std::string& out, FileId* id, int* error) {
    out.clear();
    if (id) *id = FileId{};
    int code = 0;
    if (!error) error = &code;
    *error = 0;
    // Non-blocking, so that a FIFO never stalls the open.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // A file that may be there but cannot be opened (no permission) is no
        // absent one.
        if (errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG) return FileRead::Absent;
        *error = errno;
        return FileRead::Unreadable;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        *error = errno;
        ::close(fd);
        return FileRead::Unreadable;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return FileRead::Absent;
    }
    if (static_cast<std::uint64_t>(st.st_size) > limit) {
        ::close(fd);
        if (id) *id = fileIdOf(st);
        return FileRead::TooLarge;
    }
    out.resize(static_cast<std::size_t>(st.st_size) + 1);
    std::size_t done = 0;
    for (;;) {
        if (done == out.size()) {
            // The file grew since the stat: read on, up to the limit.
            if (out.size() > limit) break;
            out.resize(std::min(out.size() * 2, limit + 1));
        }
        ssize_t n = ::read(fd, out.data() + done, out.size() - done);
        if (n < 0 && errno == EINTR) continue;
        const std::size_t asked = out.size() - done;
        if (n > 0) done += static_cast<std::size_t>(n);
        // A short read of a regular file: its end.
        if (n <= 0 || static_cast<std::size_t>(n) < asked) {
            if (n < 0) *error = errno;
            ::close(fd);
            out.resize(done);
            if (n < 0) return FileRead::Unreadable;
            // What was read has that identity only if the file did not change meanwhile.
            if (id && static_cast<std::size_t>(st.st_size) == done) *id = fileIdOf(st);
            return FileRead::Read;
        }
    }
    ::close(fd);
    out.clear();
    return FileRead::TooLarge;
}

// Writes all of `size` bytes; 0 or the error.
int writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return ENOSPC;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

}  // namespace host
