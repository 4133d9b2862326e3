// The rooms of the ground floor and the basement, as data: one card per room,
// read by the room builder of scenes/rooms-common.
#pragma once

#include "scenes/rooms-common/cards.h"
#include "sheets/catalogue/sounds.h"
#include "scenes/rooms-ground/names.h"

namespace xol::rooms::groundCards {

// The game variables read as the cards' data.
using namespace gv;

// The basement ghost, once freed, stays freed: no room writes her back.
inline constexpr Cond notFreed = ne(fantomeFemelle, kGhostFreed);
// Rooms 30, 50, 91 and 92 share this step. Rooms 93 and 94 raise fantomeFemelle to 3 and 2;
// entering one of these four brings it back to 0, unless it already holds kGhostFreed.
inline constexpr Step ghostBack = setVar(fantomeFemelle, 0, notFreed);

// ---- Room 10: main door ----
inline constexpr Step r10Place[] = {setVar(lieuActuel, 0, eq(etatNomEcrit, 1))};
// The second step overrides the first: with etatNomEcrit at 0 the value stays 3, with 1 it goes to
// 3 and then to 0. Swapped, the room would end on 3 either way.
inline constexpr Step r10State[] = {
    setVar(nbreNuagesVoulu, 3),
    setVar(nbreNuagesVoulu, 0, eq(etatNomEcrit, 1)),
};
// At etatNomEcrit 0 the arrow stays and the two entrance ghosts are made, the second joint to the
// first, so one none test covers both. At 1 the arrow just made is deleted, FantomesFin is placed
// and a locked zone is added, which also starts kGhostTimer and sets TimeurFantomes to 4, the
// first wait ending() reads. The deletion must follow arrow1, or the arrow would survive.
inline constexpr Step r10Objects[] = {
    setChild(teleport, "rdc", 1),
    arrow1(80, 450, 210, 20),
    ThingStep{.when = {eq(etatNomEcrit, 0), none(obj::FantomeMaleEntree::name)},
     .object = obj::FantomeMaleEntree::name, .layer = "", .animation = 4, .blend = 0},
    ThingStep{.when = {}, .joint = true, .object = obj::FantomeMaleEntreeVoltues::name, .layer = "", .animation = 4,
     .blend = 1},
    // The ending, once the name is written.
    deleteAll(obj::Direction::name, eq(etatNomEcrit, 1)),
    ThingStep{.when = {eq(etatNomEcrit, 1), none(obj::FantomesFin::name)}, .object = obj::FantomesFin::name, .layer = ""},
    setVar(interfaceVisible, 0, eq(etatNomEcrit, 1)),
    setVar(musiqueDemandee, music::kEndingMix, eq(etatNomEcrit, 1)),
    ZoneStep{.when = {eq(etatNomEcrit, 1)}, .x = 50, .y = 50, .action = 9999,
     .lock = 1, .scaleX = 20, .scaleY = 9, .resetTimer = kGhostTimer, .sceneVar = &scenevar::RoomsGround::TimeurFantomes,
     .sceneValue = 4},
};

// ---- Room 20: inner street ----
inline constexpr Task r20Done[] = {{{eq(carteTrouve, 1)}}};
// carteTrouve at 0 gives frame 1 and leaves the room's one task open; at 1 the card's frame 0
// stands and r20Done takes the task off.
inline constexpr Variant r20Variants[] = {{1, {eq(carteTrouve, 0)}}};
inline constexpr Step r20Objects[] = {
    arrow(80, 350, -60, 30),
    arrow(500, 350, 30, 40),
    arrow1(200, 450, 180, 10),
    ZoneStep{.when = {eq(carteTrouve, 0)}, .x = 190, .y = 154, .action = 6029, .scaleY = 2},
};

// ---- Room 30: reception ----
inline constexpr Task r30Done[] = {{{eq(indice1, 2)}}, {{eq(horlogeAccueil, 9999)}}};
// The clock on the reception's wall is the reception's.
inline constexpr Step r30State[] = {setVar(horlogeEtage, 0), ghostBack};
// The zone with code 1030 has no condition: loanLabel() in rooms-ground.cpp finds it by that code,
// so the two must change together. Its z of 120 puts it over the pile and the clock at 100. The
// chains are joint to the clock, so with horlogeAccueil at 9999 neither is made.
inline constexpr Step r30Objects[] = {
    arrow1(500, 400, 70, 20),
    arrow(40, 200, -30, 50),
    arrow1(40, 400, -75, 70),
    ThingStep{.when = {lt(indice1, 2)}, .object = obj::TasPrets::name, .x = 280, .y = 375, .opacity = 200,
     .zFrom = Z::Set, .z = 100},
    ZoneStep{.when = {}, .x = 575, .y = 270, .action = 1030, .scale = 1.5, .zFrom = Z::Set, .z = 120},
    ThingStep{.when = {ne(horlogeAccueil, 9999)}, .object = obj::HorlogeFond::name, .x = 515, .y = 5,
     .animation = 1, .scale = 0.4, .zFrom = Z::Set, .z = 100},
    ThingStep{.when = {}, .joint = true, .object = obj::ChainesAccueil::name, .x = 10, .y = 100, .layer = "Decor",
     .zFrom = Z::AboveDecor, .z = 5},
};

// ---- Room 40: gallery ----
inline constexpr Task r40Done[] = {{{eq(indice2, 2)}}};
inline constexpr Variant r40Variants[] = {{1, {lt(indice2, 2)}}};
inline constexpr Step r40Objects[] = {
    ThingStep{.when = {lt(indice2, 2)}, .object = obj::TableauxPoses::name, .x = 150, .y = 380},
    arrow1(500, 450, 140, 20),
};

// ---- Room 50: access to the stairs ----
inline constexpr Step r50State[] = {setVar(horlogeEtage, 0), ghostBack};
// With horlogeAccueil at 9999 and porteSousSolOuverte at 1 both entries match, and the narrower
// one, frame 2, stands last. With any other horlogeAccueil neither matches and frame 0 stays.
inline constexpr Variant r50Variants[] = {
    {1, {eq(horlogeAccueil, 9999)}},
    {2, {eq(horlogeAccueil, 9999), eq(porteSousSolOuverte, 1)}},
};
// The arrow to 90 tests the picture, not the clock: it needs a Decor on frame 1 or 2, which
// r50Variants gives only with horlogeAccueil at 9999. The frame must therefore be chosen before
// these steps run, and a new variant with a frame other than 0 would open this way too.
inline constexpr Step r50Objects[] = {
    arrow(50, 400, -60, 60),
    arrow1(550, 400, 110, 30),
    ArrowStep{.when = {decorFrameSet}, .x = 350, .y = 350, .action = 90, .direction = 0},
};

// ---- Room 60: multimedia space ----
inline constexpr Task r60Done[] = {
    {{found(documents::kWikipedia, 1)}},
    {{gt(porteMultimediaOuverte, 0), gt(indice3, 1)}},
};
// The zone with code 62 is made from the start but locked; its lock drops to 0 once
// porteMultimediaOuverte is above 0, and it is no longer made when indice3 reaches 2. With both
// reached, r60Done takes one task off: 2 - 1 = 1 while the kWikipedia document is still to be
// found.
inline constexpr Step r60Objects[] = {
    ThingStep{.when = {eq(porteMultimediaOuverte, 0)}, .object = obj::DecorMultimediaAllume::name,
     .layer = "Decor", .zFrom = Z::AboveOwn, .z = 5},
    ZoneStep{.when = {eq(porteMultimediaOuverte, 0)}, .x = 210, .y = 270,
     .fresh = false, .action = 61, .scaleX = 0.6, .scaleY = 1.5},
    arrow1(500, 450, 160, 50),
    arrow(200, 450, 200, 71),
    arrow(550, 250, 90, 80),
    ZoneStep{.when = {lt(indice3, 2)}, .x = 335, .y = 380, .action = 62,
     .lock = 1, .unlockWhen = gt(porteMultimediaOuverte, 0), .scaleX = 0.8, .scaleY = 2},
    ZoneStep{.when = {found(documents::kWikipedia, 0)}, .x = 200, .y = 130,
     .action = documents::kWikipedia.revealCode, .scaleX = 2, .scaleY = 1},
};

// ---- Rooms 70 and 71: press corner ----
inline constexpr Task r70Done[] = {{{eq(stylo, 1)}}};
inline constexpr Step r70Objects[] = {
    ThingStep{.when = {eq(stylo, 0)}, .object = obj::StyloTable::name, .x = 480, .y = 328, .opacity = 200},
    arrow1(450, 450, 120, 30),
    arrow(550, 400, 30, 71),
};
inline constexpr Task r71Done[] = {{{found(documents::kAmanDeLaPerfidie, 1)}}};
// Zone and task hang on the same flag: at 0 the zone with the document's revealCode is made and
// the task stays, at 1 there is no zone and the task goes.
inline constexpr Step r71Objects[] = {
    arrow1(150, 450, 210, 70),
    arrow(650, 400, 20, 60),
    ZoneStep{.when = {found(documents::kAmanDeLaPerfidie, 0)}, .x = 350,
     .y = 120, .action = documents::kAmanDeLaPerfidie.revealCode, .scaleX = 1, .scaleY = 1},
};

// ---- Rooms 80 to 86: heritage room, seven views in a ring ----
inline constexpr Step r80Objects[] = {arrow1(350, 450, 200, 60), arrow(50, 350, 350, 81), arrow(500, 350, 10, 86)};
// The way back to 80 is written out because arrow1 sets animation 1 but no frame, and this one
// also takes frame 1.
inline constexpr Step r81Objects[] = {
    arrow(550, 400, 90, 82),
    ArrowStep{.when = {}, .x = 50, .y = 400, .action = 80, .direction = 270, .animation = 1, .frame = 1},
};
inline constexpr Step r82Objects[] = {arrow(550, 400, 120, 83), arrow1(50, 400, 270, 81)};
// This is the exact opposite of the test on the variant and the zone. At indice4 1 the room has
// frame 4, the zone and one task; at 2 or 3 it has frame 3, no zone and 1 - 1 = 0 tasks.
inline constexpr Task r83Done[] = {{{ge(indice4, 2)}}};
inline constexpr Variant r83Variants[] = {{4, {lt(indice4, 2)}}};
inline constexpr Step r83Objects[] = {
    arrow1(550, 400, 60, 84),
    arrow1(50, 400, 320, 82),
    ZoneStep{.when = {lt(indice4, 2)}, .x = 20, .y = 200, .fresh = false,
     .action = 89, .lock = 0, .scaleX = 10, .scaleY = 1},
};
inline constexpr Step r84Objects[] = {arrow(550, 400, 60, 85), arrow1(50, 400, 220, 83)};
inline constexpr Step r85Objects[] = {arrow(550, 400, 90, 86), arrow1(50, 400, 270, 84)};
// Room 86 leads on to 80, and 80 has an arrow to 86, which closes the ring. Each view from 81 on
// has one arrow to the next and one to the view before, so adding or removing a view means
// changing both its neighbours.
inline constexpr Step r86Objects[] = {arrow(550, 400, 120, 80), arrow1(50, 400, 270, 85)};

// ---- Room 90: access to the stairs, basement door ----
inline constexpr Task r90Done[] = {{{eq(porteSousSolOuverte, 1)}}};
inline constexpr Variant r90Variants[] = {{1, {eq(porteSousSolOuverte, 0)}}};
// porteSousSolOuverte decides between two ways: at 1 the arrow to 91, at 0 the zone with code 99
// together with frame 1.
inline constexpr Step r90Objects[] = {
    arrow(550, 400, 90, 100),
    arrow1(50, 400, 270, 50),
    ArrowStep{.when = {eq(porteSousSolOuverte, 1)}, .x = 350, .y = 450, .action = 91, .direction = 0, .animation = 1},
    ZoneStep{.when = {eq(porteSousSolOuverte, 0)}, .x = 250, .y = 200, .fresh = false, .action = 99, .scale = 5},
};

// ---- Rooms 91 to 94: basement ----
inline constexpr Step r91State[] = {
    setVar(nbreNuagesVoulu, 5),
    setVar(nbreNuagesVoulu, 0, eq(etatNomEcrit, 1)),
    ghostBack,
};
inline constexpr Step r91Objects[] = {arrow(550, 100, 60, 92), arrow1(50, 400, 200, 90)};
inline constexpr Step r92State[] = {ghostBack};
inline constexpr Step r92Objects[] = {arrow(350, 350, 0, 93), arrow1(350, 450, 180, 91)};

// These zones have no condition and come with the lock at 0, so rooms 93 and 94 have them on each
// visit, whatever the ghost's state.
constexpr Step closeUpZone(double x, double y, double sx, double sy, double code) {
    return ZoneStep{.when = {}, .x = x, .y = y, .fresh = false, .action = code, .lock = 0, .scaleX = sx, .scaleY = sy};
}
// The test is above 0, not equal to 1, because ending() moves etatNomEcrit on from 1 to 2 and 3,
// and the task must stay done in these states too.
inline constexpr Task ghostDone[] = {{{gt(etatNomEcrit, 0)}}};
inline constexpr Step r93First[] = {setChild(teleport, "SousSol", 1)};
// The ghost is first brought in, then taken out if the name is written. With etatNomEcrit at 0,
// fantomeFemelle becomes 3 and her object is made unless one is there. At 1 the same happens, then
// the last two steps put the variable back to 0 and delete the object. Once she is freed, the
// variable keeps its value and no object is made.
inline constexpr Step r93State[] = {
    setVar(nbreNuagesVoulu, 7),
    setVar(nbreNuagesVoulu, 0, eq(etatNomEcrit, 1)),
    setVar(fantomeFemelle, 3, notFreed),
    ThingStep{.when = {notFreed, none(obj::FantomeFemelle93::name)}, .object = obj::FantomeFemelle93::name,
     .layer = ""},
    VarStep{.when = {gt(etatNomEcrit, 0), notFreed}, .var = fantomeFemelle, .value = 0},
    deleteAll(obj::FantomeFemelle93::name, gt(etatNomEcrit, 0)),
};
inline constexpr Step r93Objects[] = {
    arrow1(350, 450, 180, 92),
    arrow(100, 400, 300, 94),
    arrow(500, 400, 60, 95),
    closeUpZone(400, 200, 0.1, 0.8, 10931),
    closeUpZone(510, 150, 0.15, 0.8, 10933),
};
// This works as in room 93, with the value 2 and another object. Here too the reset and the
// deletion must stay after the creation, or she would remain with etatNomEcrit above 0.
inline constexpr Step r94State[] = {
    setVar(fantomeFemelle, 2, notFreed),
    ThingStep{.when = {notFreed, none(obj::FantomeFemelle94::name)}, .object = obj::FantomeFemelle94::name,
     .layer = ""},
    VarStep{.when = {gt(etatNomEcrit, 0), notFreed}, .var = fantomeFemelle, .value = 0},
    deleteAll(obj::FantomeFemelle94::name, gt(etatNomEcrit, 0)),
};
inline constexpr Step r94Objects[] = {
    arrow1(350, 450, 180, 93),
    closeUpZone(620, 350, 0.2, 0.8, 10941),
    closeUpZone(230, 250, 0.2, 0.8, 10943),
};

// ---- Room 100: stairs ----
inline constexpr Variant r100Variants[] = {{1, {eq(porteSousSolOuverte, 1)}}};
// Room 110 has its card in scenes/rooms-upper/cards.h, so this arrow leads out of this file's
// table.
inline constexpr Step r100Objects[] = {arrow(350, 450, 0, 110), arrow1(50, 400, 270, 90)};

// In the builder's order.
inline constexpr Card cards[] = {
    {.room = 10, .afterPlace = r10Place, .music = music::kWelcome, .state = r10State, .animation = 13, .objects = r10Objects},
    {.room = 20, .tasks = 1, .done = r20Done, .music = music::kWelcome, .animation = 12, .variants = r20Variants,
     .objects = r20Objects},
    {.room = 30, .tasks = 2, .done = r30Done, .music = music::kWelcome, .state = r30State, .piece = 1, .animation = 14,
     .objects = r30Objects},
    {.room = 40, .tasks = 1, .done = r40Done, .music = music::kWelcome, .piece = 2, .animation = 0, .variants = r40Variants,
     .objects = r40Objects},
    {.room = 50, .music = music::kWelcome, .state = r50State, .animation = 4, .variants = r50Variants, .objects = r50Objects},
    {.room = 60, .tasks = 2, .done = r60Done, .music = music::kMultimedia, .piece = 3, .animation = 3, .objects = r60Objects},
    {.room = 70, .tasks = 1, .done = r70Done, .music = music::kWelcome, .animation = 2, .objects = r70Objects},
    {.room = 71, .tasks = 1, .done = r71Done, .music = music::kWelcome, .animation = 2, .frame = 1, .objects = r71Objects},
    {.room = 80, .tasks = 0, .music = music::kMultimedia, .animation = 1, .frame = 0, .objects = r80Objects},
    {.room = 81, .tasks = 0, .music = music::kMultimedia, .animation = 1, .frame = 1, .objects = r81Objects},
    {.room = 82, .tasks = 0, .music = music::kMultimedia, .animation = 1, .frame = 2, .objects = r82Objects},
    {.room = 83, .tasks = 1, .done = r83Done, .music = music::kMultimedia, .piece = 4, .animation = 1, .frame = 3,
     .variants = r83Variants, .objects = r83Objects},
    {.room = 84, .tasks = 0, .music = music::kMultimedia, .animation = 1, .frame = 5, .objects = r84Objects},
    {.room = 85, .tasks = 0, .music = music::kMultimedia, .animation = 1, .frame = 6, .objects = r85Objects},
    {.room = 86, .tasks = 0, .music = music::kMultimedia, .animation = 1, .frame = 7, .objects = r86Objects},
    {.room = 90, .tasks = 1, .done = r90Done, .music = music::kCommon, .animation = 5, .variants = r90Variants,
     .objects = r90Objects},
    {.room = 91, .tasks = 0, .music = music::kBasement, .state = r91State, .animation = 6, .frame = 0, .objects = r91Objects},
    {.room = 92, .tasks = 0, .music = music::kBasement, .state = r92State, .animation = 6, .frame = 1, .objects = r92Objects},
    {.room = 93, .first = r93First, .tasks = 1, .done = ghostDone, .music = music::kBasement, .state = r93State, .animation = 6,
     .frame = 2, .objects = r93Objects},
    {.room = 94, .tasks = 1, .done = ghostDone, .music = music::kBasement, .state = r94State, .animation = 6, .frame = 3,
     .objects = r94Objects},
    {.room = 100, .tasks = 0, .music = music::kCommon, .animation = 7, .variants = r100Variants, .objects = r100Objects},
};

}  // namespace xol::rooms::groundCards
