// The game library's file: opened once, its ELF headers and sections read and
// checked for what the loader relies on, then loaded from that same file.
#include "host/library_file.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "host/text.h"
#include "runtime/Interface.h"

namespace host {

namespace {

constexpr std::uint64_t kPage = 4096;

std::string hex(std::uint64_t v) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    do {
        out.insert(out.begin(), digits[v & 15]);
        v >>= 4;
    } while (v);
    return "0x" + out;
}

std::uint64_t pageDown(std::uint64_t v) { return v & ~(kPage - 1); }
std::uint64_t pageUp(std::uint64_t v) { return pageDown(v + kPage - 1); }

// The name a message gives a segment: "segment 3 (load)".
std::string segmentName(std::size_t i, const Elf64_Phdr& ph) {
    const char* kind = nullptr;
    switch (ph.p_type) {
        case PT_LOAD: kind = "load"; break;
        case PT_DYNAMIC: kind = "dynamic"; break;
        case PT_NOTE: kind = "note"; break;
        case PT_PHDR: kind = "program headers"; break;
        case PT_TLS: kind = "thread-local storage"; break;
        case PT_GNU_EH_FRAME: kind = "unwind table"; break;
        case PT_GNU_RELRO: kind = "read-only after relocation"; break;
        case PT_GNU_PROPERTY: kind = "properties"; break;
        default: break;
    }
    return "segment " + std::to_string(i) + (kind ? std::string(" (") + kind + ")" : "");
}

}  // namespace

// A 64-bit ELF file's headers, checked against its size and against what the
// loader relies on, and its parts read within it, through the descriptor.
class ElfFile {
public:
    // `fd` stays the descriptor of the file for the object's life (its number may change).
    ElfFile(const int& fd, std::uint64_t size) : fd_(&fd), size_(size) {
        std::string head;
        if (!part(0, EI_CLASS + 1, head) || std::memcmp(head.data(), ELFMAG, SELFMAG) != 0 ||
            head[EI_CLASS] != ELFCLASS64)
            return;
        elf_ = true;
        if (!part(0, sizeof eh_, head)) {
            fault_ = "the file is cut short: " + std::to_string(size_) + " bytes, less than its " +
                     std::to_string(sizeof eh_) + "-byte ELF header";
            return;
        }
        std::memcpy(&eh_, head.data(), sizeof eh_);
        fault_ = segmentsFault();
        if (fault_.empty()) fault_ = sectionsFault();
        if (fault_.empty()) fault_ = loadFault();
    }
    // False when the file is no 64-bit ELF file (its first bytes say so).
    bool elf() const { return elf_; }
    // What makes a 64-bit ELF file's headers untrustworthy: a segment or the
    // section table outside the file, the section table unreadable, or what
    // the loader would map unsound; "" when nothing does.
    const std::string& fault() const { return fault_; }
    // A 64-bit ELF file whose headers hold.
    bool ok() const { return elf_ && fault_.empty(); }
    std::size_t sections() const { return ok() ? eh_.e_shnum : 0; }
    Elf64_Shdr section(std::size_t i) const {
        Elf64_Shdr sh;
        std::memcpy(&sh, sections_.data() + i * sizeof sh, sizeof sh);
        return sh;
    }
    // Whether the section's bytes lie within the file.
    bool within(const Elf64_Shdr& sh) const { return inside(sh.sh_offset, sh.sh_size); }
    // The section's bytes; false when it lies outside the file.
    bool contents(const Elf64_Shdr& sh, std::string& into) const { return part(sh.sh_offset, sh.sh_size, into); }
    // The name a section header gives, "" when it has none.
    std::string sectionName(const Elf64_Shdr& sh) const { return stringAt(names_, sh.sh_name); }
    static std::string stringAt(const std::string& table, std::size_t at) {
        if (at >= table.size()) return "";
        const char* text = table.data() + at;
        return std::string(text, strnlen(text, table.size() - at));
    }
    // The fault of a part the file does not hold; `label` names it further.
    std::string pastTheEnd(const std::string& what, const std::string& label, std::uint64_t offset,
                           std::uint64_t size) const {
        return "the file (" + std::to_string(size_) + " bytes) does not hold its " + what + " (" +
               (label.empty() ? "" : label + ", ") + std::to_string(size) + " bytes from byte " +
               std::to_string(offset) + "): it is cut short or damaged";
    }

