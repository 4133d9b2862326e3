// The names that only this scene's events use: its object types with their
// variables at their positions, and its scene variables.
#pragma once

#include "frame/names.h"
#include "sheets/catalogue/scenes.h"

namespace xol::obj {

// Both kinds of book declare the same variables at the same positions.
struct Book {
    static constexpr ObjectVar<Book> niveauArret{0, "niveauArret"};  // 1 once landed
    static constexpr ObjectVar<Book> rayonCible{1, "rayonCible"};
    static constexpr ObjectVar<Book> variables[] = {niveauArret, rayonCible};
    static constexpr VarDefault defaults[] = {{niveauArret, 0}};
};
struct bb03 : Book {
    static constexpr ObjectName name{"bb03"};
};
struct bb36 : Book {
    static constexpr ObjectName name{"bb36"};
};
struct bbindice {
    static constexpr ObjectName name{"bbindice"};
    static constexpr ObjectVar<bbindice> etatBbindice{0, "etatBbindice"};
    static constexpr ObjectVar<bbindice> revelationEnAttente{1, "revelationEnAttente"};
    static constexpr ObjectVar<bbindice> variables[] = {etatBbindice, revelationEnAttente};
    static constexpr VarDefault defaults[] = {{etatBbindice, 0}, {revelationEnAttente, 1}};
};

using FallingBooksTypes = Types<bb03, bb36, bbindice>;

}  // namespace xol::obj

namespace xol::scenevar {

struct FallingBooks {
    static constexpr std::string_view scene = scenes::kFallingBooks;
    static constexpr SceneVar FlammeAction{0, "FlammeAction"};
    static constexpr SceneVar livresTousRanges{1, "livresTousRanges"};
    static constexpr SceneVar compteurLivres{2, "compteurLivres"};
    static constexpr SceneVar tirageLivre{3, "tirageLivre"};
    static constexpr SceneVar nbreLivresRanges{4, "nbreLivresRanges"};
    static constexpr SceneVar variables[] = {FlammeAction, livresTousRanges, compteurLivres, tirageLivre,
                                             nbreLivresRanges};
};

}  // namespace xol::scenevar
