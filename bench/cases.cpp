/*
 * Prepares a game for the benchmarks in layers: enter() requests a scene, enterCentred() first
 * places the mouse, and warmUp() then runs the opening frames. readyToClick() builds on warmUp()
 * and stops just before the frame to measure. Compile-time checks tie the benchmark tables to the
 * game's scene catalogue.
 */
#include "bench/cases.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string_view>

namespace xolbench {

host::Settings settings() {
    host::Settings s;
    s.dataDir = XOL_DATA_DIR;
    s.library = XOL_GAME_LIBRARY;
    s.workDir = std::filesystem::temp_directory_path().string();
    s.traceWindow = 16;
    return s;
}

namespace {

// Every scene of the game is measured: the rooms' two scenes through kRooms,
// the others through kScenes, once each; the black scene alone is not.
constexpr bool measured(std::string_view scene) {
    if (scene == xol::scenes::kRoomsGround || scene == xol::scenes::kRoomsUpper) return true;
    for (const Scene& s : kScenes)
        if (scene == s.name) return true;
    return false;
}
static_assert(std::ranges::all_of(xol::scenes::kAll,
                                  [](std::string_view s) { return s == xol::scenes::kBlack || measured(s); }));
// The 3 are the black scene and the two room scenes: 15 entries in kScenes require 18 in the
// catalogue. A scene listed twice in kScenes would break this sum, though not the check above.
static_assert(std::size(xol::scenes::kAll) == kScenes.size() + 3);

}  // namespace

// Room 100 still belongs to the ground scene; 110, the next in kRooms, takes the upper one.
const char* roomScene(double room) { return room <= 100 ? xol::scenes::kRoomsGround : xol::scenes::kRoomsUpper; }

void enter(host::Game& game, const std::string& scene, double room) {
    // With room 0 the variable keeps its value.
    if (room > 0) game.var("piecesAllerA") = room;
    game.start(scene);
}

void enterCentred(host::Game& game, const std::string& scene, double room) {
    game.setMouse(game.project().windowWidth / 2, game.project().windowHeight / 2);
    enter(game, scene, room);
}

void warmUp(host::Game& game, const std::string& scene, double room) {
    enterCentred(game, scene, room);
    game.run(kWarmFrames);
}

void readyToClick(host::Game& game) {
    warmUp(game, xol::scenes::kRoomsGround, 30);
    RuntimeObjList arrows = game.objects("Direction");
    if (arrows.empty()) return;
    RuntimeObject* a = arrows.front();
    game.setMouse(a->GetDrawableX() + a->GetWidth() / 2, a->GetDrawableY() + a->GetHeight() / 2);
    // The mouse rests over the arrow with the button up for these frames, so the press is new in
    // the caller's next step.
    game.run(30);
    game.setButton(true);
}

void keepLibraryLoaded() {
    // The static initialiser opens the library once, however often this is called, and the handle
    // is never closed.
    static void* kept = dlopen(XOL_GAME_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    (void)kept;
}

}  // namespace xolbench
