// The frames the benchmarks measure: the steady frame of every room and of
// every other scene, the click over an arrow of room 30, and the set-up they
// share.
#pragma once

#include <array>
#include <string>

#include "host/game.h"

namespace xolbench {

// Settings of a benchmarked game: the project data, the built library, and a
// short trace window (16 lines), full within the warm-up frames, as a long
// run's window is: recording a line then reuses the storage of the oldest.
host::Settings settings();

// Frames run before a steady frame is measured.
constexpr int kWarmFrames = 300;

// Every room, and the other scenes by a short name.
constexpr std::array<int, 54> kRooms = {
    10,  20,  30,  40,  50,  60,  70,  71,  80,  81,  82,  83,  84,  85,  86,  90,  91,  92,
    93,  94,  100, 110, 111, 112, 113, 115, 116, 117, 118, 119, 120, 130, 131, 132, 133, 134,
    135, 136, 137, 138, 139, 140, 141, 142, 150, 151, 152, 154, 155, 156, 157, 158, 159, 160};
struct Scene {
    const char* label;
    const char* name;
};
constexpr std::array<Scene, 15> kScenes = {{
    {"title", "S00-Titre"},
    {"language", "Langage"},
    {"credits", "S9999-Credits"},
    {"clock", "S31-AccueilHorloge"},
    {"loanDesk", "S39-BanqueDePretMiniJeu"},
    {"gallery", "S49-SalleExpoTableaux"},
    {"tiles", "S61-MultimediaMiniJeu"},
    {"doorClue", "S62-MultimediaPorteOuverte"},
    {"newspapers", "S89-PatrimonialeJournaux-MiniJeu"},
    {"ghost", "S95-SousSol-Etagere3"},
    {"basementDoor", "S99-SousSol-Porte0MiniJeu"},
    {"kamishibai", "S121-JeunesseSalleAnim-MiniJeu"},
    {"fallingBooks", "S122-JeunesseBB1-MiniJeu"},
    {"listening", "S153-PhonothequeEcoute"},
    {"repair", "S161-ReliureBureau"},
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
