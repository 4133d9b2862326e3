// The tables the loader walks, each against the others and within itself:
// the symbols and their names, the version tables, the hash tables, the
// relocations. The loader takes them all on trust, and one changed byte in
// any of them kills the process inside it. Each check is linear in its
// table, so that a check costs no more than the loader's own walk.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <tuple>
#include <unordered_map>

#include "host/elf_file.h"
#include "host/text.h"
#include "runtime/LibraryNames.h"

namespace host {

using elf::hex;

namespace {

ElfFault ofSymbols(std::string why) { return {RefusalKind::Symbols, std::move(why)}; }
ElfFault ofVersions(std::string why) { return {RefusalKind::Versions, std::move(why)}; }
ElfFault ofHashes(std::string why) { return {RefusalKind::Hash, std::move(why)}; }
ElfFault ofRelocations(std::string why) { return {RefusalKind::Relocations, std::move(why)}; }

// An entry of a chained table (the version tables) at a byte of it; false
// when it does not lie within the table.
template <class T>
bool entryAt(std::string_view table, std::uint64_t at, T& into) {
    const auto one = Entries<T>::exact(table, at, sizeof(T));
    if (!one) return false;
    into = (*one)[0];
    return true;
}

std::uint32_t gnuHash(std::string_view name) {
    std::uint32_t h = 5381;
    for (const unsigned char c : name) h = h * 33 + c;
    return h;
}

bool isEntryName(std::string_view name) { return name.starts_with(xol::library::kEntryPrefix); }

}  // namespace

bool ElfFile::has(std::int64_t tag) const { return dynamic_.count(tag) != 0; }
std::uint64_t ElfFile::value(std::int64_t tag) const {
    const auto found = dynamic_.find(tag);
    return found == dynamic_.end() ? 0 : found->second;
}

std::string ElfFile::symbolLabel(std::size_t i) const {
    return "dynamic symbol " + std::to_string(i) + " (" + printable(symbolName(i), 64) + ")";
}

const Elf64_Shdr* ElfFile::sectionAt(std::uint64_t address, std::uint32_t type) const {
    for (const Elf64_Shdr& sh : sections_)
        if (sh.sh_type == type && (sh.sh_flags & SHF_ALLOC) && sh.sh_addr == address && sh.sh_size != 0) return &sh;
    return nullptr;
}

bool ElfFile::memory(std::uint64_t address, std::uint64_t size, std::string_view& into) const {
    const Elf64_Phdr* in = mapping(address, size, 0, true);
    if (!in || address - in->p_vaddr + size > in->p_filesz) return false;
    const auto at = static_cast<std::size_t>(in - segments_.data());
    if (!read_[at]) {
        read_[at] = true;
        whole_[at] = part(in->p_offset, in->p_filesz, loaded_[at]);
    }
    if (!whole_[at]) {
        // A segment too large to read whole: the part alone.
        FileBytes& piece = pieces_.emplace_back();
        if (!part(in->p_offset + (address - in->p_vaddr), size, piece)) return false;
        into = piece;
        return true;
    }
    into = loaded_[at].view().substr(static_cast<std::size_t>(address - in->p_vaddr),
                                                static_cast<std::size_t>(size));
    return true;
}

// The tables in the order the loader needs them; the segments' bytes read
// for them are let go after.
ElfFault ElfFile::tablesFault() {
    loaded_ = std::vector<FileBytes>(segments_.size());
    read_.assign(segments_.size(), false);
    whole_.assign(segments_.size(), false);
    Versions versions;
    ElfFault fault = stringsFault();
    if (!fault) fault = codeEntriesFault();
    if (!fault) fault = symbolsFault();
    if (!fault) fault = versionsNeededFault(versions);
    if (!fault) fault = versionsDefinedFault(versions);
    if (!fault) fault = versionIndexesFault(versions);
    if (!fault) fault = fullSymbolsFault(versions);
    if (!fault) fault = gnuHashFault();
    if (!fault) fault = hashFault();
    if (!fault) fault = relocationsFault();
    if (!fault) fault = relativeRelocationsFault();
    loaded_.clear();
    read_.clear();
    whole_.clear();
    pieces_.clear();
    return fault;
}

// The dynamic strings are the file's bytes, ended by a NUL byte.
ElfFault ElfFile::stringsFault() {
    const Elf64_Phdr* in = mapping(strings_, stringsSize_, 0, true);
    if (!in || strings_ - in->p_vaddr + stringsSize_ > in->p_filesz ||
        !part(in->p_offset + (strings_ - in->p_vaddr), stringsSize_, dynamicStrings_))
        return ofSymbols("its dynamic strings cannot be read");
    const std::string_view strings = dynamicStrings_;
    if (strings.empty() || strings.back() != '\0')
        return ofSymbols("its dynamic string table (" + std::to_string(stringsSize_) +
                       " bytes) does not end in a NUL byte");
    return {};
}

// The initializer and finalizer the dynamic section names are code.
ElfFault ElfFile::codeEntriesFault() {
    for (const std::int64_t tag : {DT_INIT, DT_FINI})
        if (has(tag) && !mappedWith(value(tag), 1, PF_X))
            return {RefusalKind::Dynamic, std::string("its dynamic entry ") + (tag == DT_INIT ? "DT_INIT" : "DT_FINI") +
                                              " points at " + hex(value(tag)) + ", outside its executable segments"};
    return {};
}

// The dynamic symbols: as many as the section at DT_SYMTAB holds, each
// named within the strings; an undefined one of the default visibility (of
// another, it binds to nothing and the loader leaves it at 0) and not local
// (the loader takes a local one for the library's own, at its value); a defined
// function in executable memory; a defined symbol named as an entry function
// a function (or one resolved at load, an IFUNC).
ElfFault ElfFile::symbolsFault() {
    const Elf64_Shdr* dynsym = sectionAt(value(DT_SYMTAB), SHT_DYNSYM);
    if (!dynsym)
        return ofSymbols("its dynamic entry DT_SYMTAB points at " + hex(value(DT_SYMTAB)) +
                       ", where its section headers place no dynamic symbol table");
    std::optional<Entries<Elf64_Sym>> read;
    if (dynsym->sh_entsize == sizeof(Elf64_Sym) && part(dynsym->sh_offset, dynsym->sh_size, symbolBytes_))
        read = Entries<Elf64_Sym>::exact(symbolBytes_);
    if (!read)
        return ofSymbols("its dynamic symbol table (" + std::to_string(dynsym->sh_size) +
                       " bytes) is no whole number of " + std::to_string(sizeof(Elf64_Sym)) + "-byte entries");
    symbols_ = *read;
    for (std::size_t i = 1; i < symbols_.size(); ++i) {
        const Elf64_Sym s = symbols_[i];
        if (s.st_name >= stringsSize_)
            return ofSymbols("its dynamic symbol " + std::to_string(i) + " names byte " + std::to_string(s.st_name) +
                           " of its " + std::to_string(stringsSize_) + "-byte string table");
        if (s.st_shndx == SHN_UNDEF && ELF64_ST_VISIBILITY(s.st_other) != STV_DEFAULT)
            return ofSymbols("its " + symbolLabel(i) + " is undefined with visibility " +
                           std::to_string(ELF64_ST_VISIBILITY(s.st_other)) + ", which no other library can give it");
        if (s.st_shndx == SHN_UNDEF && ELF64_ST_BIND(s.st_info) == STB_LOCAL)
            return ofSymbols("its " + symbolLabel(i) + " is undefined and local: the loader takes it for one of its own, at " +
                             hex(s.st_value));
        if (s.st_shndx == SHN_UNDEF || s.st_shndx >= SHN_LORESERVE) continue;
        const unsigned type = ELF64_ST_TYPE(s.st_info);
        if ((type == STT_FUNC || type == STT_GNU_IFUNC) && !mappedWith(s.st_value, 1, PF_X))
            return ofSymbols("its " + symbolLabel(i) + " is a function at " + hex(s.st_value) +
                           ", outside its executable segments");
        if (type != STT_FUNC && type != STT_GNU_IFUNC && isEntryName(symbolName(i)))
            return ofSymbols("its " + symbolLabel(i) + ", named as a scene's entry function, is no function (symbol type " +
                           std::to_string(type) + ")");
    }
    return {};
}

// The symbols defined (the entry functions among them) where the full symbol
// table, when the library keeps one, places them too: a symbol of a version
// the library defines as "name@version" there (or "name@@version", the
// default one), or else by its name alone, at one of the places the table
// gives that name (some linkers write each version of a name under the name
// alone); and the undefined ones wanted there (a versioned one as
// "name@version"). Only the full table's global and undefined entries are
// looked up, by the names of the dynamic symbols.
ElfFault ElfFile::fullSymbolsFault(const Versions& versions) {
    struct Full {
        bool wanted = false;
        // Where the full table places the name, under a version ("@V") or none ("").
        std::vector<std::pair<std::string, std::uint64_t>> placed;
    };
    std::unordered_map<std::string_view, Full> byName;
    for (std::size_t i = 1; i < symbols_.size(); ++i) byName.emplace(symbolName(i), Full{});
    for (std::size_t k = 0; k < sections_.size(); ++k) {
        const Elf64_Shdr& sh = sections_[k];
        FileBytes table, names;
        if (sh.sh_type != SHT_SYMTAB || sh.sh_link >= sections_.size() || !part(sh.sh_offset, sh.sh_size, table) ||
            !part(section(sh.sh_link).sh_offset, section(sh.sh_link).sh_size, names))
            continue;
        for (const Elf64_Sym e : Entries<Elf64_Sym>::whole(table)) {
            const bool defined = e.st_shndx != SHN_UNDEF && ELF64_ST_BIND(e.st_info) != STB_LOCAL;
            const bool undefined = e.st_shndx == SHN_UNDEF && e.st_name != 0;
            if (!defined && !undefined) continue;
            const std::string_view name = stringAt(names, e.st_name);
            const std::size_t at = name.find('@');
            const auto found = byName.find(name.substr(0, at));
            if (found == byName.end()) continue;
            if (undefined) found->second.wanted = true;
            if (!defined) continue;
            std::string version(at == std::string_view::npos ? std::string_view() : name.substr(at));
            if (version.starts_with("@@")) version.erase(0, 1);
            found->second.placed.emplace_back(std::move(version), e.st_value);
        }
        for (std::size_t i = 1; i < symbols_.size(); ++i) {
            const Elf64_Sym e = symbols_[i];
            const Full& full = byName.at(symbolName(i));
            if (e.st_shndx == SHN_UNDEF && !full.wanted)
                return ofSymbols("its " + symbolLabel(i) + " is undefined, and its full symbol table (" +
                               sectionLabel(k, sh) + ") wants no such symbol");
            if (e.st_shndx == SHN_UNDEF || e.st_shndx >= SHN_LORESERVE) continue;
            const auto under = [&](const std::string& version) {
                std::vector<std::uint64_t> at;
                for (const auto& [v, value] : full.placed)
                    if (v == version) at.push_back(value);
                return at;
            };
            std::vector<std::uint64_t> at;
            if (const auto version = versions.names.find(i < versions.of.size() ? versions.of[i] : 1);
                version != versions.names.end())
                at = under("@" + version->second);
            if (at.empty()) at = under("");
            if (std::find(at.begin(), at.end(), e.st_value) == at.end()) {
                std::string places = at.empty() ? "no such symbol" : "";
                for (const std::uint64_t place : at) places += (places.empty() ? "" : " and ") + hex(place);
                return ofSymbols("its " + symbolLabel(i) + " is at " + hex(e.st_value) + ", where its full symbol table (" +
                               sectionLabel(k, sh) + ") places " + places);
            }
        }
    }
    return {};
}

namespace {

// Marks a version index (its hidden bit off) as defined.
void define(std::vector<bool>& defined, std::uint16_t index) {
    index &= 0x7fff;
    if (index >= defined.size()) defined.resize(index + 1u, false);
    defined[index] = true;
}

}  // namespace

// The table of needed versions: a chain of entries of version 1, each of a
// library the dynamic section needs, with a chain of as many versions as it
// counts, each named within the strings and of an index that stands for a
// version; as many entries as DT_VERNEEDNUM says.
ElfFault ElfFile::versionsNeededFault(Versions& found) {
    if (!has(DT_VERNEED)) return {};
    const Elf64_Shdr* sh = sectionAt(value(DT_VERNEED), SHT_GNU_verneed);
    std::string table;
    if (!sh || !contents(*sh, table))
        return ofVersions("its dynamic entry DT_VERNEED points at " + hex(value(DT_VERNEED)) +
                        ", where its section headers place no table of needed versions");
    const std::string what = "its table of needed versions (" + std::to_string(table.size()) + " bytes)";
    std::uint64_t at = 0, entries = 0;
    for (;;) {
        Elf64_Verneed vn;
        if (!entryAt(table, at, vn)) return ofVersions(what + " runs past its end at byte " + std::to_string(at));
        ++entries;
        if (vn.vn_version != 1)
            return ofVersions(what + " has an entry of version " + std::to_string(vn.vn_version) + ", not 1");
        if (vn.vn_file >= stringsSize_)
            return ofVersions(what + " names a library at byte " + std::to_string(vn.vn_file) + " of its " +
                            std::to_string(stringsSize_) + "-byte string table");
        const std::string_view file = stringAt(dynamicStrings_, vn.vn_file);
        if (std::none_of(needed_.begin(), needed_.end(),
                         [&](std::uint64_t n) { return stringAt(dynamicStrings_, n) == file; }))
            return ofVersions(what + " names " + printable(file, 64) + ", which is none of the libraries it needs");
        std::uint64_t aux = at + vn.vn_aux;
        for (std::uint32_t k = 0;; ++k) {
            Elf64_Vernaux va;
            if (aux < at || !entryAt(table, aux, va))
                return ofVersions(what + " runs past its end at byte " + std::to_string(aux));
            if (va.vna_name >= stringsSize_)
                return ofVersions(what + " names a version at byte " + std::to_string(va.vna_name) + " of its " +
                                std::to_string(stringsSize_) + "-byte string table");
            if ((va.vna_other & 0x7fff) < 2)
                return ofVersions(what + " gives a needed version the index " + std::to_string(va.vna_other & 0x7fff) +
                                ", which stands for no version");
            define(found.defined, va.vna_other);
            if (va.vna_next == 0 || k + 1 >= vn.vn_cnt) {
                if (va.vna_next != 0 || k + 1 != vn.vn_cnt)
                    return ofVersions(what + " counts " + std::to_string(vn.vn_cnt) + " versions of " +
                                    printable(file, 64) + " where its chain holds " + std::to_string(k + 1));
                break;
            }
            aux += va.vna_next;
        }
        if (vn.vn_next == 0) break;
        at += vn.vn_next;
    }
    if (entries != value(DT_VERNEEDNUM))
        return ofVersions(what + " holds " + std::to_string(entries) + " entries, and its dynamic entry DT_VERNEEDNUM says " +
                        std::to_string(value(DT_VERNEEDNUM)));
    return {};
}

// The table of defined versions: a chain of entries of version 1, each with
// a name within the strings.
ElfFault ElfFile::versionsDefinedFault(Versions& found) {
    if (!has(DT_VERDEF)) return {};
    const Elf64_Shdr* sh = sectionAt(value(DT_VERDEF), SHT_GNU_verdef);
    std::string table;
    if (!sh || !contents(*sh, table))
        return ofVersions("its dynamic entry DT_VERDEF points at " + hex(value(DT_VERDEF)) +
                        ", where its section headers place no table of defined versions");
    const std::string what = "its table of defined versions (" + std::to_string(table.size()) + " bytes)";
    for (std::uint64_t at = 0;;) {
        Elf64_Verdef vd;
        Elf64_Verdaux va;
        if (!entryAt(table, at, vd)) return ofVersions(what + " runs past its end at byte " + std::to_string(at));
        if (vd.vd_version != 1)
            return ofVersions(what + " has an entry of version " + std::to_string(vd.vd_version) + ", not 1");
        const std::uint64_t aux = at + vd.vd_aux;
        if (vd.vd_cnt == 0 || aux < at || !entryAt(table, aux, va))
            return ofVersions(what + " runs past its end at byte " + std::to_string(aux));
        if (va.vda_name >= stringsSize_)
            return ofVersions(what + " names a version at byte " + std::to_string(va.vda_name) + " of its " +
                            std::to_string(stringsSize_) + "-byte string table");
        define(found.defined, vd.vd_ndx);
        if (!(vd.vd_flags & VER_FLG_BASE)) found.names[vd.vd_ndx & 0x7fff] = stringAt(dynamicStrings_, va.vda_name);
        if (vd.vd_next == 0) break;
        at += vd.vd_next;
    }
    return {};
}

// A version for every dynamic symbol, of an index the version tables define.
ElfFault ElfFile::versionIndexesFault(Versions& found) {
    const std::size_t count = symbols_.size();
    found.of.assign(count, 1);
    if (!has(DT_VERSYM)) return {};
    std::string_view bytes;
    if (!memory(value(DT_VERSYM), 2 * std::uint64_t{count}, bytes))
        return ofVersions("its version table (DT_VERSYM, at " + hex(value(DT_VERSYM)) +
                        ") does not hold a version for each of its " + std::to_string(count) + " dynamic symbols");
    const Entries<std::uint16_t> indexes = Entries<std::uint16_t>::whole(bytes);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint16_t index = indexes[i] & 0x7fff;
        found.of[i] = index;
        if (index >= found.defined.size() || !found.defined[index])
            return ofVersions("its " + symbolLabel(i) + " has the version index " + std::to_string(index) +
                            ", which its version tables do not define");
    }
    return {};
}

