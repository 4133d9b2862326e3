// The ELF file's headers: the program headers, the section headers, what the
// load segments map and the dynamic section, each checked for what the loader
// takes on trust.
#include "host/elf_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <tuple>

#include "host/text.h"
#include "runtime/LibraryNames.h"

namespace host {

namespace elf {

std::string hex(std::uint64_t v) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    do {
        out.insert(out.begin(), digits[v & 15]);
        v >>= 4;
    } while (v);
    return "0x" + out;
}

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

}  // namespace elf

using elf::hex;
using elf::kPage;
using elf::kTopAddress;
using elf::pageDown;
using elf::pageUp;
using elf::segmentName;

namespace {

// The most a library maps (LibraryFile::kMostMapped).
constexpr std::uint64_t kMostMapped = std::uint64_t{1} << 30;

// Whether the loader knows the tag: the general ones, and those of the OS
// and processor ranges that it reads (the version tables', the values' and
// the addresses' ranges, the filters; DT_GNU_FLAGS_1, which GNU ld writes).
// It ignores others, which a damaged entry becomes.
bool knownTag(std::int64_t tag) {
    if (tag >= 0 && tag < DT_NUM) return true;
    constexpr std::int64_t kGnuFlags1 = 0x6ffffdf4;
    return (tag >= kGnuFlags1 && tag <= DT_VALRNGHI) || (tag >= DT_GNU_HASH && tag <= DT_ADDRRNGHI) ||
           tag == DT_VERSYM || (tag >= DT_RELACOUNT && tag <= DT_VERNEEDNUM) || tag == DT_AUXILIARY ||
           tag == DT_FILTER;
}

ElfFault programHeaders(std::string why) { return {RefusalKind::ProgramHeaders, std::move(why)}; }
ElfFault sectionHeaders(std::string why) { return {RefusalKind::SectionHeaders, std::move(why)}; }
ElfFault cutShort(std::string why) { return {RefusalKind::CutShort, std::move(why)}; }

}  // namespace

ElfFile::ElfFile(const int& fd, std::uint64_t size) : fd_(&fd), size_(size) {
    std::string head;
    if (!part(0, EI_CLASS + 1, head) || std::memcmp(head.data(), ELFMAG, SELFMAG) != 0 ||
        head[EI_CLASS] != ELFCLASS64)
        return;
    elf_ = true;
    if (!part(0, sizeof eh_, head)) {
        fault_ = cutShort("the file is cut short: " + std::to_string(size_) + " bytes, less than its " +
                          std::to_string(sizeof eh_) + "-byte ELF header");
        return;
    }
    std::memcpy(&eh_, head.data(), sizeof eh_);
    static constexpr ElfFault (ElfFile::*kChecks[])() = {
        &ElfFile::programHeadersFault, &ElfFile::sectionHeadersFault, &ElfFile::loadSegmentsFault,
        &ElfFile::segmentsReadFault,   &ElfFile::sectionsMappedFault, &ElfFile::threadLocalFault,
        &ElfFile::standInsFault,       &ElfFile::relroFault,          &ElfFile::dynamicFault,
        &ElfFile::tablesFault,
    };
    for (const auto check : kChecks)
        if ((fault_ = (this->*check)())) return;
}

std::string ElfFile::pastTheEnd(const std::string& what, const std::string& label, std::uint64_t offset,
                                std::uint64_t size) const {
    return "the file (" + std::to_string(size_) + " bytes) does not hold its " + what + " (" +
           (label.empty() ? "" : label + ", ") + std::to_string(size) + " bytes from byte " + std::to_string(offset) +
           "): it is cut short or damaged";
}

