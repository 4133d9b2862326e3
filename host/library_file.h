// The game library's file: opened once, its ELF headers read and checked
// through that descriptor (host/elf_file.h) before the loader maps that same
// file, and the scenes, runtime interface and declared variables it carries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/files.h"
#include "host/library_names.h"

namespace host {

// Thrown by LibraryFile::load when the program was asked to stop.
struct LoadStopped : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class ElfFile;

// The library's file, open for reading from its construction to its end:
// every check reads that one descriptor, and load() maps the same file
// (through /proc/self/fd), whatever the path names by then. A path without a
// slash is a file of the working folder, as everywhere else. Errors name the
// library as it was given and the fault: "cannot load the game library FILE:
// ..." (or "cannot load the game library: FILE: ..." when it cannot be opened
// or is no regular file), each a LibraryRefusal of the fault's kind.
class LibraryFile {
public:
    // Opens the file without blocking; refuses what cannot be opened or is
    // no regular file (a FIFO would block the loader).
    explicit LibraryFile(const std::string& path);
    // Takes `fd`, open on the library that `path` names (the checker's).
    LibraryFile(int fd, const std::string& path);
    ~LibraryFile();
    LibraryFile(const LibraryFile&) = delete;
    LibraryFile& operator=(const LibraryFile&) = delete;

    const std::string& path() const { return path_; }

    // Refuses a 64-bit ELF file that the loader, or the host reading its
    // sections, cannot trust: a segment the file does not hold (the loader
    // would map pages past its end, which kill the process when touched);
    // load segments out of address order, sharing a page, misaligned, with
    // more file bytes than memory, or mapping more than kMostMapped; a
    // dynamic segment other than one, or one that the load segments do not
    // map from the file, without its end, or with entries pointing outside
    // what is mapped; another segment the loader reads from memory lying
    // outside what is mapped; sections the load segments do not map where
    // the section headers place them, or with fewer rights than they need;
    // section headers, or their names' table, missing, outside the file or
    // unreadable. A file of another kind is left to the loader.
    void check() const;

    // The scenes the library plays, from the names of its exported entry
    // functions; empty when the file is not a 64-bit ELF library.
    std::vector<std::string> scenes() const;
    // The versions of the runtime interface whose markers the library refers
    // to (runtime/Interface.h); nullopt when the file is not a 64-bit ELF file.
    std::optional<std::vector<std::string>> interfaces() const;
    // Refuses a library built for another runtime interface than the host's.
    void checkInterface() const;
    // The library's table of declared variables; nullopt when the file is
    // not a 64-bit ELF file or its intact section headers name no such
    // section. Any other fault is an error naming the library: headers the
    // file does not hold (check()), the section without bytes in the file,
    // past its end, larger than kDeclaredMaxBytes, or malformed.
    std::optional<std::vector<DeclaredVariable>> declared() const;

    // dlopen of the open file (RTLD_NOW | RTLD_LOCAL): the handle, or an
    // error with the loader's words; refused too when the file changed while
    // it was loaded, or when the loader does not give each entry function
    // where the library's own symbol table places it. The loader first loads
    // it in a separate process (the checker kCheckerName, found beside the
    // host's library or in ../libexec from it, given this same descriptor),
    // so that a library that kills the loader, or stops it on one of its own
    // assertions, is refused with what happened instead of ending this
    // process. The descriptor stays open as long as this object lives, so
    // keep it beside the handle.
    // `stop`, when not -1, is a descriptor that becomes readable once the
    // program is asked to stop: the trial load then ends at once (its
    // process killed), no load follows, and LoadStopped is thrown.
    void* load(int stop = -1);
    // The same without the trial load: the checker's own load.
    void* loadUntried();
    // The checker a trial load runs: the first of the places it is looked
    // for that holds a file of that name, "" when none does.
    static std::string checker();
    static constexpr const char* kCheckerName = "xol-library-check";
    // The checker's words around its load: its first line once it has taken
    // its arguments, its last once the library has loaded and unloaded; a
    // trial load is good only when the checker said both and ended with
    // status 0.
    static constexpr const char* kCheckerLoading = "xol-library-check: loading";
    static constexpr const char* kCheckerLoaded = "xol-library-check: loaded";
    // The checker's exit status for arguments it does not take (before its
    // first line), and when it refuses the library (its last line says why);
    // a trial load that lasts longer than kTrialSeconds is stopped.
    static constexpr int kCheckerUsage = 2;
    static constexpr int kRefused = 3;
    static constexpr int kTrialSeconds = 60;
    // The descriptors a trial load opens (its pipe) beside the host's.
    static constexpr int kTrialDescriptors = 2;

    static constexpr std::uint64_t kMostMapped = std::uint64_t{1} << 30;

private:
    void adopt();
    void trialLoad(int stop) const;
    std::string path_;
    int fd_ = -1;
    FileId id_;
    std::unique_ptr<ElfFile> elf_;
};

// The same, for a library at a path (opened, read and closed).
std::optional<std::vector<std::string>> libraryInterfaces(const std::string& library);
std::optional<std::vector<DeclaredVariable>> libraryDeclared(const std::string& library);

}  // namespace host
