// The names that only this scene's events use: its object types with their
// variables at their positions, and its scene variables.
#pragma once

#include "frame/names.h"
#include "sheets/catalogue/scenes.h"

namespace xol::obj {

struct BaseDuJeu {
    static constexpr ObjectName name{"BaseDuJeu"};
};
struct CollecterIndice {
    static constexpr ObjectName name{"CollecterIndice"};
};
struct Diriger {
    static constexpr ObjectName name{"Diriger"};
};
struct LangageTexte {
    static constexpr ObjectName name{"LangageTexte"};
};
struct LogoCorvane {
    static constexpr ObjectName name{"LogoCorvane"};
};
struct LogoKVT {
    static constexpr ObjectName name{"LogoKVT"};
};
struct LogoZizeDer {
    static constexpr ObjectName name{"LogoZizeDer"};
};
struct SourisIndice {
    static constexpr ObjectName name{"SourisIndice"};
};
struct TitreLocal {
    static constexpr ObjectName name{"TitreLocal"};
};

using LanguageTypes = Types<BaseDuJeu, CollecterIndice, Diriger, LangageTexte, LogoCorvane, LogoKVT, LogoZizeDer,
                            SourisIndice, TitreLocal>;

}  // namespace xol::obj

namespace xol::scenevar {

struct Language {
    static constexpr std::string_view scene = scenes::kLanguage;
    static constexpr SceneVar vitesseLueur{0, "vitesseLueur"};
    static constexpr SceneVar variables[] = {vitesseLueur};
};

}  // namespace xol::scenevar
