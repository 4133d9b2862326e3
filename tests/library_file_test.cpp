// Damaged or truncated copies of the built game library: the host refuses
// each before it plays, naming the library and the fault, and never crashes;
// only a table of declared variables absent from intact section headers
// leaves the data unchecked.
#include <elf.h>
#include <sys/wait.h>

#include <cctype>
#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/library_file.h"
#include "host/library_refusal.h"
#include "tests/fixture.h"
#include "tests/run_runner.h"

namespace xoltest {
namespace {

// The built library's bytes, with what a case needs to find in them.
struct Library {
    std::string bytes;

    explicit Library(const char* path = XOL_GAME_LIBRARY) {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    template <class T>
    T at(std::size_t offset) const {
        T v;
        std::memcpy(&v, bytes.data() + offset, sizeof v);
        return v;
    }
    template <class T>
    void put(std::size_t offset, T v) {
        std::memcpy(bytes.data() + offset, &v, sizeof v);
    }
    Elf64_Ehdr header() const { return at<Elf64_Ehdr>(0); }
    // Where the header of section i lies in the file.
    std::size_t sectionAt(std::size_t i) const { return header().e_shoff + i * sizeof(Elf64_Shdr); }
    Elf64_Shdr section(std::size_t i) const { return at<Elf64_Shdr>(sectionAt(i)); }
    // Where the name of section i lies in the file.
    std::size_t nameAt(std::size_t i) const {
        return section(header().e_shstrndx).sh_offset + section(i).sh_name;
    }
    std::size_t sectionNamed(const std::string& name) const {
        for (std::size_t i = 0; i < header().e_shnum; ++i)
            if (std::strcmp(bytes.data() + nameAt(i), name.c_str()) == 0) return i;
        ADD_FAILURE() << "no section " << name;
        return 0;
    }
    std::size_t declared() const { return sectionNamed(".xol.declared"); }
    // Where the header of segment i lies in the file.
    std::size_t segmentAt(std::size_t i) const { return header().e_phoff + i * sizeof(Elf64_Phdr); }
    Elf64_Phdr segment(std::size_t i) const { return at<Elf64_Phdr>(segmentAt(i)); }
    template <class T>
    void putSegment(std::size_t i, std::size_t field, T v) { put(segmentAt(i) + field, v); }
    // Where the file holds the byte a load segment maps at that address.
    std::size_t fileOffsetOf(std::uint64_t address) const {
        for (std::size_t i = 0; i < header().e_phnum; ++i) {
            const Elf64_Phdr ph = segment(i);
            if (ph.p_type == PT_LOAD && address >= ph.p_vaddr && address - ph.p_vaddr < ph.p_filesz)
                return ph.p_offset + (address - ph.p_vaddr);
        }
        ADD_FAILURE() << "no load segment maps " << address << " from the file";
        return 0;
    }
    // The index of the first segment of that type.
    std::size_t segmentOfType(std::uint32_t type) const {
        for (std::size_t i = 0; i < header().e_phnum; ++i)
            if (segment(i).p_type == type) return i;
        ADD_FAILURE() << "no segment of type " << type;
        return 0;
    }
    // Where the dynamic entry with that tag lies in the file.
    std::size_t dynamicEntryAt(Elf64_Sxword tag) const {
        const Elf64_Shdr dynamic = section(sectionNamed(".dynamic"));
        for (std::size_t at = dynamic.sh_offset; at < dynamic.sh_offset + dynamic.sh_size; at += sizeof(Elf64_Dyn))
            if (this->at<Elf64_Dyn>(at).d_tag == tag) return at;
        ADD_FAILURE() << "no dynamic entry " << tag;
        return 0;
    }
};

struct Case {
    const char* what;
    std::function<void(Library&)> spoil;
    std::string fault;  // what the refusal says after the library's name
};

// Each case's copy of the library, refused with its fault.
void expectRefused(const std::vector<Case>& cases, const fs::path& data) {
    const Library built;
    ASSERT_GT(built.bytes.size(), 4096u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Library copy = built;
        c.spoil(copy);
        const fs::path dir = freshDir("library");
        const fs::path library = dir / "libxol.so";
        std::ofstream(library, std::ios::binary) << copy.bytes;
        const std::string message = startError(data, library);
        EXPECT_EQ(message.rfind("cannot load the game library " + library.string() + ": ", 0), 0u) << message;
        EXPECT_NE(message.find(c.fault), std::string::npos) << message;
        fs::remove_all(dir);
    }
}

// The loader would map pages past the file's end, which kill the process
// (SIGBUS) when first touched.
TEST(LibraryFile, ALibraryCutShortIsRefusedBeforeTheLoaderMapsIt) {
    const std::size_t size = Library().bytes.size();
    const std::vector<Case> cases = {
        {"cut at 4096 bytes", [](Library& l) { l.bytes.resize(4096); },
         "the file (4096 bytes) does not hold its segment 0 ("},
        {"cut inside the table of declared variables", [](Library& l) {
             const Elf64_Shdr sh = l.section(l.declared());
             l.bytes.resize(sh.sh_offset + sh.sh_size / 2);
         }, "does not hold its segment "},
        {"cut by one byte", [](Library& l) { l.bytes.pop_back(); },
         "the file (" + std::to_string(size - 1) + " bytes) does not hold its section headers ("},
        {"cut inside the ELF header", [](Library& l) { l.bytes.resize(40); },
         "the file is cut short: 40 bytes, less than its 64-byte ELF header"},
        {"a segment moved past the end", [size](Library& l) {
             l.put(l.header().e_phoff + sizeof(Elf64_Phdr) + offsetof(Elf64_Phdr, p_offset), Elf64_Off{size});
         }, "does not hold its segment 1 ("},
    };
    expectRefused(cases, XOL_DATA_DIR);
}

// A file that is no 64-bit ELF file is left to the loader, which says why in
// its own words.
TEST(LibraryFile, AFileThatIsNoElfLibraryIsRefusedInTheLoadersWords) {
    std::string elf32 = Library().bytes;
    elf32[EI_CLASS] = ELFCLASS32;
    std::string noise(5000, '\0');
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919 + 13) % 251);
    const struct {
        const char* what;
        std::string bytes;
        const char* said;
    } cases[] = {
        {"a short text", "hello world, no library", "file too short"},
        {"5,000 bytes of noise", noise, "invalid ELF header"},
        {"a 32-bit ELF file", elf32, "wrong ELF class: ELFCLASS32"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path dir = freshDir("library");
        std::ofstream(dir / "libxol.so", std::ios::binary) << c.bytes;
        EXPECT_EQ(startError(XOL_DATA_DIR, dir / "libxol.so"),
                  "cannot load the game library: " + (dir / "libxol.so").string() + ": " + c.said);
        fs::remove_all(dir);
    }
}

// Section headers the host cannot read must not count as a library without
// the table: every case runs on data with a variable out of place, which only
// the table's check stops.
TEST(LibraryFile, ADamagedSectionTableIsRefusedAndNeverLeavesTheDataUnchecked) {
    const fs::path data = copyOfData("library-data");
    ASSERT_NO_FATAL_FAILURE(replaceIn(data / "scenes" / "S31-AccueilHorloge.json",
                                      ",\n    {\"name\": \"heureAffichee\", \"value\": 800}", ""));
    const std::vector<Case> cases = {
        {"no section headers", [](Library& l) {
             l.put(offsetof(Elf64_Ehdr, e_shoff), Elf64_Off{0});
             l.put(offsetof(Elf64_Ehdr, e_shnum), Elf64_Half{0});
             l.put(offsetof(Elf64_Ehdr, e_shstrndx), Elf64_Half{0});
         }, "it has no section headers"},
        {"a count of 0 with a table", [](Library& l) { l.put(offsetof(Elf64_Ehdr, e_shnum), Elf64_Half{0}); },
         "(extended numbering, which the host does not read)"},
        {"section headers of another size", [](Library& l) {
             l.put(offsetof(Elf64_Ehdr, e_shentsize), Elf64_Half{40});
         }, "its section headers are 40 bytes each, not 64"},
        {"a bad index of the names' table", [](Library& l) {
             l.put(offsetof(Elf64_Ehdr, e_shstrndx), l.header().e_shnum);
         }, "its index of the section names' table ("},
        {"names in a section that is no string table", [](Library& l) {
             l.put(l.sectionAt(l.header().e_shstrndx) + offsetof(Elf64_Shdr, sh_type), Elf64_Word{SHT_PROGBITS});
         }, ") is no string table"},
        {"names past the end", [](Library& l) {
             l.put(l.sectionAt(l.header().e_shstrndx) + offsetof(Elf64_Shdr, sh_offset),
                   Elf64_Off{l.bytes.size()});
         }, "does not hold its table of section names (section "},
        {"the declared table without bytes in the file", [](Library& l) {
             l.put(l.sectionAt(l.declared()) + offsetof(Elf64_Shdr, sh_type), Elf64_Word{SHT_NOBITS});
         }, "its table of declared variables (.xol.declared) holds no bytes in the file (NOBITS)"},
        {"the declared table past the end", [](Library& l) {
             l.put(l.sectionAt(l.declared()) + offsetof(Elf64_Shdr, sh_offset), Elf64_Off{l.bytes.size() - 100});
         }, "does not hold its table of declared variables (.xol.declared, "},
        {"the declared table one byte over its bound", [](Library& l) {
             // Well-formed declarations, appended and pointed at.
             const std::string entry("G\0\0\0" "0\0horlogeAccueil", 20);
             std::string table;
             while (table.size() < (1u << 20) + 1) table += entry + '\0';
             table.resize((1u << 20) + 1, '\0');
             l.put(l.sectionAt(l.declared()) + offsetof(Elf64_Shdr, sh_offset), Elf64_Off{l.bytes.size()});
             l.put(l.sectionAt(l.declared()) + offsetof(Elf64_Shdr, sh_size), Elf64_Xword{table.size()});
             l.bytes += table;
         }, "its table of declared variables (.xol.declared) is 1048577 bytes, more than the 1 MiB allowed"},
    };
    expectRefused(cases, data);

    // The table renamed, in intact section headers: the one case not checked.
    Library renamed;
    renamed.bytes[renamed.nameAt(renamed.declared()) + std::strlen(".xol.declare")] = 'X';
    const fs::path dir = freshDir("library");
    std::ofstream(dir / "libxol.so", std::ios::binary) << renamed.bytes;
    EXPECT_EQ(startError(data, dir / "libxol.so"), "");
    // The built library, on the same data, is refused for it.
    const std::string checked = startError(data, XOL_GAME_LIBRARY);
    EXPECT_NE(checked.find("declares 2 variables, and the game library reads its variable \"heureAffichee\""),
              std::string::npos)
        << checked;
    fs::remove_all(dir);
    fs::remove_all(data);
}

// One changed byte of the program headers used to kill the host inside the
// loader (byte 66: segment 0's type; byte 138: segment 1's address); what the
// loader takes on trust is checked before it maps anything.
TEST(LibraryFile, ProgramHeadersTheLoaderCannotTakeAreRefusedBeforeItMapsThem) {
    using P = Elf64_Phdr;
    // The numbers that depend on the built library's layout.
    const Library built;
    const auto hex = [](std::uint64_t v) {
        std::ostringstream out;
        out << "0x" << std::hex << v;
        return out.str();
    };
    const std::size_t dynamic = built.segmentOfType(PT_DYNAMIC);
    const std::vector<Case> cases = {
        {"byte 66: segment 0 no longer a load segment", [](Library& l) { l.bytes[66] = 1; },
         "its segment " + std::to_string(built.segmentOfType(PT_NOTE)) + " (note) (" +
             std::to_string(built.segment(built.segmentOfType(PT_NOTE)).p_filesz) +
             " bytes at address " + hex(built.segment(built.segmentOfType(PT_NOTE)).p_vaddr) +
             ", byte " + std::to_string(built.segment(built.segmentOfType(PT_NOTE)).p_offset) +
             " of the file) is not what its load segments map there from the file"},
        {"byte 138: segment 1 moved", [](Library& l) { l.bytes[138] = 1; },
         // Below segment 0's end or past segment 2's start, as the build lays them out.
         ": load segments go up in address order, each on pages of its own"},
        {"a load segment aligned to no power of two", [](Library& l) {
             l.putSegment(1, offsetof(P, p_align), Elf64_Xword{0x1800});
         },
         "its segment 1 (load) is aligned to 6144 bytes, not a power of two from the page size (4096 bytes) to 1 GiB"},
        {"a load segment's offset and address apart", [](Library& l) {
             l.putSegment(3, offsetof(P, p_vaddr), l.segment(3).p_vaddr + 8);
         },
         "its segment 3 (load) lies at byte " + std::to_string(built.segment(3).p_offset) +
             " of the file and at address " + hex(built.segment(3).p_vaddr + 8) +
             ", which do not agree modulo its alignment (4096 bytes)"},
        {"more file bytes than memory", [](Library& l) {
             l.putSegment(3, offsetof(P, p_memsz), l.segment(3).p_filesz - 16);
         },
         "its segment 3 (load) takes " + std::to_string(built.segment(3).p_filesz) + " bytes of the file into " +
             std::to_string(built.segment(3).p_filesz - 16) + " bytes of memory"},
        {"2 GiB of memory", [](Library& l) {
             l.putSegment(3, offsetof(P, p_memsz), Elf64_Xword{1} << 31);
         },
         "bytes, more than the 1 GiB the host loads"},
        {"code in a segment that is not executable", [](Library& l) {
             l.putSegment(1, offsetof(P, p_flags), Elf64_Word{PF_R});
         },
         "(.init) lies in segment 1 (load), which is not executable"},
        {"a second dynamic segment", [](Library& l) {
             l.putSegment(l.segmentOfType(PT_NOTE), offsetof(P, p_type), Elf64_Word{PT_DYNAMIC});
         },
         "it has 2 dynamic segments, where the loader reads one"},
        {"the dynamic segment moved off its section", [](Library& l) {
             const std::size_t d = l.segmentOfType(PT_DYNAMIC);
             l.putSegment(d, offsetof(P, p_vaddr), l.segment(d).p_vaddr - 0x100);
             l.putSegment(d, offsetof(P, p_offset), l.segment(d).p_offset - 0x100);
         },
         "its segment " + std::to_string(dynamic) + " (dynamic) is at address " +
             hex(built.segment(dynamic).p_vaddr - 0x100) + ", and its section " +
             std::to_string(built.sectionNamed(".dynamic")) + " (.dynamic) at " +
             hex(built.segment(dynamic).p_vaddr)},
        {"the dynamic segment cut before its end", [](Library& l) {
             const std::size_t d = l.segmentOfType(PT_DYNAMIC);
             l.putSegment(d, offsetof(P, p_filesz), Elf64_Xword{16});
             l.putSegment(d, offsetof(P, p_memsz), Elf64_Xword{16});
         },
         "its dynamic section (16 bytes) has no end (DT_NULL)"},
        {"the symbol table pointed past what is mapped", [](Library& l) {
             l.put(l.dynamicEntryAt(DT_SYMTAB) + offsetof(Elf64_Dyn, d_un), Elf64_Addr{0x10000000});
         },
         "its dynamic entry DT_SYMTAB points at 0x10000000, outside what its load segments map"},
        {"the strings' size past what is mapped", [](Library& l) {
             l.put(l.dynamicEntryAt(DT_STRSZ) + offsetof(Elf64_Dyn, d_un), Elf64_Xword{0x10000000});
         },
         "its dynamic entries DT_STRTAB and DT_STRSZ give 268435456 bytes at address " +
             hex(built.at<Elf64_Dyn>(built.dynamicEntryAt(DT_STRTAB)).d_un.d_ptr) +
             ", outside what its load segments map"},
        {"the data made read-only after relocation", [](Library& l) {
             const std::size_t r = l.segmentOfType(PT_GNU_RELRO);
             l.putSegment(r, offsetof(P, p_memsz), l.segment(r).p_memsz + 0x1000);
             l.putSegment(3, offsetof(P, p_memsz), l.segment(3).p_memsz + 0x1000);
         },
         "its segment " + std::to_string(built.segmentOfType(PT_GNU_RELRO)) +
             " (read-only after relocation) covers section " + std::to_string(built.sectionNamed(".data")) +
             " (.data), which the library writes to as it runs"},
        // The loader protects whole pages: up to the page where the writable
        // segment ends (as lld rounds it) loads, one page more is outside it.
        {"the part made read-only after relocation a page past its segment", [](Library& l) {
             const std::size_t r = l.segmentOfType(PT_GNU_RELRO);
             const P load = l.segment(3);
             const std::uint64_t end = (load.p_vaddr + load.p_memsz + 0xfff) / 0x1000 * 0x1000;
             l.putSegment(r, offsetof(P, p_memsz), end + 0x1000 - l.segment(r).p_vaddr);
         },
         "its segment " + std::to_string(built.segmentOfType(PT_GNU_RELRO)) + " (read-only after relocation) (" +
             std::to_string((built.segment(3).p_vaddr + built.segment(3).p_memsz + 0xfff) / 0x1000 * 0x1000 +
                            0x1000 - built.segment(built.segmentOfType(PT_GNU_RELRO)).p_vaddr) +
             " bytes at address " + hex(built.segment(built.segmentOfType(PT_GNU_RELRO)).p_vaddr) +
             ") lies in no writable load segment"},
        {"thread-local storage without its sections", [](Library& l) {
             l.putSegment(l.segmentOfType(PT_GNU_STACK), offsetof(P, p_type), Elf64_Word{PT_TLS});
         },
         "its segment " + std::to_string(built.segmentOfType(PT_GNU_STACK)) +
             " (thread-local storage) has no thread-local sections"},
    };
    expectRefused(cases, XOL_DATA_DIR);
}

// One changed byte of the tables the loader walks used to kill the host
// inside it (or stop it on its own assertion, exit 127): each is checked
// against the others before the loader maps anything, and what the checks
// leave the loader meets in a process of its own.
TEST(LibraryFile, DynamicTablesTheLoaderCannotTakeAreRefused) {
    const Library built;
    const auto hex = [](std::uint64_t v) {
        std::ostringstream out;
        out << "0x" << std::hex << v;
        return out.str();
    };
    const Elf64_Shdr dynsym = built.section(built.sectionNamed(".dynsym"));
    const std::size_t symbols = dynsym.sh_size / sizeof(Elf64_Sym);
    const std::uint64_t strings = built.at<Elf64_Dyn>(built.dynamicEntryAt(DT_STRSZ)).d_un.d_val;
    const auto nameOf = [&](std::size_t i) {
        const Elf64_Sym sym = built.at<Elf64_Sym>(dynsym.sh_offset + i * sizeof(Elf64_Sym));
        return std::string(built.bytes.data() + built.section(dynsym.sh_link).sh_offset + sym.st_name);
    };
    // The first entry function among the dynamic symbols.
    std::size_t entry = 0;
    for (std::size_t i = 1; i < symbols && !entry; ++i)
        if (built.at<Elf64_Sym>(dynsym.sh_offset + i * sizeof(Elf64_Sym)).st_shndx != SHN_UNDEF &&
            nameOf(i).rfind("GDSceneEvents", 0) == 0)
            entry = i;
    ASSERT_NE(entry, 0u);
    const std::size_t entryAt = dynsym.sh_offset + entry * sizeof(Elf64_Sym);
    // The first symbol the library imports.
    std::size_t import = 0;
    for (std::size_t i = 1; i < symbols && !import; ++i)
        if (built.at<Elf64_Sym>(dynsym.sh_offset + i * sizeof(Elf64_Sym)).st_shndx == SHN_UNDEF) import = i;
    ASSERT_NE(import, 0u);
    const std::size_t importAt = dynsym.sh_offset + import * sizeof(Elf64_Sym);
    const auto sectionAt = [&](const char* name) { return built.section(built.sectionNamed(name)).sh_offset; };
    // A relocation of a symbol's address (the interface marker's among them).
    Elf64_Rela symbolRelocation{};
    const Elf64_Shdr relocations = built.section(built.sectionNamed(".rela.dyn"));
    for (std::size_t at = relocations.sh_offset; at < relocations.sh_offset + relocations.sh_size;
         at += sizeof(Elf64_Rela))
        if (ELF64_R_TYPE(built.at<Elf64_Rela>(at).r_info) == R_X86_64_64) symbolRelocation = built.at<Elf64_Rela>(at);
    ASSERT_NE(symbolRelocation.r_offset, 0u);
    const std::vector<Case> cases = {
        {"the high byte of .gnu.version's entry 1", [&](Library& l) { l.bytes[sectionAt(".gnu.version") + 3] = 0x41; },
         "its dynamic symbol 1 (" + nameOf(1) + ") has the version index 16641, which its version tables do not define"},
        {"the symbol index of .rela.plt's first entry", [&](Library& l) {
             l.put(sectionAt(".rela.plt") + offsetof(Elf64_Rela, r_info) + 4, std::uint32_t{0x10000});
         },
         "its relocations (DT_JMPREL): entry 0 names symbol 65536, past its " + std::to_string(symbols) +
             " dynamic symbols"},
        {".rela.dyn's first offset", [&](Library& l) {
             l.put(sectionAt(".rela.dyn") + offsetof(Elf64_Rela, r_offset), Elf64_Addr{0x10});
         },
         "its relocations (DT_RELA): entry 0 writes 8 bytes at 0x10, outside its writable segments"},
        {".rela.dyn's first addend", [&](Library& l) {
             l.bytes[sectionAt(".rela.dyn") + offsetof(Elf64_Rela, r_addend)] ^= 0x40;
         },
         "its relocations (DT_RELA): entry 0 adds "},
        // What the file holds where a symbol's relocation writes: 0 (GNU ld)
        // or its addend (gold) loads, anything else is a damaged table.
        {"another value where a symbol's relocation writes", [&](Library& l) {
             l.put(l.fileOffsetOf(symbolRelocation.r_offset), std::uint64_t{0x1234});
         },
         "adds " + hex(static_cast<std::uint64_t>(symbolRelocation.r_addend)) + " at " +
             hex(symbolRelocation.r_offset) + ", where the file holds 0x1234"},
        {".dynsym's fifth name", [&](Library& l) {
             l.put(dynsym.sh_offset + 4 * sizeof(Elf64_Sym) + offsetof(Elf64_Sym, st_name), Elf64_Word{0xffffff});
         },
         "its dynamic symbol 4 names byte 16777215 of its " + std::to_string(strings) + "-byte string table"},
        {"the hash table's filter emptied", [&](Library& l) {
             const std::size_t at = sectionAt(".gnu.hash");
             for (std::size_t k = 0; k < 8 * l.at<std::uint32_t>(at + 8); ++k) l.bytes[at + 16 + k] = 0;
         },
         ") does not lead a lookup of its dynamic symbol "},
        {"an entry exported as data", [&](Library& l) {
             l.bytes[entryAt + offsetof(Elf64_Sym, st_info)] = ELF64_ST_INFO(STB_GLOBAL, STT_OBJECT);
         },
         "its dynamic symbol " + std::to_string(entry) + " (" + nameOf(entry) +
             "), named as a scene's entry function, is no function (symbol type 1)"},
        {"an entry moved inside the code", [&](Library& l) {
             l.put(entryAt + offsetof(Elf64_Sym, st_value), built.at<Elf64_Sym>(entryAt).st_value + 16);
         },
         "is at " + hex(built.at<Elf64_Sym>(entryAt).st_value + 16) + ", where its full symbol table (section " +
             std::to_string(built.sectionNamed(".symtab")) + " (.symtab)) places " +
             hex(built.at<Elf64_Sym>(entryAt).st_value)},
        {"a dynamic entry of a tag no loader knows", [&](Library& l) {
             l.bytes[l.dynamicEntryAt(DT_FINI_ARRAY) + 5] = 0x6b;
         },
         "its dynamic entry " +
             std::to_string((built.dynamicEntryAt(DT_FINI_ARRAY) - sectionAt(".dynamic")) / sizeof(Elf64_Dyn)) +
             " has the tag 0x6b000000001a, which the loader does not know"},
        // The loader reads DT_RELAENT without looking whether it is there: a
        // damaged tag in its place killed it (SIGSEGV), of the processor's
        // range or one the loader knows.
        {"DT_RELAENT's tag made one of the processor's range", [&](Library& l) {
             l.put(l.dynamicEntryAt(DT_RELAENT) + offsetof(Elf64_Dyn, d_tag), Elf64_Sxword{0x7f000009});
         },
         "its dynamic entry " +
             std::to_string((built.dynamicEntryAt(DT_RELAENT) - sectionAt(".dynamic")) / sizeof(Elf64_Dyn)) +
             " has the tag 0x7f000009, which the loader does not know"},
        {"DT_RELAENT's tag made DT_RELACOUNT", [&](Library& l) {
             l.put(l.dynamicEntryAt(DT_RELAENT) + offsetof(Elf64_Dyn, d_tag), Elf64_Sxword{DT_RELACOUNT});
         },
         "its dynamic section gives DT_RELA without DT_RELAENT, which the loader reads"},
        // The loader takes a local symbol for the library's own, without
        // looking it up: an import made local called the library at 0.
        {"an import made local", [&](Library& l) {
             l.bytes[importAt + offsetof(Elf64_Sym, st_info)] = ELF64_ST_INFO(STB_LOCAL, STT_FUNC);
         },
         "its dynamic symbol " + std::to_string(import) + " (" + nameOf(import) +
             ") is undefined and local: the loader takes it for one of its own, at 0x0"},
        // Through every check, and fatal in the loader: the initializer is the
        // lazy binder's stub, which jumps to 0 in a library bound at once.
        {"an initializer that kills the loader", [&](Library& l) {
             l.put(l.dynamicEntryAt(DT_INIT) + offsetof(Elf64_Dyn, d_un), built.section(built.sectionNamed(".plt")).sh_addr);
         },
         "in its trial load, in a separate process"},
    };
    expectRefused(cases, XOL_DATA_DIR);
}

// A tag of the OS or processor ranges in a free entry of the dynamic section
// (before its end): one the loader reads loads, at each edge of the ranges
// it reads; one past them is refused as unknown.
TEST(LibraryFile, DynamicTagsTheLoaderKnowsLoadAndTheOthersAreRefused) {
    const Library built;
    const Elf64_Shdr dynamic = built.section(built.sectionNamed(".dynamic"));
    const std::size_t end = built.dynamicEntryAt(DT_NULL);
    ASSERT_LE(end + 2 * sizeof(Elf64_Dyn), dynamic.sh_offset + dynamic.sh_size);
    const std::size_t index = (end - dynamic.sh_offset) / sizeof(Elf64_Dyn);
    const struct {
        std::int64_t tag;
        bool loads;
    } cases[] = {
        {0x6ffffdf3, false}, {0x6ffffdf4, true},  // DT_GNU_FLAGS_1, the first of the values' range read
        {0x6ffffdff, true},  {0x6ffffe00, false}, // DT_SYMINENT, the last
        {0x6ffffef4, false}, {0x6ffffefa, true},  // DT_CONFIG, of the addresses' range
        {0x6ffffffb, true},  {0x6000000d, false}, // DT_FLAGS_1; the first of the OS range
        {0x70000000, false}, {0x7f000009, false}, {0x7ffffffc, false}, // the processor range
    };
    const fs::path dir = freshDir("tags");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        Library copy = built;
        copy.put(end, Elf64_Dyn{c.tag, {0}});
        copy.put(end + sizeof(Elf64_Dyn), Elf64_Dyn{DT_NULL, {0}});
        std::ofstream(dir / "libxol.so", std::ios::binary | std::ios::trunc) << copy.bytes;
        std::ostringstream hex;
        hex << "0x" << std::hex << c.tag;
        EXPECT_EQ(startError(XOL_DATA_DIR, dir / "libxol.so"),
                  c.loads ? "" : "cannot load the game library " + (dir / "libxol.so").string() + ": its dynamic entry " +
                                     std::to_string(index) + " has the tag " + hex.str() +
                                     ", which the loader does not know");
    }
    fs::remove_all(dir);
}

// A load segment's alignment: a power of two from the page to 1 GiB loads;
// 0 and 1 (which the next check divides by), half the page and 2 GiB are refused.
TEST(LibraryFile, ALoadSegmentAlignedFromThePageTo1GiBLoads) {
    using P = Elf64_Phdr;
    const Library built;
    ASSERT_EQ(built.segment(1).p_type, std::uint32_t{PT_LOAD});
    const fs::path dir = freshDir("align");
    for (const std::uint64_t align : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{2048}, std::uint64_t{4096},
                                      std::uint64_t{1} << 30, std::uint64_t{1} << 31}) {
        SCOPED_TRACE(align);
        Library copy = built;
        copy.putSegment(1, offsetof(P, p_align), Elf64_Xword{align});
        std::ofstream(dir / "libxol.so", std::ios::binary | std::ios::trunc) << copy.bytes;
        const bool loads = align == 4096 || align == std::uint64_t{1} << 30;
        EXPECT_EQ(startError(XOL_DATA_DIR, dir / "libxol.so"),
                  loads ? "" : "cannot load the game library " + (dir / "libxol.so").string() +
                                   ": its segment 1 (load) is aligned to " + std::to_string(align) +
                                   " bytes, not a power of two from the page size (4096 bytes) to 1 GiB");
    }
    fs::remove_all(dir);
}