// The GNU hash table: a filter of a power of two of words, its buckets and
// chains within the table and the symbols, each hashed symbol in one chain,
// and a lookup of each one's name led to it by its bucket, its chain and the
// filter.
ElfFault ElfFile::gnuHashFault() {
    if (!has(DT_GNU_HASH)) return {};
    const Elf64_Shdr* sh = sectionAt(value(DT_GNU_HASH), SHT_GNU_HASH);
    std::string table;
    if (!sh || !contents(*sh, table))
        return ofHashes("its dynamic entry DT_GNU_HASH points at " + hex(value(DT_GNU_HASH)) +
                      ", where its section headers place no hash table");
    const std::string what = "its hash table (" + std::to_string(table.size()) + " bytes)";
    const auto head = Entries<std::uint32_t>::exact(table, 0, 16);
    if (!head) return ofHashes(what + " is shorter than its header");
    const std::uint64_t buckets = (*head)[0], first = (*head)[1], bloom = (*head)[2], shift = (*head)[3];
    const std::size_t count = symbols_.size();
    if (buckets == 0) return ofHashes(what + " has no buckets");
    if (bloom == 0 || (bloom & (bloom - 1)) != 0 || shift >= 64)
        return ofHashes(what + " has a filter of " + std::to_string(bloom) + " words shifted by " +
                      std::to_string(shift) + ": not a power of two shifted by less than 64");
    const std::uint64_t bucketsAt = 16 + 8 * bloom, chainsAt = bucketsAt + 4 * buckets;
    const auto filter = Entries<std::uint64_t>::exact(table, 16, 8 * bloom);
    const auto starts = Entries<std::uint32_t>::exact(table, bucketsAt, 4 * buckets);
    if (!filter || !starts)
        return ofHashes(what + " does not hold its " + std::to_string(bloom) + "-word filter and " +
                      std::to_string(buckets) + " buckets");
    if (first > count)
        return ofHashes(what + " starts its hashed symbols at " + std::to_string(first) + ", past its " +
                      std::to_string(count) + " dynamic symbols");
    const Entries<std::uint32_t> chains = Entries<std::uint32_t>::whole(std::string_view(table).substr(chainsAt));
    std::vector<bool> found(count, false);
    for (std::uint64_t b = 0; b < buckets; ++b) {
        std::uint64_t i = (*starts)[b];
        if (i == 0) continue;
        if (i < first || i >= count)
            return ofHashes(what + " starts bucket " + std::to_string(b) + " at symbol " + std::to_string(i) +
                          ", outside its hashed symbols (" + std::to_string(first) + " to " +
                          std::to_string(count - 1) + ")");
        for (;; ++i) {
            if (i >= count || i - first >= chains.size())
                return ofHashes(what + " runs the chain of bucket " + std::to_string(b) + " past its " +
                              std::to_string(count) + " dynamic symbols");
            if (found[i]) return ofHashes(what + " holds its " + symbolLabel(i) + " in two chains");
            found[i] = true;
            const std::uint32_t h = gnuHash(symbolName(i)), chain = chains[i - first];
            const std::uint64_t word = (*filter)[(h / 64) & (bloom - 1)];
            if (h % buckets != b || (chain | 1) != (h | 1) || !((word >> (h % 64)) & 1) ||
                !((word >> ((h >> shift) % 64)) & 1))
                return ofHashes(what + " does not lead a lookup of its " + symbolLabel(i) + " to it");
            if (chain & 1) break;
        }
    }
    for (std::size_t i = first; i < count; ++i)
        if (!found[i]) return ofHashes(what + " leaves out its " + symbolLabel(i));
    return {};
}

