// Every name the game library declares, handed to a visitor: the tests check
// each against the project data (tests/names_check.h).
#pragma once

#include "frame/names.h"
#include "sheets/catalogue/objects.h"
#include "sheets/routing/names.h"
#include "sheets/variables/variables.h"
#include "scenes/basement-door/names.h"
#include "scenes/clock/names.h"
#include "scenes/door-clue/names.h"
#include "scenes/falling-books/names.h"
#include "scenes/gallery/names.h"
#include "scenes/kamishibai/names.h"
#include "scenes/language/names.h"
#include "scenes/listening/names.h"
#include "scenes/loan-desk/names.h"
#include "scenes/newspapers/names.h"
#include "scenes/repair/names.h"
#include "scenes/rooms-ground/names.h"
#include "scenes/rooms-upper/names.h"
#include "scenes/tiles/names.h"
#include "scenes/title/names.h"

namespace xol::names {

// Calls the visitor once per list of declarations: gameVariables(all),
// groups(Types<...>), types(Types<...>[, scene]), sceneVariables<S>().
template <class Visitor>
constexpr void visitDeclared(Visitor& check) {
    check.gameVariables(gv::kAll);
    check.groups(obj::SharedGroups{});
    check.types(obj::SharedTypes{});
    check.template sceneVariables<scenevar::RoutingTitle>();
    check.types(obj::BasementDoorTypes{}, "S99-SousSol-Porte0MiniJeu");
    check.template sceneVariables<scenevar::BasementDoor>();
    check.types(obj::ClockTypes{}, "S31-AccueilHorloge");
    check.template sceneVariables<scenevar::Clock>();
    check.types(obj::DoorClueTypes{}, "S62-MultimediaPorteOuverte");
    check.template sceneVariables<scenevar::DoorClue>();
    check.types(obj::FallingBooksTypes{}, "S122-JeunesseBB1-MiniJeu");
    check.template sceneVariables<scenevar::FallingBooks>();
    check.types(obj::GalleryTypes{}, "S49-SalleExpoTableaux");
    check.template sceneVariables<scenevar::Gallery>();
    check.types(obj::KamishibaiTypes{}, "S121-JeunesseSalleAnim-MiniJeu");
    check.template sceneVariables<scenevar::Kamishibai>();
    check.types(obj::LanguageTypes{}, "Langage");
    check.template sceneVariables<scenevar::Language>();
    check.types(obj::ListeningTypes{}, "S153-PhonothequeEcoute");
    check.template sceneVariables<scenevar::Listening>();
    check.types(obj::LoanDeskTypes{}, "S39-BanqueDePretMiniJeu");
    check.template sceneVariables<scenevar::LoanDesk>();
    check.types(obj::NewspapersTypes{}, "S89-PatrimonialeJournaux-MiniJeu");
    check.template sceneVariables<scenevar::Newspapers>();
    check.types(obj::RepairTypes{}, "S161-ReliureBureau");
    check.template sceneVariables<scenevar::Repair>();
    check.types(obj::RoomsGroundTypes{}, "Pieces1");
    check.template sceneVariables<scenevar::RoomsGround>();
    check.types(obj::RoomsUpperTypes{}, "Pieces2");
    check.template sceneVariables<scenevar::RoomsUpper>();
    check.types(obj::TilesTypes{}, "S61-MultimediaMiniJeu");
    check.template sceneVariables<scenevar::Tiles>();
    check.types(obj::TitleTypes{}, "S00-Titre");
    check.template sceneVariables<scenevar::Title>();
}

}  // namespace xol::names