// A table the dynamic section sizes, ending at its load segment's last byte
// in the file, loads; one byte more is refused.
TEST(LibraryFile, ATableEndingAtItsSegmentsLastByteLoads) {
    Library built;
    const std::uint64_t strings = built.at<Elf64_Dyn>(built.dynamicEntryAt(DT_STRTAB)).d_un.d_ptr;
    std::optional<Elf64_Phdr> in;
    for (std::size_t i = 0; i < built.header().e_phnum && !in; ++i)
        if (const Elf64_Phdr ph = built.segment(i);
            ph.p_type == PT_LOAD && strings >= ph.p_vaddr && strings < ph.p_vaddr + ph.p_filesz)
            in = ph;
    ASSERT_TRUE(in);
    // The strings run on to the segment's end, which is a NUL byte.
    const std::uint64_t size = in->p_vaddr + in->p_filesz - strings;
    ASSERT_EQ(built.bytes[in->p_offset + in->p_filesz - 1], '\0');
    const fs::path dir = freshDir("bound");
    for (const std::uint64_t bytes : {size, size + 1}) {
        SCOPED_TRACE(bytes);
        Library copy = built;
        copy.put(built.dynamicEntryAt(DT_STRSZ) + offsetof(Elf64_Dyn, d_un), Elf64_Xword{bytes});
        std::ofstream(dir / "libxol.so", std::ios::binary | std::ios::trunc) << copy.bytes;
        std::ostringstream address;
        address << "0x" << std::hex << strings;
        EXPECT_EQ(startError(XOL_DATA_DIR, dir / "libxol.so"),
                  bytes == size ? "" : "cannot load the game library " + (dir / "libxol.so").string() +
                                           ": its dynamic entries DT_STRTAB and DT_STRSZ give " + std::to_string(bytes) +
                                           " bytes at address " + address.str() + ", outside what its load segments map");
    }
    fs::remove_all(dir);
}