// The SysV hash table: buckets and a chain for each symbol, each leading to a symbol.
ElfFault ElfFile::hashFault() {
    if (!has(DT_HASH)) return {};
    const Elf64_Shdr* sh = sectionAt(value(DT_HASH), SHT_HASH);
    std::string table;
    if (!sh || !contents(*sh, table))
        return ofHashes("its dynamic entry DT_HASH points at " + hex(value(DT_HASH)) +
                      ", where its section headers place no hash table");
    const std::size_t count = symbols_.size();
    const std::string what = "its hash table (DT_HASH, " + std::to_string(table.size()) + " bytes)";
    const Entries<std::uint32_t> words = Entries<std::uint32_t>::whole(table);
    const std::uint64_t buckets = words.size() >= 2 ? words[0] : 0, chain = words.size() >= 2 ? words[1] : 0;
    if (buckets == 0 || chain != count || 2 + buckets + chain > words.size())
        return ofHashes(what + " does not hold buckets and a chain for each of its " + std::to_string(count) +
                      " dynamic symbols");
    for (std::uint64_t k = 2; k < 2 + buckets + chain; ++k)
        if (words[k] >= count)
            return ofHashes(what + " leads to symbol " + std::to_string(words[k]) + ", past its " + std::to_string(count) +
                          " dynamic symbols");
    return {};
}