bool ElfFile::readAt(std::uint64_t offset, std::uint64_t size, char* into) const {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(*fd_, into + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool ElfFile::part(std::uint64_t offset, std::uint64_t size, std::string& into) const {
    if (!inside(offset, size) || size > elf::kMostRead) return false;
    into.resize(static_cast<std::size_t>(size));
    return readAt(offset, size, into.data());
}

bool ElfFile::part(std::uint64_t offset, std::uint64_t size, FileBytes& into) const {
    if (!inside(offset, size) || size > elf::kMostRead) return false;
    return readAt(offset, size, into.reset(static_cast<std::size_t>(size)));
}

const Elf64_Phdr* ElfFile::mapping(std::uint64_t address, std::uint64_t size, std::uint64_t offset,
                                   bool memoryAlone) const {
    for (const Elf64_Phdr& ph : segments_) {
        if (ph.p_type != PT_LOAD || address < ph.p_vaddr) continue;
        const std::uint64_t reach = memoryAlone ? ph.p_memsz : ph.p_filesz;
        if (address - ph.p_vaddr > reach || size > reach - (address - ph.p_vaddr)) continue;
        if (memoryAlone || offset - ph.p_offset == address - ph.p_vaddr) return &ph;
    }
    return nullptr;
}

bool ElfFile::relroInWritable(const Elf64_Phdr& relro) const {
    if (relro.p_vaddr >= kTopAddress || relro.p_memsz > kTopAddress - relro.p_vaddr) return false;
    const std::uint64_t from = pageDown(relro.p_vaddr), to = pageDown(relro.p_vaddr + relro.p_memsz);
    if (from == to) return true;
    for (const Elf64_Phdr& ph : segments_)
        if (ph.p_type == PT_LOAD && (ph.p_flags & PF_W) && pageDown(ph.p_vaddr) <= from &&
            to <= pageUp(ph.p_vaddr + ph.p_memsz))
            return true;
    return false;
}

std::string ElfFile::sectionLabel(std::size_t i, const Elf64_Shdr& sh) const {
    return "section " + std::to_string(i) + " (" + printable(sectionName(sh), 64) + ")";
}

std::uint64_t ElfFile::stringsAt() const {
    const Elf64_Phdr* in = mapping(strings_, stringsSize_, 0, true);
    return in ? in->p_offset + (strings_ - in->p_vaddr) : 0;
}

bool ElfFile::loadedAs(const struct link_map& map) const {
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
    FileBytes strings;
    return part(stringsAt(), stringsSize_, strings) &&
           std::memcmp(reinterpret_cast<const char*>(map.l_addr + strings_), strings.view().data(), strings.size()) == 0;
}

// Every segment the program headers declare lies within the file: the loader
// maps them, and a page past the end would kill the process when first
// touched. The headers are of this format's size, within the file.
ElfFault ElfFile::programHeadersFault() {
    if (eh_.e_phnum == 0) return {};
    if (eh_.e_phentsize != sizeof(Elf64_Phdr))
        return programHeaders("its program headers are " + std::to_string(eh_.e_phentsize) + " bytes each, not " +
                              std::to_string(sizeof(Elf64_Phdr)));
    const std::uint64_t bytes = std::uint64_t{eh_.e_phnum} * sizeof(Elf64_Phdr);
    std::string table;
    if (!part(eh_.e_phoff, bytes, table)) return cutShort(pastTheEnd("program headers", "", eh_.e_phoff, bytes));
    for (const Elf64_Phdr ph : Entries<Elf64_Phdr>::whole(table)) segments_.push_back(ph);
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        const Elf64_Phdr& ph = segments_[i];
        if (ph.p_filesz != 0 && !inside(ph.p_offset, ph.p_filesz))
            return cutShort(pastTheEnd("segment " + std::to_string(i), "", ph.p_offset, ph.p_filesz));
    }
    return {};
}

// The section headers and the table of their names are within the file: the
// scenes, the interface and the declared variables are read from them.
ElfFault ElfFile::sectionHeadersFault() {
    if (eh_.e_shnum == 0)
        return sectionHeaders(eh_.e_shoff == 0
                                  ? "it has no section headers, from which the host reads its scenes, runtime "
                                    "interface and declared variables"
                                  : "its count of section headers is 0 with a table at byte " +
                                        std::to_string(eh_.e_shoff) +
                                        " (extended numbering, which the host does not read)");
    if (eh_.e_shentsize != sizeof(Elf64_Shdr))
        return sectionHeaders("its section headers are " + std::to_string(eh_.e_shentsize) + " bytes each, not " +
                              std::to_string(sizeof(Elf64_Shdr)));
    const std::uint64_t bytes = std::uint64_t{eh_.e_shnum} * sizeof(Elf64_Shdr);
    std::string table;
    if (!part(eh_.e_shoff, bytes, table)) return cutShort(pastTheEnd("section headers", "", eh_.e_shoff, bytes));
    for (const Elf64_Shdr sh : Entries<Elf64_Shdr>::whole(table)) sections_.push_back(sh);
    if (eh_.e_shstrndx == SHN_UNDEF || eh_.e_shstrndx >= eh_.e_shnum)
        return sectionHeaders("its index of the section names' table (" + std::to_string(eh_.e_shstrndx) +
                              ") names none of its " + std::to_string(eh_.e_shnum) + " sections");
    const Elf64_Shdr names = section(eh_.e_shstrndx);
    const std::string which = "table of section names", label = "section " + std::to_string(eh_.e_shstrndx);
    if (names.sh_type != SHT_STRTAB) return sectionHeaders("its " + which + " (" + label + ") is no string table");
    if (!within(names)) return cutShort(pastTheEnd(which, label, names.sh_offset, names.sh_size));
    if (names.sh_size > elf::kMostRead)
        return sectionHeaders("its " + which + " (" + label + ") is " + std::to_string(names.sh_size) +
                              " bytes, more than the " + std::to_string(elf::kMostRead >> 20) + " MiB the host reads");
    if (!contents(names, names_)) return sectionHeaders("its " + which + " (" + label + ") cannot be read");
    return {};
}

// The load segments, as the loader maps them: at least one; each mapping
// bytes, aligned to a power of two from the page to 1 GiB with its file
// offset and address agreeing modulo it, no more file bytes than memory,
// within the address space, above the one before on pages of its own; all
// within 1 GiB.
ElfFault ElfFile::loadSegmentsFault() {
    const Elf64_Phdr* first = nullptr;
    const Elf64_Phdr* previous = nullptr;
    std::size_t previousAt = 0;
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        const Elf64_Phdr& ph = segments_[i];
        if (ph.p_type != PT_LOAD) continue;
        const std::string its = "its " + segmentName(i, ph);
        if (ph.p_memsz == 0) return programHeaders(its + " maps no bytes");
        if (ph.p_align < kPage || (ph.p_align & (ph.p_align - 1)) != 0 || ph.p_align > kMostMapped)
            return programHeaders(its + " is aligned to " + std::to_string(ph.p_align) +
                                  " bytes, not a power of two from the page size (4096 bytes) to 1 GiB");
        if (ph.p_offset % ph.p_align != ph.p_vaddr % ph.p_align)
            return programHeaders(its + " lies at byte " + std::to_string(ph.p_offset) +
                                  " of the file and at address " + hex(ph.p_vaddr) +
                                  ", which do not agree modulo its alignment (" + std::to_string(ph.p_align) +
                                  " bytes)");
        if (ph.p_filesz > ph.p_memsz)
            return programHeaders(its + " takes " + std::to_string(ph.p_filesz) + " bytes of the file into " +
                                  std::to_string(ph.p_memsz) + " bytes of memory");
        if (ph.p_vaddr >= kTopAddress || ph.p_memsz > kTopAddress - ph.p_vaddr)
            return programHeaders(its + " (" + std::to_string(ph.p_memsz) + " bytes at address " + hex(ph.p_vaddr) +
                                  ") reaches past the address space");
        if (previous && pageDown(ph.p_vaddr) < pageUp(previous->p_vaddr + previous->p_memsz))
            return programHeaders(its + ", from address " + hex(ph.p_vaddr) + ", does not follow " +
                                  segmentName(previousAt, *previous) + ", up to " +
                                  hex(previous->p_vaddr + previous->p_memsz) +
                                  ": load segments go up in address order, each on pages of its own");
        if (!first) first = &ph;
        previous = &ph;
        previousAt = i;
    }
    if (!first) return programHeaders("it has no load segment: the loader would map nothing");
    const std::uint64_t span = pageUp(previous->p_vaddr + previous->p_memsz) - pageDown(first->p_vaddr);
    if (span > kMostMapped)
        return programHeaders("its load segments span " + std::to_string(span) +
                              " bytes, more than the 1 GiB the host loads");
    return {};
}