// The game library linked with its relative relocations packed (DT_RELR)
// plays; a table whose walk writes one word past the writable segment is
// refused, past an address entry and past a second bitmap (63 words on).
TEST(LibraryFile, PackedRelativeRelocationsWritingPastTheWritableSegmentAreRefused) {
    const Library packed(XOL_PACKED_LIBRARY);
    EXPECT_EQ(startError(XOL_DATA_DIR, XOL_PACKED_LIBRARY), "");
    const std::uint64_t table = packed.at<Elf64_Dyn>(packed.dynamicEntryAt(DT_RELR)).d_un.d_ptr;
    std::optional<Elf64_Phdr> writable;
    for (std::size_t i = 0; i < packed.header().e_phnum; ++i)
        if (const Elf64_Phdr ph = packed.segment(i); ph.p_type == PT_LOAD && (ph.p_flags & PF_W)) writable = ph;
    ASSERT_TRUE(writable);
    const std::uint64_t end = writable->p_vaddr + writable->p_memsz;  // a multiple of 8
    ASSERT_EQ(end % 8, 0u);
    const struct {
        const char* what;
        std::vector<std::uint64_t> entries;
    } cases[] = {
        {"the word after an address entry", {end - 8, 0b11}},
        {"a second bitmap's first word", {end - 512, 0b11, 0b11}},
    };
    const fs::path dir = freshDir("relr");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Library copy = packed;
        for (std::size_t k = 0; k < c.entries.size(); ++k) copy.put(copy.fileOffsetOf(table) + 8 * k, c.entries[k]);
        copy.put(copy.dynamicEntryAt(DT_RELRSZ) + offsetof(Elf64_Dyn, d_un), Elf64_Xword{8 * c.entries.size()});
        std::ofstream(dir / "libxol.so", std::ios::binary | std::ios::trunc) << copy.bytes;
        std::ostringstream at;
        at << "0x" << std::hex << end;
        EXPECT_EQ(startError(XOL_DATA_DIR, dir / "libxol.so"),
                  "cannot load the game library " + (dir / "libxol.so").string() +
                      ": its relative relocations (DT_RELR) write 8 bytes at " + at.str() +
                      ", outside its writable segments");
    }
    fs::remove_all(dir);
}

