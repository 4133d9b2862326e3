// The game library's table of declared variables (runtime/LibraryNames.h),
// read from its file and parsed.
#include <elf.h>

#include <algorithm>

#include "host/elf_file.h"
#include "host/library_file.h"
#include "host/library_refusal.h"
#include "runtime/LibraryNames.h"

namespace host {

namespace {

namespace format = xol::library;

// The declarations of a table's bytes; nullopt when they are malformed: a
// run of fields that is no whole number of declarations, a kind of none of
// the three, a scene variable without its scene, a type's variable without
// its type, a game variable with either, a position of no digits or more than
// six, a declaration without a name.
std::optional<std::vector<DeclaredVariable>> parse(std::string table) {
    // NUL bytes may pad the end.
    table.erase(std::min(table.size(), table.find_last_not_of('\0') + 1));
    if (!table.empty()) table += '\0';
    std::vector<std::string> fields;
    for (std::size_t at = 0; at < table.size();) {
        const std::size_t end = table.find('\0', at);
        fields.push_back(table.substr(at, end - at));
        at = end + 1;
    }
    if (fields.size() % format::kDeclaredFields != 0) return std::nullopt;
    std::vector<DeclaredVariable> out;
    for (std::size_t i = 0; i < fields.size(); i += format::kDeclaredFields) {
        DeclaredVariable d;
        if (fields[i] == format::kDeclaredGame) d.kind = DeclaredVariable::Kind::Game;
        else if (fields[i] == format::kDeclaredScene) d.kind = DeclaredVariable::Kind::Scene;
        else if (fields[i] == format::kDeclaredType) d.kind = DeclaredVariable::Kind::Type;
        else return std::nullopt;
        d.scene = fields[i + 1];
        d.type = fields[i + 2];
        if ((d.kind == DeclaredVariable::Kind::Scene && d.scene.empty()) ||
            (d.kind == DeclaredVariable::Kind::Type && d.type.empty()) ||
            (d.kind == DeclaredVariable::Kind::Game && (!d.scene.empty() || !d.type.empty())))
            return std::nullopt;
        const std::string& index = fields[i + 3];
        if (index.empty() || index.size() > 6 || index.find_first_not_of("0123456789") != std::string::npos ||
            fields[i + 4].empty())
            return std::nullopt;
        d.index = std::stoul(index);
        d.name = fields[i + 4];
        out.push_back(std::move(d));
    }
    return out;
}

}  // namespace

// The section of that name: progbits, within the file, no larger than
// kDeclaredMaxBytes, and well formed.
std::optional<std::vector<DeclaredVariable>> LibraryFile::declared() const {
    const ElfFile& elf = *elf_;
    if (!elf.elf()) return std::nullopt;
    if (!elf.ok()) throw refusal(path_, elf.faultKind(), elf.fault());
    const auto refused = [&](const std::string& why) { return refusal(path_, RefusalKind::Declared, why); };
    std::optional<Elf64_Shdr> found;
    for (std::size_t i = 0; i < elf.sections() && !found; ++i)
        if (const Elf64_Shdr sh = elf.section(i); elf.sectionName(sh) == format::kDeclaredSection) found = sh;
    // Only a section absent from an intact table leaves the data unchecked.
    if (!found) return std::nullopt;
    const std::string what = "table of declared variables (" + std::string(format::kDeclaredSection) + ")";
    if (found->sh_type == SHT_NOBITS) throw refused("its " + what + " holds no bytes in the file (NOBITS)");
    if (found->sh_type != SHT_PROGBITS)
        throw refused("its " + what + " is of section type " + std::to_string(found->sh_type) + ", not PROGBITS");
    if (!elf.within(*found))
        throw refusal(path_, RefusalKind::CutShort,
                      elf.pastTheEnd("table of declared variables", std::string(format::kDeclaredSection),
                                     found->sh_offset, found->sh_size));
    if (found->sh_size > kDeclaredMaxBytes)
        throw refused("its " + what + " is " + std::to_string(found->sh_size) + " bytes, more than the " +
                      std::to_string(kDeclaredMaxBytes >> 20) + " MiB allowed");
    std::string table;
    if (!elf.contents(*found, table)) throw refused("its " + what + " cannot be read");
    auto out = parse(std::move(table));
    if (!out) throw refused("its " + what + " is malformed");
    return out;
}

std::optional<std::vector<DeclaredVariable>> libraryDeclared(const std::string& library) {
    return LibraryFile(library).declared();
}

}  // namespace host