// The other segments the loader reads in memory lie where the load segments
// map them from the file (the part made read-only after relocation, in a
// writable one); one dynamic segment, at most one thread-local one, and the
// program headers' segment where the ELF header places them.
ElfFault ElfFile::segmentsReadFault() {
    std::size_t dynamics = 0, tlsCount = 0;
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
                    return programHeaders(its + " (" + std::to_string(std::max(ph.p_filesz, ph.p_memsz)) +
                                          " bytes at address " + hex(ph.p_vaddr) + ", byte " +
                                          std::to_string(ph.p_offset) +
                                          " of the file) is not what its load segments map there from the file");
                break;
            case PT_TLS:
                if (!mapping(ph.p_vaddr, ph.p_filesz, ph.p_offset))
                    return programHeaders(its + " (" + std::to_string(ph.p_filesz) + " bytes at address " +
                                          hex(ph.p_vaddr) + ") is not what its load segments map there from the file");
                break;
            case PT_GNU_RELRO:
                // The loader makes read-only the whole pages it covers up to
                // its end's page, which lie in a writable load segment's
                // pages (a linker may round its size up to the page, past the
                // segment's).
                if (!relroInWritable(ph))
                    return programHeaders(its + " (" + std::to_string(ph.p_memsz) + " bytes at address " +
                                          hex(ph.p_vaddr) + ") lies in no writable load segment");
                break;
            default:
                break;
        }
        if (ph.p_type == PT_DYNAMIC) {
            ++dynamics;
            dynamicAt_ = i;
        }
        if (ph.p_type == PT_TLS) ++tlsCount;
        if (ph.p_type == PT_PHDR &&
            (ph.p_offset != eh_.e_phoff || ph.p_filesz != std::uint64_t{eh_.e_phnum} * sizeof(Elf64_Phdr)))
            return programHeaders(its + " is not where the ELF header places the program headers");
    }
    if (dynamics != 1)
        return programHeaders("it has " + std::to_string(dynamics) + " dynamic segments, where the loader reads one");
    if (tlsCount > 1)
        return programHeaders("it has " + std::to_string(tlsCount) +
                              " thread-local segments, where the loader reads one");
    return {};
}