namespace {

// The relocation tables with addends, in the order the loader applies them.
struct RelocationTable {
    const char* name;
    Entries<Elf64_Rela> entries;
};

// Calls fn(table, k, entry) for each relocation of the tables in turn, up to
// the first fault it gives. Before each entry, run(table, k) may check a run
// of entries from there, and says how many it took.
template <class Run, class Fn>
ElfFault eachRelocation(const std::vector<RelocationTable>& tables, Run run, Fn fn) {
    for (const RelocationTable& t : tables)
        for (std::size_t k = 0; k < t.entries.size(); ++k) {
            k += run(t, k);
            if (k == t.entries.size()) break;
            if (ElfFault fault = fn(t, k, t.entries[k])) return fault;
        }
    return {};
}
template <class Fn>
ElfFault eachRelocation(const std::vector<RelocationTable>& tables, Fn fn) {
    return eachRelocation(tables, [](const RelocationTable&, std::size_t) { return std::size_t{0}; }, fn);
}

// The bytes an entry of this type writes, or 0 for one the loader does not take.
std::uint64_t widthOf(std::uint32_t type, bool& known) {
    known = true;
    switch (type) {
        case R_X86_64_NONE: return 0;
        case R_X86_64_32:
        case R_X86_64_PC32: return 4;
        case R_X86_64_TLSDESC: return 16;
        case R_X86_64_64:
        case R_X86_64_GLOB_DAT:
        case R_X86_64_JUMP_SLOT:
        case R_X86_64_RELATIVE:
        case R_X86_64_DTPMOD64:
        case R_X86_64_DTPOFF64:
        case R_X86_64_TPOFF64:
        case R_X86_64_IRELATIVE:
        case R_X86_64_RELATIVE64: return 8;
        default: known = false; return 0;
    }
}

// The load segments with the rights asked for, as the relocations' checks
// look each place up (the last one found first: places come in runs).
class Regions {
public:
    Regions(const std::vector<Elf64_Phdr>& segments, std::uint32_t rights) {
        for (const Elf64_Phdr& ph : segments)
            if (ph.p_type == PT_LOAD && (ph.p_flags & rights) == rights) regions_.push_back(&ph);
    }
    // Whether one of them maps [address, address + size) in memory.
    bool maps(std::uint64_t address, std::uint64_t size) {
        if (last_ && holds(*last_, address, size)) return true;
        for (const Elf64_Phdr* ph : regions_)
            if (holds(*ph, address, size)) return (last_ = ph), true;
        return false;
    }
    // The one that mapped the last place found, or nullptr.
    const Elf64_Phdr* last() const { return last_; }
    // The span of them all: from the lowest address to past the highest.
    std::uint64_t low() const {
        std::uint64_t low = ~std::uint64_t{0};
        for (const Elf64_Phdr* ph : regions_) low = std::min(low, ph->p_vaddr);
        return low;
    }
    std::uint64_t high() const {
        std::uint64_t high = 0;
        for (const Elf64_Phdr* ph : regions_) high = std::max(high, ph->p_vaddr + ph->p_memsz);
        return high;
    }

private:
    static bool holds(const Elf64_Phdr& ph, std::uint64_t address, std::uint64_t size) {
        return address >= ph.p_vaddr && address - ph.p_vaddr <= ph.p_memsz && size <= ph.p_memsz - (address - ph.p_vaddr);
    }
    std::vector<const Elf64_Phdr*> regions_;
    const Elf64_Phdr* last_ = nullptr;
};

// The places relocated, each marked once: a bit per byte of a span (a library
// may hold 10^5 relocations), set to zeros by the system.
class Marks {
public:
    Marks(std::uint64_t low, std::uint64_t span)
        : low_(low), bits_(static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(span / 8 + 1), 1))) {}
    ~Marks() { std::free(bits_); }
    Marks(const Marks&) = delete;
    Marks& operator=(const Marks&) = delete;
    explicit operator bool() const { return bits_ != nullptr; }
    // Marks the place, for a place of the span; whether it was marked before.
    bool mark(std::uint64_t at) {
        const std::uint64_t bit = at - low_;
        std::uint8_t& byte = bits_[bit / 8];
        const auto mask = static_cast<std::uint8_t>(1u << (bit % 8));
        const bool before = byte & mask;
        byte = static_cast<std::uint8_t>(byte | mask);
        return before;
    }

