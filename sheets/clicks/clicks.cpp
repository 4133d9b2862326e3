/*
 * Takes a press of the left button over a clickable object and turns the object's code into game
 * state. clickEvent checks the gates, then hands the touched objects with a code to freeClick and
 * refusal, which split them by lock value. Each movement row and the refusal work in a sub-event
 * of their own, so their filtering leaves the lists of the next handler intact. They share the
 * game variable effetSonore, where a later sound request replaces an earlier one.
 */
#include "sheets/clicks/clicks.h"
#include "sheets/clicks/debounce.h"
#include "sheets/routing/routing.h"
#include "frame/verbs.h"

#include <limits>

#include "sheets/variables/variables.h"
#include "sheets/basement/basement.h"
#include "sheets/documents/documents.h"
#include "sheets/pieces/pieces.h"
#include "sheets/system/system.h"
#include "sheets/catalogue/objects.h"
#include "sheets/catalogue/clickables.h"
#include "sheets/catalogue/sounds.h"

namespace xol::clicks {

namespace {

const char* const kDebounce = kDebounceTimer;

using obj::code;
using obj::lock;

// Movement by code range (both bounds strict): a destination, a teleport
// (the place is the code less 5000) and the footsteps of any place code.
constexpr double kNoBound = std::numeric_limits<double>::infinity();
struct Move {
    double above;
    double below;
    bool setsDestination;
    double minus;
    double sound;  // 0: none
};
// Code 30 matches the first and third rows: moveTo gets 30 and the footsteps are requested. Code
// 5030 matches the second row alone and gives moveTo 30 too. Code 5 moves without a sound, since 5
// is not above 9.
constexpr Move kMoves[] = {
    {-kNoBound, 998, true, 0, 0},
    {5000, 5200, true, 5000, sound::kFootsteps},
    {9, 900, false, 0, sound::kFootsteps},
};

void move(Within clicked, const Move& m) {
    Event e(clicked);
    auto kept = e.groupWhere<obj::ObjetsCliquables>([&](auto o) { return code(o) > m.above; });
    if (kept.empty()) return;
    if (!kept.keep([&](auto o) { return code(o) < m.below; })) return;
    if (m.setsDestination) {
        // Where several touched members fit the range, the first one gives the destination.
        routing::moveTo(e, var(kept.first(), obj::ObjetsCliquables::Action).GetValue() - m.minus);
    }
    if (m.sound > 0) e.game(gv::effetSonore) = m.sound;
}

// The children of a free click, in their order.
void freeClick(Within coded) {
    Event free(coded);
    auto kept = free.groupWhere<obj::ObjetsCliquables>([](auto o) { return lock(o) == 0; });
    if (kept.empty()) return;
    pieces::clicksFirst(free);
    for (const Move& m : kMoves) move(free, m);
    system::fixedCodes(free);
    documents::clicks(free);
    pieces::clicksLast(free);
    basement::clicks(free);
}

// A locked object answers with the refusal sound only.
void refusal(Within coded) {
    // A lock value of 2 passes neither this test nor the test for 0 in freeClick, so such an
    // object gives no answer here.
    Event locked(coded);
    auto kept = locked.groupWhere<obj::ObjetsCliquables>([](auto o) { return lock(o) == 1; });
    if (!kept.empty()) locked.game(gv::effetSonore) = sound::kCancel;
}

}  // namespace

void clickEvent(Within cursorEvent) {
    Event click(cursorEvent);
    RuntimeScene& scene = click.scene();
    if (click.game(gv::phaseTransition).GetValue() != 0) return;
    if (!TimerElapsedTime(scene, kDebounceSeconds, kDebounce)) return;
    // The button before the collision, which touches nothing outside this
    // event: a frame without a press tests no collision.
    if (!MouseButtonPressed(scene, "Left")) return;
    auto members = click.group<obj::ObjetsCliquables>();
    if (!click.collide(obj::Curseur::name, members)) return;
    // Reset before the code is looked at: a press on a member whose code is 0 also starts the 0.2
    // s wait, while a press over nothing does not.
    ResetTimer(scene, kDebounce);

    Event coded(click);
    auto withCode = coded.groupWhere<obj::ObjetsCliquables>([](auto o) { return code(o) > 0; });
    if (withCode.empty()) return;
    freeClick(coded);
    refusal(coded);
}

// Reads neither the debounce timer nor the transition phase, so it holds on every frame the button
// stays down over the object.
bool pressedOver(Event& e, Name object) {
    return MouseButtonPressed(e.scene(), "Left") && e.collide(obj::Curseur::name, object);
}

void placeArrow(Within parent, double x, double y, const std::string& layer, double destination, double direction,
                int animation) {
    Event arrow(parent);
    arrow.create(obj::Direction::name, x, y, layer);
    auto made = arrow.pick<obj::Direction>();
    if (made.keep([](auto o) { return var(o, obj::Direction::Action).GetValue() == 0; }))
        made.each([&](auto o) {
            var(o, obj::Direction::Action) = destination;
            if (animation >= 0) setAnimation(o, animation);
            if (auto* s = sprite(o)) s->SetDirection(direction);
        });
}

}  // namespace xol::clicks
