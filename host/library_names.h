// What the host reads by name from a game library: its scenes' entry
// functions, and the variables its events read at declared positions.
#pragma once

#include <cstddef>
#include <string>

namespace host {

// A variable the game library reads at a declared position, from the table
// its file carries (runtime/LibraryNames.h). Names are Windows-1252.
struct DeclaredVariable {
    enum class Kind { Game, Scene, Type };
    Kind kind = Kind::Game;
    std::string scene;  // of a scene variable; of a type, empty for a shared one
    std::string type;   // of a type's variable
    std::size_t index = 0;
    std::string name;
};
constexpr std::size_t kDeclaredMaxBytes = 1u << 20;

// The name of a scene's entry function ("GDSceneEvents" and the name, a '-'
// as "_45"); LibraryFile::scenes reads the names back.
std::string entryName(const std::string& scene);

}  // namespace host
