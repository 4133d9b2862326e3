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

// Scale and place, in this order: both axes, y, position, x (those the
// step's kind has).
template <class T, class S>
void shape(const Pick<T>& made, const S& s) {
    made.each([&](RuntimeObject& o) {
        RuntimeSpriteObject* sp = sprite(&o);
        if constexpr (requires { s.scale; })
            if (s.scale) setScale(o, *s.scale);
        if constexpr (requires { s.scaleY; })
            if (sp && s.scaleY) sp->SetScaleY(*s.scaleY);
        if constexpr (requires { s.moveX; }) {
            if (s.moveX) o.SetX(single(*s.moveX));
            if (s.moveY) o.SetY(single(*s.moveY));
        }
        if constexpr (requires { s.scaleX; })
            if (sp && s.scaleX) sp->SetScaleX(*s.scaleX);
    });
}

// The settings of a new object, on the instances the step keeps, in this
// order (those the step's kind has). T is the object's type: a Direction for
// an arrow, a ZoneAction for a zone, and for any other object a type that
// declares no variables.
template <class T, class S>
void configure(Event& e, Pick<T> made, const S& s) {
    if constexpr (requires { s.setsChild; })
        if (s.setsChild && !made.empty()) gameVar(e, s.var, s.setsChild) = s.value;
    made.each([&](Obj<T> o) {
        if constexpr (requires { s.lock; })
            if (s.lock) var(o, T::Verrouille) = *s.lock;
        if constexpr (requires { s.mark; })
            if (s.mark) var(o, T::rayonLivre) = *s.mark;
        if constexpr (requires { s.action; })
            if (s.action) var(o, T::Action) = *s.action;
        RuntimeSpriteObject* sp = sprite(o);
        if constexpr (requires { s.direction; })
            if (sp && s.direction) sp->SetDirection(*s.direction);
        if constexpr (requires { s.animation; })
            if (s.animation) setAnimation(o, *s.animation);
        if constexpr (requires { s.animationOf; })
            if (s.animationOf) setAnimation(o, toInt(e.game(*s.animationOf).GetValue()));
        if constexpr (requires { s.frame; })
            if (s.frame) setFrame(o, *s.frame);
        if constexpr (requires { s.blend; })
            if (sp && s.blend) sp->SetBlendMode(toInt(*s.blend));
        if constexpr (requires { s.opacity; })
            if (s.opacity) setOpacity(o, *s.opacity);
        if constexpr (requires { s.zFrom; }) {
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
    if constexpr (requires { s.early; }) {
        if (!s.early) shape(made, s);
    } else {
        shape(made, s);
    }
    if constexpr (requires { s.unlockWhen; }) {
        if (s.unlockWhen) {
            Event sub(e);
            if (holds(sub, *s.unlockWhen)) sub.pick<T>().each([](Obj<T> o) { var(o, T::Verrouille) = 0; });
        }
    }
    if constexpr (requires { s.resetTimer; }) {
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
    if constexpr (requires { s.early; })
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