// A function named as a scene's entry that the library imports, not
// defines, is no scene of its: the data of its one scene plays with it.
TEST(LibraryFile, AnImportedEntryNameIsNoScene) {
    const fs::path data = smallData("imported-entry");
    EXPECT_EQ(startError(data, XOL_PROBE_IMPORTED_ENTRY), "");
    fs::remove_all(data);
}

// The bound on what a library maps, at its edge: up to 1 GiB loads.
TEST(LibraryFile, ALibraryMappingExactlyTheBoundLoads) {
    using P = Elf64_Phdr;
    Library edge;
    const std::size_t last = 3;
    ASSERT_EQ(edge.segment(0).p_vaddr, 0u);
    ASSERT_EQ(edge.segment(last + 1).p_type == PT_LOAD, false);
    const std::uint64_t from = edge.segment(last).p_vaddr;
    Library over = edge;
    edge.putSegment(last, offsetof(P, p_memsz), (std::uint64_t{1} << 30) - from);
    over.putSegment(last, offsetof(P, p_memsz), (std::uint64_t{1} << 30) - from + 1);
    const fs::path dir = freshDir("edge");
    std::ofstream(dir / "edge.so", std::ios::binary) << edge.bytes;
    std::ofstream(dir / "over.so", std::ios::binary) << over.bytes;
    EXPECT_EQ(startError(XOL_DATA_DIR, dir / "edge.so"), "");
    EXPECT_EQ(startError(XOL_DATA_DIR, dir / "over.so"),
              "cannot load the game library " + (dir / "over.so").string() +
                  ": its load segments span 1073745920 bytes, more than the 1 GiB the host loads");
    fs::remove_all(dir);
}

