// The game library's file: opened once, checked (host/elf_file.h), and
// loaded from that same file; the scenes and the runtime interface it names.
#include "host/library_file.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "host/elf_file.h"
#include "host/library_refusal.h"
#include "host/text.h"
#include "runtime/Interface.h"
#include "runtime/LibraryNames.h"

namespace host {

using elf::hex;
namespace format = xol::library;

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
        for (const Elf64_Sym s : Entries<Elf64_Sym>::whole(symbols)) {
            if (s.st_name >= names.size()) continue;
            fn(s, std::string(ElfFile::stringAt(names, s.st_name)));
        }
    }
    return true;
}

// A library file that cannot be opened as one.
LibraryRefusal unopened(const std::string& library, const std::string& why) {
    return LibraryRefusal(RefusalKind::Unopened, "cannot load the game library: " + printable(library) + ": " + why);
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
    if (elf_->elf() && !elf_->ok()) throw refusal(path_, elf_->faultKind(), elf_->fault());
}

std::vector<std::string> LibraryFile::scenes() const {
    std::vector<std::string> out;
    const std::string prefix(format::kEntryPrefix), dash(format::kEntryDash);
    dynamicSymbols(*elf_, [&](const Elf64_Sym& s, const std::string& entry) {
        const unsigned type = ELF64_ST_TYPE(s.st_info);
        if (s.st_shndx == SHN_UNDEF || (type != STT_FUNC && type != STT_GNU_IFUNC)) return;
        // (A name with a '.' names no C function: a compiler's clone or
        // resolver of an entry, as target_clones makes.)
        if (entry.rfind(prefix, 0) != 0 || entry.find('.') != std::string::npos) return;
        std::string scene;
        for (std::size_t k = prefix.size(); k < entry.size(); ++k) {
            if (entry.compare(k, dash.size(), dash) == 0) {
                scene += '-';
                k += dash.size() - 1;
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
    throw refusal(path_, RefusalKind::Interface, error + ", and this host provides interface " + mine);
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
    const auto changed = [&] { return refusal(path_, RefusalKind::Changed, "the file changed while it was checked and loaded"); };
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
                throw refusal(path_, RefusalKind::Loader, "it needs " + printable(why.substr(0, named)) +
                                         ", which the loader cannot load: " + printable(why.substr(named + 2)));
            for (std::size_t at = 0; byDescriptor && (at = why.find(name, at)) != std::string::npos;
                 at += path_.size())
                why.replace(at, name.size(), path_);
            throw LibraryRefusal(RefusalKind::Loader, "cannot load the game library: " + printable(why));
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
                const std::string entry(elf_->symbolName(i));
                if (s.st_shndx == SHN_UNDEF || !entry.starts_with(format::kEntryPrefix)) continue;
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
                    throw refusal(path_, RefusalKind::Loader, fault);
                }
            }
            return handle;
        }
        dlclose(handle);
        if (tries >= 100) throw refusal(path_, RefusalKind::Loader, "the loader holds another library under the name " + name);
        if (byDescriptor) {
            const int other = ::fcntl(fd_, F_DUPFD_CLOEXEC, fd_ + 1);
            if (other < 0) throw refusal(path_, RefusalKind::Loader, "the loader holds another library under the name " + name);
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

std::string entryName(const std::string& scene) {
    std::string out(format::kEntryPrefix);
    for (char c : scene) {
        if (c == '-') out += format::kEntryDash;
        else out += c;
    }
    return out;
}

}  // namespace host
