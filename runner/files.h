// The runner's file commands, confined to the working folder: no symbolic
// link below it is ever followed, only regular files are written or removed,
// and no open can block (a FIFO is refused, never waited on).
#pragma once

#include <stdexcept>
#include <string>

namespace runner {

// A file command that cannot be done: the message says why.
struct FileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Writes the text as the whole file (created when missing). `relative` is a
// path checked by insideWorkDir, in UTF-8. A file with more than one name
// (a hard link) is refused: the write would reach its other names too.
void writeFile(const std::string& workDir, const std::string& relative, const std::string& text);
// Creates an empty file, or marks an existing one modified now, its content
// kept; refused as writeFile refuses.
void touchFile(const std::string& workDir, const std::string& relative);
// Removes a regular file.
void removeFile(const std::string& workDir, const std::string& relative);
// Whether the path names something in the working folder (a symbolic link
// counts as itself, not as what it points at).
bool fileThere(const std::string& workDir, const std::string& relative);

}  // namespace runner
