/*
 * Drives the on-screen cursor and its hover effects. sheet creates or deletes the cursor by
 * modeCurseur (1 active, 9 removed), and in mode 1 moves it to the mouse, pulses its opacity, sets
 * its look from the objects it touches and passes the event on to the clicks. The move comes first
 * so that the collisions of the same call use the new position. arrowHover runs apart, on its own
 * timer, and resizes the direction arrows.
 */
#include "sheets/cursor/cursor.h"
#include "frame/verbs.h"

#include <iterator>

#include "sheets/variables/variables.h"
#include "sheets/clicks/clicks.h"
#include "sheets/catalogue/objects.h"
#include "sheets/catalogue/sounds.h"

namespace xol::cursor {

namespace {

// Cursor animations.
constexpr double kPlain = 0;
constexpr double kOverFree = 2;
constexpr double kOverLocked = 4;

// The cursor's look over each lock state, in the order the events run: the
// later match wins. Only the free state lights the buttons under it.
struct LockLook {
    double verrouille;
    double animation;
    bool lightsButtons;
};
// Touching a free object and a locked one at once sets animation 2, then 4: the cursor ends on the
// locked look, though the first row has already lit the buttons.
constexpr LockLook kLockLooks[] = {
    {0, kOverFree, true},
    {1, kOverLocked, false},
    {2, kPlain, false},
};

// Buttons that light up (animation 1) under the cursor.
constexpr ObjectName kButtons[] = {obj::Start::name, obj::Load::name, obj::Quit::name};

// Step of the pulse: the opacity turns at or below the low bound and at or
// above the high bound.
constexpr double kPulseLow = 180;
constexpr double kPulseHigh = 254;

// The arrows under the cursor step their look this often.
const char* const kArrowStepTimer = "animDirections";
constexpr double kArrowStepSeconds = 0.25;

// Arrows are sprites; the runtime keeps their horizontal scale in single
// precision.
float scaleX(RuntimeObject& o) {
    // An object without a sprite reads 0, which arrowHover takes as not yet full size.
    auto* s = sprite(&o);
    return s ? single(s->GetScaleX()) : 0.0f;
}

gd::Variable& pulseStep(Obj<obj::Curseur> cursor) { return var(cursor, obj::Curseur::pasPulsation); }

// Reverses the sign of the step once the opacity has reached a bound. With a step of 5, an opacity
// of 252 goes past 254, the step becomes -5 and the next frame goes down. The sub-event keeps this
// filter off the caller's list, so the second call tests the same cursors.
void flipPulse(Event& parent, bool (*atBound)(double)) {
    Event sub(parent);
    auto cursors = sub.pick<obj::Curseur>();
    if (cursors.keep([&](RuntimeObject& c) { return atBound(opacity(c)); }))
        cursors.each([](auto c) { pulseStep(c) = pulseStep(c).GetValue() * -1; });
}

void follow(Event& e) {
    RuntimeScene& scene = e.scene();
    const double mx = GetCursorXPosition(scene, "", 0);
    const double my = GetCursorYPosition(scene, "", 0);
    e.pick<obj::Curseur>().each([&](RuntimeObject& c) {
        // Half the size is taken off to centre the cursor on the mouse: a cursor 40 wide with the
        // mouse at 400 gets x 380.
        const float x = single(mx - c.GetWidth() / 2);
        const float y = single(my - c.GetHeight() / 2);
        c.SetXY(x, y);
    });
}

void pulse(Within parent) {
    Event e(parent);
    e.pick<obj::Curseur>().each([](auto c) {
        setOpacity(c, single(opacity(c)) + pulseStep(c).GetValue());
    });
    flipPulse(e, [](double o) { return single(o) <= kPulseLow; });
    flipPulse(e, [](double o) { return single(o) >= kPulseHigh; });
}

void hoverFeedback(Within parent) {
    Event e(parent);
    auto members = e.group<obj::ObjetsCliquables>();
    if (!e.collide(obj::Curseur::name, members)) return;
    // The lock states among the touched members, found in one pass: a state
    // none of them holds has nothing to pick.
    bool present[std::size(kLockLooks)] = {};
    members.each([&](auto o) {
        const double v = var(o, obj::ObjetsCliquables::Verrouille).GetValue();
        for (std::size_t i = 0; i < std::size(kLockLooks); ++i) present[i] = present[i] || v == kLockLooks[i].verrouille;
    });
    for (std::size_t i = 0; i < std::size(kLockLooks); ++i) {
        if (!present[i]) continue;
        const LockLook& look = kLockLooks[i];
        Event state(e);
        auto kept = state.groupWhere<obj::ObjetsCliquables>([&](auto o) {
            return var(o, obj::ObjetsCliquables::Verrouille).GetValue() == look.verrouille;
        });
        if (kept.empty()) continue;
        state.pick<obj::Curseur>().each([&](RuntimeObject& c) { setAnimation(c, look.animation); });
        if (!look.lightsButtons) continue;
        for (ObjectName button : kButtons) {
            // A fresh sub-event per button: a collision narrows the cursor list, and a miss on one
            // button must not affect the test of the next.
            Event lit(state);
            if (lit.collide(obj::Curseur::name, button))
                lit.pickAny(button).each([](RuntimeObject& b) { setAnimation(b, 1); });
        }
    }
}

void hoverLeave(Within parent) {
    Event e(parent);
    auto members = e.group<obj::ObjetsCliquables>();
    if (!e.collide(obj::Curseur::name, members, true)) return;
    auto cursors = e.pick<obj::Curseur>();
    // A cursor already plain stops here, so the reset runs once on leaving and not on every frame
    // spent over nothing.
    if (!cursors.keep([](RuntimeObject& c) { return animation(c) != 0; })) return;
    cursors.each([](RuntimeObject& c) { setAnimation(c, kPlain); });
    for (ObjectName button : kButtons) {
        Event off(e);
        if (off.count(button) > 0)
            off.pickAny(button).each([](RuntimeObject& b) { setAnimation(b, 0); });
    }
}

}  // namespace

void sheet(RuntimeContext& ctx) {
    Event e(ctx);
    const double mode = e.game(gv::modeCurseur).GetValue();
    if (!(mode > 0)) return;
    {
        Event create(e);
        // Mode 1 creates a cursor just when there is none, so repeated calls keep a single one.
        if (create.count(obj::Curseur::name) == 0 && create.game(gv::modeCurseur).GetValue() == 1) {
            if (RuntimeObject* c = create.create(obj::Curseur::name, 400, 300, "Interface")) c->SetZOrder(300);
        }
    }
    Event present(e);
    if (!(present.count(obj::Curseur::name) > 0)) return;
    {
        Event remove(present);
        if (remove.game(gv::modeCurseur).GetValue() == 9) deletePicked(remove, obj::Curseur::name);
    }
    Event active(present);
    if (active.game(gv::modeCurseur).GetValue() != 1) return;
    follow(active);
    pulse(active);
    hoverFeedback(active);
    hoverLeave(active);
    clicks::clickEvent(active);
}

void arrowHover(RuntimeContext& ctx) {
    Event e(ctx);
    if (!(e.count(obj::Direction::name) > 0)) return;
    if (!TimerElapsedTime(e.scene(), kArrowStepSeconds, kArrowStepTimer)) return;
    ResetTimer(e.scene(), kArrowStepTimer);
    {
        Event away(e);
        if (away.collide(obj::Curseur::name, obj::Direction::name, true)) {
            Event shrink(away);
            shrink.pick<obj::Direction>().each([](RuntimeObject& a) { setScale(a, 0.6); });
        }
    }
    Event under(e);
    if (!under.collide(obj::Curseur::name, obj::Direction::name)) return;
    Event grow(under);
    auto arrows = grow.pick<obj::Direction>();
    // Arrows already at full size are dropped, so the sound is requested when an arrow grows and
    // not again at each quarter second the cursor rests on it. The scale of 0.6 set above makes an
    // arrow eligible again.
    if (!arrows.keep([](RuntimeObject& a) { return scaleX(a) != 1.0f; })) return;
    grow.game(gv::effetSonore) = sound::kLockOpen;
    arrows.each([](RuntimeObject& a) { setScale(a, 1); });
}

}  // namespace xol::cursor
