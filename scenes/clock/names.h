// The names that only this scene's events use: its object types with their
// variables at their positions, and its scene variables.
#pragma once

#include "frame/names.h"
#include "sheets/catalogue/scenes.h"
#include "sheets/catalogue/objects.h"

namespace xol::obj {

// Gives the clock scene's object types and scene variables fixed names and positions for its
// events to use. The four digit types take ActionThenLock with themselves as its argument, while
// HorlogeJour and HorlogeEtheree carry a name alone. ClockTypes gathers the six types into one
// list.
struct HorlogeDecaHeure : ActionThenLock<HorlogeDecaHeure> {
    static constexpr ObjectName name{"HorlogeDecaHeure"};
};
struct HorlogeDecaMinutes : ActionThenLock<HorlogeDecaMinutes> {
    static constexpr ObjectName name{"HorlogeDecaMinutes"};
};
struct HorlogeEtheree {
    static constexpr ObjectName name{"HorlogeEtheree"};
};
struct HorlogeHeure : ActionThenLock<HorlogeHeure> {
    static constexpr ObjectName name{"HorlogeHeure"};
};
struct HorlogeJour {
    static constexpr ObjectName name{"HorlogeJour"};
};
struct HorlogeMinute : ActionThenLock<HorlogeMinute> {
    static constexpr ObjectName name{"HorlogeMinute"};
};

using ClockTypes =
    Types<HorlogeDecaHeure, HorlogeDecaMinutes, HorlogeEtheree, HorlogeHeure, HorlogeJour, HorlogeMinute>;

}  // namespace xol::obj

namespace xol::scenevar {

struct Clock {
    static constexpr std::string_view scene = scenes::kClock;
    static constexpr SceneVar etatHorloge{0, "etatHorloge"};
    static constexpr SceneVar chiffrePrecedent{1, "chiffrePrecedent"};
    static constexpr SceneVar heureAffichee{2, "heureAffichee"};
    // The number in each entry is the position it is read by. A new variable must be added to this
    // list too, because sceneVariables in scenes/declared.cpp records only what it finds here.
    static constexpr SceneVar variables[] = {etatHorloge, chiffrePrecedent, heureAffichee};
};

}  // namespace xol::scenevar