// Each allocated section lies where the load segments map it (its bytes from
// the file where the section headers place them, zeros in memory alone), in a
// segment with the rights it needs: readable, writable when written,
// executable when it holds code. (The table of declared variables has checks
// of its own; thread-local zeros take no room.)
ElfFault ElfFile::sectionsMappedFault() {
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        const Elf64_Shdr sh = section(i);
        if (!(sh.sh_flags & SHF_ALLOC) || sh.sh_size == 0) continue;
        const bool bits = sh.sh_type != SHT_NOBITS;
        if ((sh.sh_flags & SHF_TLS) && !bits) continue;
        if (sectionName(sh) == xol::library::kDeclaredSection) continue;
        const std::string its = "its " + sectionLabel(i, sh);
        const Elf64_Phdr* in = mapping(sh.sh_addr, sh.sh_size, sh.sh_offset, !bits);
        if (!in || (!bits && sh.sh_addr < in->p_vaddr + in->p_filesz))
            return sectionHeaders(its + ", " + std::to_string(sh.sh_size) + " bytes at address " + hex(sh.sh_addr) +
                                  (bits ? ", byte " + std::to_string(sh.sh_offset) + " of the file," : "") +
                                  " is not where its load segments map " + (bits ? "it" : "zeros"));
        const std::size_t at = static_cast<std::size_t>(in - segments_.data());
        const auto lacks = [&](const char* right) {
            return sectionHeaders(its + " lies in " + segmentName(at, *in) + ", which is not " + right);
        };
        if (!(in->p_flags & PF_R)) return lacks("readable");
        if ((sh.sh_flags & SHF_WRITE) && !(in->p_flags & PF_W)) return lacks("writable");
        if ((sh.sh_flags & SHF_EXECINSTR) && !(in->p_flags & PF_X)) return lacks("executable");
    }
    return {};
}

// The thread-local segment, when there is one, covers the thread-local
// sections (from the first one's start, their bytes and then their zeros) and
// is aligned to a power of two up to the page; there is one when there are
// such sections.
ElfFault ElfFile::threadLocalFault() {
    std::uint64_t tlsStart = 0, tlsEnd = 0, tlsBits = 0;
    bool tls = false;
    for (const Elf64_Shdr& sh : sections_) {
        if (!(sh.sh_flags & SHF_ALLOC) || sh.sh_size == 0 || !(sh.sh_flags & SHF_TLS)) continue;
        if (!tls) tlsStart = sh.sh_addr;
        tls = true;
        tlsEnd = std::max(tlsEnd, sh.sh_addr + sh.sh_size);
        if (sh.sh_type != SHT_NOBITS) tlsBits = sh.sh_addr + sh.sh_size - tlsStart;
    }
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        const Elf64_Phdr& ph = segments_[i];
        if (ph.p_type != PT_TLS) continue;
        const std::string its = "its " + segmentName(i, ph);
        if (!tls) return programHeaders(its + " has no thread-local sections");
        if (ph.p_vaddr != tlsStart || ph.p_memsz != tlsEnd - tlsStart || ph.p_filesz != tlsBits)
            return programHeaders(its + " does not cover its thread-local sections");
        if (ph.p_align == 0 || (ph.p_align & (ph.p_align - 1)) != 0 || ph.p_align > kPage)
            return programHeaders(its + " is aligned to " + std::to_string(ph.p_align) +
                                  " bytes, not a power of two up to the page size");
        return {};
    }
    if (tls) return programHeaders("it has thread-local sections and no thread-local segment");
    return {};
}

