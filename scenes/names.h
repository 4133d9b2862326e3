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
    check.types(obj::BasementDoorTypes{}, scenevar::BasementDoor::scene);
    check.template sceneVariables<scenevar::BasementDoor>();
    check.types(obj::ClockTypes{}, scenevar::Clock::scene);
    check.template sceneVariables<scenevar::Clock>();
    check.types(obj::DoorClueTypes{}, scenevar::DoorClue::scene);
    check.template sceneVariables<scenevar::DoorClue>();
    check.types(obj::FallingBooksTypes{}, scenevar::FallingBooks::scene);
    check.template sceneVariables<scenevar::FallingBooks>();
    check.types(obj::GalleryTypes{}, scenevar::Gallery::scene);
    check.template sceneVariables<scenevar::Gallery>();
    check.types(obj::KamishibaiTypes{}, scenevar::Kamishibai::scene);
    check.template sceneVariables<scenevar::Kamishibai>();
    check.types(obj::LanguageTypes{}, scenevar::Language::scene);
    check.template sceneVariables<scenevar::Language>();
    check.types(obj::ListeningTypes{}, scenevar::Listening::scene);
    check.template sceneVariables<scenevar::Listening>();
    check.types(obj::LoanDeskTypes{}, scenevar::LoanDesk::scene);
    check.template sceneVariables<scenevar::LoanDesk>();
    check.types(obj::NewspapersTypes{}, scenevar::Newspapers::scene);
    check.template sceneVariables<scenevar::Newspapers>();
    check.types(obj::RepairTypes{}, scenevar::Repair::scene);
    check.template sceneVariables<scenevar::Repair>();
    check.types(obj::RoomsGroundTypes{}, scenevar::RoomsGround::scene);
    check.template sceneVariables<scenevar::RoomsGround>();
    check.types(obj::RoomsUpperTypes{}, scenevar::RoomsUpper::scene);
    check.template sceneVariables<scenevar::RoomsUpper>();
    check.types(obj::TilesTypes{}, scenevar::Tiles::scene);
    check.template sceneVariables<scenevar::Tiles>();
    check.types(obj::TitleTypes{}, scenevar::Title::scene);
    check.template sceneVariables<scenevar::Title>();
}

}  // namespace xol::names
