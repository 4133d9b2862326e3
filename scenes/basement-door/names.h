// The names that only this scene's events use: its object types with their
// variables at their positions, and its scene variables.
#pragma once

#include "frame/names.h"
#include "sheets/catalogue/scenes.h"

namespace xol::obj {

struct FlammeLettre {
    static constexpr ObjectName name{"FlammeLettre"};
};
struct LettreFlamme {
    static constexpr ObjectName name{"LettreFlamme"};
};
struct Prenom {
    static constexpr ObjectName name{"Prenom"};
};

using BasementDoorTypes = Types<FlammeLettre, LettreFlamme, Prenom>;

}  // namespace xol::obj

namespace xol::scenevar {

struct BasementDoor {
    static constexpr std::string_view scene = scenes::kBasementDoor;
    static constexpr SceneVar FlammeAction{0, "FlammeAction"};
    static constexpr SceneVar phasePorte{1, "phasePorte"};
    static constexpr SceneVar lettreAllumee{2, "lettreAllumee"};
    static constexpr SceneVar nbreLettres{3, "nbreLettres"};
    static constexpr SceneVar periodePoeme{4, "periodePoeme"};
    static constexpr SceneVar nbreLettresJustes{5, "nbreLettresJustes"};
    static constexpr SceneVar variables[] = {FlammeAction, phasePorte,   lettreAllumee,
                                             nbreLettres,  periodePoeme, nbreLettresJustes};
};

}  // namespace xol::scenevar
