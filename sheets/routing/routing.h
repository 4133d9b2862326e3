#pragma once

#include "frame/events.h"
#include "sheets/variables/variables.h"

namespace xol::routing {

// The save: its value file, and the group whose identifier says a game is in it.
constexpr const char* kSaveFile = "Sauvegarde.cfg";
constexpr const char* kSaveGroup = "Root/IdJoueur";

// The upper floor's first room in the place table: the rooms below it are
// drawn by the ground floor's scene, the others by the upper floor's (the
// table is checked to split so when the library is built).
double firstUpperRoom();

// Starts the move to a destination (a place or a fixed code): the dispatcher
// takes it once the veil is down.
inline void moveTo(Event& e, double destination) {
    e.game(gv::actionDestination) = destination;
    e.game(gv::phaseTransition) = 2;
}

// The transition sheet, in this order: scene-start reset, dispatcher (with
// the load of the save for code 997), fade events, then, in-game only, the
// autosave trigger and the save. Each function is one frame's worth; call it
// once per frame at the scene's place for it.
//
// A dispatch that changes no scene (a code no rule knows, black without a
// destination, or a load (997) whose save cannot be used: unreadable, no
// identifier above 0, or a place that leads to no room or close-up scene)
// keeps the room number; a refused save changes no variable and leaves the
// file as it is. In-game the veil fades back in over the same scene; the
// title and the language scene start anew, clear and usable.

// Rooms, close-up scenes and credits: the whole sheet.
void sheet(RuntimeContext& ctx);

// S00-Titre: the sheet without the autosave trigger and the save; the load
// reads every value through the title's declared scene variable at position 4.
// The scene creates its own clear veil and calls this last in its frame.
void titleSheet(RuntimeContext& ctx);

// Langage: the sheet without the autosave trigger and the save; the load
// buffer is the scene variable "tempChargement", as in-game.
void languageSheet(RuntimeContext& ctx);

}  // namespace xol::routing