    // Whether the object the loader gave back is this file: its program
    // headers and its dynamic strings, as mapped, are the file's. Only for a
    // file whose headers hold.
    bool loadedAs(const struct link_map& map) const {
        struct Found {
            const struct link_map* map;
            const Elf64_Phdr* headers = nullptr;
            std::size_t count = 0;
        } found{&map};
        dl_iterate_phdr(
            [](struct dl_phdr_info* info, std::size_t, void* data) {
                auto* f = static_cast<Found*>(data);
                if (info->dlpi_addr != f->map->l_addr || info->dlpi_name != f->map->l_name) return 0;
                f->headers = info->dlpi_phdr;
                f->count = info->dlpi_phnum;
                return 1;
            },
            &found);
        if (!found.headers || found.count != segments_.size() ||
            std::memcmp(found.headers, segments_.data(), segments_.size() * sizeof(Elf64_Phdr)) != 0)
            return false;
        // The same layout: the strings lie where this file's are mapped.
        std::string strings;
        return part(stringsAt(), stringsSize_, strings) &&
               std::memcmp(reinterpret_cast<const char*>(map.l_addr + strings_), strings.data(), strings.size()) == 0;
    }

private:
    // The file offset of the dynamic strings.
    std::uint64_t stringsAt() const {
        const Elf64_Phdr* in = mapping(strings_, stringsSize_, 0, true);
        return in ? in->p_offset + (strings_ - in->p_vaddr) : 0;
    }

    // The most bytes read of one part.
    static constexpr std::uint64_t kMostRead = 1u << 26;

    // Every segment the program headers declare lies within the file: the
    // loader maps them, and a page past the end would kill the process when
    // first touched.
    std::string segmentsFault() {
        if (eh_.e_phnum == 0) return "";
        if (eh_.e_phentsize != sizeof(Elf64_Phdr))
            return "its program headers are " + std::to_string(eh_.e_phentsize) + " bytes each, not " +
                   std::to_string(sizeof(Elf64_Phdr));
        const std::uint64_t bytes = std::uint64_t{eh_.e_phnum} * sizeof(Elf64_Phdr);
        std::string table;
        if (!part(eh_.e_phoff, bytes, table)) return pastTheEnd("program headers", "", eh_.e_phoff, bytes);
        segments_.resize(eh_.e_phnum);
        std::memcpy(segments_.data(), table.data(), bytes);
        for (std::size_t i = 0; i < segments_.size(); ++i) {
            const Elf64_Phdr& ph = segments_[i];
            if (ph.p_filesz != 0 && !inside(ph.p_offset, ph.p_filesz))
                return pastTheEnd("segment " + std::to_string(i), "", ph.p_offset, ph.p_filesz);
        }
        return "";
    }

    // The section headers and the table of their names are within the file:
    // the scenes, the interface and the declared variables are read from them.
    std::string sectionsFault() {
        if (eh_.e_shnum == 0)
            return eh_.e_shoff == 0 ? "it has no section headers, from which the host reads its scenes, runtime "
                                      "interface and declared variables"
                                    : "its count of section headers is 0 with a table at byte " +
                                          std::to_string(eh_.e_shoff) +
                                          " (extended numbering, which the host does not read)";
        if (eh_.e_shentsize != sizeof(Elf64_Shdr))
            return "its section headers are " + std::to_string(eh_.e_shentsize) + " bytes each, not " +
                   std::to_string(sizeof(Elf64_Shdr));
        const std::uint64_t bytes = std::uint64_t{eh_.e_shnum} * sizeof(Elf64_Shdr);
        if (!part(eh_.e_shoff, bytes, sections_)) return pastTheEnd("section headers", "", eh_.e_shoff, bytes);
        if (eh_.e_shstrndx == SHN_UNDEF || eh_.e_shstrndx >= eh_.e_shnum)
            return "its index of the section names' table (" + std::to_string(eh_.e_shstrndx) +
                   ") names none of its " + std::to_string(eh_.e_shnum) + " sections";
        const Elf64_Shdr names = section(eh_.e_shstrndx);
        const std::string which = "table of section names", label = "section " + std::to_string(eh_.e_shstrndx);
        if (names.sh_type != SHT_STRTAB) return "its " + which + " (" + label + ") is no string table";
        if (!within(names)) return pastTheEnd(which, label, names.sh_offset, names.sh_size);
        if (names.sh_size > kMostRead)
            return "its " + which + " (" + label + ") is " + std::to_string(names.sh_size) + " bytes, more than the " +
                   std::to_string(kMostRead >> 20) + " MiB the host reads";
        if (!contents(names, names_)) return "its " + which + " (" + label + ") cannot be read";
        return "";
    }

