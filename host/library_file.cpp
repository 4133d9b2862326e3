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
#include <set>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "host/library_refusal.h"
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
        if (fault_.empty()) fault_ = tablesFault();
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

    // The dynamic symbols, as the section at DT_SYMTAB holds them; only for
    // a file whose headers and tables hold.
    std::size_t symbolCount() const { return symbols_.size() / sizeof(Elf64_Sym); }
    Elf64_Sym symbol(std::size_t i) const {
        Elf64_Sym s;
        std::memcpy(&s, symbols_.data() + i * sizeof s, sizeof s);
        return s;
    }
    std::string symbolName(std::size_t i) const { return stringAt(dynamicStrings_, symbol(i).st_name); }
    // Whether the address, relative to where the file is loaded, lies in an
    // executable load segment.
    bool executable(std::uint64_t address) const { return mappedWith(address, 1, PF_X); }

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
    // Whether the pages the loader protects for this read-only-after-
    // relocation segment, [page of its start, page of its end), are pages of
    // one writable load segment (none at all when both lie on one page).
    bool relroInWritable(const Elf64_Phdr& relro) const {
        if (relro.p_vaddr >= kTopAddress || relro.p_memsz > kTopAddress - relro.p_vaddr) return false;
        const std::uint64_t from = pageDown(relro.p_vaddr), to = pageDown(relro.p_vaddr + relro.p_memsz);
        if (from == to) return true;
        for (const Elf64_Phdr& ph : segments_)
            if (ph.p_type == PT_LOAD && (ph.p_flags & PF_W) && pageDown(ph.p_vaddr) <= from &&
                to <= pageUp(ph.p_vaddr + ph.p_memsz))
                return true;
        return false;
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
                case PT_GNU_RELRO:
                    // The loader makes read-only the whole pages it covers up
                    // to its end's page, which lie in a writable load
                    // segment's pages (a linker may round its size up to the
                    // page, past the segment's).
                    if (!relroInWritable(ph))
                        return its + " (" + std::to_string(ph.p_memsz) + " bytes at address " + hex(ph.p_vaddr) +
                               ") lies in no writable load segment";
                    break;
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
                // (.relro_padding: the zeros a linker pads the part with up
                // to its last page's end.)
                static const char* const kRelocatedOnly[] = {".tdata", ".tbss", ".preinit_array", ".init_array",
                                                             ".fini_array", ".ctors", ".dtors", ".jcr",
                                                             ".dynamic", ".got", ".got.plt", ".relro_padding"};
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
            if (d.d_tag < 0 || (d.d_tag >= DT_NUM && d.d_tag < DT_LOOS) || d.d_tag > DT_HIPROC)
                return "its dynamic entry " + std::to_string(k / sizeof(Elf64_Dyn)) + " has the tag " +
                       hex(static_cast<std::uint64_t>(d.d_tag)) + ", which the loader does not know";
            if (d.d_tag == DT_NEEDED) needed_.push_back(d.d_un.d_val);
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
            if (found == entries.end()) {
                if (t.sizeTag && entries.count(t.sizeTag))
                    return std::string("its dynamic section gives ") + t.sizeName + " without " + t.name;
                continue;
            }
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
        dynamic_ = entries;
        for (const std::uint64_t name : names)
            if (name >= strings)
                return "its dynamic section names a library or path at byte " + std::to_string(name) +
                       " of its " + std::to_string(strings) + "-byte string table (DT_STRSZ)";
        return "";
    }

    // The file's bytes the load segments map at [address, address + size);
    // false when they do not map them all from the file.
    bool memory(std::uint64_t address, std::uint64_t size, std::string& into) const {
        const Elf64_Phdr* in = mapping(address, size, 0, true);
        if (!in || address - in->p_vaddr + size > in->p_filesz) return false;
        // Each segment read once while the tables are checked (a read per
        // relocation would cost more than the load).
        auto read = loaded_.find(in);
        if (read == loaded_.end()) {
            std::string bytes;
            if (!part(in->p_offset, in->p_filesz, bytes))
                return part(in->p_offset + (address - in->p_vaddr), size, into);
            read = loaded_.emplace(in, std::move(bytes)).first;
        }
        into.assign(read->second, static_cast<std::size_t>(address - in->p_vaddr), static_cast<std::size_t>(size));
        return true;
    }
    // Whether a load segment with these rights maps [address, address + size).
    bool mappedWith(std::uint64_t address, std::uint64_t size, std::uint32_t rights) const {
        const Elf64_Phdr* in = mapping(address, size, 0, true);
        return in && (in->p_flags & rights) == rights;
    }
    // The allocated section of that type at that address, or nullopt; an
    // empty one there is passed over (a linker may leave one where the
    // table starts).
    std::optional<Elf64_Shdr> sectionAt(std::uint64_t address, std::uint32_t type) const {
        for (std::size_t i = 0; i < eh_.e_shnum; ++i) {
            const Elf64_Shdr sh = section(i);
            if (sh.sh_type == type && (sh.sh_flags & SHF_ALLOC) && sh.sh_addr == address && sh.sh_size != 0) return sh;
        }
        return std::nullopt;
    }
    std::string symbolLabel(std::size_t i) const {
        return "dynamic symbol " + std::to_string(i) + " (" + printable(symbolName(i), 64) + ")";
    }
    static std::uint32_t gnuHash(const std::string& name) {
        std::uint32_t h = 5381;
        for (const unsigned char c : name) h = h * 33 + c;
        return h;
    }

    // The tables the loader walks, each against the others and within
    // itself: the symbols and their names, the version tables, the hash
    // tables, the relocations. The loader takes them all on trust, and one
    // changed byte in any of them kills the process inside it.
    std::string tablesFault() {
        std::string fault = tablesFaultRead();
        loaded_.clear();
        return fault;
    }
    std::string tablesFaultRead() {
        const auto has = [&](std::int64_t tag) { return dynamic_.count(tag) != 0; };
        const auto value = [&](std::int64_t tag) { return has(tag) ? dynamic_.at(tag) : 0; };
        if (!memory(strings_, stringsSize_, dynamicStrings_)) return "its dynamic strings cannot be read";
        if (dynamicStrings_.empty() || dynamicStrings_.back() != '\0')
            return "its dynamic string table (" + std::to_string(stringsSize_) + " bytes) does not end in a NUL byte";
        for (const std::int64_t tag : {DT_INIT, DT_FINI})
            if (has(tag) && !mappedWith(value(tag), 1, PF_X))
                return std::string("its dynamic entry ") + (tag == DT_INIT ? "DT_INIT" : "DT_FINI") + " points at " +
                       hex(value(tag)) + ", outside its executable segments";

        // The symbols: as many as the section at DT_SYMTAB holds.
        const std::optional<Elf64_Shdr> dynsym = sectionAt(value(DT_SYMTAB), SHT_DYNSYM);
        if (!dynsym)
            return "its dynamic entry DT_SYMTAB points at " + hex(value(DT_SYMTAB)) +
                   ", where its section headers place no dynamic symbol table";
        if (dynsym->sh_entsize != sizeof(Elf64_Sym) || dynsym->sh_size % sizeof(Elf64_Sym) != 0 ||
            !contents(*dynsym, symbols_))
            return "its dynamic symbol table (" + std::to_string(dynsym->sh_size) + " bytes) is no whole number of " +
                   std::to_string(sizeof(Elf64_Sym)) + "-byte entries";
        const std::size_t count = symbolCount();
        for (std::size_t i = 1; i < count; ++i) {
            const Elf64_Sym s = symbol(i);
            if (s.st_name >= stringsSize_)
                return "its dynamic symbol " + std::to_string(i) + " names byte " + std::to_string(s.st_name) +
                       " of its " + std::to_string(stringsSize_) + "-byte string table";
            // An undefined symbol of another visibility than the default can
            // bind to nothing: the loader leaves it at 0.
            if (s.st_shndx == SHN_UNDEF && ELF64_ST_VISIBILITY(s.st_other) != STV_DEFAULT)
                return "its " + symbolLabel(i) + " is undefined with visibility " +
                       std::to_string(ELF64_ST_VISIBILITY(s.st_other)) + ", which no other library can give it";
            if (s.st_shndx == SHN_UNDEF || s.st_shndx >= SHN_LORESERVE) continue;
            const unsigned type = ELF64_ST_TYPE(s.st_info);
            if ((type == STT_FUNC || type == STT_GNU_IFUNC) && !mappedWith(s.st_value, 1, PF_X))
                return "its " + symbolLabel(i) + " is a function at " + hex(s.st_value) +
                       ", outside its executable segments";
            if (type != STT_FUNC && type != STT_GNU_IFUNC && symbolName(i).rfind("GDSceneEvents", 0) == 0)
                return "its " + symbolLabel(i) + ", named as a scene's entry function, is no function (symbol type " +
                       std::to_string(type) + ")";
        }

        // The versions: the indexes the version entries define, each needed
        // one from a library it needs, and a version for every symbol.
        std::vector<bool> defined(2, true);  // 0: local, 1: global
        std::map<std::uint16_t, std::string> versionNames;  // of the versions defined
        std::vector<std::uint16_t> versionOf(count, 1);     // each symbol's version index
        const auto define = [&](std::uint16_t index) {
            index &= 0x7fff;
            if (index >= defined.size()) defined.resize(index + 1u, false);
            defined[index] = true;
        };
        if (has(DT_VERNEED)) {
            const std::optional<Elf64_Shdr> sh = sectionAt(value(DT_VERNEED), SHT_GNU_verneed);
            std::string table;
            if (!sh || !contents(*sh, table))
                return "its dynamic entry DT_VERNEED points at " + hex(value(DT_VERNEED)) +
                       ", where its section headers place no table of needed versions";
            const std::string what = "its table of needed versions (" + std::to_string(table.size()) + " bytes)";
            std::uint64_t at = 0, entries = 0;
            for (;;) {
                Elf64_Verneed vn;
                if (at + sizeof vn > table.size()) return what + " runs past its end at byte " + std::to_string(at);
                std::memcpy(&vn, table.data() + at, sizeof vn);
                ++entries;
                if (vn.vn_version != 1)
                    return what + " has an entry of version " + std::to_string(vn.vn_version) + ", not 1";
                if (vn.vn_file >= stringsSize_)
                    return what + " names a library at byte " + std::to_string(vn.vn_file) + " of its " +
                           std::to_string(stringsSize_) + "-byte string table";
                const std::string file = stringAt(dynamicStrings_, vn.vn_file);
                if (std::none_of(needed_.begin(), needed_.end(),
                                 [&](std::uint64_t n) { return stringAt(dynamicStrings_, n) == file; }))
                    return what + " names " + printable(file, 64) + ", which is none of the libraries it needs";
                std::uint64_t aux = at + vn.vn_aux;
                for (std::uint32_t k = 0;; ++k) {
                    Elf64_Vernaux va;
                    if (aux < at || aux + sizeof va > table.size())
                        return what + " runs past its end at byte " + std::to_string(aux);
                    std::memcpy(&va, table.data() + aux, sizeof va);
                    if (va.vna_name >= stringsSize_)
                        return what + " names a version at byte " + std::to_string(va.vna_name) + " of its " +
                               std::to_string(stringsSize_) + "-byte string table";
                    if ((va.vna_other & 0x7fff) < 2)
                        return what + " gives a needed version the index " + std::to_string(va.vna_other & 0x7fff) +
                               ", which stands for no version";
                    define(va.vna_other);
                    if (va.vna_next == 0 || k + 1 >= vn.vn_cnt) {
                        if (va.vna_next != 0 || k + 1 != vn.vn_cnt)
                            return what + " counts " + std::to_string(vn.vn_cnt) + " versions of " +
                                   printable(file, 64) + " where its chain holds " + std::to_string(k + 1);
                        break;
                    }
                    aux += va.vna_next;
                }
                if (vn.vn_next == 0) break;
                at += vn.vn_next;
            }
            if (entries != value(DT_VERNEEDNUM))
                return what + " holds " + std::to_string(entries) + " entries, and its dynamic entry DT_VERNEEDNUM says " +
                       std::to_string(value(DT_VERNEEDNUM));
        }
        if (has(DT_VERDEF)) {
            const std::optional<Elf64_Shdr> sh = sectionAt(value(DT_VERDEF), SHT_GNU_verdef);
            std::string table;
            if (!sh || !contents(*sh, table))
                return "its dynamic entry DT_VERDEF points at " + hex(value(DT_VERDEF)) +
                       ", where its section headers place no table of defined versions";
            const std::string what = "its table of defined versions (" + std::to_string(table.size()) + " bytes)";
            for (std::uint64_t at = 0;;) {
                Elf64_Verdef vd;
                Elf64_Verdaux va;
                if (at + sizeof vd > table.size()) return what + " runs past its end at byte " + std::to_string(at);
                std::memcpy(&vd, table.data() + at, sizeof vd);
                if (vd.vd_version != 1)
                    return what + " has an entry of version " + std::to_string(vd.vd_version) + ", not 1";
                const std::uint64_t aux = at + vd.vd_aux;
                if (vd.vd_cnt == 0 || aux < at || aux + sizeof va > table.size())
                    return what + " runs past its end at byte " + std::to_string(aux);
                std::memcpy(&va, table.data() + aux, sizeof va);
                if (va.vda_name >= stringsSize_)
                    return what + " names a version at byte " + std::to_string(va.vda_name) + " of its " +
                           std::to_string(stringsSize_) + "-byte string table";
                define(vd.vd_ndx);
                if (!(vd.vd_flags & VER_FLG_BASE))
                    versionNames[vd.vd_ndx & 0x7fff] = stringAt(dynamicStrings_, va.vda_name);
                if (vd.vd_next == 0) break;
                at += vd.vd_next;
            }
        }
        if (has(DT_VERSYM)) {
            std::string versions;
            if (!memory(value(DT_VERSYM), 2 * std::uint64_t{count}, versions))
                return "its version table (DT_VERSYM, at " + hex(value(DT_VERSYM)) +
                       ") does not hold a version for each of its " + std::to_string(count) + " dynamic symbols";
            for (std::size_t i = 0; i < count; ++i) {
                std::uint16_t v;
                std::memcpy(&v, versions.data() + 2 * i, sizeof v);
                const std::uint16_t index = v & 0x7fff;
                versionOf[i] = index;
                if (index >= defined.size() || !defined[index])
                    return "its " + symbolLabel(i) + " has the version index " + std::to_string(index) +
                           ", which its version tables do not define";
            }
        }

        // The symbols defined (the entry functions among them) where the full
        // symbol table, when the library keeps one, places them too: a
        // symbol of a version it defines as "name@version" there (or
        // "name@@version", the default one), or else by its name alone, at
        // one of the places the table gives that name (some linkers write
        // each version of a name under the name alone).
        std::map<std::string, std::vector<std::uint64_t>> placedEntries;
        std::set<std::string> wanted;  // the undefined symbols' names
        for (std::size_t k = 0; k < eh_.e_shnum; ++k) {
            const Elf64_Shdr sh = section(k);
            std::string table, names;
            if (sh.sh_type != SHT_SYMTAB || sh.sh_link >= eh_.e_shnum || !contents(sh, table) ||
                !contents(section(sh.sh_link), names))
                continue;
            for (std::size_t at = 0; at + sizeof(Elf64_Sym) <= table.size(); at += sizeof(Elf64_Sym)) {
                Elf64_Sym e;
                std::memcpy(&e, table.data() + at, sizeof e);
                const std::string name = stringAt(names, e.st_name);
                const std::size_t version = name.find('@');
                if (e.st_shndx != SHN_UNDEF && ELF64_ST_BIND(e.st_info) != STB_LOCAL) {
                    std::string key = name;
                    if (version != std::string::npos && name.compare(version, 2, "@@") == 0) key.erase(version, 1);
                    placedEntries[key].push_back(e.st_value);
                }
                // (A versioned one as "name@version".)
                if (e.st_shndx == SHN_UNDEF && e.st_name != 0) wanted.insert(name.substr(0, version));
            }
            for (std::size_t i = 1; i < count; ++i) {
                const Elf64_Sym e = symbol(i);
                const std::string name = symbolName(i);
                if (e.st_shndx == SHN_UNDEF && !wanted.count(name))
                    return "its " + symbolLabel(i) + " is undefined, and its full symbol table (" +
                           sectionLabel(k, sh) + ") wants no such symbol";
                if (e.st_shndx == SHN_UNDEF || e.st_shndx >= SHN_LORESERVE) continue;
                auto found = placedEntries.end();
                if (const auto version = versionNames.find(versionOf[i]); version != versionNames.end())
                    found = placedEntries.find(name + "@" + version->second);
                if (found == placedEntries.end()) found = placedEntries.find(name);
                if (found == placedEntries.end() ||
                    std::find(found->second.begin(), found->second.end(), e.st_value) == found->second.end()) {
                    std::string places = found == placedEntries.end() ? "no such symbol" : "";
                    if (found != placedEntries.end())
                        for (const std::uint64_t at : found->second) places += (places.empty() ? "" : " and ") + hex(at);
                    return "its " + symbolLabel(i) + " is at " + hex(e.st_value) + ", where its full symbol table (" +
                           sectionLabel(k, sh) + ") places " + places;
                }
            }
        }

        // The hash tables: every bucket and chain within the symbols, and
        // every symbol hashed found where a lookup of its name looks.
        if (has(DT_GNU_HASH)) {
            const std::optional<Elf64_Shdr> sh = sectionAt(value(DT_GNU_HASH), SHT_GNU_HASH);
            std::string table;
            if (!sh || !contents(*sh, table))
                return "its dynamic entry DT_GNU_HASH points at " + hex(value(DT_GNU_HASH)) +
                       ", where its section headers place no hash table";
            const std::string what = "its hash table (" + std::to_string(table.size()) + " bytes)";
            std::uint32_t head[4];
            if (table.size() < sizeof head) return what + " is shorter than its header";
            std::memcpy(head, table.data(), sizeof head);
            const std::uint64_t buckets = head[0], first = head[1], bloom = head[2], shift = head[3];
            if (buckets == 0) return what + " has no buckets";
            if (bloom == 0 || (bloom & (bloom - 1)) != 0 || shift >= 64)
                return what + " has a filter of " + std::to_string(bloom) + " words shifted by " +
                       std::to_string(shift) + ": not a power of two shifted by less than 64";
            const std::uint64_t bucketsAt = 16 + 8 * bloom, chainsAt = bucketsAt + 4 * buckets;
            if (chainsAt > table.size())
                return what + " does not hold its " + std::to_string(bloom) + "-word filter and " +
                       std::to_string(buckets) + " buckets";
            if (first > count)
                return what + " starts its hashed symbols at " + std::to_string(first) + ", past its " +
                       std::to_string(count) + " dynamic symbols";
            const auto word = [&](std::uint64_t at) {
                std::uint32_t w;
                std::memcpy(&w, table.data() + at, sizeof w);
                return w;
            };
            std::vector<bool> found(count, false);
            for (std::uint64_t b = 0; b < buckets; ++b) {
                std::uint64_t i = word(bucketsAt + 4 * b);
                if (i == 0) continue;
                if (i < first || i >= count)
                    return what + " starts bucket " + std::to_string(b) + " at symbol " + std::to_string(i) +
                           ", outside its hashed symbols (" + std::to_string(first) + " to " +
                           std::to_string(count - 1) + ")";
                for (;; ++i) {
                    if (i >= count || chainsAt + 4 * (i - first) + 4 > table.size())
                        return what + " runs the chain of bucket " + std::to_string(b) + " past its " +
                               std::to_string(count) + " dynamic symbols";
                    if (found[i]) return what + " holds its " + symbolLabel(i) + " in two chains";
                    found[i] = true;
                    const std::uint32_t h = gnuHash(symbolName(i)), chain = word(chainsAt + 4 * (i - first));
                    std::uint64_t filter;
                    std::memcpy(&filter, table.data() + 16 + 8 * ((h / 64) & (bloom - 1)), sizeof filter);
                    if (h % buckets != b || (chain | 1) != (h | 1) || !((filter >> (h % 64)) & 1) ||
                        !((filter >> ((h >> shift) % 64)) & 1))
                        return what + " does not lead a lookup of its " + symbolLabel(i) + " to it";
                    if (chain & 1) break;
                }
            }
            for (std::size_t i = first; i < count; ++i)
                if (!found[i]) return what + " leaves out its " + symbolLabel(i);
        }
        if (has(DT_HASH)) {
            const std::optional<Elf64_Shdr> sh = sectionAt(value(DT_HASH), SHT_HASH);
            std::string table;
            if (!sh || !contents(*sh, table))
                return "its dynamic entry DT_HASH points at " + hex(value(DT_HASH)) +
                       ", where its section headers place no hash table";
            const std::string what = "its hash table (DT_HASH, " + std::to_string(table.size()) + " bytes)";
            std::uint32_t head[2] = {0, 0};
            if (table.size() >= sizeof head) std::memcpy(head, table.data(), sizeof head);
            if (head[0] == 0 || head[1] != count || (2 + std::uint64_t{head[0]} + head[1]) * 4 > table.size())
                return what + " does not hold buckets and a chain for each of its " + std::to_string(count) +
                       " dynamic symbols";
            for (std::uint64_t k = 0; k < std::uint64_t{head[0]} + head[1]; ++k) {
                std::uint32_t v;
                std::memcpy(&v, table.data() + 8 + 4 * k, sizeof v);
                if (v >= count)
                    return what + " leads to symbol " + std::to_string(v) + ", past its " + std::to_string(count) +
                           " dynamic symbols";
            }
        }

        // The relocations: of kinds the loader takes, of its symbols, each
        // writing into its writable memory.
        if (has(DT_PLTREL) && value(DT_PLTREL) != DT_RELA)
            return "its dynamic entry DT_PLTREL (" + std::to_string(value(DT_PLTREL)) + ") is not DT_RELA (7)";
        if (has(DT_REL)) return "it has relocations without addends (DT_REL), which the loader does not take here";
        const bool textRelocations = has(DT_TEXTREL) || (value(DT_FLAGS) & DF_TEXTREL);
        const std::uint32_t writable = textRelocations ? 0 : PF_W;
        struct Relocations {
            std::int64_t tag, sizeTag;
            const char* name;
            std::string table;
        };
        Relocations tables[] = {{DT_RELA, DT_RELASZ, "DT_RELA", ""}, {DT_JMPREL, DT_PLTRELSZ, "DT_JMPREL", ""}};
        // What the file holds where a relocation writes, when it holds it:
        // the linkers write there what a relative relocation adds to the
        // base (the loader ignores it: a changed addend is a damaged table).
        const auto placed = [&](const Elf64_Rela& r, std::uint64_t& held) {
            std::string bytes;
            if (!memory(r.r_offset, 8, bytes)) return false;
            std::memcpy(&held, bytes.data(), sizeof held);
            return true;
        };
        std::size_t inPlace = 0, relative = 0;
        for (Relocations& t : tables) {
            if (!has(t.tag)) continue;
            if (value(t.sizeTag) % sizeof(Elf64_Rela) != 0 || !memory(value(t.tag), value(t.sizeTag), t.table))
                return std::string("its relocations (") + t.name + ") are no whole number of " +
                       std::to_string(sizeof(Elf64_Rela)) + "-byte entries";
            for (std::size_t k = 0; k < t.table.size() / sizeof(Elf64_Rela); ++k) {
                Elf64_Rela r;
                std::memcpy(&r, t.table.data() + k * sizeof r, sizeof r);
                std::uint64_t held = 0;
                if (ELF64_R_TYPE(r.r_info) != R_X86_64_RELATIVE) continue;
                ++relative;
                if (placed(r, held) && held == static_cast<std::uint64_t>(r.r_addend)) ++inPlace;
            }
        }
        const bool addendsInPlace = relative > 0 && inPlace * 2 > relative;
        // Each place is relocated once, each symbol has one slot in the
        // global offset table, and the procedure linkage table's slots follow
        // its three reserved ones.
        std::vector<std::uint64_t> places;
        std::vector<bool> slotted(count, false), linked(count, false);
        std::uint64_t gotFrom = 0, gotTo = 0;  // the procedure linkage table's slots
        if (const auto got = has(DT_PLTGOT) ? sectionAt(value(DT_PLTGOT), SHT_PROGBITS) : std::nullopt) {
            gotFrom = got->sh_addr + 24;
            gotTo = got->sh_addr + got->sh_size;
        }
        for (const Relocations& t : tables) {
            const std::string what = std::string("its relocations (") + t.name + ")";
            for (std::size_t k = 0; k < t.table.size() / sizeof(Elf64_Rela); ++k) {
                Elf64_Rela r;
                std::memcpy(&r, t.table.data() + k * sizeof r, sizeof r);
                const auto entry = [&] { return what + ": entry " + std::to_string(k); };
                const std::uint32_t type = ELF64_R_TYPE(r.r_info);
                const std::uint64_t sym = ELF64_R_SYM(r.r_info);
                std::uint64_t width = 8;
                switch (type) {
                    case R_X86_64_NONE: width = 0; break;
                    case R_X86_64_32:
                    case R_X86_64_PC32: width = 4; break;
                    case R_X86_64_TLSDESC: width = 16; break;
                    case R_X86_64_64:
                    case R_X86_64_GLOB_DAT:
                    case R_X86_64_JUMP_SLOT:
                    case R_X86_64_RELATIVE:
                    case R_X86_64_DTPMOD64:
                    case R_X86_64_DTPOFF64:
                    case R_X86_64_TPOFF64:
                    case R_X86_64_IRELATIVE:
                    case R_X86_64_RELATIVE64: break;
                    default:
                        return entry() + " is of type " + std::to_string(type) + ", which the loader does not take";
                }
                if (sym >= count)
                    return entry() + " names symbol " + std::to_string(sym) + ", past its " + std::to_string(count) +
                           " dynamic symbols";
                if (width && !mappedWith(r.r_offset, width, writable))
                    return entry() + " writes " + std::to_string(width) + " bytes at " + hex(r.r_offset) +
                           ", outside its writable segments";
                if (type == R_X86_64_IRELATIVE && !mappedWith(static_cast<std::uint64_t>(r.r_addend), 1, PF_X))
                    return entry() + " calls " + hex(static_cast<std::uint64_t>(r.r_addend)) +
                           ", outside its executable segments";
                if (type == R_X86_64_NONE) continue;
                places.push_back(r.r_offset);
                std::uint64_t held = 0;
                // (A symbol's address plus an addend: one linker writes 0 there,
                // another the addend.)
                if (addendsInPlace && (type == R_X86_64_RELATIVE || type == R_X86_64_64) && placed(r, held) &&
                    held != static_cast<std::uint64_t>(r.r_addend) && (type == R_X86_64_RELATIVE || held != 0))
                    return entry() + " adds " + hex(static_cast<std::uint64_t>(r.r_addend)) + " at " + hex(r.r_offset) +
                           ", where the file holds " + hex(held);
                if (type == R_X86_64_GLOB_DAT || type == R_X86_64_JUMP_SLOT) {
                    if (r.r_addend != 0)
                        return entry() + " gives an addend (" + std::to_string(r.r_addend) + ") to a symbol's slot";
                    std::vector<bool>& taken = type == R_X86_64_GLOB_DAT ? slotted : linked;
                    if (taken[sym]) return entry() + " gives its " + symbolLabel(sym) + " a second slot";
                    taken[sym] = true;
                }
                if (type == R_X86_64_JUMP_SLOT) {
                    const unsigned kind = ELF64_ST_TYPE(symbol(sym).st_info);
                    if (sym == 0 || (kind != STT_FUNC && kind != STT_NOTYPE && kind != STT_GNU_IFUNC))
                        return entry() + " links a call to its " + symbolLabel(sym) + ", which is no function";
                    if (r.r_offset < gotFrom || r.r_offset + 8 > gotTo || (r.r_offset - gotFrom) % 8 != 0)
                        return entry() + " writes at " + hex(r.r_offset) +
                               ", which is no slot of its procedure linkage table (DT_PLTGOT)";
                }
            }
        }
        // A bit per byte of the span relocated (a library may hold 10^5
        // relocations, which a sort takes long over in a build without
        // optimization); a sort past 64 MiB.
        if (!places.empty()) {
            std::uint64_t low = places.front(), high = low;
            for (const std::uint64_t at : places) {
                low = std::min(low, at);
                high = std::max(high, at);
            }
            std::uint64_t twice = 0;
            bool found = false;
            if (high - low < (std::uint64_t{64} << 20)) {
                std::vector<std::uint8_t> seen(static_cast<std::size_t>((high - low) / 8 + 1), 0);
                std::uint8_t* const bits = seen.data();
                const std::uint64_t* at = places.data();
                for (const std::uint64_t* const end = at + places.size(); at != end && !found; ++at) {
                    const std::uint64_t bit = *at - low;
                    std::uint8_t& byte = bits[bit / 8];
                    const auto mask = static_cast<std::uint8_t>(1u << (bit % 8));
                    if (byte & mask) found = true, twice = *at;
                    byte = static_cast<std::uint8_t>(byte | mask);
                }
            } else {
                std::sort(places.begin(), places.end());
                if (const auto same = std::adjacent_find(places.begin(), places.end()); same != places.end())
                    found = true, twice = *same;
            }
            if (found) return "its relocations relocate " + hex(twice) + " twice";
        }
        // In a game library (one with entry functions, linked as the build
        // links it) each undefined symbol is there for a relocation that
        // names it: one left without any had its relocation turned to another
        // symbol. (Other libraries may keep some unnamed.)
        bool game = false;
        for (std::size_t i = 1; i < count && !game; ++i)
            game = symbol(i).st_shndx != SHN_UNDEF && symbolName(i).rfind("GDSceneEvents", 0) == 0;
        std::vector<bool> named(count, !game);
        for (const Relocations& t : tables)
            for (std::size_t k = 0; k < t.table.size() / sizeof(Elf64_Rela); ++k) {
                Elf64_Rela r;
                std::memcpy(&r, t.table.data() + k * sizeof r, sizeof r);
                named[ELF64_R_SYM(r.r_info)] = true;
            }
        for (std::size_t i = 1; i < count; ++i)
            if (symbol(i).st_shndx == SHN_UNDEF && !named[i])
                return "its " + symbolLabel(i) + " is undefined, and none of its relocations names it";
        if (has(DT_RELR)) {
            std::string table;
            if (!memory(value(DT_RELR), value(DT_RELRSZ), table)) return "its relative relocations cannot be read";
            std::uint64_t next = 0;
            for (std::size_t k = 0; k + 8 <= table.size(); k += 8) {
                std::uint64_t e;
                std::memcpy(&e, table.data() + k, sizeof e);
                std::vector<std::uint64_t> written;
                if (!(e & 1)) {
                    written.push_back(e);
                    next = e + 8;
                } else {
                    for (unsigned bit = 1; bit < 64; ++bit)
                        if ((e >> bit) & 1) written.push_back(next + 8 * (bit - 1));
                    next += 8 * 63;
                }
                for (const std::uint64_t at : written)
                    if (!mappedWith(at, 8, writable))
                        return "its relative relocations (DT_RELR) write 8 bytes at " + hex(at) +
                               ", outside its writable segments";
            }
        }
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
    std::map<std::int64_t, std::uint64_t> dynamic_;   // the dynamic entries but names
    std::vector<std::uint64_t> needed_;               // the libraries needed, as string offsets
    std::string dynamicStrings_, symbols_;            // the dynamic strings and symbols, read
    mutable std::map<const Elf64_Phdr*, std::string> loaded_;  // segments' file bytes, as the tables are checked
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

}  // namespace

