// The names that only this scene's events use: its object types with their
// variables at their positions, and its scene variables.
#pragma once

#include "frame/names.h"
#include "sheets/catalogue/scenes.h"
#include "sheets/catalogue/objects.h"

namespace xol::obj {

struct Albums : ActionThenLock<Albums> {
    static constexpr ObjectName name{"Albums"};
    static constexpr VarDefault defaults[] = {{Action, 0}, {Verrouille, 0}};
};
struct NumPiste : ActionThenLock<NumPiste> {
    static constexpr ObjectName name{"NumPiste"};
    static constexpr VarDefault defaults[] = {{Action, 0}, {Verrouille, 0}};
};

using ListeningTypes = Types<Albums, NumPiste>;

}  // namespace xol::obj

namespace xol::scenevar {

struct Listening {
    static constexpr std::string_view scene = scenes::kListening;
    // The scene's data declares none: the first use makes each at 0.
    static constexpr SheetVar CDtrouves{"CDtrouves"};
    static constexpr SheetVar AlbumEnCours{"AlbumEnCours"};
    static constexpr SheetVar PisteEnCours{"PisteEnCours"};
    static constexpr SheetVar albumOK{"albumOK"};
};

}  // namespace xol::scenevar