    // The load segment that maps [address, address + size) from the file at
    // `offset` (memory alone: from its zero-filled part as well), or nullptr.
    const Elf64_Phdr* mapping(std::uint64_t address, std::uint64_t size, std::uint64_t offset,
                              bool memoryAlone = false) const {
        for (const Elf64_Phdr& ph : segments_) {
            if (ph.p_type != PT_LOAD || address < ph.p_vaddr) continue;
            const std::uint64_t reach = memoryAlone ? ph.p_memsz : ph.p_filesz;
            if (address - ph.p_vaddr > reach || size > reach - (address - ph.p_vaddr)) continue;
            if (memoryAlone || offset - ph.p_offset == address - ph.p_vaddr) return &ph;
        }
        return nullptr;
    }
    std::string sectionLabel(std::size_t i, const Elf64_Shdr& sh) const {
        return "section " + std::to_string(i) + " (" + printable(sectionName(sh), 64) + ")";
    }

    // What the loader relies on without checking it: it maps the load
    // segments as they say, then reads the dynamic section, the tables its
    // entries point at and the other segments in memory, each where it is
    // mapped; and the library's code and data run from where its sections
    // place them, with the rights they need.
    std::string loadFault() {
        std::vector<std::size_t> loads;
        for (std::size_t i = 0; i < segments_.size(); ++i)
            if (segments_[i].p_type == PT_LOAD) loads.push_back(i);
        if (loads.empty()) return "it has no load segment: the loader would map nothing";
        const Elf64_Phdr* previous = nullptr;
        std::size_t previousAt = 0;
        for (const std::size_t i : loads) {
            const Elf64_Phdr& ph = segments_[i];
            const std::string its = "its " + segmentName(i, ph);
            if (ph.p_memsz == 0) return its + " maps no bytes";
            if (ph.p_align < kPage || (ph.p_align & (ph.p_align - 1)) != 0 || ph.p_align > LibraryFile::kMostMapped)
                return its + " is aligned to " + std::to_string(ph.p_align) +
                       " bytes, not a power of two from the page size (4096 bytes) to 1 GiB";
            if (ph.p_offset % ph.p_align != ph.p_vaddr % ph.p_align)
                return its + " lies at byte " + std::to_string(ph.p_offset) + " of the file and at address " +
                       hex(ph.p_vaddr) + ", which do not agree modulo its alignment (" + std::to_string(ph.p_align) +
                       " bytes)";
            if (ph.p_filesz > ph.p_memsz)
                return its + " takes " + std::to_string(ph.p_filesz) + " bytes of the file into " +
                       std::to_string(ph.p_memsz) + " bytes of memory";
            if (ph.p_vaddr >= kTopAddress || ph.p_memsz > kTopAddress - ph.p_vaddr)
                return its + " (" + std::to_string(ph.p_memsz) + " bytes at address " + hex(ph.p_vaddr) +
                       ") reaches past the address space";
            if (previous && pageDown(ph.p_vaddr) < pageUp(previous->p_vaddr + previous->p_memsz))
                return its + ", from address " + hex(ph.p_vaddr) + ", does not follow " +
                       segmentName(previousAt, *previous) + ", up to " + hex(previous->p_vaddr + previous->p_memsz) +
                       ": load segments go up in address order, each on pages of its own";
            previous = &ph;
            previousAt = i;
        }
        const Elf64_Phdr& first = segments_[loads.front()];
        const std::uint64_t span = pageUp(previous->p_vaddr + previous->p_memsz) - pageDown(first.p_vaddr);
        if (span > LibraryFile::kMostMapped)
            return "its load segments span " + std::to_string(span) + " bytes, more than the 1 GiB the host loads";

        std::size_t dynamics = 0, dynamicAt = 0, tlsAt = 0, tlsCount = 0;
        for (std::size_t i = 0; i < segments_.size(); ++i) {
            const Elf64_Phdr& ph = segments_[i];
            const std::string its = "its " + segmentName(i, ph);
            switch (ph.p_type) {
                case PT_DYNAMIC:
                case PT_NOTE:
                case PT_PHDR:
                case PT_GNU_EH_FRAME:
                case PT_GNU_PROPERTY:
                    if (!mapping(ph.p_vaddr, std::max(ph.p_filesz, ph.p_memsz), ph.p_offset))
                        return its + " (" + std::to_string(std::max(ph.p_filesz, ph.p_memsz)) + " bytes at address " +
                               hex(ph.p_vaddr) + ", byte " + std::to_string(ph.p_offset) +
                               " of the file) is not what its load segments map there from the file";
                    break;
                case PT_TLS:
                    if (!mapping(ph.p_vaddr, ph.p_filesz, ph.p_offset))
                        return its + " (" + std::to_string(ph.p_filesz) + " bytes at address " + hex(ph.p_vaddr) +
                               ") is not what its load segments map there from the file";
                    break;
                case PT_GNU_RELRO: {
                    const Elf64_Phdr* in = mapping(ph.p_vaddr, ph.p_memsz, 0, true);
                    if (!in || !(in->p_flags & PF_W))
                        return its + " (" + std::to_string(ph.p_memsz) + " bytes at address " + hex(ph.p_vaddr) +
                               ") lies in no writable load segment";
                    break;
                }
                default:
                    break;
            }
            if (ph.p_type == PT_DYNAMIC) {
                ++dynamics;
                dynamicAt = i;
            }
            if (ph.p_type == PT_TLS) {
                ++tlsCount;
                tlsAt = i;
            }
            if (ph.p_type == PT_PHDR &&
                (ph.p_offset != eh_.e_phoff || ph.p_filesz != std::uint64_t{eh_.e_phnum} * sizeof(Elf64_Phdr)))
                return its + " is not where the ELF header places the program headers";
        }
        if (dynamics != 1)
            return "it has " + std::to_string(dynamics) + " dynamic segments, where the loader reads one";
        if (tlsCount > 1) return "it has " + std::to_string(tlsCount) + " thread-local segments, where the loader reads one";

        // The sections: where the program headers put them, with their rights.
        std::uint64_t tlsStart = 0, tlsEnd = 0, tlsBits = 0;
        bool tls = false;
        for (std::size_t i = 0; i < eh_.e_shnum; ++i) {
            const Elf64_Shdr sh = section(i);
            if (!(sh.sh_flags & SHF_ALLOC) || sh.sh_size == 0) continue;
            const std::string name = sectionName(sh);
            const bool bits = sh.sh_type != SHT_NOBITS;
            if (sh.sh_flags & SHF_TLS) {
                if (!tls) tlsStart = sh.sh_addr;
                tls = true;
                tlsEnd = std::max(tlsEnd, sh.sh_addr + sh.sh_size);
                if (bits) tlsBits = sh.sh_addr + sh.sh_size - tlsStart;
                // The thread-local zeros take no room in the segment.
                if (!bits) continue;
            }
            // The host reads its declared table from the file; its own checks say what is wrong with it.
            if (name == ".xol.declared") continue;
            const std::string its = "its " + sectionLabel(i, sh);
            const Elf64_Phdr* in = mapping(sh.sh_addr, sh.sh_size, sh.sh_offset, !bits);
            if (!in || (!bits && sh.sh_addr < in->p_vaddr + in->p_filesz))
                return its + ", " + std::to_string(sh.sh_size) + " bytes at address " + hex(sh.sh_addr) +
                       (bits ? ", byte " + std::to_string(sh.sh_offset) + " of the file," : "") +
                       " is not where its load segments map " + (bits ? "it" : "zeros");
            const std::size_t at = static_cast<std::size_t>(in - segments_.data());
            const auto lacks = [&](const char* right) {
                return its + " lies in " + segmentName(at, *in) + ", which is not " + right;
            };
            if (!(in->p_flags & PF_R)) return lacks("readable");
            if ((sh.sh_flags & SHF_WRITE) && !(in->p_flags & PF_W)) return lacks("writable");
            if ((sh.sh_flags & SHF_EXECINSTR) && !(in->p_flags & PF_X)) return lacks("executable");
        }
        if (tlsCount == 1) {
            const Elf64_Phdr& ph = segments_[tlsAt];
            const std::string its = "its " + segmentName(tlsAt, ph);
            if (!tls) return its + " has no thread-local sections";
            if (ph.p_vaddr != tlsStart || ph.p_memsz != tlsEnd - tlsStart || ph.p_filesz != tlsBits)
                return its + " does not cover its thread-local sections";
            if (ph.p_align == 0 || (ph.p_align & (ph.p_align - 1)) != 0 || ph.p_align > kPage)
                return its + " is aligned to " + std::to_string(ph.p_align) +
                       " bytes, not a power of two up to the page size";
        } else if (tls) {
            return "it has thread-local sections and no thread-local segment";
        }

        // Segments that stand for a section stand where it is.
        for (std::size_t i = 0; i < segments_.size(); ++i) {
            const Elf64_Phdr& ph = segments_[i];
            std::uint32_t type = 0;
            const char* wanted = nullptr;
            if (ph.p_type == PT_DYNAMIC) type = SHT_DYNAMIC;
            else if (ph.p_type == PT_GNU_EH_FRAME) wanted = ".eh_frame_hdr";
            else continue;
            for (std::size_t k = 0; k < eh_.e_shnum; ++k) {
                const Elf64_Shdr sh = section(k);
                if (!(sh.sh_flags & SHF_ALLOC) || (type ? sh.sh_type != type : sectionName(sh) != wanted)) continue;
                if (sh.sh_addr != ph.p_vaddr || sh.sh_offset != ph.p_offset)
                    return "its " + segmentName(i, ph) + " is at address " + hex(ph.p_vaddr) + ", and its " +
                           sectionLabel(k, sh) + " at " + hex(sh.sh_addr);
            }
        }

        // What stays writable must not be made read-only after relocation.
        for (std::size_t i = 0; i < segments_.size(); ++i) {
            const Elf64_Phdr& ph = segments_[i];
            if (ph.p_type != PT_GNU_RELRO) continue;
            const std::uint64_t from = pageDown(ph.p_vaddr), to = pageDown(ph.p_vaddr + ph.p_memsz);
            for (std::size_t k = 0; k < eh_.e_shnum; ++k) {
                const Elf64_Shdr sh = section(k);
                if ((sh.sh_flags & (SHF_ALLOC | SHF_WRITE)) != (SHF_ALLOC | SHF_WRITE) || sh.sh_size == 0) continue;
                if (sh.sh_addr >= to || sh.sh_addr + sh.sh_size <= from) continue;
                const std::string name = sectionName(sh);
                static const char* const kRelocatedOnly[] = {".tdata", ".tbss", ".preinit_array", ".init_array",
                                                             ".fini_array", ".ctors", ".dtors", ".jcr",
                                                             ".dynamic", ".got", ".got.plt"};
                if (name.rfind(".data.rel.ro", 0) == 0 ||
                    std::find(std::begin(kRelocatedOnly), std::end(kRelocatedOnly), name) != std::end(kRelocatedOnly))
                    continue;
                return "its " + segmentName(i, ph) + " covers " + sectionLabel(k, sh) +
                       ", which the library writes to as it runs";
            }
        }
        return dynamicFault(dynamicAt);
    }

