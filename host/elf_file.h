// A 64-bit ELF file's headers and the tables its dynamic section names, read
// through a descriptor and checked for what the loader relies on (the host's
// own, inside host/ only).
#pragma once

#include <elf.h>
#include <link.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/elf_entries.h"
#include "host/library_refusal.h"

namespace host {

// What makes a file untrustworthy, of a kind; no fault when `why` is empty.
struct ElfFault {
    RefusalKind kind = RefusalKind::CutShort;
    std::string why;
    explicit operator bool() const { return !why.empty(); }
};

// Bytes read from the file into memory not set before (a read of megabytes
// costs no more than the system's copy).
class FileBytes {
public:
    std::string_view view() const { return std::string_view(data_.get(), size_); }
    operator std::string_view() const { return view(); }
    std::size_t size() const { return size_; }
    char* reset(std::size_t size) {
        data_.reset(new char[size]);
        size_ = size;
        return data_.get();
    }
    void clear() { reset(0); }

private:
    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
};

// The file's headers, checked against its size and against what the loader
// relies on, as it is made; its parts read within it, through the descriptor.
class ElfFile {
public:
    // `fd` stays the descriptor of the file for the object's life (its number may change).
    ElfFile(const int& fd, std::uint64_t size);
    // False when the file is no 64-bit ELF file (its first bytes say so).
    bool elf() const { return elf_; }
    // What makes a 64-bit ELF file's headers or tables untrustworthy; "" when nothing does.
    const std::string& fault() const { return fault_.why; }
    RefusalKind faultKind() const { return fault_.kind; }
    // A 64-bit ELF file whose headers and tables hold.
    bool ok() const { return elf_ && fault_.why.empty(); }

    std::size_t sections() const { return ok() ? sections_.size() : 0; }
    Elf64_Shdr section(std::size_t i) const { return sections_[i]; }
    // Whether the section's bytes lie within the file.
    bool within(const Elf64_Shdr& sh) const { return inside(sh.sh_offset, sh.sh_size); }
    // The section's bytes; false when it lies outside the file.
    bool contents(const Elf64_Shdr& sh, std::string& into) const { return part(sh.sh_offset, sh.sh_size, into); }
    // The name a section header gives, "" when it has none.
    std::string_view sectionName(const Elf64_Shdr& sh) const { return stringAt(names_, sh.sh_name); }
    // The NUL-ended string at `at` of a string table, "" past its end.
    static std::string_view stringAt(std::string_view table, std::size_t at) {
        if (at >= table.size()) return {};
        const char* text = table.data() + at;
        return std::string_view(text, strnlen(text, table.size() - at));
    }
    // The fault of a part the file does not hold; `label` names it further.
    std::string pastTheEnd(const std::string& what, const std::string& label, std::uint64_t offset,
                           std::uint64_t size) const;

    // The dynamic symbols, as the section at DT_SYMTAB holds them; only for a
    // file whose headers and tables hold.
    std::size_t symbolCount() const { return symbols_.size(); }
    Elf64_Sym symbol(std::size_t i) const { return symbols_[i]; }
    std::string_view symbolName(std::size_t i) const { return stringAt(dynamicStrings_, symbols_[i].st_name); }
    // Whether the address, relative to where the file is loaded, lies in an
    // executable load segment.
    bool executable(std::uint64_t address) const { return mappedWith(address, 1, PF_X); }

    // Whether the object the loader gave back is this file: its program
    // headers and its dynamic strings, as mapped, are the file's. Only for a
    // file whose headers hold.
    bool loadedAs(const struct link_map& map) const;

private:
    // The checks, in the order they run; each needs what those before it checked.
    ElfFault programHeadersFault();
    ElfFault sectionHeadersFault();
    ElfFault loadSegmentsFault();
    ElfFault segmentsReadFault();
    ElfFault sectionsMappedFault();
    ElfFault threadLocalFault();
    ElfFault standInsFault();
    ElfFault relroFault();
    ElfFault dynamicFault();
    ElfFault tablesFault();
    // The tables' checks (host/elf_tables.cpp), in the order tablesFault runs them.
    ElfFault stringsFault();
    ElfFault codeEntriesFault();
    ElfFault symbolsFault();
    // What the version tables say: the indexes they define, the names of
    // the versions the library defines, and each dynamic symbol's index.
    struct Versions {
        std::vector<bool> defined{true, true};  // 0: local, 1: global
        std::map<std::uint16_t, std::string> names;
        std::vector<std::uint16_t> of;
    };
    ElfFault versionsNeededFault(Versions& versions);
    ElfFault versionsDefinedFault(Versions& versions);
    ElfFault versionIndexesFault(Versions& versions);
    ElfFault fullSymbolsFault(const Versions& versions);
    ElfFault gnuHashFault();
    ElfFault hashFault();
    ElfFault relocationsFault();
    ElfFault relativeRelocationsFault();

