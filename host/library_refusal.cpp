/*
 * Builds the text of a library's refusal: both overloads meet in one sentence naming the library,
 * made printable, and the reason, while the kind travels beside it for kindName to put in words.
 */
#include "host/library_refusal.h"

#include "host/text.h"

namespace host {

const char* kindName(RefusalKind kind) {
    switch (kind) {
        case RefusalKind::Unopened: return "unopened";
        case RefusalKind::CutShort: return "cut short";
        case RefusalKind::ProgramHeaders: return "program headers";
        case RefusalKind::SectionHeaders: return "section headers";
        case RefusalKind::Dynamic: return "dynamic section";
        case RefusalKind::Symbols: return "symbols";
        case RefusalKind::Versions: return "versions";
        case RefusalKind::Hash: return "hash tables";
        case RefusalKind::Relocations: return "relocations";
        case RefusalKind::Interface: return "interface";
        case RefusalKind::Declared: return "declared variables";
        case RefusalKind::Changed: return "changed";
        case RefusalKind::Loader: return "loader";
        case RefusalKind::Trial: return "trial load";
    }
    // A value that no case lists leaves the switch and still gets a valid string.
    return "?";
}

LibraryRefusal refusal(const std::string& library, RefusalKind kind, const std::string& why) {
    // LibraryFile::trialLoad picks the checker's own refusal out of its output by these opening
    // words, so the two must change together.
    return LibraryRefusal(kind, "cannot load the game library " + printable(library) + ": " + why);
}

LibraryRefusal refusal(const std::string& library, const std::string& why) {
    return refusal(library, RefusalKind::Trial, why);
}

}  // namespace host
