// The refusal of a game library: the error that names the library and the
// fault, with the kind of fault beside its text.
#pragma once

#include <stdexcept>
#include <string>

namespace host {

// What a refusal found wrong, by the part of the file or the step of the load.
enum class RefusalKind {
    Unopened,        // no regular file that can be opened
    CutShort,        // a part that its headers place past the file's end
    ProgramHeaders,  // the segments: what the loader maps, and what it reads there
    SectionHeaders,  // the section headers, their names, and where the segments map the sections
    Dynamic,         // the dynamic section's entries
    Symbols,         // the dynamic symbols, their strings, and the full symbol table
    Versions,        // the version tables
    Hash,            // the hash tables
    Relocations,     // the relocations
    Interface,       // the runtime interface it was built for
    Declared,        // its table of declared variables
    Changed,         // the file changed while it was checked and loaded
    Loader,          // what the loader said of it, or gave back
    Trial,           // its trial load, in a process of its own
};

// The kind's name, as tests print it: "relocations", "program headers".
const char* kindName(RefusalKind kind);

class LibraryRefusal : public std::runtime_error {
public:
    LibraryRefusal(RefusalKind kind, const std::string& what) : std::runtime_error(what), kind_(kind) {}
    RefusalKind kind() const { return kind_; }

private:
    RefusalKind kind_;
};

// "cannot load the game library FILE: WHY".
LibraryRefusal refusal(const std::string& library, RefusalKind kind, const std::string& why);
// The same, of the trial load.
LibraryRefusal refusal(const std::string& library, const std::string& why);

}  // namespace host