    // The load segment that maps [address, address + size) from the file at
    // `offset` (memory alone: from its zero-filled part as well), or nullptr.
    const Elf64_Phdr* mapping(std::uint64_t address, std::uint64_t size, std::uint64_t offset,
                              bool memoryAlone = false) const;
    // Whether the pages the loader protects for this read-only-after-
    // relocation segment, [page of its start, page of its end), are pages of
    // one writable load segment (none at all when both lie on one page).
    bool relroInWritable(const Elf64_Phdr& relro) const;
    // Whether a load segment with these rights maps [address, address + size).
    bool mappedWith(std::uint64_t address, std::uint64_t size, std::uint32_t rights) const {
        const Elf64_Phdr* in = mapping(address, size, 0, true);
        return in && (in->p_flags & rights) == rights;
    }
    // The file's bytes the load segments map at [address, address + size),
    // each segment read once; false when they do not map them all from the file.
    bool memory(std::uint64_t address, std::uint64_t size, std::string_view& into) const;
    // The allocated section of that type at that address, or nullptr; an
    // empty one there is passed over (a linker may leave one where the table
    // starts).
    const Elf64_Shdr* sectionAt(std::uint64_t address, std::uint32_t type) const;
    // The file offset of the dynamic strings.
    std::uint64_t stringsAt() const;
    bool has(std::int64_t tag) const;
    std::uint64_t value(std::int64_t tag) const;
    std::string sectionLabel(std::size_t i, const Elf64_Shdr& sh) const;
    std::string symbolLabel(std::size_t i) const;

    bool inside(std::uint64_t offset, std::uint64_t size) const { return offset <= size_ && size <= size_ - offset; }
    // Reads a part of the file, within its size and kMostRead.
    bool part(std::uint64_t offset, std::uint64_t size, std::string& into) const;
    bool part(std::uint64_t offset, std::uint64_t size, FileBytes& into) const;
    bool readAt(std::uint64_t offset, std::uint64_t size, char* into) const;

    const int* fd_;
    std::uint64_t size_ = 0;
    Elf64_Ehdr eh_{};
    std::vector<Elf64_Phdr> segments_;
    std::vector<Elf64_Shdr> sections_;
    std::string names_;                                // the section names
    std::size_t dynamicAt_ = 0;                        // the dynamic segment
    std::uint64_t strings_ = 0, stringsSize_ = 0;      // the dynamic strings' address and size
    std::map<std::int64_t, std::uint64_t> dynamic_;   // the dynamic entries but names, by tag
    std::vector<std::uint64_t> needed_;                // the libraries needed, as string offsets
    FileBytes dynamicStrings_, symbolBytes_;           // the dynamic strings and symbols, read
    Entries<Elf64_Sym> symbols_;                       // over symbolBytes_
    // The segments' file bytes as the tables are checked: each read once,
    // whole (where it is not too large), else the parts asked for.
    mutable std::vector<FileBytes> loaded_;
    mutable std::vector<bool> read_, whole_;
    mutable std::deque<FileBytes> pieces_;
    bool elf_ = false;
    ElfFault fault_;
};

// How messages write numbers and name segments.
namespace elf {

constexpr std::uint64_t kPage = 4096;
// Above the user half of the address space.
constexpr std::uint64_t kTopAddress = std::uint64_t{1} << 47;
// The most bytes read of one part.
constexpr std::uint64_t kMostRead = 1u << 26;

std::string hex(std::uint64_t v);
inline std::uint64_t pageDown(std::uint64_t v) { return v & ~(kPage - 1); }
inline std::uint64_t pageUp(std::uint64_t v) { return pageDown(v + kPage - 1); }
// The name a message gives a segment: "segment 3 (load)".
std::string segmentName(std::size_t i, const Elf64_Phdr& ph);

}  // namespace elf

}  // namespace host