    // The dynamic section ends, names the tables the loader needs, and each
    // address its entries give lies in what the load segments map.
    std::string dynamicFault(std::size_t at) {
        const Elf64_Phdr& ph = segments_[at];
        std::string bytes;
        if (!part(ph.p_offset, ph.p_filesz, bytes)) return "its dynamic section cannot be read";
        std::map<std::int64_t, std::uint64_t> entries;
        std::vector<std::uint64_t> names;
        bool ended = false;
        for (std::size_t k = 0; k + sizeof(Elf64_Dyn) <= bytes.size(); k += sizeof(Elf64_Dyn)) {
            Elf64_Dyn d;
            std::memcpy(&d, bytes.data() + k, sizeof d);
            if (d.d_tag == DT_NULL) {
                ended = true;
                break;
            }
            if (d.d_tag == DT_NEEDED || d.d_tag == DT_SONAME || d.d_tag == DT_RPATH || d.d_tag == DT_RUNPATH)
                names.push_back(d.d_un.d_val);
            else
                entries[d.d_tag] = d.d_un.d_val;
        }
        if (!ended) return "its dynamic section (" + std::to_string(bytes.size()) + " bytes) has no end (DT_NULL)";
        struct Table {
            std::int64_t tag, sizeTag;
            const char *name, *sizeName;
            std::uint64_t entry;  // 0: any size
        };
        static constexpr Table kTables[] = {
            {DT_STRTAB, DT_STRSZ, "DT_STRTAB", "DT_STRSZ", 0},
            {DT_SYMTAB, 0, "DT_SYMTAB", nullptr, 0},
            {DT_HASH, 0, "DT_HASH", nullptr, 0},
            {DT_GNU_HASH, 0, "DT_GNU_HASH", nullptr, 0},
            {DT_RELA, DT_RELASZ, "DT_RELA", "DT_RELASZ", sizeof(Elf64_Rela)},
            {DT_REL, DT_RELSZ, "DT_REL", "DT_RELSZ", sizeof(Elf64_Rel)},
            {DT_JMPREL, DT_PLTRELSZ, "DT_JMPREL", "DT_PLTRELSZ", 0},
            {DT_RELR, DT_RELRSZ, "DT_RELR", "DT_RELRSZ", sizeof(Elf64_Relr)},
            {DT_INIT_ARRAY, DT_INIT_ARRAYSZ, "DT_INIT_ARRAY", "DT_INIT_ARRAYSZ", 8},
            {DT_FINI_ARRAY, DT_FINI_ARRAYSZ, "DT_FINI_ARRAY", "DT_FINI_ARRAYSZ", 8},
            {DT_PREINIT_ARRAY, DT_PREINIT_ARRAYSZ, "DT_PREINIT_ARRAY", "DT_PREINIT_ARRAYSZ", 8},
            {DT_VERSYM, 0, "DT_VERSYM", nullptr, 0},
            {DT_VERDEF, 0, "DT_VERDEF", nullptr, 0},
            {DT_VERNEED, 0, "DT_VERNEED", nullptr, 0},
            {DT_INIT, 0, "DT_INIT", nullptr, 0},
            {DT_FINI, 0, "DT_FINI", nullptr, 0},
            {DT_PLTGOT, 0, "DT_PLTGOT", nullptr, 0},
        };
        if (!entries.count(DT_STRTAB)) return "its dynamic section has no DT_STRTAB, which the loader reads";
        if (!entries.count(DT_SYMTAB)) return "its dynamic section has no DT_SYMTAB, which the loader reads";
        if (!entries.count(DT_HASH) && !entries.count(DT_GNU_HASH))
            return "its dynamic section has no symbol hash table (DT_HASH or DT_GNU_HASH), which the loader reads";
        for (const Table& t : kTables) {
            const auto found = entries.find(t.tag);
            if (found == entries.end()) continue;
            const std::uint64_t address = found->second;
            std::uint64_t size = 1;
            std::string what = t.name;
            if (t.sizeTag) {
                const auto sized = entries.find(t.sizeTag);
                if (sized == entries.end())
                    return std::string("its dynamic section gives ") + t.name + " without " + t.sizeName;
                size = sized->second;
                what += " and " + std::string(t.sizeName);
                if (t.entry && size % t.entry != 0)
                    return "its dynamic entry " + std::string(t.sizeName) + " (" + std::to_string(size) +
                           ") is no whole number of " + std::to_string(t.entry) + "-byte entries";
            }
            // Code and the global offset table are used in memory; the
            // tables hold the file's bytes.
            const Elf64_Phdr* in = mapping(address, size, 0, true);
            const bool memory = t.tag == DT_INIT || t.tag == DT_FINI || t.tag == DT_PLTGOT;
            if (!in || (!memory && address - in->p_vaddr + size > in->p_filesz))
                return t.sizeTag ? "its dynamic entries " + what + " give " + std::to_string(size) +
                                       " bytes at address " + hex(address) + ", outside what its load segments map"
                                 : "its dynamic entry " + what + " points at " + hex(address) +
                                       ", outside what its load segments map";
        }
        if (const auto ent = entries.find(DT_SYMENT); ent != entries.end() && ent->second != sizeof(Elf64_Sym))
            return "its dynamic entry DT_SYMENT (" + std::to_string(ent->second) + ") is not " +
                   std::to_string(sizeof(Elf64_Sym));
        if (const auto ent = entries.find(DT_RELAENT); ent != entries.end() && ent->second != sizeof(Elf64_Rela))
            return "its dynamic entry DT_RELAENT (" + std::to_string(ent->second) + ") is not " +
                   std::to_string(sizeof(Elf64_Rela));
        const std::uint64_t strings = entries.count(DT_STRSZ) ? entries.at(DT_STRSZ) : 0;
        strings_ = entries.at(DT_STRTAB);
        stringsSize_ = strings;
        for (const std::uint64_t name : names)
            if (name >= strings)
                return "its dynamic section names a library or path at byte " + std::to_string(name) +
                       " of its " + std::to_string(strings) + "-byte string table (DT_STRSZ)";
        return "";
    }

