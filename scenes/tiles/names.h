// The names that only this scene's events use: its object types with their
// variables at their positions, and its scene variables.
#pragma once

#include "frame/names.h"

namespace xol::obj {

struct Denied {
    static constexpr ObjectName name{"Denied"};
    static constexpr ObjectVar decompteSortie{0, "decompteSortie"};
    static constexpr ObjectVar variables[] = {decompteSortie};
};
struct Foreground {
    static constexpr ObjectName name{"Foreground"};
};
struct OK {
    static constexpr ObjectName name{"OK"};
    static constexpr ObjectVar decompteSortie{0, "decompteSortie"};
    static constexpr ObjectVar variables[] = {decompteSortie};
};
struct ScoreBon {
    static constexpr ObjectName name{"ScoreBon"};
};
struct ScoreFond {
    static constexpr ObjectName name{"ScoreFond"};
};
struct ScoreMauvais {
    static constexpr ObjectName name{"ScoreMauvais"};
};
struct Tile {
    static constexpr ObjectName name{"Tile"};
    static constexpr ObjectVar mot{0, "mot"};
    static constexpr ObjectVar numeroTuile{1, "numeroTuile"};
    static constexpr ObjectVar compteARebours{2, "compteARebours"};
    static constexpr ObjectVar valeurMot{3, "valeurMot"};
    static constexpr ObjectVar variables[] = {mot, numeroTuile, compteARebours, valeurMot};
};
struct TileText {
    static constexpr ObjectName name{"TileText"};
    static constexpr ObjectVar tuileAssociee{0, "tuileAssociee"};
    static constexpr ObjectVar variables[] = {tuileAssociee};
};

using TilesTypes = Types<Denied, Foreground, OK, ScoreBon, ScoreFond, ScoreMauvais, Tile, TileText>;

}  // namespace xol::obj

namespace xol::scenevar {

struct Tiles {
    static constexpr std::string_view scene = "S61-MultimediaMiniJeu";
    static constexpr SceneVar FlammeAction{0, "FlammeAction"};
    static constexpr SceneVar compteurTuiles{1, "compteurTuiles"};
    static constexpr SceneVar bonsChoix{2, "bonsChoix"};
    static constexpr SceneVar mauvaisChoix{3, "mauvaisChoix"};
    static constexpr SceneVar variables[] = {FlammeAction, compteurTuiles, bonsChoix, mauvaisChoix};
};

}  // namespace xol::scenevar
