// The names that only this scene's events use: its object types with their
// variables at their positions, and its scene variables.
#pragma once

#include "frame/names.h"
#include "sheets/catalogue/scenes.h"
#include "sheets/catalogue/objects.h"

namespace xol::obj {

// Binds the scene's object and variable names to compile-time constants, so that events refer to
// them by type instead of by loose strings. An object type serves in two ways: its name goes to
// calls such as create and collide, and the type itself goes to pick. Types that derive from
// ActionThenLock pass themselves as its parameter. RoomsUpperTypes gathers the object types in one
// list, while RoomsUpper ties the scene variable to its scene.
struct BDcouche : ActionThenLock<BDcouche> {
    static constexpr ObjectName name{"BDcouche"};
};
struct EncycloCouche : ActionThenLock<EncycloCouche> {
    static constexpr ObjectName name{"EncycloCouche"};
};
struct Feuille {
    static constexpr ObjectName name{"Feuille"};
};
struct Indice5Bureau : ActionThenLock<Indice5Bureau> {
    static constexpr ObjectName name{"Indice5Bureau"};
};
struct LivreArangerBD {
    static constexpr ObjectName name{"LivreArangerBD"};
};
struct LivreArangerEncyclopedie {
    static constexpr ObjectName name{"LivreArangerEncyclopedie"};
};
struct LivreArangerRoman {
    static constexpr ObjectName name{"LivreArangerRoman"};
};
struct LivreArangerTheatre {
    static constexpr ObjectName name{"LivreArangerTheatre"};
};
struct LivresAdulte {
    static constexpr ObjectName name{"LivresAdulte"};
    // The number is the variable's position and has to match its place in the variables array
    // below: numeroLivre 0, Action 1, Verrouille 2. Inserting one means renumbering those after
    // it.
    static constexpr ObjectVar<LivresAdulte> numeroLivre{0, "numeroLivre"};
    static constexpr ObjectVar<LivresAdulte> Action{1, "Action"};
    static constexpr ObjectVar<LivresAdulte> Verrouille{2, "Verrouille"};
    static constexpr ObjectVar<LivresAdulte> variables[] = {numeroLivre, Action, Verrouille};
};
struct LivresAdultePoses {
    static constexpr ObjectName name{"LivresAdultePoses"};
};
struct LivresAtrouver {
    static constexpr ObjectName name{"LivresAtrouver"};
};
struct MorceauKami : ActionThenLock<MorceauKami> {
    static constexpr ObjectName name{"MorceauKami"};
};
struct RomanCouche : ActionThenLock<RomanCouche> {
    static constexpr ObjectName name{"RomanCouche"};
};
struct TheatreCouche : ActionThenLock<TheatreCouche> {
    static constexpr ObjectName name{"TheatreCouche"};
};

using RoomsUpperTypes = Types<BDcouche, EncycloCouche, Feuille, Indice5Bureau, LivreArangerBD, LivreArangerEncyclopedie,
                              LivreArangerRoman, LivreArangerTheatre, LivresAdulte, LivresAdultePoses, LivresAtrouver,
                              MorceauKami, RomanCouche, TheatreCouche>;

}  // namespace xol::obj

namespace xol::scenevar {

struct RoomsUpper {
    static constexpr std::string_view scene = scenes::kRoomsUpper;
    // Position 0 matches its place in the array; a further variable would take 1.
    static constexpr SceneVar FlammeAction{0, "FlammeAction"};
    static constexpr SceneVar variables[] = {FlammeAction};
};

}  // namespace xol::scenevar