std::runtime_error refusal(const std::string& library, const std::string& why) {
    return std::runtime_error("cannot load the game library " + printable(library) + ": " + why);
}

namespace {

// A library file that cannot be opened as one.
std::runtime_error unopened(const std::string& library, const std::string& why) {
    return std::runtime_error("cannot load the game library: " + printable(library) + ": " + why);
}

}  // namespace

LibraryFile::LibraryFile(const std::string& path) : path_(path) {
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
        throw unopened(path, why);
    }
    adopt();
}

LibraryFile::LibraryFile(int fd, const std::string& path) : path_(path), fd_(fd) { adopt(); }

void LibraryFile::adopt() {
    struct stat st;
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd_);
        throw unopened(path_, "not a regular file");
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
        const unsigned type = ELF64_ST_TYPE(s.st_info);
        if (s.st_shndx == SHN_UNDEF || (type != STT_FUNC && type != STT_GNU_IFUNC)) return;
        // (A name with a '.' names no C function: a compiler's clone or
        // resolver of an entry, as target_clones makes.)
        if (entry.rfind(prefix, 0) != 0 || entry.find('.') != std::string::npos) return;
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

namespace {

// Whether the file at `name` is the one identified (its device and inode).
bool sameFile(const std::string& name, const FileId& id) {
    struct stat st;
    if (::stat(name.c_str(), &st) != 0) return false;
    const FileId there = fileIdOf(st);
    return there.device == id.device && there.inode == id.inode;
}

}  // namespace

