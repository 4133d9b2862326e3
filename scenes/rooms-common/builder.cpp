// Builds a room from its card, step by step in the card's order.
#include "scenes/rooms-common/builder.h"

#include <type_traits>
#include <variant>

#include "frame/verbs.h"

#include "sheets/pieces/pieces.h"
#include "sheets/catalogue/objects.h"
#include "sheets/catalogue/scene-variables.h"

namespace xol::rooms {
namespace {

gd::Variable& gameVar(Event& e, GameVar var, const char* child) {
    gd::Variable& v = e.game(var);
    return child ? v.GetChild(child) : v;
}

bool holds(Event& e, const Cond (&when)[2]) { return holds(e, when[0]) && holds(e, when[1]); }

// Whether the step kind S is one of the kinds: the settings below are read by
// naming the kinds that have them, so that a setting renamed or missing in
// such a kind does not compile.
template <class S, class... Kinds>
constexpr bool kindOf = (std::is_same_v<S, Kinds> || ...);

// Scale and place, in this order: both axes, y, position, x (those the
// step's kind has).
template <class T, class S>
void shape(const Pick<T>& made, const S& s) {
    made.each([&](RuntimeObject& o) {
        RuntimeSpriteObject* sp = sprite(&o);
        if constexpr (kindOf<S, ZoneStep, ThingStep>)
            if (s.scale) setScale(o, *s.scale);
        if constexpr (kindOf<S, ZoneStep>)
            if (sp && s.scaleY) sp->SetScaleY(*s.scaleY);
        if constexpr (kindOf<S, ZoneStep>) {
            if (s.moveX) o.SetX(single(*s.moveX));
            if (s.moveY) o.SetY(single(*s.moveY));
        }
        if constexpr (kindOf<S, ZoneStep>)
            if (sp && s.scaleX) sp->SetScaleX(*s.scaleX);
    });
}

// The settings of a new object, on the instances the step keeps, in this
// order (those the step's kind has). T is the object's type: a Direction for
// an arrow, a ZoneAction for a zone, and for any other object a type that
// declares no variables.
template <class T, class S>
void configure(Event& e, Pick<T> made, const S& s) {
    if constexpr (kindOf<S, ArrowStep>)
        if (s.setsChild && !made.empty()) gameVar(e, s.var, s.setsChild) = s.value;
    made.each([&](Obj<T> o) {
        if constexpr (kindOf<S, ZoneStep>)
            if (s.lock) var(o, T::Verrouille) = *s.lock;
        if constexpr (kindOf<S, ZoneStep>)
            if (s.mark) var(o, T::rayonLivre) = *s.mark;
        if constexpr (kindOf<S, ArrowStep, ZoneStep>)
            if (s.action) var(o, T::Action) = *s.action;
        RuntimeSpriteObject* sp = sprite(o);
        if constexpr (kindOf<S, ArrowStep>)
            if (sp && s.direction) sp->SetDirection(*s.direction);
        if constexpr (kindOf<S, ArrowStep, ThingStep>)
            if (s.animation) setAnimation(o, *s.animation);
        if constexpr (kindOf<S, ThingStep>)
            if (s.animationOf) setAnimation(o, toInt(e.game(*s.animationOf).GetValue()));
        if constexpr (kindOf<S, ArrowStep>)
            if (s.frame) setFrame(o, *s.frame);
        if constexpr (kindOf<S, ThingStep>)
            if (sp && s.blend) sp->SetBlendMode(toInt(*s.blend));
        if constexpr (kindOf<S, ThingStep>)
            if (s.opacity) setOpacity(o, *s.opacity);
        if constexpr (kindOf<S, ZoneStep, ThingStep>) {
            switch (s.zFrom) {
                case Z::Keep:
                    break;
                case Z::Set:
                    o->SetZOrder(s.z);
                    break;
                case Z::AboveDecor: {
                    RuntimeObject* decor = e.first(obj::Decor::name);
                    o->SetZOrder((decor ? decor->GetZOrder() : 0) + s.z);
                    break;
                }
                case Z::AboveOwn:
                    o->SetZOrder(o->GetZOrder() + s.z);
                    break;
            }
        }
    });
    if constexpr (kindOf<S, ZoneStep>) {
        if (!s.early) shape(made, s);
    } else {
        shape(made, s);
    }
    if constexpr (kindOf<S, ZoneStep>) {
        if (s.unlockWhen) {
            Event sub(e);
            if (holds(sub, *s.unlockWhen)) sub.pick<T>().each([](Obj<T> o) { var(o, T::Verrouille) = 0; });
        }
    }
    if constexpr (kindOf<S, ZoneStep>) {
        if (s.resetTimer && !made.empty()) {
            ResetTimer(e.scene(), s.resetTimer);
            sceneVar(e, *s.sceneVar) = s.sceneValue;
        }
    }
}

// The value the fresh-object filter tests: still 0 on a new instance.
double freshValue(Obj<obj::Direction> o, const ArrowStep&) { return var(o, obj::Direction::Action).GetValue(); }
double freshValue(Obj<obj::ZoneAction> o, const ZoneStep& s) {
    return s.freshBy == Fresh::Mark ? var(o, obj::ZoneAction::rayonLivre).GetValue()
                                    : var(o, obj::ZoneAction::Action).GetValue();
}
double freshValue(Obj<AnyObject> o, const ThingStep&) { return animation(o); }

// Each kind's object, layer and filter.
struct Made {
    ObjectName object;
    const char* layer;
    bool filtered;
};
Made madeBy(const ArrowStep&) { return {obj::Direction::name, "Interaction", true}; }
Made madeBy(const ZoneStep& s) { return {obj::ZoneAction::name, "Interaction", s.fresh}; }
Made madeBy(const ThingStep& s) { return {s.object, s.layer, s.fresh}; }

template <class T>
Pick<T> made(Event& e, ObjectName object) {
    if constexpr (std::is_same_v<T, AnyObject>) return e.pickAny(object);
    else return e.pick<T>();
}

template <class T, class S>
void place(Event& step, const S& s) {
    const Made m = madeBy(s);
    step.create(m.object, s.x, s.y, m.layer);
    if constexpr (kindOf<S, ZoneStep>)
        if (s.early) shape(made<T>(step, m.object), s);
    if (!m.filtered) {
        configure(step, made<T>(step, m.object), s);
        return;
    }
    // Only instances whose tested value still reads 0 take the card's values.
    Event fresh(step);
    Pick<T> kept = made<T>(fresh, m.object);
    if (kept.keep([&](Obj<T> o) { return freshValue(o, s) == 0; })) configure(fresh, kept, s);
}

void act(Event& step, const VarStep& s) { gameVar(step, s.var, s.child) = s.value; }
void act(Event& step, const DeleteStep& s) { deletePicked(step, s.object); }
void act(Event& step, const FrameStep& s) {
    step.pick<obj::Decor>().each([&](RuntimeObject& o) { setFrame(o, s.frame); });
}
void act(Event& step, const ArrowStep& s) { place<obj::Direction>(step, s); }
void act(Event& step, const ZoneStep& s) { place<obj::ZoneAction>(step, s); }
void act(Event& step, const ThingStep& s) { place<AnyObject>(step, s); }

void run(Within room, const Step& step, bool& passed) {
    std::visit(
        [&](const auto& s) {
            Event e(room);
            if (!s.joint) passed = holds(e, s.when);
            if (passed) act(e, s);
        },
        step);
}

void runAll(Event& room, std::span<const Step> steps) {
    bool passed = true;
    for (const Step& s : steps) run(room, s, passed);
}

void build(Event& room, const Card& c) {
    runAll(room, c.first);
    if (c.tasks >= 0) {
        Event flame(room);
        sceneVar(flame, sheetvar::FlammeAction) = c.tasks;
        for (const Task& t : c.done) {
            Event sub(flame);
            if (!holds(sub, t.when)) continue;
            gd::Variable& left = sceneVar(sub, sheetvar::FlammeAction);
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
        picture.pick<obj::Decor>().each([&](auto o) {
            var(o, obj::Decor::numeroIndice) = c.piece;
            setAnimation(o, c.animation);
            setFrame(o, c.frame);
        });
        for (const Variant& v : c.variants) {
            Event sub(picture);
            if (holds(sub, v.when))
                sub.pick<obj::Decor>().each([&](RuntimeObject& o) { setFrame(o, v.frame); });
        }
    }
    runAll(room, c.objects);
}

}  // namespace

bool holds(Event& e, const Cond& c) {
    switch (c.test) {
    case Test::Always: return true;
    case Test::NoInstance: return e.count(c.object) == 0;
    case Test::DecorFrameSet:
        return e.pick<obj::Decor>().keep([](RuntimeObject& o) { return frameOf(o) != 0; });
    case Test::AllEq:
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
    for (const Card& c : cards) {
        Event room(e);
        if (room.game(gv::piecesAllerA).GetValue() == c.room) build(room, c);
    }
    {
        Event sub(e);
        sub.pick<obj::Decor>().each([](RuntimeObject& o) {
            if (auto* s = sprite(&o)) s->StopAnimation();
        });
    }
    pieces::hintRefresh(e);
}

}  // namespace xol::rooms
