// The names that only this scene's events use: its object types with their
// variables at their positions, and its scene variables.
#pragma once

#include "frame/names.h"

namespace xol::obj {

struct HorlogeDecaHeure {
    static constexpr ObjectName name{"HorlogeDecaHeure"};
    static constexpr ObjectVar Action{0, "Action"};
    static constexpr ObjectVar Verrouille{1, "Verrouille"};
    static constexpr ObjectVar variables[] = {Action, Verrouille};
};
struct HorlogeDecaMinutes {
    static constexpr ObjectName name{"HorlogeDecaMinutes"};
    static constexpr ObjectVar Action{0, "Action"};
    static constexpr ObjectVar Verrouille{1, "Verrouille"};
    static constexpr ObjectVar variables[] = {Action, Verrouille};
};
struct HorlogeEtheree {
    static constexpr ObjectName name{"HorlogeEtheree"};
};
struct HorlogeHeure {
    static constexpr ObjectName name{"HorlogeHeure"};
    static constexpr ObjectVar Action{0, "Action"};
    static constexpr ObjectVar Verrouille{1, "Verrouille"};
    static constexpr ObjectVar variables[] = {Action, Verrouille};
};
struct HorlogeJour {
    static constexpr ObjectName name{"HorlogeJour"};
};
struct HorlogeMinute {
    static constexpr ObjectName name{"HorlogeMinute"};
    static constexpr ObjectVar Action{0, "Action"};
    static constexpr ObjectVar Verrouille{1, "Verrouille"};
    static constexpr ObjectVar variables[] = {Action, Verrouille};
};

using ClockTypes =
    Types<HorlogeDecaHeure, HorlogeDecaMinutes, HorlogeEtheree, HorlogeHeure, HorlogeJour, HorlogeMinute>;

}  // namespace xol::obj

namespace xol::scenevar {

struct Clock {
    static constexpr std::string_view scene = "S31-AccueilHorloge";
    static constexpr SceneVar etatHorloge{0, "etatHorloge"};
    static constexpr SceneVar chiffrePrecedent{1, "chiffrePrecedent"};
    static constexpr SceneVar heureAffichee{2, "heureAffichee"};
    static constexpr SceneVar variables[] = {etatHorloge, chiffrePrecedent, heureAffichee};
};

}  // namespace xol::scenevar