private:
    std::uint64_t low_;
    std::uint8_t* bits_;
};

// The first place relocated twice, in the order of the places; a bit per
// byte of their span, a sort past 64 MiB (the smallest such place).
std::optional<std::uint64_t> twiceOf(std::vector<std::uint64_t> places) {
    if (places.empty()) return std::nullopt;
    const auto [low, high] = std::minmax_element(places.begin(), places.end());
    if (*high - *low < (std::uint64_t{64} << 20)) {
        Marks marks(*low, *high - *low);
        if (marks)
            for (const std::uint64_t at : places)
                if (marks.mark(at)) return at;
        if (marks) return std::nullopt;
    }
    std::sort(places.begin(), places.end());
    if (const auto same = std::adjacent_find(places.begin(), places.end()); same != places.end()) return *same;
    return std::nullopt;
}

}  // namespace

// The relocations with addends: of kinds the loader takes, of its symbols,
// each writing into its writable memory (any memory with text relocations);
// an IRELATIVE one calling into executable memory; where the file holds the
// addends in place (the linkers write there what a relative relocation adds
// to the base; the loader ignores it, so a changed addend is a damaged
// table), each relative one's addend there, and each symbol's, or 0; a
// symbol's slot without addend, one per symbol; the procedure linkage
// table's slots after its three reserved ones, for functions; no place
// relocated twice; and, in a game library, each undefined symbol named by a
// relocation. One walk of the tables: a relative relocation in the writable
// segment of the one before it is checked in a few instructions, as the
// loader applies it.
ElfFault ElfFile::relocationsFault() {
    if (has(DT_PLTREL) && value(DT_PLTREL) != DT_RELA)
        return ofRelocations("its dynamic entry DT_PLTREL (" + std::to_string(value(DT_PLTREL)) + ") is not DT_RELA (7)");
    if (has(DT_REL))
        return ofRelocations("it has relocations without addends (DT_REL), which the loader does not take here");
    const bool textRelocations = has(DT_TEXTREL) || (value(DT_FLAGS) & DF_TEXTREL);
    std::vector<RelocationTable> tables;
    for (const auto& [tag, sizeTag, name] : {std::tuple{DT_RELA, DT_RELASZ, "DT_RELA"},
                                             std::tuple{DT_JMPREL, DT_PLTRELSZ, "DT_JMPREL"}}) {
        if (!has(tag)) continue;
        std::string_view bytes;
        std::optional<Entries<Elf64_Rela>> entries;
        if (memory(value(tag), value(sizeTag), bytes)) entries = Entries<Elf64_Rela>::exact(bytes);
        if (!entries)
            return ofRelocations(std::string("its relocations (") + name + ") are no whole number of " +
                                 std::to_string(sizeof(Elf64_Rela)) + "-byte entries");
        tables.push_back({name, *entries});
    }
    const std::size_t count = symbols_.size();
    // What the file holds where a relocation writes, when it holds it.
    const auto held = [&](std::uint64_t at, std::uint64_t& into) {
        std::string_view bytes;
        if (!memory(at, 8, bytes)) return false;
        std::memcpy(&into, bytes.data(), sizeof into);
        return true;
    };
    // A place whose file bytes are not its relocation's addend (or, for a
    // symbol's address plus an addend, 0: one linker writes 0 there, another
    // the addend). A damaged table when the file holds the addends in place:
    // most relative relocations' places hold their addends.
    struct Unlike {
        const RelocationTable* table;
        std::size_t k;
        Elf64_Rela r;
        std::uint64_t there;
    };
    std::optional<Unlike> unlike;
    std::size_t inPlace = 0, relative = 0;
    const auto unlikeFault = [&] {
        return ofRelocations(std::string("its relocations (") + unlike->table->name + "): entry " +
                             std::to_string(unlike->k) + " adds " + hex(static_cast<std::uint64_t>(unlike->r.r_addend)) +
                             " at " + hex(unlike->r.r_offset) + ", where the file holds " + hex(unlike->there));
    };
    Regions writable(segments_, textRelocations ? 0 : PF_W);
    // The places: the runs of relative relocations, each going up, and the
    // others, which is enough to tell whether a place is relocated twice
    // (which first, in order, a walk of all the places tells after).
    struct Run {
        const RelocationTable* table;
        std::size_t from, to;         // its entries
        std::uint64_t first, last;  // its places
    };
    std::vector<Run> runs;
    std::vector<std::uint64_t> others;
    std::vector<bool> slotted(count, false), linked(count, false), named(count, false);
    std::uint64_t gotFrom = 0, gotTo = 0;  // the procedure linkage table's slots
    if (const Elf64_Shdr* got = has(DT_PLTGOT) ? sectionAt(value(DT_PLTGOT), SHT_PROGBITS) : nullptr) {
        gotFrom = got->sh_addr + 24;
        gotTo = got->sh_addr + got->sh_size;
    }
    // The writable segment of the last place, whose file bytes a run of
    // relative relocations there reads.
    struct Segment {
        std::uint64_t from = 0, fileLast = 0;  // its address, and the last of 8 bytes it holds in the file
        const char* bytes = nullptr;           // nullptr: none
    } segment;
    const Elf64_Phdr* segmentOf = nullptr;
    const auto follow = [&] {
        const Elf64_Phdr* ph = writable.last();
        if (ph == segmentOf) return;
        segmentOf = ph;
        segment = Segment{};
        std::string_view bytes;
        if (count > 0 && ph && ph->p_filesz >= 8 && memory(ph->p_vaddr, ph->p_filesz, bytes))
            segment = Segment{ph->p_vaddr, ph->p_filesz - 8, bytes.data()};
    };
    // A run of relative relocations (of symbol 0) going up within the file
    // bytes of that segment, as the loader applies them: what is held at
    // each place its addend, or else the first place unlike it noted.
    const auto run = [&](const RelocationTable& t, std::size_t k) -> std::size_t {
        if (!segment.bytes) return 0;
        const char* const start = t.entries.data() + k * sizeof(Elf64_Rela);
        const char* const stop = t.entries.data() + t.entries.size() * sizeof(Elf64_Rela);
        // Each place above the one before and below `end`.
        const std::uint64_t end = segment.from + segment.fileLast + 1;
        const std::uintptr_t base = reinterpret_cast<std::uintptr_t>(segment.bytes) - segment.from;
        std::uint64_t next = segment.from, unlikes = 0;
        const char* at = start;
#pragma GCC unroll 4
        for (; at != stop; at += sizeof(Elf64_Rela)) {
            std::uint64_t offset, info, addend, there;
            std::memcpy(&offset, at + offsetof(Elf64_Rela, r_offset), sizeof offset);
            std::memcpy(&info, at + offsetof(Elf64_Rela, r_info), sizeof info);
            std::memcpy(&addend, at + offsetof(Elf64_Rela, r_addend), sizeof addend);
            if (info != R_X86_64_RELATIVE || offset < next || offset >= end) break;
            next = offset + 1;
            std::memcpy(&there, reinterpret_cast<const char*>(base + offset), sizeof there);
            if (there != addend) {
                ++unlikes;
                if (!unlike) {
                    const std::size_t i = k + static_cast<std::size_t>(at - start) / sizeof(Elf64_Rela);
                    unlike = Unlike{&t, i, t.entries[i], there};
                }
            }
        }
        const std::size_t taken = static_cast<std::size_t>(at - start) / sizeof(Elf64_Rela);
        if (taken == 0) return 0;
        relative += taken;
        inPlace += taken - unlikes;
        runs.push_back({&t, k, k + taken, t.entries[k].r_offset, next - 1});
        return taken;
    };
    const ElfFault fault = eachRelocation(tables, run, [&](const RelocationTable& t, std::size_t k, const Elf64_Rela& r) {
        const auto entry = [&](const std::string& why) {
            return ofRelocations(std::string("its relocations (") + t.name + "): entry " + std::to_string(k) + why);
        };
        const std::uint32_t type = ELF64_R_TYPE(r.r_info);
        const std::uint64_t sym = ELF64_R_SYM(r.r_info);
        bool known = false;
        const std::uint64_t width = widthOf(type, known);
        if (!known) return entry(" is of type " + std::to_string(type) + ", which the loader does not take");
        if (sym >= count)
            return entry(" names symbol " + std::to_string(sym) + ", past its " + std::to_string(count) +
                         " dynamic symbols");
        named[sym] = true;
        if (width && !writable.maps(r.r_offset, width))
            return entry(" writes " + std::to_string(width) + " bytes at " + hex(r.r_offset) +
                         ", outside its writable segments");
        if (width) follow();
        if (type == R_X86_64_IRELATIVE && !mappedWith(static_cast<std::uint64_t>(r.r_addend), 1, PF_X))
            return entry(" calls " + hex(static_cast<std::uint64_t>(r.r_addend)) + ", outside its executable segments");
        if (type == R_X86_64_NONE) return ElfFault{};
        others.push_back(r.r_offset);
        std::uint64_t there = 0;
        if (type == R_X86_64_RELATIVE) ++relative;
        // (Read from the segment just looked up, when it holds the place in the file.)
        const auto holds = [&] {
            if (!segment.bytes || r.r_offset - segment.from > segment.fileLast) return held(r.r_offset, there);
            std::memcpy(&there, segment.bytes + (r.r_offset - segment.from), sizeof there);
            return true;
        };
        if ((type == R_X86_64_RELATIVE || type == R_X86_64_64) && holds()) {
            if (there == static_cast<std::uint64_t>(r.r_addend)) inPlace += type == R_X86_64_RELATIVE;
            else if (!unlike && (type == R_X86_64_RELATIVE || there != 0)) unlike = Unlike{&t, k, r, there};
        }
        if (type == R_X86_64_GLOB_DAT || type == R_X86_64_JUMP_SLOT) {
            if (r.r_addend != 0) return entry(" gives an addend (" + std::to_string(r.r_addend) + ") to a symbol's slot");
            std::vector<bool>& taken = type == R_X86_64_GLOB_DAT ? slotted : linked;
            if (taken[sym]) return entry(" gives its " + symbolLabel(sym) + " a second slot");
            taken[sym] = true;
        }
        if (type == R_X86_64_JUMP_SLOT) {
            const unsigned kind = ELF64_ST_TYPE(symbols_[sym].st_info);
            if (sym == 0 || (kind != STT_FUNC && kind != STT_NOTYPE && kind != STT_GNU_IFUNC))
                return entry(" links a call to its " + symbolLabel(sym) + ", which is no function");
            if (r.r_offset < gotFrom || r.r_offset + 8 > gotTo || (r.r_offset - gotFrom) % 8 != 0)
                return entry(" writes at " + hex(r.r_offset) +
                             ", which is no slot of its procedure linkage table (DT_PLTGOT)");
        }
        return ElfFault{};
    });
    // A place unlike its addend before another fault is the first fault when
    // the file holds the addends in place, which all the relocations tell.
    if (fault) {
        if (!unlike) return fault;
        std::size_t allInPlace = 0, allRelative = 0;
        eachRelocation(tables, [&](const RelocationTable&, std::size_t, const Elf64_Rela& r) {
            std::uint64_t there = 0;
            if (ELF64_R_TYPE(r.r_info) == R_X86_64_RELATIVE && (++allRelative, held(r.r_offset, there)) &&
                there == static_cast<std::uint64_t>(r.r_addend))
                ++allInPlace;
            return ElfFault{};
        });
        return allRelative > 0 && allInPlace * 2 > allRelative ? unlikeFault() : fault;
    }
    if (unlike && relative > 0 && inPlace * 2 > relative) return unlikeFault();
    // A place twice: two of the others alike, two runs across each other, or
    // one of the others in a run.
    bool twice = runs.size() > 64;
    if (!std::is_sorted(others.begin(), others.end())) std::sort(others.begin(), others.end());
    twice = twice || std::adjacent_find(others.begin(), others.end()) != others.end();
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.first < b.first; });
    for (std::size_t i = 1; i < runs.size() && !twice; ++i) twice = runs[i].first <= runs[i - 1].last;
    // The others go up, and so do the places of a run: each looked for from
    // where the one before was, by steps that double.
    std::vector<std::size_t> cursor(runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) cursor[i] = runs[i].from;
    for (std::size_t i = 0; i < others.size() && !twice; ++i) {
        const std::uint64_t at = others[i];
        const auto in = std::upper_bound(runs.begin(), runs.end(), at,
                                         [](std::uint64_t a, const Run& r) { return a < r.first; });
        if (in == runs.begin() || at > std::prev(in)->last) continue;
        const Run& r = *std::prev(in);
        const auto place = [&](std::size_t k) { return r.table->entries[k].r_offset; };
        std::size_t& lo = cursor[static_cast<std::size_t>(std::prev(in) - runs.begin())];
        std::size_t hi = lo + 1;
        for (std::size_t step = 1; hi < r.to && place(hi) < at; step *= 2) lo = hi, hi = std::min(r.to, hi + step);
        hi = std::min(hi, r.to);
        while (lo < hi) {  // the first place from `at` up lies in [lo, hi]
            const std::size_t mid = lo + (hi - lo) / 2;
            if (place(mid) < at) lo = mid + 1;
            else hi = mid;
        }
        twice = lo < r.to && place(lo) == at;
    }
    if (twice) {
        std::vector<std::uint64_t> places;
        eachRelocation(tables, [&](const RelocationTable&, std::size_t, const Elf64_Rela& r) {
            if (ELF64_R_TYPE(r.r_info) != R_X86_64_NONE) places.push_back(r.r_offset);
            return ElfFault{};
        });
        if (const auto place = twiceOf(std::move(places)))
            return ofRelocations("its relocations relocate " + hex(*place) + " twice");
    }
    // In a game library (one with entry functions, linked as the build links
    // it) each undefined symbol is there for a relocation that names it: one
    // left without any had its relocation turned to another symbol. (Other
    // libraries may keep some unnamed.)
    bool game = false;
    for (std::size_t i = 1; i < count && !game; ++i)
        game = symbols_[i].st_shndx != SHN_UNDEF && isEntryName(symbolName(i));
    if (game)
        for (std::size_t i = 1; i < count; ++i)
            if (symbols_[i].st_shndx == SHN_UNDEF && !named[i])
                return ofRelocations("its " + symbolLabel(i) + " is undefined, and none of its relocations names it");
    return {};
}