// The loader makes read-only the whole pages from the page where the part
// read-only after relocation starts to the page where it ends: a part within
// one page protects nothing, wherever it lies; one byte more reaches a page
// of a segment that is not writable.
TEST(LibraryFile, ThePartReadOnlyAfterRelocationIsCheckedByThePagesItProtects) {
    using P = Elf64_Phdr;
    Library within;
    const std::size_t relro = within.segmentOfType(PT_GNU_RELRO);
    ASSERT_EQ(within.segment(0).p_flags, Elf64_Word{PF_R});
    ASSERT_GE(within.segment(0).p_memsz, 0x2000u);
    within.putSegment(relro, offsetof(P, p_vaddr), Elf64_Addr{0x1100});
    within.putSegment(relro, offsetof(P, p_offset), Elf64_Off{0x1100});
    within.putSegment(relro, offsetof(P, p_filesz), Elf64_Xword{0xf00 - 1});
    within.putSegment(relro, offsetof(P, p_memsz), Elf64_Xword{0xf00 - 1});
    Library over = within;
    over.putSegment(relro, offsetof(P, p_memsz), Elf64_Xword{0xf00});
    const fs::path dir = freshDir("relro");
    std::ofstream(dir / "within.so", std::ios::binary) << within.bytes;
    std::ofstream(dir / "over.so", std::ios::binary) << over.bytes;
    EXPECT_EQ(startError(XOL_DATA_DIR, dir / "within.so"), "");
    EXPECT_EQ(startError(XOL_DATA_DIR, dir / "over.so"),
              "cannot load the game library " + (dir / "over.so").string() + ": its segment " +
                  std::to_string(relro) +
                  " (read-only after relocation) (3840 bytes at address 0x1100) lies in no writable load segment");
    fs::remove_all(dir);
}