    bool inside(std::uint64_t offset, std::uint64_t size) const { return offset <= size_ && size <= size_ - offset; }
    // Reads a part of the file, within its size.
    bool part(std::uint64_t offset, std::uint64_t size, std::string& into) const {
        if (!inside(offset, size) || size > kMostRead) return false;
        into.resize(static_cast<std::size_t>(size));
        std::size_t done = 0;
        while (done < into.size()) {
            const ssize_t n = ::pread(*fd_, into.data() + done, into.size() - done,
                                      static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

    // Above the user half of the address space.
    static constexpr std::uint64_t kTopAddress = std::uint64_t{1} << 47;

    const int* fd_;
    std::uint64_t size_ = 0;
    Elf64_Ehdr eh_{};
    std::vector<Elf64_Phdr> segments_;
    std::uint64_t strings_ = 0, stringsSize_ = 0;  // the dynamic strings' address and size
    std::string sections_, names_;
    bool elf_ = false;
    std::string fault_;
};

namespace {

// Calls fn(symbol, name) for each entry of the library's dynamic symbol
// table; false when the file is not a 64-bit ELF file whose headers hold.
template <class Fn>
bool dynamicSymbols(const ElfFile& elf, Fn fn) {
    if (!elf.ok()) return false;
    std::string symbols, names;
    for (std::size_t i = 0; i < elf.sections(); ++i) {
        Elf64_Shdr sym = elf.section(i);
        if (sym.sh_type != SHT_DYNSYM || sym.sh_link >= elf.sections()) continue;
        if (!elf.contents(sym, symbols) || !elf.contents(elf.section(sym.sh_link), names)) continue;
        for (std::size_t at = 0; at + sizeof(Elf64_Sym) <= symbols.size(); at += sizeof(Elf64_Sym)) {
            Elf64_Sym s;
            std::memcpy(&s, symbols.data() + at, sizeof s);
            if (s.st_name >= names.size()) continue;
            fn(s, ElfFile::stringAt(names, s.st_name));
        }
    }
    return true;
}

std::runtime_error refusal(const std::string& library, const std::string& why) {
    return std::runtime_error("cannot load the game library " + printable(library) + ": " + why);
}

}  // namespace

LibraryFile::LibraryFile(const std::string& path) : path_(path) {
    const auto refused = [&](const std::string& why) {
        return std::runtime_error("cannot load the game library: " + printable(path) + ": " + why);
    };
    // Non-blocking, so that a FIFO never stalls the open.
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) {
        const int cause = errno;
        std::string why = std::strerror(cause);
        // A name without a folder is not looked for on the loader's path,
        // but in the working directory, as any relative name.
        if (cause == ENOENT && !path.empty() && path[0] != '/') {
            const bool dotted = path.rfind("./", 0) == 0 || path.rfind("../", 0) == 0;
            why += " (looked for " + printable((dotted ? "" : "./") + path) + ")";
        }
        throw refused(why);
    }
    struct stat st;
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd_);
        throw refused("not a regular file");
    }
    id_ = fileIdOf(st);
    try {
        elf_ = std::make_unique<ElfFile>(fd_, static_cast<std::uint64_t>(st.st_size));
    } catch (...) {
        ::close(fd_);
        throw;
    }
}

