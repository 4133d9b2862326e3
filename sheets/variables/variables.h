// The sixty game variables at their positions in the game-variable container,
// in the order of data/project.json.
#pragma once

#include <iterator>
#include <string_view>

#include "frame/names.h"

namespace xol::gv {

// Pairs fixed positions in the game-variable container with names, so that sheets reach shared
// state through constants such as e.game(gv::langue). Much of that state works as requests: a
// click writes a sound number or a destination, and a later sheet of the frame loop consumes it.
// The position is what ties a constant to its variable, so kAll repeats the constants in position
// order for a compile-time check, and indice(k) relies on that order for its arithmetic.
inline constexpr GameVar horlogeAccueil{0, "horlogeAccueil"};
inline constexpr GameVar niveauDebug{1, "niveauDebug"};
// moveTo writes 2 here to start a move and the credits click writes 8; opening the manual puts it
// back to 0.
inline constexpr GameVar phaseTransition{2, "phaseTransition"};
inline constexpr GameVar indice10{3, "indice10"};  // poem piece k lives at position 13 - k
inline constexpr GameVar indice9{4, "indice9"};
inline constexpr GameVar indice8{5, "indice8"};
inline constexpr GameVar indice7{6, "indice7"};
inline constexpr GameVar indice6{7, "indice6"};
inline constexpr GameVar indice5{8, "indice5"};
inline constexpr GameVar indice4{9, "indice4"};
inline constexpr GameVar indice3{10, "indice3"};
inline constexpr GameVar indice2{11, "indice2"};
// The ten pieces must stay contiguous and descending, because indice(k) computes the place:
// indice(1) reads kAll[12], indice(10) reads kAll[3].
inline constexpr GameVar indice1{12, "indice1"};
// Holds position 13; dropping it from kAll would put actionDestination (14) there and stop the
// build.
inline constexpr GameVar inutilisee13{13, "inutilisee13"};
// 0 means nothing is pending; the window title is recomposed only for a pending destination.
inline constexpr GameVar actionDestination{14, "actionDestination"};
inline constexpr GameVar piecesAllerA{15, "piecesAllerA"};
inline constexpr GameVar inutilisee16{16, "inutilisee16"};
inline constexpr GameVar interfaceVisible{17, "interfaceVisible"};
// A single slot, so the last request written in a frame wins. It returns to 0 once handled, even
// when the number has no sound (17) or the files are missing.
inline constexpr GameVar effetSonore{18, "effetSonore"};
inline constexpr GameVar inutilisee19{19, "inutilisee19"};
inline constexpr GameVar modeCurseur{20, "modeCurseur"};
inline constexpr GameVar prechargementFait{21, "prechargementFait"};
// A click adds 10 and wraps to 0 from 71 up: 60 gives 70, then 80 becomes 0.
inline constexpr GameVar volumeSonore{22, "volumeSonore"};
// Takes the requested number only once the change is established, which is the 60th frame of an
// ordinary crossfade.
inline constexpr GameVar musiqueActuelle{23, "musiqueActuelle"};
inline constexpr GameVar musiqueDemandee{24, "musiqueDemandee"};
inline constexpr GameVar porteMultimediaOuverte{25, "porteMultimediaOuverte"};
inline constexpr GameVar etatNomEcrit{26, "etatNomEcrit"};
inline constexpr GameVar langue{27, "langue"};
inline constexpr GameVar prenomTrouve{28, "prenomTrouve"};
inline constexpr GameVar fantomeFemelle{29, "fantomeFemelle"};
// A value to compare with, not a position, so it has no place in kAll.
inline constexpr double kGhostFreed = 4;  // fantomeFemelle once the basement ghost is freed
inline constexpr GameVar porteSousSolOuverte{30, "porteSousSolOuverte"};
inline constexpr GameVar musiqueLancee{31, "musiqueLancee"};
inline constexpr GameVar inutilisee32{32, "inutilisee32"};
inline constexpr GameVar stylo{33, "stylo"};
inline constexpr GameVar teleport{34, "teleport"};
inline constexpr GameVar jeunesseLivresEnPlace{35, "jeunesseLivresEnPlace"};
inline constexpr GameVar jeunesseLivres{36, "jeunesseLivres"};
inline constexpr GameVar jeunesseLivresRo{37, "jeunesseLivresRo"};
inline constexpr GameVar idJoueur{38, "idJoueur"};
inline constexpr GameVar inutilisee39{39, "inutilisee39"};
inline constexpr GameVar chargementEnCours{40, "chargementEnCours"};
inline constexpr GameVar indicesCaches{41, "indicesCaches"};
inline constexpr GameVar remiseAZero{42, "remiseAZero"};
inline constexpr GameVar lieuActuel{43, "lieuActuel"};
inline constexpr GameVar planAffiche{44, "planAffiche"};
inline constexpr GameVar carteTrouve{45, "carteTrouve"};
inline constexpr GameVar horlogesSections{46, "horlogesSections"};
inline constexpr GameVar horlogeEtage{47, "horlogeEtage"};
inline constexpr GameVar cleMonologue{48, "cleMonologue"};
inline constexpr GameVar nbreNuagesVoulu{49, "nbreNuagesVoulu"};
// 1 selects direct track switching, 0 the crossfade used when Code.dll is present.
inline constexpr GameVar sansCodeDll{50, "sansCodeDll"};
inline constexpr GameVar versionInitialisee{51, "versionInitialisee"};
inline constexpr GameVar version{52, "version"};
inline constexpr GameVar dateVersion{53, "dateVersion"};
inline constexpr GameVar licence{54, "licence"};
inline constexpr GameVar titreFenetre{55, "titreFenetre"};
inline constexpr GameVar phonoComplete{56, "phonoComplete"};
inline constexpr GameVar phonoAlbums{57, "phonoAlbums"};
inline constexpr GameVar adulteLivres{58, "adulteLivres"};
inline constexpr GameVar sauvegardeDemandee{59, "sauvegardeDemandee"};

// Every position in order, for the check of the names.
inline constexpr GameVar kAll[] = {
    horlogeAccueil, niveauDebug, phaseTransition, indice10, indice9, indice8, indice7, indice6,
    indice5, indice4, indice3, indice2, indice1, inutilisee13, actionDestination, piecesAllerA,
    inutilisee16, interfaceVisible, effetSonore, inutilisee19, modeCurseur, prechargementFait,
    volumeSonore, musiqueActuelle, musiqueDemandee, porteMultimediaOuverte, etatNomEcrit, langue,
    prenomTrouve, fantomeFemelle, porteSousSolOuverte, musiqueLancee, inutilisee32, stylo, teleport,
    jeunesseLivresEnPlace, jeunesseLivres, jeunesseLivresRo, idJoueur, inutilisee39,
    chargementEnCours, indicesCaches, remiseAZero, lieuActuel, planAffiche, carteTrouve,
    horlogesSections, horlogeEtage, cleMonologue, nbreNuagesVoulu, sansCodeDll, versionInitialisee,
    version, dateVersion, licence, titreFenetre, phonoComplete, phonoAlbums, adulteLivres,
    sauvegardeDemandee,
};
// Runs at compile time and compares positions only; the name strings are not checked here.
constexpr bool kAllInOrder = [] {
    for (unsigned int i = 0; i < std::size(kAll); ++i)
        if (kAll[i].index != i) return false;
    // Catches what the loop cannot: without the last entry, the 59 others would still match their
    // places.
    return std::size(kAll) == 60;
}();
static_assert(kAllInOrder);

// The one game variable reached by name, outside the positions: the basement
// ghost's freeing writes it; nothing reads it.
inline constexpr NamedGameVar BandeSonOn{"BandeSonOn"};

// Poem piece k (1..10).
constexpr GameVar indice(int k) { return kAll[13 - k]; }

}  // namespace xol::gv
