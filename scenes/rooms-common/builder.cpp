// Builds a room from its card, step by step in the card's order.
#include "scenes/rooms-common/builder.h"

#include <optional>
#include <type_traits>
#include <variant>

#include "frame/verbs.h"

#include "sheets/pieces/pieces.h"
#include "sheets/catalogue/objects.h"
#include "sheets/catalogue/scene-variables.h"

namespace xol::rooms {
namespace {

// A null child means the variable itself; otherwise the value is the named child inside it.
gd::Variable& gameVar(Event& e, GameVar var, const char* child) {
    gd::Variable& v = e.game(var);
    return child ? v.GetChild(child) : v;
}

// Both conditions share one Event, so objects filtered by the first stay filtered for the second,
// which is not evaluated when the first fails.
bool holds(Event& e, const Cond (&when)[2]) { return holds(e, when[0]) && holds(e, when[1]); }

// Each kind of step is applied by one act() below, which first lists the
// kind's fields in order (when and joint are read by run()): a field added
// to a kind does not compile until it is listed there, beside the code that
// applies it.

// Scale and place, in this order: both axes, y, position, x.
struct Shape {
    // An empty field leaves that property of the object as it is.
    std::optional<double> scale = {}, scaleY = {}, moveX = {}, moveY = {}, scaleX = {};
};

template <class T>
void reshape(const Pick<T>& made, const Shape& s) {
    made.each([&](RuntimeObject& o) {
        RuntimeSpriteObject* sp = sprite(&o);
        // The common scale comes first because it sets both axes; the single-axis values then
        // override it. With scale 2 and scaleY 1, the object ends at 2 across and 1 down.
        if (s.scale) setScale(o, *s.scale);
        if (sp && s.scaleY) sp->SetScaleY(*s.scaleY);
        if (s.moveX) o.SetX(single(*s.moveX));
        if (s.moveY) o.SetY(single(*s.moveY));
        if (sp && s.scaleX) sp->SetScaleX(*s.scaleX);
    });
}

// Z::Set and Z::AboveDecor replace the object's Z order, while Z::AboveOwn adds to it. With the
// Decor at 10 and z at 3, AboveDecor gives 13; with no Decor it gives 3.
template <class T>
void order(Event& e, Obj<T> o, Z from, int z) {
    switch (from) {
        case Z::Keep:
            break;
        case Z::Set:
            o->SetZOrder(z);
            break;
        case Z::AboveDecor: {
            RuntimeObject* decor = e.first(obj::Decor::name);
            o->SetZOrder((decor ? decor->GetZOrder() : 0) + z);
            break;
        }
        case Z::AboveOwn:
            o->SetZOrder(o->GetZOrder() + z);
            break;
    }
}

// For AnyObject the name chooses the objects at run time; for a named type T does, and object is
// not read. The branches return different Pick types, hence the if constexpr.
template <class T>
Pick<T> made(Event& e, ObjectName object) {
    if constexpr (std::is_same_v<T, AnyObject>) return e.pickAny(object);
    else return e.pick<T>();
}

// Hands the new object's instances that take the step's settings to apply:
// every one, or, filtered, only those whose tested value still reads 0.
template <class T, class Tested, class Apply>
void settle(Event& step, ObjectName object, bool filtered, Tested tested, Apply apply) {
    // Without the filter, apply runs even if nothing was picked, so callers that also write
    // variables check for an empty pick.
    if (!filtered) {
        apply(step, made<T>(step, object));
        return;
    }
    // The filter narrows a separate Event, and apply receives that one, so what it picks in turn
    // is limited to the kept instances. If none is left, apply does not run.
    Event fresh(step);
    Pick<T> kept = made<T>(fresh, object);
    if (kept.keep([&](Obj<T> o) { return tested(o) == 0; })) apply(fresh, kept);
}

void act(Event& step, const VarStep& s) {
    [[maybe_unused]] const auto& [when, joint, var, child, value] = s;
    gameVar(step, s.var, s.child) = s.value;
}

void act(Event& step, const DeleteStep& s) {
    [[maybe_unused]] const auto& [when, joint, object] = s;
    deletePicked(step, s.object);
}

void act(Event& step, const FrameStep& s) {
    [[maybe_unused]] const auto& [when, joint, frame] = s;
    step.pick<obj::Decor>().each([&](RuntimeObject& o) { setFrame(o, s.frame); });
}

// A Direction, filtered by its code.
void act(Event& step, const ArrowStep& s) {
    [[maybe_unused]] const auto& [when, joint, childVar, childValue, x, y, setsChild, action, direction, animation,
                                  frame] = s;
    using T = obj::Direction;
    step.create(T::name, s.x, s.y, "Interaction");
    settle<T>(
        step, T::name, true, [](Obj<T> o) { return var(o, T::Action).GetValue(); },
        [&](Event& e, Pick<T> made) {
            // The variable is written only when an arrow passed the filter.
            if (s.setsChild && !made.empty()) gameVar(e, s.var, s.setsChild) = s.value;
            made.each([&](Obj<T> o) {
                if (s.action) var(o, T::Action) = *s.action;
                RuntimeSpriteObject* sp = sprite(o);
                if (sp && s.direction) sp->SetDirection(*s.direction);
                if (s.animation) setAnimation(o, *s.animation);
                // Comes after the animation, because changing a sprite's animation takes it back
                // to its first frame.
                if (s.frame) setFrame(o, *s.frame);
            });
        });
}

// A ZoneAction, filtered (or not) by its code or its shelf mark.
void act(Event& step, const ZoneStep& s) {
    [[maybe_unused]] const auto& [when, joint, x, y, fresh, freshBy, early, moveX, moveY, action, lock, mark,
                                  unlockWhen, scale, scaleX, scaleY, zFrom, z, resetTimer, sceneVar,
                                  sceneValue] = s;
    using T = obj::ZoneAction;
    const Shape shape{.scale = s.scale, .scaleY = s.scaleY, .moveX = s.moveX, .moveY = s.moveY, .scaleX = s.scaleX};
    step.create(T::name, s.x, s.y, "Interaction");
    // An early step reshapes before the filter, so the change also reaches picked zones that the
    // filter then rejects. Otherwise only the accepted zones are reshaped, after their variables
    // are set.
    if (s.early) reshape(made<T>(step, T::name), shape);
    settle<T>(
        step, T::name, s.fresh,
        [&](Obj<T> o) {
            // The tested variable is written only inside apply, once the filter has made its
            // choice.
            return s.freshBy == Fresh::Mark ? var(o, T::rayonLivre).GetValue() : var(o, T::Action).GetValue();
        },
        [&](Event& e, Pick<T> made) {
            made.each([&](Obj<T> o) {
                if (s.lock) var(o, T::Verrouille) = *s.lock;
                if (s.mark) var(o, T::rayonLivre) = *s.mark;
                if (s.action) var(o, T::Action) = *s.action;
                order(e, o, s.zFrom, s.z);
            });
            if (!s.early) reshape(made, shape);
            // Runs after the lock is set and overrides it: a zone locked with 1 ends at 0 if the
            // condition holds. The separate Event keeps the condition's filtering away from the
            // code below.
            if (s.unlockWhen) {
                Event sub(e);
                if (holds(sub, *s.unlockWhen)) sub.pick<T>().each([](Obj<T> o) { var(o, T::Verrouille) = 0; });
            }
            if (s.resetTimer && !made.empty()) {
                ResetTimer(e.scene(), s.resetTimer);
                // A step that names a timer must also give sceneVar, which is dereferenced without
                // a test. The xol:: is needed because the field name bound above hides the
                // function.
                xol::sceneVar(e, *s.sceneVar) = s.sceneValue;
            }
        });
}

// Any other object, filtered (or not) by its animation.
void act(Event& step, const ThingStep& s) {
    [[maybe_unused]] const auto& [when, joint, object, x, y, layer, fresh, animation, animationOf, scale, opacity,
                                  blend, zFrom, z] = s;
    using T = AnyObject;
    step.create(s.object, s.x, s.y, s.layer);
    settle<T>(
        step, s.object, s.fresh, [](Obj<T> o) { return xol::animation(o); },
        [&](Event& e, Pick<T> made) {
            made.each([&](Obj<T> o) {
                RuntimeSpriteObject* sp = sprite(o);
                if (s.animation) setAnimation(o, *s.animation);
                // Comes after the fixed animation, so the game variable's value wins when a step
                // gives both.
                if (s.animationOf) setAnimation(o, toInt(e.game(*s.animationOf).GetValue()));
                if (sp && s.blend) sp->SetBlendMode(toInt(*s.blend));
                if (s.opacity) setOpacity(o, *s.opacity);
                order(e, o, s.zFrom, s.z);
            });
            reshape(made, {.scale = s.scale});
        });
}

void run(Within room, const Step& step, bool& passed) {
    std::visit(
        [&](const auto& s) {
            Event e(room);
            // A joint step does not read its own condition but shares the result of the last step
            // that was not joint. If A fails, a joint B after it is skipped too, and a following C
            // that is not joint is tested afresh.
            if (!s.joint) passed = holds(e, s.when);
            if (passed) act(e, s);
        },
        step);
}

void runAll(Event& room, std::span<const Step> steps) {
    // Each list starts as passed, so a joint step at its head runs, and no result carries over
    // from the card's previous list.
    bool passed = true;
    for (const Step& s : steps) run(room, s, passed);
}

// The lists run between the writes to the game variables, so their place decides what a condition
// sees: steps in first still read the old lieuActuel, those in afterPlace the new one. Moving a
// write across a list can change which steps run.
void build(Event& room, const Card& c) {
    runAll(room, c.first);
    // A negative count leaves FlammeAction as it was.
    if (c.tasks >= 0) {
        Event flame(room);
        sceneVar(flame, sheetvar::FlammeAction) = c.tasks;
        for (const Task& t : c.done) {
            Event sub(flame);
            if (!holds(sub, t.when)) continue;
            gd::Variable& left = sceneVar(sub, sheetvar::FlammeAction);
            // Starting from 3 tasks, a done task with change -1 leaves 2. One with assign replaces
            // the count whatever came before, and later tasks go on from there.
            left = t.assign ? t.change : left.GetValue() + t.change;
        }
    }
    room.game(gv::lieuActuel) = c.room;
    runAll(room, c.afterPlace);
    room.game(gv::phaseTransition) = 1;
    runAll(room, c.beforeMusic);
    room.game(gv::musiqueDemandee) = c.music;
    runAll(room, c.state);
    room.game(gv::modeCurseur) = 1;
    room.game(gv::interfaceVisible) = c.interface;
    {
        Event picture(room);
        // The Decor is only picked here, not created, so one of the earlier steps must have made
        // it or been given it; with none, these settings reach nothing.
        picture.pick<obj::Decor>().each([&](auto o) {
            var(o, obj::Decor::numeroIndice) = c.piece;
            setAnimation(o, c.animation);
            setFrame(o, c.frame);
        });
        // Every variant is tried in order and the last that holds sets the frame. A DecorFrameSet
        // condition sees the frame left by the card or an earlier variant.
        for (const Variant& v : c.variants) {
            Event sub(picture);
            if (holds(sub, v.when))
                sub.pick<obj::Decor>().each([&](RuntimeObject& o) { setFrame(o, v.frame); });
        }
    }
    runAll(room, c.objects);
}

}  // namespace

// The first switch answers the tests that need no single value; the second compares the one
// variable or child read between them.
bool holds(Event& e, const Cond& c) {
    switch (c.test) {
    case Test::Always: return true;
    case Test::NoInstance: return e.count(c.object) == 0;
    case Test::DecorFrameSet:
        // Also narrows the Event to the Decors whose frame is not 0, which is why callers test
        // conditions in an Event of their own.
        return e.pick<obj::Decor>().keep([](RuntimeObject& o) { return frameOf(o) != 0; });
    case Test::AllEq:
        // An empty list of children counts as true.
        for (const char* child : c.children)
            if (e.game(c.var).GetChild(child).GetValue() != c.value) return false;
        return true;
    default: break;
    }
    double v = gameVar(e, c.var, c.child).GetValue();
    switch (c.test) {
    case Test::Eq: return v == c.value;
    case Test::Ne: return v != c.value;
    case Test::Lt: return v < c.value;
    case Test::Gt: return v > c.value;
    case Test::Ge: return v >= c.value;
    default: return false;
    }
}

void firstFrame(RuntimeContext& ctx, std::span<const Card> cards) {
    Event e(ctx);
    if (!SceneJustBegins(e.scene())) return;
    // The loop does not stop at a match: each card whose number equals piecesAllerA at its turn is
    // built, in order. With no match, only the steps after the loop take effect.
    for (const Card& c : cards) {
        Event room(e);
        if (room.game(gv::piecesAllerA).GetValue() == c.room) build(room, c);
    }
    {
        Event sub(e);
        sub.pick<obj::Decor>().each([](RuntimeObject& o) {
            // The frame selects the picture, so the Decor's animation is stopped once build() has
            // set it, or it could play on to another frame.
            if (auto* s = sprite(&o)) s->StopAnimation();
        });
    }
    pieces::hintRefresh(e);
}

}  // namespace xol::rooms