// The segments that stand for a section (the dynamic one, the unwind table)
// stand where it is.
ElfFault ElfFile::standInsFault() {
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        const Elf64_Phdr& ph = segments_[i];
        std::uint32_t type = 0;
        const char* wanted = nullptr;
        if (ph.p_type == PT_DYNAMIC) type = SHT_DYNAMIC;
        else if (ph.p_type == PT_GNU_EH_FRAME) wanted = ".eh_frame_hdr";
        else continue;
        for (std::size_t k = 0; k < sections_.size(); ++k) {
            const Elf64_Shdr sh = section(k);
            if (!(sh.sh_flags & SHF_ALLOC) || (type ? sh.sh_type != type : sectionName(sh) != wanted)) continue;
            if (sh.sh_addr != ph.p_vaddr || sh.sh_offset != ph.p_offset)
                return programHeaders("its " + segmentName(i, ph) + " is at address " + hex(ph.p_vaddr) +
                                      ", and its " + sectionLabel(k, sh) + " at " + hex(sh.sh_addr));
        }
    }
    return {};
}

// What stays writable is not made read-only after relocation: the pages that
// segment protects hold no writable section but those written only as the
// library is loaded and relocated (and .relro_padding: the zeros a linker
// pads the part with up to its last page's end).
ElfFault ElfFile::relroFault() {
    static const char* const kRelocatedOnly[] = {".tdata", ".tbss", ".preinit_array", ".init_array",
                                                 ".fini_array", ".ctors", ".dtors", ".jcr",
                                                 ".dynamic", ".got", ".got.plt", ".relro_padding"};
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        const Elf64_Phdr& ph = segments_[i];
        if (ph.p_type != PT_GNU_RELRO) continue;
        const std::uint64_t from = pageDown(ph.p_vaddr), to = pageDown(ph.p_vaddr + ph.p_memsz);
        for (std::size_t k = 0; k < sections_.size(); ++k) {
            const Elf64_Shdr sh = section(k);
            if ((sh.sh_flags & (SHF_ALLOC | SHF_WRITE)) != (SHF_ALLOC | SHF_WRITE) || sh.sh_size == 0) continue;
            if (sh.sh_addr >= to || sh.sh_addr + sh.sh_size <= from) continue;
            const std::string_view name = sectionName(sh);
            if (name.starts_with(".data.rel.ro") ||
                std::find(std::begin(kRelocatedOnly), std::end(kRelocatedOnly), name) != std::end(kRelocatedOnly))
                continue;
            return programHeaders("its " + segmentName(i, ph) + " covers " + sectionLabel(k, sh) +
                                  ", which the library writes to as it runs");
        }
    }
    return {};
}