LibraryFile::~LibraryFile() {
    if (fd_ >= 0) ::close(fd_);
}

void LibraryFile::check() const {
    if (elf_->elf() && !elf_->ok()) throw refusal(path_, elf_->fault());
}

std::vector<std::string> LibraryFile::scenes() const {
    std::vector<std::string> out;
    const std::string prefix = "GDSceneEvents";
    dynamicSymbols(*elf_, [&](const Elf64_Sym& s, const std::string& entry) {
        if (s.st_shndx == SHN_UNDEF || ELF64_ST_TYPE(s.st_info) != STT_FUNC) return;
        if (entry.rfind(prefix, 0) != 0) return;
        std::string scene;
        for (std::size_t k = prefix.size(); k < entry.size(); ++k) {
            if (entry.compare(k, 3, "_45") == 0) {
                scene += '-';
                k += 2;
            } else {
                scene += entry[k];
            }
        }
        out.push_back(scene);
    });
    return out;
}

std::optional<std::vector<std::string>> LibraryFile::interfaces() const {
    std::vector<std::string> out;
    const std::string prefix = "XolRuntimeInterface";
    if (!dynamicSymbols(*elf_, [&](const Elf64_Sym& s, const std::string& name) {
            if (s.st_shndx == SHN_UNDEF && name.size() > prefix.size() && name.rfind(prefix, 0) == 0)
                out.push_back(name.substr(prefix.size()));
        }))
        return std::nullopt;
    return out;
}