// The built runner, after the shell words `before` (a folder to go to, the
// environment), with the arguments: its exit status and everything it said.
using xoltest::Outcome;
Outcome runner(const std::string& before, const std::string& arguments) {
    // A preloaded shim comes before the sanitizer's runtime, which must be told.
    return xoltest::runRunner(arguments,
                              before + " ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0\"");
}

std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

const std::string kScript = quoted(fs::path(XOL_SOURCE_DIR) / "scripts" / "title.xol");

// The damaged copies of a sweep, each at the same path: checked in this
// process as the host checks them first, and refused there of a kind the
// damage can give (the host's own refusal, through the runner, compared on
// the first and every kSampled-th); one that passes the checks played through
// the runner, where the trial load judges it: it plays as the built library
// does, or is refused with exit status 2. None kills the host.
class Sweep {
public:
    static constexpr int kSampled = 8;
    explicit Sweep(std::set<host::RefusalKind> kinds)
        : kinds_(std::move(kinds)),
          dir_(freshDir("sweep")),
          library_(dir_ / "libxol.so"),
          reference_(runner("", "--library '" XOL_GAME_LIBRARY "' " + kScript)) {
        EXPECT_EQ(reference_.rc, 0) << reference_.out;
    }
    ~Sweep() { fs::remove_all(dir_); }

