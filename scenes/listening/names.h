// The names that only this scene's events use: its object types with their
// variables at their positions, and its scene variables.
#pragma once

#include "frame/names.h"

namespace xol::obj {

struct Albums {
    static constexpr ObjectName name{"Albums"};
    static constexpr ObjectVar Action{0, "Action"};
    static constexpr ObjectVar Verrouille{1, "Verrouille"};
    static constexpr ObjectVar variables[] = {Action, Verrouille};
};
struct NumPiste {
    static constexpr ObjectName name{"NumPiste"};
    static constexpr ObjectVar Action{0, "Action"};
    static constexpr ObjectVar Verrouille{1, "Verrouille"};
    static constexpr ObjectVar variables[] = {Action, Verrouille};
};

using ListeningTypes = Types<Albums, NumPiste>;

}  // namespace xol::obj

namespace xol::scenevar {

struct Listening {
    static constexpr std::string_view scene = "S153-PhonothequeEcoute";
    // The scene's data declares none: the first use makes each at 0.
    static constexpr SheetVar CDtrouves{"CDtrouves"};
    static constexpr SheetVar AlbumEnCours{"AlbumEnCours"};
    static constexpr SheetVar PisteEnCours{"PisteEnCours"};
    static constexpr SheetVar albumOK{"albumOK"};
};

}  // namespace xol::scenevar