void LibraryFile::checkInterface() const {
    // A file that is no ELF library is left to the loader to report.
    const auto wanted = interfaces();
    if (!wanted) return;
    const std::string mine = std::to_string(XOL_RUNTIME_INTERFACE);
    if (wanted->size() == 1 && wanted->front() == mine) return;
    std::string error;
    if (wanted->empty()) error = "it names no runtime interface version";
    else error = "it was built for runtime interface " + wanted->front();
    throw refusal(path_, error + ", and this host provides interface " + mine);
}

std::optional<std::vector<DeclaredVariable>> LibraryFile::declared() const {
    const ElfFile& elf = *elf_;
    if (!elf.elf()) return std::nullopt;
    const auto refused = [&](const std::string& why) { return refusal(path_, why); };
    if (!elf.ok()) throw refused(elf.fault());
    std::optional<Elf64_Shdr> found;
    for (std::size_t i = 0; i < elf.sections() && !found; ++i)
        if (const Elf64_Shdr sh = elf.section(i); elf.sectionName(sh) == ".xol.declared") found = sh;
    // Only a section absent from an intact table leaves the data unchecked.
    if (!found) return std::nullopt;
    const std::string what = "table of declared variables (.xol.declared)";
    if (found->sh_type == SHT_NOBITS) throw refused("its " + what + " holds no bytes in the file (NOBITS)");
    if (found->sh_type != SHT_PROGBITS)
        throw refused("its " + what + " is of section type " + std::to_string(found->sh_type) + ", not PROGBITS");
    if (!elf.within(*found))
        throw refused(elf.pastTheEnd("table of declared variables", ".xol.declared", found->sh_offset,
                                     found->sh_size));
    if (found->sh_size > kDeclaredMaxBytes)
        throw refused("its " + what + " is " + std::to_string(found->sh_size) + " bytes, more than the " +
                      std::to_string(kDeclaredMaxBytes >> 20) + " MiB allowed");
    std::string table;
    if (!elf.contents(*found, table)) throw refused("its " + what + " cannot be read");
    const auto malformed = [&] { return refused("its " + what + " is malformed"); };
    // Five NUL-ended fields per declaration, the last one a name; NUL bytes
    // may pad the end.
    table.erase(std::min(table.size(), table.find_last_not_of('\0') + 1));
    if (!table.empty()) table += '\0';
    std::vector<std::string> fields;
    for (std::size_t at = 0; at < table.size();) {
        const std::size_t end = table.find('\0', at);
        fields.push_back(table.substr(at, end - at));
        at = end + 1;
    }
    if (fields.size() % 5 != 0) throw malformed();
    std::vector<DeclaredVariable> out;
    for (std::size_t i = 0; i < fields.size(); i += 5) {
        DeclaredVariable d;
        if (fields[i] == "G") d.kind = DeclaredVariable::Kind::Game;
        else if (fields[i] == "S") d.kind = DeclaredVariable::Kind::Scene;
        else if (fields[i] == "T") d.kind = DeclaredVariable::Kind::Type;
        else throw malformed();
        d.scene = fields[i + 1];
        d.type = fields[i + 2];
        // A scene variable names its scene, a type's its type, a game
        // variable neither.
        if ((d.kind == DeclaredVariable::Kind::Scene && d.scene.empty()) ||
            (d.kind == DeclaredVariable::Kind::Type && d.type.empty()) ||
            (d.kind == DeclaredVariable::Kind::Game && (!d.scene.empty() || !d.type.empty())))
            throw malformed();
        const std::string& index = fields[i + 3];
        if (index.empty() || index.size() > 6 || index.find_first_not_of("0123456789") != std::string::npos ||
            fields[i + 4].empty())
            throw malformed();
        d.index = std::stoul(index);
        d.name = fields[i + 4];
        out.push_back(std::move(d));
    }
    return out;
}