    void copy(const std::string& bytes) {
        std::ofstream(library_, std::ios::binary | std::ios::trunc) << bytes;
        std::optional<host::LibraryRefusal> refusal;
        try {
            host::LibraryFile(library_.string()).check();
        } catch (const host::LibraryRefusal& e) {
            refusal = e;
        }
        if (refusal) {
            ++checked_;
            EXPECT_EQ(kinds_.count(refusal->kind()), 1u) << host::kindName(refusal->kind()) << ": " << refusal->what();
            EXPECT_EQ(std::string(refusal->what()).rfind("cannot load the game library " + library_.string() + ": ", 0),
                      0u)
                << refusal->what();
            if (checked_ % kSampled != 1) return;
            const Outcome r = runner("", "--library " + quoted(library_) + " " + kScript);
            EXPECT_EQ(r.rc, 2) << r.out;
            EXPECT_EQ(r.out.rfind(refusal->what(), 0), 0u) << r.out;
            return;
        }
        const Outcome r = runner("", "--library " + quoted(library_) + " " + kScript);
        if (r.rc == 0 && r.out == reference_.out) {
            ++played_;
        } else {
            EXPECT_EQ(r.rc, 2) << r.out;
            // (The loader's own words name it too: "cannot load the game library: ...".)
            EXPECT_EQ(r.out.rfind("cannot load the game library", 0), 0u) << r.out;
            EXPECT_NE(r.out.find(library_.string()), std::string::npos) << r.out;
            ++refused_;
        }
    }
    // Those the checks refused, those that played, those the runner refused.
    int checked() const { return checked_; }
    int played() const { return played_; }
    int refused() const { return refused_; }

private:
    std::set<host::RefusalKind> kinds_;
    fs::path dir_, library_;
    Outcome reference_;
    int checked_ = 0, played_ = 0, refused_ = 0;
};

// The built library with 1 to 8 random bytes changed in [from, from + size).
std::string damaged(const Library& built, std::size_t from, std::size_t size, std::mt19937& random, std::string& what) {
    std::string bytes = built.bytes;
    for (int k = 0, changes = 1 + static_cast<int>(random() % 8); k < changes; ++k) {
        const std::size_t at = from + random() % size;
        bytes[at] = static_cast<char>(random() % 256);
        what += " byte " + std::to_string(at) + " = " + std::to_string(static_cast<unsigned char>(bytes[at]));
    }
    return bytes;
}

using K = host::RefusalKind;

// Copies with 1 to 8 random bytes of their program headers changed.
TEST(LibraryFile, RandomChangesToTheProgramHeadersNeverCrashTheHost) {
    const Library built;
    Sweep sweep({K::CutShort, K::ProgramHeaders, K::SectionHeaders, K::Dynamic, K::Symbols, K::Versions, K::Hash,
                 K::Relocations});
    const std::size_t from = built.header().e_phoff, bytes = built.header().e_phnum * sizeof(Elf64_Phdr);
    std::mt19937 random(20261228);
    for (int copy = 0; copy < 300; ++copy) {
        std::string what = "copy " + std::to_string(copy) + ":";
        const std::string bytesOfCopy = damaged(built, from, bytes, random, what);
        SCOPED_TRACE(what);
        sweep.copy(bytesOfCopy);
    }
    // The sweep meets both: changes the loader ignores, and faults.
    EXPECT_GT(sweep.played(), 0);
    EXPECT_GT(sweep.checked() + sweep.refused(), 0);
}

// Copies with 1 to 8 random bytes changed inside one of the tables the
// loader walks, refused by the checks of that table (or of those it leads
// to) or by the trial load, or playing as the built library does; none stops
// with the loader's own status (127). One test per table, to run side by
// side; XOL_LIBRARY_SWEEP sets the copies per table (a longer sweep by hand).
struct SweptTable {
    const char* section;
    std::set<host::RefusalKind> kinds;
};
class DynamicTableSweep : public ::testing::TestWithParam<SweptTable> {};

