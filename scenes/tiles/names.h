// The names that only this scene's events use: its object types with their
// variables at their positions, and its scene variables.
#pragma once

#include "frame/names.h"
#include "sheets/catalogue/scenes.h"

namespace xol::obj {

// The two end signs declare their frames left at the same position.
struct Sign {
    static constexpr ObjectVar<Sign> decompteSortie{0, "decompteSortie"};
    static constexpr ObjectVar<Sign> variables[] = {decompteSortie};
};
struct Denied : Sign {
    static constexpr ObjectName name{"Denied"};
};
struct Foreground {
    static constexpr ObjectName name{"Foreground"};
};
struct OK : Sign {
    static constexpr ObjectName name{"OK"};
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
// A tile's compteARebours counts frames; its valeurMot is +1 for a good use,
// -1 otherwise.
struct Tile {
    static constexpr ObjectName name{"Tile"};
    static constexpr ObjectVar<Tile> mot{0, "mot"};
    static constexpr ObjectVar<Tile> numeroTuile{1, "numeroTuile"};
    static constexpr ObjectVar<Tile> compteARebours{2, "compteARebours"};
    static constexpr ObjectVar<Tile> valeurMot{3, "valeurMot"};
    static constexpr ObjectVar<Tile> variables[] = {mot, numeroTuile, compteARebours, valeurMot};
};
struct TileText {
    static constexpr ObjectName name{"TileText"};
    static constexpr ObjectVar<TileText> tuileAssociee{0, "tuileAssociee"};
    static constexpr ObjectVar<TileText> variables[] = {tuileAssociee};
};

using TilesTypes = Types<Denied, Foreground, OK, ScoreBon, ScoreFond, ScoreMauvais, Tile, TileText>;

}  // namespace xol::obj

namespace xol::scenevar {

struct Tiles {
    static constexpr std::string_view scene = scenes::kTiles;
    static constexpr SceneVar FlammeAction{0, "FlammeAction"};
    static constexpr SceneVar compteurTuiles{1, "compteurTuiles"};
    static constexpr SceneVar bonsChoix{2, "bonsChoix"};
    static constexpr SceneVar mauvaisChoix{3, "mauvaisChoix"};
    static constexpr SceneVar variables[] = {FlammeAction, compteurTuiles, bonsChoix, mauvaisChoix};
};

}  // namespace xol::scenevar
