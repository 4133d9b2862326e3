// Every name the game library declares, handed to a visitor: the tests check
// each against the project data (tests/names_check.h).
#pragma once

#include <type_traits>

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

// A scene's declarations: its variables (S, which names the scene) and its
// own object types.
template <class S, class T = Types<>>
struct SceneNames {};

// Every scene's declarations, once each: the visit below walks this list (a
// test holds it to the scene structs of the sources).
using Scenes = Types<SceneNames<scenevar::RoutingTitle>,
                     SceneNames<scenevar::BasementDoor, obj::BasementDoorTypes>,
                     SceneNames<scenevar::Clock, obj::ClockTypes>,
                     SceneNames<scenevar::DoorClue, obj::DoorClueTypes>,
                     SceneNames<scenevar::FallingBooks, obj::FallingBooksTypes>,
                     SceneNames<scenevar::Gallery, obj::GalleryTypes>,
                     SceneNames<scenevar::Kamishibai, obj::KamishibaiTypes>,
                     SceneNames<scenevar::Language, obj::LanguageTypes>,
                     SceneNames<scenevar::Listening, obj::ListeningTypes>,
                     SceneNames<scenevar::LoanDesk, obj::LoanDeskTypes>,
                     SceneNames<scenevar::Newspapers, obj::NewspapersTypes>,
                     SceneNames<scenevar::Repair, obj::RepairTypes>,
                     SceneNames<scenevar::RoomsGround, obj::RoomsGroundTypes>,
                     SceneNames<scenevar::RoomsUpper, obj::RoomsUpperTypes>,
                     SceneNames<scenevar::Tiles, obj::TilesTypes>,
                     SceneNames<scenevar::Title, obj::TitleTypes>>;

template <class Visitor, class S, class T>
constexpr void visitScene(Visitor& check, SceneNames<S, T>) {
    if constexpr (!std::is_same_v<T, Types<>>) check.types(T{}, S::scene);
    check.template sceneVariables<S>();
}

// Calls the visitor once per list of declarations: gameVariables(all),
// groups(Types<...>), types(Types<...>[, scene]), sceneVariables<S>().
template <class Visitor>
constexpr void visitDeclared(Visitor& check) {
    check.gameVariables(gv::kAll);
    check.groups(obj::SharedGroups{});
    check.types(obj::SharedTypes{});
    [&]<class... Scene>(Types<Scene...>) { (visitScene(check, Scene{}), ...); }(Scenes{});
}

}  // namespace xol::names