TEST_P(DynamicTableSweep, RandomChangesNeverCrashTheHost) {
    const Library built;
    Sweep sweep(GetParam().kinds);
    const Elf64_Shdr table = built.section(built.sectionNamed(GetParam().section));
    const char* copies = std::getenv("XOL_LIBRARY_SWEEP");
    const int count = copies ? std::atoi(copies) : XOL_LIBRARY_SWEEP_COPIES;
    std::mt19937 random(20261229 + static_cast<unsigned>(table.sh_offset));
    for (int copy = 0; copy < count; ++copy) {
        std::string what = "copy " + std::to_string(copy) + ":";
        const std::string bytes = damaged(built, table.sh_offset, table.sh_size, random, what);
        SCOPED_TRACE(what);
        sweep.copy(bytes);
    }
    std::printf("%s: %d copies refused by the checks, %d played, %d refused by the trial load\n", GetParam().section,
                sweep.checked(), sweep.played(), sweep.refused());
    EXPECT_GT(sweep.checked() + sweep.refused(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    LibraryFile, DynamicTableSweep,
    ::testing::Values(SweptTable{".gnu.version", {K::Versions, K::Symbols}},
                      SweptTable{".rela.plt", {K::Relocations}}, SweptTable{".gnu.version_r", {K::Versions}},
                      SweptTable{".rela.dyn", {K::Relocations}},
                      SweptTable{".dynsym", {K::Symbols, K::Hash, K::Relocations}},
                      SweptTable{".gnu.hash", {K::Hash}},
                      SweptTable{".dynamic", {K::Dynamic, K::Symbols, K::Versions, K::Hash, K::Relocations}}),
    [](const ::testing::TestParamInfo<SweptTable>& table) {
        std::string name;
        for (const char* c = table.param.section; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
        return name;
    });

// Without /proc (a chroot, a container, a build sandbox) the library is
// loaded by its path, which must still name the file checked.
TEST(LibraryFile, WithoutProcTheLibraryIsLoadedByItsPath) {
    const Outcome reference = runner("", "--library '" XOL_GAME_LIBRARY "' " + kScript);
    ASSERT_EQ(reference.rc, 0) << reference.out;
    const std::string shim = "LD_PRELOAD='" XOL_NO_PROC "'";
    const Outcome shimmed = runner(shim, "--library '" XOL_GAME_LIBRARY "' " + kScript);
    EXPECT_EQ(shimmed.rc, 0) << shimmed.out;
    EXPECT_EQ(shimmed.out, reference.out);
    // A name without a slash is still the working folder's file.
    const fs::path dir = freshDir("no-proc");
    fs::copy_file(XOL_GAME_LIBRARY, dir / "libxol.so");
    const Outcome local = runner("cd " + quoted(dir) + " && LD_LIBRARY_PATH=/nonexistent " + shim,
                                 "--library libxol.so " + kScript);
    EXPECT_EQ(local.rc, 0) << local.out;
    EXPECT_EQ(local.out, reference.out);
    // A damaged copy is refused by the same checks.
    Library cut;
    cut.bytes.resize(4096);
    std::ofstream(dir / "cut.so", std::ios::binary) << cut.bytes;
    const Outcome refused = runner(shim, "--library " + quoted(dir / "cut.so") + " " + kScript);
    EXPECT_EQ(refused.rc, 2) << refused.out;
    EXPECT_NE(refused.out.find("cannot load the game library " + (dir / "cut.so").string() +
                               ": the file (4096 bytes) does not hold its segment 0 ("),
              std::string::npos)
        << refused.out;
#if !defined(__SANITIZE_ADDRESS__)
    // A real one, where an unprivileged namespace can hide /proc (the
    // sanitizers' runtime cannot start without it).
    if (std::system("unshare -rm true >/dev/null 2>&1") == 0) {
        const Outcome hidden = runner("unshare -rm sh -c 'mount -t tmpfs none /proc && exec env \"$@\"' sh",
                                      "--library '" XOL_GAME_LIBRARY "' " + kScript);
        EXPECT_EQ(hidden.rc, 0) << hidden.out;
        EXPECT_EQ(hidden.out, reference.out);
    }
#endif
    fs::remove_all(dir);
}

// What is checked is what is loaded: a library renamed over the path between
// the check and the load, a rewrite in place while it loads, a name without a
// slash while the loader's search path holds another library of that name.
TEST(LibraryFile, TheFileLoadedIsTheFileChecked) {
    const Library built;
    Library cut = built;
    cut.bytes.resize(4096);
    const Outcome reference = runner("", "--library '" XOL_GAME_LIBRARY "' " + kScript);
    ASSERT_EQ(reference.rc, 0) << reference.out;
    const fs::path dir = freshDir("loaded");
    const fs::path here = dir / "here", elsewhere = dir / "elsewhere";
    fs::create_directories(here);
    fs::create_directories(elsewhere);
    std::ofstream(here / "libxol.so", std::ios::binary) << built.bytes;
    std::ofstream(elsewhere / "libxol.so", std::ios::binary) << cut.bytes;
    const std::string shim = "LD_PRELOAD='" XOL_SWAP_ON_LOAD "'";

    // Renamed over it: the library checked plays, the one put there after is left alone.
    std::ofstream(here / "cut.so", std::ios::binary) << cut.bytes;
    const Outcome swapped = runner(shim + " XOL_SWAP_FROM=" + quoted(here / "cut.so") + " XOL_SWAP_TO=" +
                                   quoted(here / "libxol.so"),
                               "--library " + quoted(here / "libxol.so") + " " + kScript);
    EXPECT_EQ(swapped.rc, 0) << swapped.out;
    EXPECT_EQ(swapped.out, reference.out);
    EXPECT_EQ(bytesOf(here / "libxol.so").size(), 4096u) << "the shim renamed nothing";

    // Rewritten in place as it loads: refused, since what was checked is gone.
    std::ofstream(here / "libxol.so", std::ios::binary | std::ios::trunc) << built.bytes;
    const Outcome touched = runner(shim + " XOL_TOUCH=" + quoted(here / "libxol.so"),
                               "--library " + quoted(here / "libxol.so") + " " + kScript);
    EXPECT_EQ(touched.rc, 2) << touched.out;
    EXPECT_NE(touched.out.find("cannot load the game library " + (here / "libxol.so").string() +
                               ": the file changed while it was checked and loaded"),
              std::string::npos)
        << touched.out;

    // A name without a slash is the working folder's file, wherever the loader would search.
    const Outcome local = runner("cd " + quoted(here) + " && LD_LIBRARY_PATH=" + quoted(elsewhere),
                             "--library libxol.so " + kScript);
    EXPECT_EQ(local.rc, 0) << local.out;
    EXPECT_EQ(local.out, reference.out);
    const Outcome damaged = runner("cd " + quoted(elsewhere) + " && LD_LIBRARY_PATH=" + quoted(here),
                               "--library libxol.so " + kScript);
    EXPECT_EQ(damaged.rc, 2) << damaged.out;
    EXPECT_NE(damaged.out.find("cannot load the game library libxol.so: the file (4096 bytes) does not hold its "
                               "segment 0 ("),
              std::string::npos)
        << damaged.out;
    fs::remove_all(dir);
}

// The loader finds a library by its name before it opens anything: a library
// that cannot be unloaded keeps the name of the descriptor it came from, and
// must not stand in for the next library opened at that number.
TEST(LibraryFile, ALibraryThatStaysLoadedDoesNotStandInForTheNextOne) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // The probe plays one scene of the data's: refused once loaded.
        const std::string kept = startError(XOL_DATA_DIR, XOL_PROBE_KEPT);
        EXPECT_NE(kept.find("the game library has no scene"), std::string::npos) << kept;
        // The game library plays its first frame: its events name the window.
        const fs::path work = freshDir("kept");
        {
            host::Settings s = bare(work);
            s.library = XOL_GAME_LIBRARY;
            host::Game game(s);
            game.start("");
            game.step();
            bool titled = false;
            for (const auto& line : game.trace()) titled = titled || line.text.find("window title") != std::string::npos;
            EXPECT_TRUE(titled) << game.trace().size() << (game.trace().size() ? game.trace().begin()->text : "");
            EXPECT_EQ(game.errors, std::vector<std::string>{});
        }
        fs::remove_all(work);
    }
}

}  // namespace
}  // namespace xoltest