// The dynamic section ends, holds only tags the loader knows, names the
// tables the loader needs, gives each sized table its size (a whole number
// of entries), each address within what the load segments map (a table's
// bytes from the file), the entry sizes of this format (the loader reads
// those of the relocations without looking whether they are there), and
// names of libraries and paths within its strings.
ElfFault ElfFile::dynamicFault() {
    const auto fault = [](std::string why) { return ElfFault{RefusalKind::Dynamic, std::move(why)}; };
    const Elf64_Phdr& ph = segments_[dynamicAt_];
    std::string bytes;
    if (!part(ph.p_offset, ph.p_filesz, bytes)) return fault("its dynamic section cannot be read");
    std::map<std::int64_t, std::uint64_t> entries;
    std::vector<std::uint64_t> names;
    bool ended = false;
    std::size_t k = 0;
    for (const Elf64_Dyn d : Entries<Elf64_Dyn>::whole(bytes)) {
        if (d.d_tag == DT_NULL) {
            ended = true;
            break;
        }
        if (!knownTag(d.d_tag))
            return fault("its dynamic entry " + std::to_string(k) + " has the tag " +
                         hex(static_cast<std::uint64_t>(d.d_tag)) + ", which the loader does not know");
        if (d.d_tag == DT_NEEDED) needed_.push_back(d.d_un.d_val);
        if (d.d_tag == DT_NEEDED || d.d_tag == DT_SONAME || d.d_tag == DT_RPATH || d.d_tag == DT_RUNPATH)
            names.push_back(d.d_un.d_val);
        else
            entries[d.d_tag] = d.d_un.d_val;
        ++k;
    }
    if (!ended) return fault("its dynamic section (" + std::to_string(bytes.size()) + " bytes) has no end (DT_NULL)");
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
    if (!entries.count(DT_STRTAB)) return fault("its dynamic section has no DT_STRTAB, which the loader reads");
    if (!entries.count(DT_SYMTAB)) return fault("its dynamic section has no DT_SYMTAB, which the loader reads");
    if (!entries.count(DT_HASH) && !entries.count(DT_GNU_HASH))
        return fault("its dynamic section has no symbol hash table (DT_HASH or DT_GNU_HASH), which the loader reads");
    for (const Table& t : kTables) {
        const auto found = entries.find(t.tag);
        if (found == entries.end()) {
            if (t.sizeTag && entries.count(t.sizeTag))
                return fault(std::string("its dynamic section gives ") + t.sizeName + " without " + t.name);
            continue;
        }
        const std::uint64_t address = found->second;
        std::uint64_t size = 1;
        std::string what = t.name;
        if (t.sizeTag) {
            const auto sized = entries.find(t.sizeTag);
            if (sized == entries.end())
                return fault(std::string("its dynamic section gives ") + t.name + " without " + t.sizeName);
            size = sized->second;
            what += " and " + std::string(t.sizeName);
            if (t.entry && size % t.entry != 0)
                return fault("its dynamic entry " + std::string(t.sizeName) + " (" + std::to_string(size) +
                             ") is no whole number of " + std::to_string(t.entry) + "-byte entries");
        }
        // Code and the global offset table are used in memory; the tables
        // hold the file's bytes.
        const Elf64_Phdr* in = mapping(address, size, 0, true);
        const bool memory = t.tag == DT_INIT || t.tag == DT_FINI || t.tag == DT_PLTGOT;
        if (!in || (!memory && address - in->p_vaddr + size > in->p_filesz))
            return fault(t.sizeTag ? "its dynamic entries " + what + " give " + std::to_string(size) +
                                         " bytes at address " + hex(address) + ", outside what its load segments map"
                                   : "its dynamic entry " + what + " points at " + hex(address) +
                                         ", outside what its load segments map");
    }
    for (const auto& [tag, entTag, name, entName] :
         {std::tuple{DT_RELA, DT_RELAENT, "DT_RELA", "DT_RELAENT"}, std::tuple{DT_RELR, DT_RELRENT, "DT_RELR", "DT_RELRENT"}})
        if (entries.count(tag) && !entries.count(entTag))
            return fault(std::string("its dynamic section gives ") + name + " without " + entName +
                         ", which the loader reads");
    if (const auto ent = entries.find(DT_SYMENT); ent != entries.end() && ent->second != sizeof(Elf64_Sym))
        return fault("its dynamic entry DT_SYMENT (" + std::to_string(ent->second) + ") is not " +
                     std::to_string(sizeof(Elf64_Sym)));
    if (const auto ent = entries.find(DT_RELAENT); ent != entries.end() && ent->second != sizeof(Elf64_Rela))
        return fault("its dynamic entry DT_RELAENT (" + std::to_string(ent->second) + ") is not " +
                     std::to_string(sizeof(Elf64_Rela)));
    const std::uint64_t strings = entries.count(DT_STRSZ) ? entries.at(DT_STRSZ) : 0;
    strings_ = entries.at(DT_STRTAB);
    stringsSize_ = strings;
    dynamic_ = entries;
    for (const std::uint64_t name : names)
        if (name >= strings)
            return fault("its dynamic section names a library or path at byte " + std::to_string(name) + " of its " +
                         std::to_string(strings) + "-byte string table (DT_STRSZ)");
    return {};
}

}  // namespace host
