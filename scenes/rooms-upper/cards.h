// The rooms of the upper floors as data: one card per room, read by the
// room builder of scenes/rooms-common.
#pragma once

#include "scenes/rooms-common/cards.h"
#include "scenes/rooms-upper/names.h"
#include "sheets/catalogue/sounds.h"

namespace xol::rooms::upperCards {

// The game variables read as the cards' data.
using namespace gv;

// card() uses this list as the state of each card it makes, so a room that needs state steps of
// its own must keep this one among them.
inline constexpr Step unusedCleared[] = {setVar(inutilisee19, 0)};

// The zone goes through the fresh-object filter by code, so the code passed must not be 0: a zone
// left at 0 would be picked again for the next zone's settings.
constexpr Step zone(double x, double y, double code, Cond when) {
    return ZoneStep{.when = {when}, .x = x, .y = y, .action = code, .scaleX = 1, .scaleY = 1};
}
// The way in while a section's clock is not set: a locked zone and the
// zone to the clock close-up.
constexpr Step lockedEntrance(Cond when) {
    return ZoneStep{.when = {when}, .x = 250, .y = 250, .action = 151, .lock = 1, .scale = 4};
}
// With joint true the zone takes the outcome of the step before it, so it must directly follow
// lockedEntrance, and the condition passed does not decide. Rooms 110 and 131 use it that way;
// room 151 passes its own test.
constexpr Step clockZone(Cond when, bool joint) {
    return ZoneStep{.when = {when}, .joint = joint, .x = 10, .y = 20, .action = 31, .lock = 0, .scaleX = 4};
}
constexpr Step lying(ObjectName object, double x, double y, Cond when) {
    return ThingStep{.when = {when}, .object = object, .x = x, .y = y, .opacity = 200};
}
// A record sleeve's hiding place: made at the origin, then shaped and placed.
constexpr Step sleeveZone(const char* album, double x, double y, double sx, double sy) {
    // early shapes and moves the zone in the event that creates it, before the filter. The code of
    // -1 is no longer 0, so later settings by code pass this zone over. With the album's child at
    // 1 or above no zone is made.
    return ZoneStep{.when = {lt(phonoAlbums, album, 1)}, .x = 0, .y = 0,
            .early = true, .moveX = x, .moveY = y, .action = -1, .scaleX = sx, .scaleY = sy};
}

// ---- Youth section ----
constexpr Cond youthClock(double v) { return eq(horlogesSections, "Jeunesse", v); }
inline constexpr Task r110Done[] = {{{youthClock(9999)}}};
// horlogeEtage tells the clocks apart: 1 here, 2 in room 131, 3 in room 151, and 0 in rooms 30 and
// 50 of the ground floor.
inline constexpr Step r110Clock[] = {setVar(horlogeEtage, 1)};
inline constexpr Variant r110Variants[] = {{1, {youthClock(800)}}};
// At 800 the room has frame 1, the locked entrance and the clock zone; at 9999 it has frame 0, the
// arrow to 111 and no task left. At another value only the two ways out are made.
inline constexpr Step r110Objects[] = {
    ArrowStep{.when = {youthClock(9999)}, .x = 350, .y = 400, .action = 111, .direction = 0},
    arrow1(50, 400, -60, 130),
    arrow1(550, 400, 140, 100),
    lockedEntrance(youthClock(800)),
    clockZone({}, true),
};

inline constexpr Step r111First[] = {setChild(teleport, "jeunesse", 1)};
inline constexpr Step r111Objects[] = {arrow(350, 400, 0, 112), arrow1(50, 400, -90, 110), arrow1(550, 400, 140, 115)};

inline constexpr Task r112Done[] = {{{eq(indice6, 2)}}};
// Frame 4 replaces the card's frame 3 while indice6 is below 2, so room 113 goes on at frame 5.
inline constexpr Variant r112Variants[] = {{4, {lt(indice6, 2)}}};
inline constexpr Step r112Objects[] = {
    arrow1(50, 400, 240, 111),
    arrow(550, 400, 120, 113),
    ZoneStep{.when = {lt(indice6, 2)}, .x = 300, .y = 200, .early = true, .action = 122, .lock = 0, .scale = 3},
};

// Two rooms handle each book: at 0 it lies in one, at 1 the other makes a zone for it. Roman lies
// in 113 with its zone in 115, BD in 117 and 115, Theatre in 118 and 119, Encyclopedie in 119 and
// 118. Above 1 neither is made.
constexpr Cond book(const char* child, double v) { return eq(jeunesseLivres, child, v); }
inline constexpr Task r113Done[] = {{{gt(jeunesseLivres, "Roman", 0)}}};
inline constexpr Step r113Objects[] = {arrow1(50, 400, 200, 112), lying(obj::RomanCouche::name, 350, 300, book("Roman", 0))};

// These tasks add to the card's 0, one for each book at 1: Roman at 1 and BD at 2 give 0 + 1 = 1,
// and with neither at 1 the count stays 0.
inline constexpr Task r115Done[] = {{{book("Roman", 1)}, 1}, {{book("BD", 1)}, 1}};
// Neither zone gets a code, so a filter by code could not tell them apart. Mark goes by the shelf
// mark instead: the first zone already has 1 when the second, still at 0, gets its 2.
inline constexpr Step r115Objects[] = {
    arrow1(50, 400, 200, 111),
    arrow1(550, 400, 110, 116),
    ZoneStep{.when = {book("Roman", 1)}, .x = 100, .y = 200, .freshBy = Fresh::Mark, .mark = 1, .scaleY = 5},
    ZoneStep{.when = {book("BD", 1)}, .x = 600, .y = 200, .freshBy = Fresh::Mark, .mark = 2, .scaleX = 2, .scaleY = 4},
};

inline constexpr Task r116Done[] = {{{eq(indice5, 2)}}};
// The second pair of steps can undo the first, so the deletion must come after the sheet is made.
// At indice5 0 and jeunesseLivresEnPlace 2, the sheet stays and LivresAtrouver shows animation 2.
// At 0 and 0, Indice5Bureau is made and the sheet just placed is deleted.
inline constexpr Step r116Objects[] = {
    ThingStep{.when = {lt(indice5, 1)}, .object = obj::Feuille::name, .x = 150, .y = 150, .layer = "Decor",
     .zFrom = Z::AboveDecor, .z = 5},
    ThingStep{.when = {}, .joint = true, .object = obj::LivresAtrouver::name, .x = 270, .y = 350, .layer = "Decor",
     .animationOf = jeunesseLivresEnPlace, .zFrom = Z::AboveDecor, .z = 10},
    ThingStep{.when = {lt(indice5, 2), eq(jeunesseLivresEnPlace, 0)}, .object = obj::Indice5Bureau::name,
     .x = 330, .y = 350},
    DeleteStep{.when = {}, .joint = true, .object = obj::Feuille::name},
    arrow1(50, 400, -110, 115),
    arrow1(550, 400, 110, 117),
};

// The final true makes this an assignment: with BD at 0 the count is set to 1, otherwise it keeps
// the card's 0.
inline constexpr Task r117Done[] = {{{book("BD", 0)}, 1, true}};
inline constexpr Step r117Objects[] = {
    lying(obj::BDcouche::name, 380, 340, book("BD", 0)),
    arrow1(350, 450, 180, 116),
    arrow(50, 400, -20, 118),
    arrow(550, 400, 90, 119),
};

inline constexpr Task r118Done[] = {{{book("Encyclopedie", 1)}, 1}, {{book("Theatre", 0)}, 1}};
inline constexpr Step r118Objects[] = {
    lying(obj::TheatreCouche::name, 650, 400, book("Theatre", 0)),
    arrow1(350, 450, 180, 117),
    ZoneStep{.when = {book("Encyclopedie", 1)}, .x = 50, .y = 175, .fresh = false, .scaleX = 4},
};

// The card starts at 1, and both tests must hold to take the task off. With Encyclopedie at 2 and
// Theatre at 1 the task stays open; with Theatre at 0 or 2 it is 1 - 1 = 0.
inline constexpr Task r119Done[] = {{{gt(jeunesseLivres, "Encyclopedie", 0), ne(jeunesseLivres, "Theatre", 1)}}};
inline constexpr Step r119Objects[] = {
    lying(obj::EncycloCouche::name, 520, 470, book("Encyclopedie", 0)),
    arrow(20, 150, -90, 120),
    arrow1(350, 450, 180, 117),
    ZoneStep{.when = {book("Theatre", 1)}, .x = 500, .y = 250, .fresh = false, .scaleX = 4},
};

inline constexpr Task r120Done[] = {{{eq(indice7, 2)}}, {{found(documents::kKamishibai, 1)}}};
// The first step raises indice7 from 0 to 1 but leaves 2 alone, so a visit never undoes a finished
// piece. The zone with code 121 is made at 1 and not at 2.
inline constexpr Step r120Objects[] = {
    setVar(indice7, 1, lt(indice7, 2)),
    arrow1(500, 450, 150, 119),
    ZoneStep{.when = {ne(indice7, 2)}, .x = 300, .y = 250, .action = 121, .lock = 0, .scale = 1},
};

// ---- Adult section ----
inline constexpr Step r130Objects[] = {arrow(350, 300, 0, 131), arrow1(350, 450, 180, 110)};

constexpr Cond adultClock(double v) { return eq(horlogesSections, "Adulte", v); }
inline constexpr Task r131Done[] = {{{adultClock(9999)}}};
inline constexpr Step r131Clock[] = {setVar(horlogeEtage, 2)};
inline constexpr Variant r131Variants[] = {{1, {adultClock(800)}}};
// The arrow needs only a clock other than 800, where rooms 110 and 151 ask for 9999: at 0 it is
// made here but not there. Its settings also put teleport's adulte child at 1 before the arrow
// gets its code.
inline constexpr Step r131Objects[] = {
    ArrowStep{.when = {ne(horlogesSections, "Adulte", 800)}, .var = teleport, .value = 1,
     .x = 300, .y = 400, .setsChild = "adulte", .action = 132, .direction = 0,
     .animation = 1},
    arrow(50, 400, -60, 150),
    arrow1(550, 400, 120, 130),
    lockedEntrance(adultClock(800)),
    clockZone({}, true),
};

inline constexpr Step r132First[] = {setChild(teleport, "adulte", 1)};
inline constexpr Task r132Done[] = {{{ge(indice8, 2)}}};
inline constexpr Step r132Objects[] = {
    arrow1(350, 450, 180, 131),
    arrow(50, 400, -90, 134),
    arrow1(550, 400, 90, 136),
    ZoneStep{.when = {lt(indice8, 2)}, .x = 210, .y = 340, .early = true, .action = 133, .lock = 0, .scale = 1},
};

// allEq in r133Objects tests exactly these names, and its Cond holds only a span over them, so the
// array must last as long as the cards. A book missing here would let the cover appear without it.
inline constexpr const char* adultBooks[] = {"VizizQuenteval1810", "VizizQuentevalLatin",
                                             "DictionnaireLangueFrancaise", "ProtestantsDanslOuest",
                                             "DudevuruMorvex"};
// Passing an animation also turns on the fresh filter, which goes by animation 0; nullopt leaves
// out both the filter and the animation.
constexpr Step putDown(const char* child, double x, double y, std::optional<double> anim) {
    return ThingStep{.when = {lt(indice8, 2), eq(adulteLivres, child, 1)}, .object = obj::LivresAdultePoses::name,
            .x = x, .y = y, .fresh = anim.has_value(), .animation = anim};
}
// The DudevuruMorvex copy keeps animation 0, so it comes last: placed earlier, it would still pass
// the filter of the books after it. With four children at 1, four books are shown. With all five,
// the joint steps change frame 13 to 12, add the cover and delete the books just made. With
// indice8 at 2 only the arrow is made.
inline constexpr Step r133Objects[] = {
    putDown("VizizQuenteval1810", 70, 360, 3),
    putDown("VizizQuentevalLatin", 240, 125, 4),
    putDown("DictionnaireLangueFrancaise", 470, 75, 1),
    putDown("ProtestantsDanslOuest", 60, 70, 2),
    putDown("DudevuruMorvex", 580, 400, std::nullopt),
    // All five found: the cover of the piece instead of the books.
    FrameStep{.when = {lt(indice8, 2), allEq(adulteLivres, adultBooks, 1)}, .frame = 12},
    ThingStep{.when = {}, .joint = true, .object = obj::IndiceCouche::name, .x = 500, .y = 277},
    DeleteStep{.when = {}, .joint = true, .object = obj::LivresAdultePoses::name},
    arrow1(350, 450, 180, 132),
};

using rooms::found;
// Without the using line above, this declaration would hide the rooms::found for documents from
// the calls below. This overload tests a child of the given variable instead of a document's flag.
constexpr Cond found(GameVar structure, const char* child, double v) { return eq(structure, child, v); }
inline constexpr Task r134Done[] = {{{found(documents::kPremiereTragedie, 1)}},
                                    {{found(adulteLivres, "DudevuruMorvex", 1)}}};
// Finds in this section follow one pattern: the test at 0 makes the zone, the same test at 1 takes
// a task off. Here the card starts at 2, so with the book found and the document not, one zone and
// 2 - 1 = 1 task remain.
inline constexpr Step r134Objects[] = {
    arrow(50, 400, -90, 135),
    arrow1(550, 400, 90, 132),
    zone(550, 250, documents::kPremiereTragedie.revealCode, found(documents::kPremiereTragedie, 0)),
    zone(150, 275, 13404, found(adulteLivres, "DudevuruMorvex", 0)),
};
inline constexpr Task r135Done[] = {{{found(adulteLivres, "VizizQuenteval1810", 1)}}};
inline constexpr Step r135Objects[] = {
    arrow1(550, 400, 90, 134),
    zone(50, 330, 13403, found(adulteLivres, "VizizQuenteval1810", 0)),
};
inline constexpr Task r136Done[] = {{{found(adulteLivres, "ProtestantsDanslOuest", 1)}}};
inline constexpr Step r136Objects[] = {
    arrow1(50, 400, 220, 132),
    arrow1(550, 400, 120, 137),
    zone(420, 50, 13402, found(adulteLivres, "ProtestantsDanslOuest", 0)),
};
inline constexpr Task r137Done[] = {{{found(documents::kDeborah, 1)}}};
inline constexpr Step r137Objects[] = {
    arrow1(50, 400, 220, 136),
    arrow1(550, 400, 120, 138),
    zone(95, 170, documents::kDeborah.revealCode, found(documents::kDeborah, 0)),
};
inline constexpr Task r138Done[] = {{{found(adulteLivres, "VizizQuentevalLatin", 1)}}};
inline constexpr Step r138Objects[] = {
    arrow(50, 400, 240, 137),
    arrow(550, 400, 110, 139),
    arrow1(550, 200, 40, 142),
    zone(750, 340, 13401, found(adulteLivres, "VizizQuentevalLatin", 0)),
};
inline constexpr Task r139Done[] = {{{found(adulteLivres, "DictionnaireLangueFrancaise", 1)}}};
inline constexpr Step r139Objects[] = {
    arrow1(250, 400, 180, 138),
    arrow(50, 350, 0, 140),
    arrow(550, 400, 90, 141),
    zone(720, 200, 13400, found(adulteLivres, "DictionnaireLangueFrancaise", 0)),
};
inline constexpr Task r140Done[] = {{{found(documents::kAeuDeuxEnfants, 1)}}};
inline constexpr Step r140Objects[] = {
    arrow1(350, 400, 180, 139),
    zone(320, 110, documents::kAeuDeuxEnfants.revealCode, found(documents::kAeuDeuxEnfants, 0)),
};
// Rooms 141 and 142 are dead ends, each with a single arrow back to the room that leads there, 139
// and 138.
inline constexpr Step r141Objects[] = {arrow1(50, 400, 220, 139)};
inline constexpr Step r142Objects[] = {arrow1(50, 400, -110, 138)};

// ---- Sound library and repair room ----
inline constexpr Step r150Objects[] = {arrow(350, 300, 0, 151), arrow1(350, 450, 180, 131)};

constexpr Cond phonoClock(double v) { return eq(horlogesSections, "Phonotheque", v); }
inline constexpr Task r151Done[] = {{{phonoClock(9999)}}};
inline constexpr Step r151Clock[] = {setVar(horlogeEtage, 3)};
inline constexpr Variant r151Variants[] = {{1, {phonoClock(800)}}};
// The clock zone tests the clock itself here, as joint is false. At 800 it is made with the
// entrance; at 9999 both give way to the arrow to 152.
inline constexpr Step r151Objects[] = {
    ArrowStep{.when = {phonoClock(9999)}, .x = 350, .y = 350, .action = 152, .direction = 0},
    arrow1(500, 450, 180, 150),
    lockedEntrance(phonoClock(800)),
    clockZone(phonoClock(800), false),
};

inline constexpr Step r152First[] = {setChild(teleport, "phono", 1)};
inline constexpr Step r152Objects[] = {arrow(100, 400, -30, 153), arrow1(500, 400, 120, 160),
                                       arrow1(300, 450, 180, 151)};

inline constexpr Task r154Done[] = {{{found(documents::kEtymologie, 1)}}};
inline constexpr Step r154Objects[] = {
    arrow1(50, 400, -60, 158),
    arrow1(550, 400, 120, 159),
    zone(550, 250, documents::kEtymologie.revealCode, found(documents::kEtymologie, 0)),
};
inline constexpr Task r155Done[] = {{{found(phonoAlbums, "MaitreDesMysteres", 1)}}};
// sleeveZone tests below 1 and the task tests equal to 1: with the album at 0 the hiding place is
// there and the task counts, at 1 both are gone. Rooms 156 to 159 work the same way.
inline constexpr Step r155Objects[] = {
    arrow1(350, 400, 0, 156),
    arrow(150, 450, 200, 153),
    sleeveZone("MaitreDesMysteres", 470, 400, 1, 3),
};
inline constexpr Task r156Done[] = {{{found(phonoAlbums, "CommentCasDanse", 1)}}};
inline constexpr Step r156Objects[] = {
    arrow1(550, 400, 160, 157),
    arrow(150, 400, 210, 155),
    sleeveZone("CommentCasDanse", 350, 450, 2, 0.7),
};
inline constexpr Task r157Done[] = {{{found(phonoAlbums, "LoveIsBlue", 1)}}};
inline constexpr Step r157Objects[] = {
    arrow1(250, 400, 30, 158),
    arrow(100, 450, -160, 156),
    arrow(550, 400, 90, 153),
    sleeveZone("LoveIsBlue", 150, 300, 2, 0.7),
};
inline constexpr Task r158Done[] = {{{found(phonoAlbums, "BloodySerenade", 1)}}};
inline constexpr Step r158Objects[] = {
    arrow1(100, 450, 200, 157),
    arrow(550, 400, 100, 154),
    sleeveZone("BloodySerenade", 450, 330, 3, 0.5),
};
inline constexpr Task r159Done[] = {{{found(phonoAlbums, "PiccoloSaxo", 1)}}};
inline constexpr Step r159Objects[] = {
    arrow1(200, 400, -90, 154),
    arrow(350, 450, 200, 153),
    sleeveZone("PiccoloSaxo", 230, 220, 2, 1),
};

inline constexpr Task r160Done[] = {{{eq(indice10, 2)}}};
// Below 2, indice10 keeps the zone with code 161; at 2 the zone is not made and r160Done brings
// the count to 0.
inline constexpr Step r160Objects[] = {
    arrow1(550, 400, 140, 152),
    ZoneStep{.when = {lt(indice10, 2)}, .x = 350, .y = 220, .early = true, .action = 161, .lock = 0, .scale = 4},
};

// Areas of the picture.
enum : int { stairs = 7, youth = 8, adult = 9, sound = 10, repair = 11 };

// first, beforeMusic, piece and variants keep Card's defaults here, and with() fills them in for
// the rooms that need them. A tasks value of -1 leaves FlammeAction as it is; area becomes the
// card's animation.
constexpr Card card(int room, int tasks, std::span<const Task> done, double music, double area, double frame,
                    std::span<const Step> objects) {
    return {.room = room, .tasks = tasks, .done = done, .music = music, .state = unusedCleared,
            .animation = area, .frame = frame, .objects = objects};
}
// The card is taken by value, changed and returned, which lets one table entry differ from card()
// within a constant expression. The change passed must therefore also be able to run at compile
// time.
constexpr Card with(Card c, auto change) {
    change(c);
    return c;
}

// In the builder's order.
inline constexpr Card cards[] = {
    with(card(110, 1, r110Done, music::kCommon, youth, 0, r110Objects), [](Card& c) {
        c.beforeMusic = r110Clock;
        c.variants = r110Variants;
    }),
    with(card(111, 0, {}, music::kYouth, youth, 2, r111Objects), [](Card& c) { c.first = r111First; }),
    with(card(112, 1, r112Done, music::kYouth, youth, 3, r112Objects), [](Card& c) {
        c.piece = 6;
        c.variants = r112Variants;
    }),
    card(113, 1, r113Done, music::kYouth, youth, 5, r113Objects),
    card(115, 0, r115Done, music::kYouth, youth, 6, r115Objects),
    with(card(116, 1, r116Done, music::kYouth, youth, 7, r116Objects), [](Card& c) { c.piece = 5; }),
    card(117, 0, r117Done, music::kYouth, youth, 8, r117Objects),
    card(118, 0, r118Done, music::kYouth, youth, 9, r118Objects),
    card(119, 1, r119Done, music::kYouth, youth, 10, r119Objects),
    with(card(120, 2, r120Done, music::kYouth, youth, 11, r120Objects), [](Card& c) { c.piece = 7; }),
    card(130, 0, {}, music::kCommon, stairs, 2, r130Objects),
    with(card(131, 1, r131Done, music::kCommon, adult, 0, r131Objects), [](Card& c) {
        c.beforeMusic = r131Clock;
        c.variants = r131Variants;
    }),
    with(card(132, 1, r132Done, music::kAdult, adult, 2, r132Objects), [](Card& c) {
        c.first = r132First;
        c.piece = 8;
    }),
    with(card(133, -1, {}, music::kAdult, adult, 13, r133Objects), [](Card& c) {
        // Room 133 has the same piece as room 132, whose zone carries the code 133. Its tasks of
        // -1 keeps this card from touching FlammeAction, and the interface value goes from the
        // default 1 to 0.
        c.interface = 0;
        c.piece = 8;
    }),
    card(134, 2, r134Done, music::kAdult, adult, 3, r134Objects),
    card(135, 1, r135Done, music::kAdult, adult, 4, r135Objects),
    card(136, 1, r136Done, music::kAdult, adult, 5, r136Objects),
    card(137, 1, r137Done, music::kAdult, adult, 6, r137Objects),
    card(138, 1, r138Done, music::kAdult, adult, 7, r138Objects),
    card(139, 1, r139Done, music::kAdult, adult, 8, r139Objects),
    card(140, 1, r140Done, music::kAdult, adult, 9, r140Objects),
    card(141, 0, {}, music::kAdult, adult, 10, r141Objects),
    card(142, 0, {}, music::kAdult, adult, 11, r142Objects),
    card(150, 0, {}, music::kCommon, stairs, 3, r150Objects),
    with(card(151, 1, r151Done, music::kCommon, sound, 0, r151Objects), [](Card& c) {
        c.beforeMusic = r151Clock;
        c.variants = r151Variants;
    }),
    with(card(152, 0, {}, music::kSoundLibrary, sound, 2, r152Objects), [](Card& c) { c.first = r152First; }),
    card(154, 1, r154Done, music::kSoundLibrary, sound, 9, r154Objects),
    card(155, 1, r155Done, music::kSoundLibrary, sound, 5, r155Objects),
    card(156, 1, r156Done, music::kSoundLibrary, sound, 6, r156Objects),
    card(157, 1, r157Done, music::kSoundLibrary, sound, 7, r157Objects),
    card(158, 1, r158Done, music::kSoundLibrary, sound, 8, r158Objects),
    card(159, 1, r159Done, music::kSoundLibrary, sound, 10, r159Objects),
    with(card(160, 1, r160Done, music::kSoundLibrary, repair, 0, r160Objects), [](Card& c) { c.piece = 10; }),
};

}  // namespace xol::rooms::upperCards
