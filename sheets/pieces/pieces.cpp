// The poem pieces: their states (0 not here, 1 lying here, 2 taken), the
// refresh of which pieces lie in the current place, and the clicks that
// reveal and take them.
#include "sheets/pieces/pieces.h"
#include "sheets/routing/routing.h"
#include "frame/verbs.h"

#include "sheets/variables/variables.h"
#include "sheets/catalogue/objects.h"
#include "sheets/catalogue/clickables.h"
#include "sheets/catalogue/sounds.h"
#include "sheets/catalogue/scene-variables.h"

namespace xol::pieces {

namespace {

constexpr double kTaken = 2;
constexpr double kHere = 1;

const char* const kRefreshTimer = "chronoIndiceAffichageInterface";
constexpr double kRefreshSeconds = 1;


// Pieces taken by a hit of the cursor on their object, whatever its code.
struct Hit {
    int piece;
    ObjectName object;
};
constexpr Hit kHits[] = {
    {1, obj::Indice1::name}, {2, obj::Indice2::name}, {3, obj::Indice3::name}, {4, obj::Indice4::name}};

// The click codes of pieces 5 to 10, in their order. A take plays the chime,
// records the piece, sends the player on (destination 0: stay) and deletes
// the clicked piece; the two reveals show a piece that a later click takes.
constexpr ObjectName kNone{""};  // no object
struct Code;
using Act = void (*)(Event&, const Code&);
struct Code {
    double code;
    Act act;
    int piece;            // taken piece (0: none)
    double destination;   // 0: none
    ObjectName object;    // deleted: the taken piece, or the cover of a reveal
    TypeOf<obj::PoemPiece> reveals;  // piece shown by a reveal
    double x, y;
    double newCode;       // code of the revealed piece
    double sound;
};

void soundOnly(Event& e, const Code& c) { e.game(gv::effetSonore) = c.sound; }

void take(Event& e, const Code& c) {
    e.game(gv::effetSonore) = sound::kClue;
    e.game(gv::indice(c.piece)) = kTaken;
    if (c.destination > 0) {
        routing::moveTo(e, c.destination);
    }
    deletePicked(e, c.object);
}

// The broken kamishibai decor: its zone gives way to piece 7.
void revealUnderDecor(Event& e, const Code& c) {
    deletePicked(e, c.object);
    Event sub(e);
    if (sub.count(c.reveals.name) != 0) return;
    sub.pick<obj::Decor>().each([](RuntimeObject& o) { setAnimation(o, 9); });
    sub.create(c.reveals.name, c.x, c.y, "Interaction");
    {
        Event fresh(sub);
        auto made = fresh.pick(c.reveals);
        if (made.keep([](auto o) { return var(o, obj::PoemPiece::Action).GetValue() == 0; }))
            made.each([&](auto o) { var(o, obj::PoemPiece::Action) = c.newCode; });
    }
}

// A cover lifted: one thing less to do, and the piece under it.
void revealUnderCover(Within e, const Code& c) {
    Event sub(e);
    if (sub.count(c.reveals.name) != 0) return;
    sub.game(gv::effetSonore) = c.sound;
    sceneVar(sub, sheetvar::FlammeAction) = sceneVar(sub, sheetvar::FlammeAction).GetValue() - 1;
    deletePicked(sub, c.object);
    sub.create(c.reveals.name, c.x, c.y, "Interaction");
    sub.pick(c.reveals).each([&](auto o) { var(o, obj::PoemPiece::Action) = c.newCode; });
}

constexpr Code kCodes[] = {
    {11161, soundOnly, 0, 0, kNone, {}, 0, 0, 0, sound::kBookFall},
    {11162, take, 5, 0, obj::Indice5::name, {}, 0, 0, 0, 0},
    {101229, take, 6, 112, obj::Indice6::name, {}, 0, 0, 0, 0},
    {11212, revealUnderDecor, 0, 0, obj::ZoneAction::name, TypeOf<obj::PoemPiece>::of<obj::Indice7>(), 200, 400, 11219, 0},
    {11219, take, 7, 120, obj::Indice7::name, {}, 0, 0, 0, 0},
    {11330, [](Event& e, const Code& c) { revealUnderCover(e, c); }, 0, 0, obj::IndiceCouche::name,
     TypeOf<obj::PoemPiece>::of<obj::Indice8>(),
     200, 50, 11331, sound::kPut},
    {11331, take, 8, 0, obj::Indice8::name, {}, 0, 0, 0, 0},
    {11539, take, 9, 0, obj::Indice9::name, {}, 0, 0, 0, 0},
    {11619, take, 10, 160, obj::Indice10::name, {}, 0, 0, 0, 0},
};

}  // namespace

void clicksFirst(Within clicked) {
    for (const Hit& h : kHits) {
        Event hit(clicked);
        if (hit.collide(obj::Curseur::name, h.object)) {
            hit.game(gv::effetSonore) = sound::kClue;
            hit.game(gv::indice(h.piece)) = kTaken;
        }
    }
}

void clicksLast(Within clicked) {
    obj::eachCode(clicked, kCodes, &Code::code, [](Event& child, auto&, const Code& c) { c.act(child, c); });
}

namespace {

void refresh(Event& e) {
    if (!TimerElapsedTime(e.scene(), kRefreshSeconds, kRefreshTimer)) return;
    ResetTimer(e.scene(), kRefreshTimer);
    for (int k = 1; k <= 10; ++k) {
        Event piece(e);
        if (piece.game(gv::indice(k)).GetValue() == kTaken) continue;
        piece.game(gv::indice(k)) = 0;
        Event here(piece);
        if (here.pick<obj::Decor>().keep([k](auto o) { return var(o, obj::Decor::numeroIndice).GetValue() == k; }))
            here.game(gv::indice(k)) = kHere;
    }
}

}  // namespace

void hintRefresh(RuntimeContext& ctx) {
    Event e(ctx);
    refresh(e);
}

void hintRefresh(Within sceneStart) {
    Event e(sceneStart);
    refresh(e);
}

}  // namespace xol::pieces
