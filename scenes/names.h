// Every name the game library declares, for the check against the project
// data (frame/names-check.h).
#pragma once

#include "frame/names-check.h"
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

// Checks every declaration; the checker collects the faults.
inline void checkDeclared(Checker& check) {
    check.gameVariables(gv::kAll);
    check.groups(obj::SharedGroups{});
    check.types(obj::SharedTypes{});
    check.sceneVariables<scenevar::RoutingTitle>();
    check.types(obj::BasementDoorTypes{}, "S99-SousSol-Porte0MiniJeu");
    check.sceneVariables<scenevar::BasementDoor>();
    check.types(obj::ClockTypes{}, "S31-AccueilHorloge");
    check.sceneVariables<scenevar::Clock>();
    check.types(obj::DoorClueTypes{}, "S62-MultimediaPorteOuverte");
    check.sceneVariables<scenevar::DoorClue>();
    check.types(obj::FallingBooksTypes{}, "S122-JeunesseBB1-MiniJeu");
    check.sceneVariables<scenevar::FallingBooks>();
    check.types(obj::GalleryTypes{}, "S49-SalleExpoTableaux");
    check.sceneVariables<scenevar::Gallery>();
    check.types(obj::KamishibaiTypes{}, "S121-JeunesseSalleAnim-MiniJeu");
    check.sceneVariables<scenevar::Kamishibai>();
    check.types(obj::LanguageTypes{}, "Langage");
    check.sceneVariables<scenevar::Language>();
    check.types(obj::ListeningTypes{}, "S153-PhonothequeEcoute");
    check.sceneVariables<scenevar::Listening>();
    check.types(obj::LoanDeskTypes{}, "S39-BanqueDePretMiniJeu");
    check.sceneVariables<scenevar::LoanDesk>();
    check.types(obj::NewspapersTypes{}, "S89-PatrimonialeJournaux-MiniJeu");
    check.sceneVariables<scenevar::Newspapers>();
    check.types(obj::RepairTypes{}, "S161-ReliureBureau");
    check.sceneVariables<scenevar::Repair>();
    check.types(obj::RoomsGroundTypes{}, "Pieces1");
    check.sceneVariables<scenevar::RoomsGround>();
    check.types(obj::RoomsUpperTypes{}, "Pieces2");
    check.sceneVariables<scenevar::RoomsUpper>();
    check.types(obj::TilesTypes{}, "S61-MultimediaMiniJeu");
    check.sceneVariables<scenevar::Tiles>();
    check.types(obj::TitleTypes{}, "S00-Titre");
    check.sceneVariables<scenevar::Title>();
}

// Throws NameError, naming each name the data contradicts.
inline void checkDeclared(const host::Project& project) {
    Checker check(project);
    checkDeclared(check);
    check.require();
}

}  // namespace xol::names
