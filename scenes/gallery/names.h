// The names that only this scene's events use: its object types with their
// variables at their positions, and its scene variables.
#pragma once

#include "frame/names.h"
#include "sheets/catalogue/scenes.h"

namespace xol::obj {

struct Encarts {
    static constexpr ObjectName name{"Encarts"};
};
// The digit that ends this name and the six below is the portrait's number. hangPortrait joins it
// to "Tableau" to choose the type, so these names can't be changed alone.
struct Tableau0 {
    static constexpr ObjectName name{"Tableau0"};
};
struct Tableau1 {
    static constexpr ObjectName name{"Tableau1"};
};
struct Tableau2 {
    static constexpr ObjectName name{"Tableau2"};
};
struct Tableau3 {
    static constexpr ObjectName name{"Tableau3"};
};
struct Tableau4 {
    static constexpr ObjectName name{"Tableau4"};
};
struct Tableau5 {
    static constexpr ObjectName name{"Tableau5"};
};
struct Tableau6 {
    static constexpr ObjectName name{"Tableau6"};
};
// The click zone over a frame. numeroTableau is 0 to 6 for a portrait and 10 for the hidden spot,
// whose caption stays empty.
struct TableauAction {
    static constexpr ObjectName name{"TableauAction"};
    static constexpr ObjectVar<TableauAction> legendeTableau{0, "legendeTableau"};
    static constexpr ObjectVar<TableauAction> numeroTableau{1, "numeroTableau"};
    static constexpr ObjectVar<TableauAction> variables[] = {legendeTableau, numeroTableau};
    // Agrees with the opacity the scene gives these zones while niveauDebug is 0.
    static constexpr double defaultOpacity = 0;
};
struct TableauTexte {
    static constexpr ObjectName name{"TableauTexte"};
};
// Its animation is the number of the portrait to hang next; opacity 0 means all are hung.
struct TableauxListe {
    static constexpr ObjectName name{"TableauxListe"};
};

using GalleryTypes = Types<Encarts, Tableau0, Tableau1, Tableau2, Tableau3, Tableau4, Tableau5, Tableau6, TableauAction,
                           TableauTexte, TableauxListe>;

}  // namespace xol::obj

namespace xol::scenevar {

struct Gallery {
    static constexpr std::string_view scene = scenes::kGallery;
    // Added to portrait 5's opacity each frame; its sign holds the direction of the pulse.
    static constexpr SceneVar pasPulsationTableau{0, "pasPulsationTableau"};
    static constexpr SceneVar variables[] = {pasPulsationTableau};
};

}  // namespace xol::scenevar
