// The frames the benchmarks measure: the steady frame of every room and of
// every other scene, the click over an arrow of room 30, and the set-up they
// share.
#pragma once

#include <array>
#include <string>

#include "host/game.h"
#include "sheets/catalogue/scenes.h"

namespace xolbench {

// Settings of a benchmarked game: the project data, the built library, and a
// short trace window (16 lines), full within the warm-up frames, as a long
// run's window is: recording a line then reuses the storage of the oldest.
host::Settings settings();

// Frames run before a steady frame is measured.
constexpr int kWarmFrames = 300;

// Every room, and the other scenes by a short name (the black scene passes
// a room on at once; cases.cpp checks that every scene is measured).
constexpr std::array<int, 54> kRooms = {
    10,  20,  30,  40,  50,  60,  70,  71,  80,  81,  82,  83,  84,  85,  86,  90,  91,  92,
    93,  94,  100, 110, 111, 112, 113, 115, 116, 117, 118, 119, 120, 130, 131, 132, 133, 134,
    135, 136, 137, 138, 139, 140, 141, 142, 150, 151, 152, 154, 155, 156, 157, 158, 159, 160};
struct Scene {
    const char* label;
    const char* name;
};
constexpr std::array<Scene, 15> kScenes = {{
    {"title", xol::scenes::kTitle},
    {"language", xol::scenes::kLanguage},
    {"credits", xol::scenes::kCredits},
    {"clock", xol::scenes::kClock},
    {"loanDesk", xol::scenes::kLoanDesk},
    {"gallery", xol::scenes::kGallery},
    {"tiles", xol::scenes::kTiles},
    {"doorClue", xol::scenes::kDoorClue},
    {"newspapers", xol::scenes::kNewspapers},
    {"ghost", xol::scenes::kGhost},
    {"basementDoor", xol::scenes::kBasementDoor},
    {"kamishibai", xol::scenes::kKamishibai},
    {"fallingBooks", xol::scenes::kFallingBooks},
    {"listening", xol::scenes::kListening},
    {"repair", xol::scenes::kRepair},
}};

// The room scene that shows a room.
const char* roomScene(double room);
// Enters a scene on the next frame; a room (> 0) through piecesAllerA and
// its room scene.
void enter(host::Game& game, const std::string& scene, double room);
// The mouse at the window's centre and the scene entered on the next frame.
void enterCentred(host::Game& game, const std::string& scene, double room);
// The same, and the scene's first kWarmFrames frames run.
void warmUp(host::Game& game, const std::string& scene, double room);
// Room 30 well after its fade-in, the mouse over its first arrow, ready for
// the frame in which the button goes down (the button is set).
void readyToClick(host::Game& game);
// Keeps the game library loaded between the games, as a runtime that plays
// several games in one process keeps it.
void keepLibraryLoaded();

}  // namespace xolbench