void* LibraryFile::load() {
    // The loader opens the descriptor's file, not whatever the path names by
    // now. But it first looks for a library loaded under that name: one that
    // stays loaded (it cannot be unloaded) after the descriptor it came from
    // was closed keeps the name, and comes back instead. Then another
    // descriptor number gives another name.
    for (int tries = 0;; ++tries) {
        const std::string name = "/proc/self/fd/" + std::to_string(fd_);
        void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            // The loader's words, with the library named as it was given.
            std::string why = dlerror();
            for (std::size_t at; (at = why.find(name)) != std::string::npos;) why.replace(at, name.size(), path_);
            throw std::runtime_error("cannot load the game library: " + printable(why));
        }
        // The loader takes no file that is no 64-bit ELF file whose headers hold.
        struct link_map* map = nullptr;
        if (elf_->ok() && dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && elf_->loadedAs(*map)) {
            struct stat st;
            if (::fstat(fd_, &st) != 0 || fileIdOf(st) != id_) {
                dlclose(handle);
                throw refusal(path_, "the file changed while it was checked and loaded");
            }
            return handle;
        }
        dlclose(handle);
        const int other = tries < 100 ? ::fcntl(fd_, F_DUPFD_CLOEXEC, fd_ + 1) : -1;
        if (other < 0) throw refusal(path_, "the loader holds another library under the name " + name);
        ::close(fd_);
        fd_ = other;
    }
}

std::optional<std::vector<std::string>> libraryInterfaces(const std::string& library) {
    return LibraryFile(library).interfaces();
}

std::optional<std::vector<DeclaredVariable>> libraryDeclared(const std::string& library) {
    return LibraryFile(library).declared();
}

std::string entryName(const std::string& scene) {
    std::string out = "GDSceneEvents";
    for (char c : scene) {
        if (c == '-') out += "_45";
        else out += c;
    }
    return out;
}

}  // namespace host
