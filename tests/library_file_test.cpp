// Damaged or truncated copies of the built game library: the host refuses
// each before it plays, naming the library and the fault, and never crashes;
// only a table of declared variables absent from intact section headers
// leaves the data unchecked.
#include <elf.h>

#include <cstddef>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/fixture.h"

namespace xoltest {
namespace {

// The built library's bytes, with what a case needs to find in them.
struct Library {
    std::string bytes;

    Library() {
        std::ifstream in(XOL_GAME_LIBRARY, std::ios::binary);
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

}  // namespace
}  // namespace xoltest
