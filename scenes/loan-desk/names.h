// The names that only this scene's events use: its object types with their
// variables at their positions, and its scene variables.
#pragma once

#include "frame/names.h"
#include "sheets/catalogue/scenes.h"
#include "sheets/catalogue/objects.h"

namespace xol::obj {

struct CD {
    static constexpr ObjectName name{"CD"};
};
struct Carte : ActionThenLock<Carte> {
    static constexpr ObjectName name{"Carte"};
    // Action is not declared here but inherited from ActionThenLock<Carte>; this entry pairs it
    // with 0.
    static constexpr VarDefault defaults[] = {{Action, 0}};
};
struct DocumentsMenu {
    static constexpr ObjectName name{"DocumentsMenu"};
    // The first argument is the variable's position, so it has to agree with the order of the
    // variables array: pasPulsation at 0, etatMenu at 1.
    static constexpr ObjectVar<DocumentsMenu> pasPulsation{0, "pasPulsation"};
    static constexpr ObjectVar<DocumentsMenu> etatMenu{1, "etatMenu"};
    static constexpr ObjectVar<DocumentsMenu> variables[] = {pasPulsation, etatMenu};
};
struct Jeu {
    static constexpr ObjectName name{"Jeu"};
};
struct Journal {
    static constexpr ObjectName name{"Journal"};
};
struct Periodique {
    static constexpr ObjectName name{"Periodique"};
};

using LoanDeskTypes = Types<CD, Carte, DocumentsMenu, Jeu, Journal, Periodique>;

}  // namespace xol::obj

namespace xol::scenevar {

// SceneNames in scenes/names.h pairs this struct with LoanDeskTypes, and visitScene reads scene
// from it to go with those types. A variable added here also has to join the variables array.
struct LoanDesk {
    static constexpr std::string_view scene = scenes::kLoanDesk;
    static constexpr SceneVar nbreDocuments{0, "nbreDocuments"};
    static constexpr SceneVar nbreJeux{1, "nbreJeux"};
    static constexpr SceneVar nbreJournaux{2, "nbreJournaux"};
    static constexpr SceneVar variables[] = {nbreDocuments, nbreJeux, nbreJournaux};
};

}  // namespace xol::scenevar
