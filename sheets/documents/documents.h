// The seven hidden documents, the map and the pen: the click handlers, the
// catalogue of the documents and the drawing of their large views.
#pragma once

#include <string_view>

#include "frame/events.h"
#include "frame/verbs.h"

namespace xol::documents {

// A document's number is its row: the animation of its view and of its
// inventory icon.
struct Document {
    const char* flag;             // child of indicesCaches
    double revealCode, takeCode;  // the zone's code, the taken view's code
    double revealX, revealY;      // the view revealed in a room, on "Interaction"
    double iconX, iconY, iconZ;   // the inventory icon; its Z is above the bag's
    double viewX, viewY, viewZ;   // the large view on the HUD layer
};
inline constexpr Document kDocuments[] = {
    {"AeuDeuxEnfants", 6140, 6240, 200, 200, 655, 210, 6, 365, 10, 35},
    {"AmanDeLaPerfidie", 6071, 6171, 400, 300, 665, 215, 4, 10, 10, 35},
    {"Deborah", 6137, 6237, 350, 200, 675, 210, 2, 25, 280, 35},
    {"Etymologie", 6154, 6254, 300, 100, 685, 210, 7, 280, 105, 32},
    {"Kamishibai", 6061, 6062, 200, 200, 695, 215, 4, 175, 140, 33},
    {"PremiereTragedie", 6234, 6334, 200, 200, 705, 210, 8, 300, 125, 35},
    {"Wikipedia", 6021, 6022, 300, 200, 715, 215, 3, 310, 300, 30},
};
// The row of the document whose flag is `flag`; no such row does not compile.
consteval const Document& byFlag(std::string_view flag) {
    for (const Document& d : kDocuments)
        if (flag == d.flag) return d;
    throw "no document of that flag";
}
// The documents by name, for the rooms that hide them.
inline constexpr const Document& kAeuDeuxEnfants = byFlag("AeuDeuxEnfants");
inline constexpr const Document& kAmanDeLaPerfidie = byFlag("AmanDeLaPerfidie");
inline constexpr const Document& kDeborah = byFlag("Deborah");
inline constexpr const Document& kEtymologie = byFlag("Etymologie");
inline constexpr const Document& kKamishibai = byFlag("Kamishibai");
inline constexpr const Document& kPremiereTragedie = byFlag("PremiereTragedie");
inline constexpr const Document& kWikipedia = byFlag("Wikipedia");

// Whether the player has found the document.
bool found(Event& e, const Document& d);

// Creates the large view of document `number` in the event, at its place and
// depth, showing its picture; the instance made, or nullptr.
RuntimeObject* createView(Event& e, int number);

// Child of the click event: documents, map and pen.
void clicks(Within clicked);

}  // namespace xol::documents
