// The game library's file: its ELF headers read and checked before the
// loader maps it, the scenes, runtime interface and declared variables it
// carries, and the names of its scenes' entry functions.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace host {

// Refuses a 64-bit ELF file that the loader, or the host reading its
// sections, cannot trust, with an error naming the library and the fault: a
// segment its program headers declare that the file does not hold (the loader
// would map pages past its end, which kill the process when touched), or
// section headers, or their names' table, missing, outside the file or
// unreadable. A file of another kind is left to the loader.
void checkLibraryFile(const std::string& library);

// The scenes a game library plays, from the names of its exported entry
// functions; empty when the file is not a 64-bit ELF library.
std::vector<std::string> libraryScenes(const std::string& library);

// The versions of the runtime interface whose markers the game library refers
// to (runtime/Interface.h); nullopt when the file is not a 64-bit ELF file.
std::optional<std::vector<std::string>> libraryInterfaces(const std::string& library);

// A variable the game library reads at a declared position, from the table
// its file carries (the section ".xol.declared"). Names are Windows-1252.
struct DeclaredVariable {
    enum class Kind { Game, Scene, Type };
    Kind kind = Kind::Game;
    std::string scene;  // of a scene variable; of a type, empty for a shared one
    std::string type;   // of a type's variable
    std::size_t index = 0;
    std::string name;
};
// The library's table; nullopt when the file is not a 64-bit ELF file or its
// intact section headers name no such section. Any other fault is an error
// naming the library: headers the file does not hold (checkLibraryFile), the
// section without bytes in the file, past its end, larger than
// kDeclaredMaxBytes, or malformed.
constexpr std::size_t kDeclaredMaxBytes = 1u << 20;
std::optional<std::vector<DeclaredVariable>> libraryDeclared(const std::string& library);

// Refuses a library built for another runtime interface than the host's.
void checkInterface(const std::string& library);

// The name of a scene's entry function ("GDSceneEvents" and the name, a '-'
// as "_45"); libraryScenes reads the names back.
std::string entryName(const std::string& scene);

}  // namespace host