namespace {

// Calls fn(address) for each place the relative relocations (DT_RELR) name,
// in order: an even entry is a place, and the start of the run an odd entry
// that follows maps, a bit for each of the 63 words from there.
template <class Fn>
ElfFault eachRelativePlace(const Entries<std::uint64_t>& entries, Fn fn) {
    std::uint64_t next = 0;
    for (const std::uint64_t e : entries) {
        if (!(e & 1)) {
            if (ElfFault fault = fn(e)) return fault;
            next = e + 8;
            continue;
        }
        for (unsigned bit = 1; bit < 64; ++bit)
            if ((e >> bit) & 1)
                if (ElfFault fault = fn(next + 8 * (bit - 1))) return fault;
        next += 8 * 63;
    }
    return {};
}

}  // namespace

// The relative relocations (DT_RELR) write into its writable memory.
ElfFault ElfFile::relativeRelocationsFault() {
    if (!has(DT_RELR)) return {};
    std::string_view bytes;
    if (!memory(value(DT_RELR), value(DT_RELRSZ), bytes)) return ofRelocations("its relative relocations cannot be read");
    const bool textRelocations = has(DT_TEXTREL) || (value(DT_FLAGS) & DF_TEXTREL);
    Regions writable(segments_, textRelocations ? 0 : PF_W);
    return eachRelativePlace(Entries<std::uint64_t>::whole(bytes), [&](std::uint64_t at) {
        if (writable.maps(at, 8)) return ElfFault{};
        return ofRelocations("its relative relocations (DT_RELR) write 8 bytes at " + hex(at) +
                           ", outside its writable segments");
    });
}

}  // namespace host
