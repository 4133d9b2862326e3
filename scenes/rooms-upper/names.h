// The names that only this scene's events use: its object types with their
// variables at their positions, and its scene variables.
#pragma once

#include "frame/names.h"

namespace xol::obj {

struct BDcouche {
    static constexpr ObjectName name{"BDcouche"};
    static constexpr ObjectVar Action{0, "Action"};
    static constexpr ObjectVar Verrouille{1, "Verrouille"};
    static constexpr ObjectVar variables[] = {Action, Verrouille};
};
struct EncycloCouche {
    static constexpr ObjectName name{"EncycloCouche"};
    static constexpr ObjectVar Action{0, "Action"};
    static constexpr ObjectVar Verrouille{1, "Verrouille"};
    static constexpr ObjectVar variables[] = {Action, Verrouille};
};
struct Feuille {
    static constexpr ObjectName name{"Feuille"};
};
struct Indice5Bureau {
    static constexpr ObjectName name{"Indice5Bureau"};
    static constexpr ObjectVar Action{0, "Action"};
    static constexpr ObjectVar Verrouille{1, "Verrouille"};
    static constexpr ObjectVar variables[] = {Action, Verrouille};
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
    static constexpr ObjectVar numeroLivre{0, "numeroLivre"};
    static constexpr ObjectVar Action{1, "Action"};
    static constexpr ObjectVar Verrouille{2, "Verrouille"};
    static constexpr ObjectVar variables[] = {numeroLivre, Action, Verrouille};
};
struct LivresAdultePoses {
    static constexpr ObjectName name{"LivresAdultePoses"};
};
struct LivresAtrouver {
    static constexpr ObjectName name{"LivresAtrouver"};
};
struct MorceauKami {
    static constexpr ObjectName name{"MorceauKami"};
    static constexpr ObjectVar Action{0, "Action"};
    static constexpr ObjectVar Verrouille{1, "Verrouille"};
    static constexpr ObjectVar variables[] = {Action, Verrouille};
};
struct RomanCouche {
    static constexpr ObjectName name{"RomanCouche"};
    static constexpr ObjectVar Action{0, "Action"};
    static constexpr ObjectVar Verrouille{1, "Verrouille"};
    static constexpr ObjectVar variables[] = {Action, Verrouille};
};
struct TheatreCouche {
    static constexpr ObjectName name{"TheatreCouche"};
    static constexpr ObjectVar Action{0, "Action"};
    static constexpr ObjectVar Verrouille{1, "Verrouille"};
    static constexpr ObjectVar variables[] = {Action, Verrouille};
};

using RoomsUpperTypes = Types<BDcouche, EncycloCouche, Feuille, Indice5Bureau, LivreArangerBD, LivreArangerEncyclopedie,
                              LivreArangerRoman, LivreArangerTheatre, LivresAdulte, LivresAdultePoses, LivresAtrouver,
                              MorceauKami, RomanCouche, TheatreCouche>;

}  // namespace xol::obj

namespace xol::scenevar {

struct RoomsUpper {
    static constexpr std::string_view scene = "Pieces2";
    static constexpr SceneVar FlammeAction{0, "FlammeAction"};
    static constexpr SceneVar variables[] = {FlammeAction};
};

}  // namespace xol::scenevar
