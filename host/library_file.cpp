#include "host/library_file.h"

#include <elf.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "host/text.h"
#include "runtime/Interface.h"

namespace host {

namespace {

// A 64-bit ELF file's headers, checked against its size, and its parts read
// within it.
class ElfFile {
public:
    explicit ElfFile(const std::string& path) : in_(path, std::ios::binary) {
        in_.seekg(0, std::ios::end);
        size_ = static_cast<std::uint64_t>(std::max<std::streamoff>(0, in_.tellg()));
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
    }
    // False when the file is no 64-bit ELF file (its first bytes say so).
    bool elf() const { return elf_; }
    // What makes a 64-bit ELF file's headers untrustworthy: a segment or the
    // section table outside the file, or the section table unreadable; "" when
    // nothing does.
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
    bool contents(const Elf64_Shdr& sh, std::string& into) { return part(sh.sh_offset, sh.sh_size, into); }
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

private:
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
        for (std::size_t i = 0; i < eh_.e_phnum; ++i) {
            Elf64_Phdr ph;
            std::memcpy(&ph, table.data() + i * sizeof ph, sizeof ph);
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
    bool inside(std::uint64_t offset, std::uint64_t size) const { return offset <= size_ && size <= size_ - offset; }
    // Reads a part of the file, within its size.
    bool part(std::uint64_t offset, std::uint64_t size, std::string& into) {
        if (!inside(offset, size) || size > kMostRead) return false;
        into.resize(static_cast<std::size_t>(size));
        in_.seekg(static_cast<std::streamoff>(offset));
        return static_cast<bool>(in_.read(into.data(), static_cast<std::streamsize>(size)));
    }

    std::ifstream in_;
    std::uint64_t size_ = 0;
    Elf64_Ehdr eh_{};
    std::string sections_, names_;
    bool elf_ = false;
    std::string fault_;
};

// Calls fn(symbol, name) for each entry of the library's dynamic symbol
// table; false when the file is not a 64-bit ELF file.
template <class Fn>
bool dynamicSymbols(const std::string& library, Fn fn) {
    ElfFile elf(library);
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

std::vector<std::string> libraryScenes(const std::string& library) {
    std::vector<std::string> out;
    const std::string prefix = "GDSceneEvents";
    dynamicSymbols(library, [&](const Elf64_Sym& s, const std::string& entry) {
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

std::optional<std::vector<std::string>> libraryInterfaces(const std::string& library) {
    std::vector<std::string> out;
    const std::string prefix = "XolRuntimeInterface";
    if (!dynamicSymbols(library, [&](const Elf64_Sym& s, const std::string& name) {
            if (s.st_shndx == SHN_UNDEF && name.size() > prefix.size() && name.rfind(prefix, 0) == 0)
                out.push_back(name.substr(prefix.size()));
        }))
        return std::nullopt;
    return out;
}

void checkLibraryFile(const std::string& library) {
    const ElfFile elf(library);
    if (elf.elf() && !elf.ok())
        throw std::runtime_error("cannot load the game library " + printable(library) + ": " + elf.fault());
}

std::optional<std::vector<DeclaredVariable>> libraryDeclared(const std::string& library) {
    ElfFile elf(library);
    if (!elf.elf()) return std::nullopt;
    const auto refused = [&](const std::string& why) {
        return std::runtime_error("cannot load the game library " + printable(library) + ": " + why);
    };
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

void checkInterface(const std::string& library) {
    // A file that is no ELF library is left to the loader to report.
    const auto wanted = libraryInterfaces(library);
    if (!wanted) return;
    const std::string mine = std::to_string(XOL_RUNTIME_INTERFACE);
    if (wanted->size() == 1 && wanted->front() == mine) return;
    std::string error = "cannot load the game library " + library + ": ";
    if (wanted->empty()) error += "it names no runtime interface version";
    else error += "it was built for runtime interface " + wanted->front();
    throw std::runtime_error(error + ", and this host provides interface " + mine);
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
