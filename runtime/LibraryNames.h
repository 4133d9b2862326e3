// What a runtime reads of a game library besides calling it: the names of its
// scenes' entry functions, and the table of the variables its events read by
// position, which the library's file carries for the runtime to check its
// project data against before the first frame.
#pragma once

#include <cstddef>
#include <string_view>

namespace xol::library {

// A scene's entry function is this prefix and the scene's name, each '-' of
// the name written kEntryDash ("S00-Titre": "GDSceneEventsS00_45Titre").
inline constexpr std::string_view kEntryPrefix = "GDSceneEvents";
inline constexpr std::string_view kEntryDash = "_45";

// The table of declared variables: the bytes of the section kDeclaredSection,
// a run of declarations of kDeclaredFields fields, each field ended by a NUL
// byte (NUL bytes may pad the table's end): the kind (kDeclaredGame,
// kDeclaredScene or kDeclaredType), the scene (empty for a game variable and
// a shared type's), the object type (empty but for a type's), the position in
// decimal, and the variable's name. (The section's name as a literal too,
// for the attribute that places the table.)
#define XOL_DECLARED_SECTION ".xol.declared"
inline constexpr std::string_view kDeclaredSection = XOL_DECLARED_SECTION;
inline constexpr std::size_t kDeclaredFields = 5;
inline constexpr std::string_view kDeclaredGame = "G";
inline constexpr std::string_view kDeclaredScene = "S";
inline constexpr std::string_view kDeclaredType = "T";

}  // namespace xol::library
