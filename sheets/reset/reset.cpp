// The reset of the progress variables, asked for by the title scene.
#include "sheets/reset/reset.h"

#include "frame/events.h"
#include "sheets/variables/variables.h"

namespace {

// One variable, or one child of a structure, with its value at the start of a game. With text set,
// value is ignored.
struct ResetRow {
    xol::GameVar variable;
    const char* child;  // nullptr: the variable itself
    double value;
    bool text;  // the empty text instead of a number
};

constexpr ResetRow kReset[] = {
    {xol::gv::horlogeAccueil, nullptr, 800, false},
    {xol::gv::piecesAllerA, nullptr, 0, false},
    {xol::gv::indice10, nullptr, 0, false},
    {xol::gv::indice9, nullptr, 0, false},
    {xol::gv::indice8, nullptr, 0, false},
    {xol::gv::indice7, nullptr, 0, false},
    {xol::gv::indice6, nullptr, 0, false},
    {xol::gv::indice5, nullptr, 0, false},
    {xol::gv::indice4, nullptr, 0, false},
    {xol::gv::indice3, nullptr, 0, false},
    {xol::gv::indice2, nullptr, 0, false},
    {xol::gv::indice1, nullptr, 0, false},
    {xol::gv::volumeSonore, nullptr, 50, false},
    {xol::gv::porteMultimediaOuverte, nullptr, 0, false},
    {xol::gv::etatNomEcrit, nullptr, 0, false},
    {xol::gv::carteTrouve, nullptr, 0, false},
    {xol::gv::prenomTrouve, nullptr, 0, true},
    {xol::gv::fantomeFemelle, nullptr, 0, false},
    {xol::gv::stylo, nullptr, 0, false},
    {xol::gv::teleport, "SousSol", 0, false},
    {xol::gv::teleport, "adulte", 0, false},
    {xol::gv::teleport, "jeunesse", 0, false},
    {xol::gv::teleport, "phono", 0, false},
    {xol::gv::teleport, "rdc", 0, false},
    {xol::gv::jeunesseLivresEnPlace, nullptr, 4, false},
    {xol::gv::jeunesseLivres, "BD", 0, false},
    {xol::gv::jeunesseLivres, "Encyclopedie", 0, false},
    {xol::gv::jeunesseLivres, "Roman", 0, false},
    {xol::gv::jeunesseLivres, "Theatre", 0, false},
    {xol::gv::jeunesseLivresRo, nullptr, 0, false},
    {xol::gv::idJoueur, nullptr, 0, true},
    {xol::gv::phonoAlbums, "BloodySerenade", 0, false},
    {xol::gv::phonoAlbums, "CommentCasDanse", 0, false},
    {xol::gv::phonoAlbums, "LoveIsBlue", 0, false},
    {xol::gv::phonoAlbums, "MaitreDesMysteres", 0, false},
    {xol::gv::phonoAlbums, "PiccoloSaxo", 0, false},
    {xol::gv::adulteLivres, "VizizQuenteval1810", 0, false},
    {xol::gv::adulteLivres, "VizizQuentevalLatin", 0, false},
    {xol::gv::adulteLivres, "DudevuruMorvex", 0, false},
    {xol::gv::adulteLivres, "DictionnaireLangueFrancaise", 0, false},
    {xol::gv::adulteLivres, "ProtestantsDanslOuest", 0, false},
    {xol::gv::horlogesSections, "Adulte", 800, false},
    {xol::gv::horlogesSections, "Jeunesse", 800, false},
    {xol::gv::horlogesSections, "Phonotheque", 800, false},
    {xol::gv::horlogeEtage, nullptr, 0, false},
    {xol::gv::nbreNuagesVoulu, nullptr, 0, false},
    // A new game is new: the basement door, the hidden documents, the
    // listening terminal and the floor map start again too.
    {xol::gv::porteSousSolOuverte, nullptr, 0, false},
    {xol::gv::indicesCaches, "AeuDeuxEnfants", 0, false},
    {xol::gv::indicesCaches, "AmanDeLaPerfidie", 0, false},
    {xol::gv::indicesCaches, "Deborah", 0, false},
    {xol::gv::indicesCaches, "Etymologie", 0, false},
    {xol::gv::indicesCaches, "Kamishibai", 0, false},
    {xol::gv::indicesCaches, "PremiereTragedie", 0, false},
    {xol::gv::indicesCaches, "Wikipedia", 0, false},
    {xol::gv::phonoComplete, nullptr, 0, false},
    {xol::gv::planAffiche, nullptr, 0, false},
    {xol::gv::remiseAZero, nullptr, 0, false},
};

}  // namespace

// Does its work only when remiseAZero is above 0. The request is read once before the loop and its
// own row sets it back to 0, so one request gives one reset and the position of that row does not
// matter. ctx is dereferenced and must not be null.
void GDExternalEventsRemiseAzeroDesVariables(RuntimeContext* ctx) {
    xol::Event e(*ctx);
    if (!(e.game(xol::gv::remiseAZero).GetValue() > 0)) return;
    for (const ResetRow& row : kReset) {
        // A reference, so the assignments below change the game's variable or its child and not a
        // copy.
        gd::Variable& v = row.child ? e.game(row.variable).GetChild(row.child) : e.game(row.variable);
        // A number 0 would read back as the text 0; the text rows, prenomTrouve and idJoueur, have
        // to read as empty.
        if (row.text)
            v = std::string();
        else
            v = row.value;
    }
}
