// File utilities of the host: a file's identity, and the reading and checking
// of regular files, never in a way that could block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct stat;

namespace host {

// What tells one version of a file from another without reading it: the
// device, the inode, the size and the modification time to the nanosecond.
struct FileId {
    std::uint64_t device = 0, inode = 0;
    std::int64_t size = -1;  // -1: no file
    std::int64_t seconds = 0, nanos = 0;
    bool operator==(const FileId&) const = default;
    // Whether the times can tell versions apart: not on a file system that
    // keeps whole seconds only.
    bool telling() const { return size >= 0 && nanos != 0; }
};
// The identity of the file a stat describes.
FileId fileIdOf(const struct stat& st);

// The system's text for an error of a file call, and for a lack of file
// descriptors, whose lack it is (the process's or the system's): no fault
// of the file.
std::string errorText(int code);
// Whether the error is a lack of file descriptors (EMFILE, ENFILE).
bool outOfDescriptors(int code);

enum class FileRead { Absent, TooLarge, Unreadable, Read };
// Reads a regular file whole (at most `limit` bytes, else TooLarge); a path
// that is missing (or cannot name a file) or no regular file counts as absent, one that cannot be
// opened or read otherwise as unreadable (`error`, when given, says why),
// and the call never blocks. `id`, when given, is the identity of what was
// read, or of the file found too large.
FileRead readRegularFile(const std::string& path, std::size_t limit, std::string& out, FileId* id = nullptr,
                         int* error = nullptr);
// Whether the file at the path is still the one of that identity (size -1:
// none there): its identity the same and, where the times cannot tell
// (!id.telling()), its text too, read within `limit` bytes.
bool unchangedSince(const std::string& path, const FileId& id, std::string_view text, std::size_t limit);
// Whether the path is a regular file one can open for reading, found
// without blocking; when not, why: the system's text (CannotOpen) or "not a
// regular file" (Other).
struct RegularCheck {
    enum class Kind { Regular, Other, CannotOpen };
    Kind kind = Kind::Regular;
    std::string why;
};
RegularCheck checkRegular(const std::string& path);

// Writes all of `size` bytes to the descriptor, again after an interrupted
// write; 0 or the error of the write that failed (ENOSPC for one that wrote
// nothing).
int writeAll(int fd, const char* data, std::size_t size);

}  // namespace host