void* LibraryFile::loadUntried() {
    // The loader opens the descriptor's file, not whatever the path names by
    // now. Without /proc (a chroot, some containers and build sandboxes) it
    // is given the path, which must still name the file checked, before the
    // load and after it. Either way it first looks for a library loaded under
    // that name: one that stays loaded (it cannot be unloaded) after the
    // descriptor it came from was closed keeps the name, and comes back
    // instead. Then another descriptor number, or another spelling of the
    // path, gives another name.
    const bool byDescriptor = sameFile("/proc/self/fd/" + std::to_string(fd_), id_);
    std::string byPath = path_.find('/') == std::string::npos ? "./" + path_ : path_;
    const auto changed = [&] { return refusal(path_, "the file changed while it was checked and loaded"); };
    for (int tries = 0;; ++tries) {
        const std::string name = byDescriptor ? "/proc/self/fd/" + std::to_string(fd_) : byPath;
        if (!byDescriptor && !sameFile(name, id_)) throw changed();
        void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            // The loader's words, with the library named as it was given.
            std::string why = dlerror();
            // They name first what it could not load: this library, or one it needs.
            const std::size_t named = why.find(": ");
            if (why.rfind(name + ": ", 0) != 0 && named != std::string::npos && named > 0 &&
                why.find(' ') > named)
                throw refusal(path_, "it needs " + printable(why.substr(0, named)) +
                                         ", which the loader cannot load: " + printable(why.substr(named + 2)));
            for (std::size_t at = 0; byDescriptor && (at = why.find(name, at)) != std::string::npos;
                 at += path_.size())
                why.replace(at, name.size(), path_);
            throw std::runtime_error("cannot load the game library: " + printable(why));
        }
        // The loader takes no file that is no 64-bit ELF file whose headers hold.
        struct link_map* map = nullptr;
        if (elf_->ok() && dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && elf_->loadedAs(*map)) {
            struct stat st;
            if (::fstat(fd_, &st) != 0 || fileIdOf(st) != id_ || (!byDescriptor && !sameFile(name, id_))) {
                dlclose(handle);
                throw changed();
            }
            // Each entry function is where the library's symbol table places
            // it (in its executable segments, checked with the tables): a
            // damaged hash or version table can hide one, or give another.
            // One resolved at load (an IFUNC: its symbol is the resolver) is
            // wherever the resolver chose, inside the library's executable
            // segments.
            for (std::size_t i = 1; i < elf_->symbolCount(); ++i) {
                const Elf64_Sym s = elf_->symbol(i);
                const std::string entry = elf_->symbolName(i);
                if (s.st_shndx == SHN_UNDEF || entry.rfind("GDSceneEvents", 0) != 0) continue;
                const auto at = reinterpret_cast<std::uintptr_t>(dlsym(handle, entry.c_str()));
                std::string fault;
                if (!at)
                    fault = "the loader does not find its entry function " + printable(entry, 64) +
                            ", which its symbol table defines: its hash or version table hides it";
                else if (ELF64_ST_TYPE(s.st_info) == STT_GNU_IFUNC) {
                    if (at < map->l_addr || !elf_->executable(at - map->l_addr))
                        fault = "the resolver of its entry function " + printable(entry, 64) + " gives " +
                                hex(at) + " (the library loaded at " + hex(map->l_addr) +
                                "), outside its executable segments";
                } else if (at != map->l_addr + s.st_value) {
                    fault = "the loader gives its entry function " + printable(entry, 64) + " at " +
                            hex(at - map->l_addr) + ", where its symbol table places it at " + hex(s.st_value);
                }
                if (!fault.empty()) {
                    dlclose(handle);
                    throw refusal(path_, fault);
                }
            }
            return handle;
        }
        dlclose(handle);
        if (tries >= 100) throw refusal(path_, "the loader holds another library under the name " + name);
        if (byDescriptor) {
            const int other = ::fcntl(fd_, F_DUPFD_CLOEXEC, fd_ + 1);
            if (other < 0) throw refusal(path_, "the loader holds another library under the name " + name);
            ::close(fd_);
            fd_ = other;
        } else {
            byPath = byPath[0] == '/' ? "/." + byPath : "./" + byPath;
        }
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
