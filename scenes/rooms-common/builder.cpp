// Builds a room from its card, step by step in the card's order.
#include "scenes/rooms-common/builder.h"

#include <type_traits>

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

// Scale and place, in this order: both axes, y, position, x.
template <class T>
void shape(const Pick<T>& made, const Step& s) {
    made.each([&](RuntimeObject& o) {
        RuntimeSpriteObject* sp = sprite(&o);
        if (s.scale) setScale(o, *s.scale);
        if (sp && s.scaleY) sp->SetScaleY(*s.scaleY);
        if (s.moveX) o.SetX(single(*s.moveX));
        if (s.moveY) o.SetY(single(*s.moveY));
        if (sp && s.scaleX) sp->SetScaleX(*s.scaleX);
    });
}

// The settings of a new object, on the instances the step keeps. T is the
// object's type: a Direction for an arrow, a ZoneAction for a zone, and for
// any other object a type that declares no variables (the cards give such
// objects none to set, checked with the cards).
template <class T>
void configure(Event& e, Pick<T> made, const Step& s) {
    if (s.setsChild && !made.empty()) gameVar(e, s.var, s.setsChild) = s.value;
    made.each([&](Obj<T> o) {
        if constexpr (!std::is_same_v<T, AnyObject>) {
            if (s.lock) var(o, T::Verrouille) = *s.lock;
            if constexpr (requires { T::rayonLivre; })
                if (s.mark) var(o, T::rayonLivre) = *s.mark;
            if (s.action) var(o, T::Action) = *s.action;
        }
        RuntimeSpriteObject* sp = sprite(o);
        if (sp && s.direction) sp->SetDirection(*s.direction);
        if (s.animation) setAnimation(o, *s.animation);
        if (s.animationOf) setAnimation(o, toInt(e.game(*s.animationOf).GetValue()));
        if (s.frame) setFrame(o, *s.frame);
        if (sp && s.blend) sp->SetBlendMode(toInt(*s.blend));
        if (s.opacity) setOpacity(o, *s.opacity);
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
    });
    if (!s.early) shape(made, s);
    if constexpr (!std::is_same_v<T, AnyObject>) {
        if (s.unlockWhen) {
            Event sub(e);
            if (holds(sub, *s.unlockWhen)) sub.pick<T>().each([](Obj<T> o) { var(o, T::Verrouille) = 0; });
        }
    }
    if (s.resetTimer && !made.empty()) {
        ResetTimer(e.scene(), s.resetTimer);
        sceneVar(e, *s.sceneVar) = s.sceneValue;
    }
}

template <class T>
double freshValue(Obj<T> o, const Step& s) {
    switch (s.freshBy) {
        case Fresh::Mark:
            if constexpr (requires { T::rayonLivre; }) return var(o, T::rayonLivre).GetValue();
            break;
        case Fresh::Animation:
            return animation(o);
        case Fresh::Code:
            if constexpr (!std::is_same_v<T, AnyObject>) return var(o, T::Action).GetValue();
            break;
    }
    return 0;
}

template <class T>
Pick<T> made(Event& e, const Step& s) {
    if constexpr (std::is_same_v<T, AnyObject>) return e.pickAny(s.object);
    else return e.pick<T>();
}

template <class T>
void place(Event& step, const Step& s) {
    step.create(s.object, s.x, s.y, s.layer);
    if (s.early) shape(made<T>(step, s), s);
    const bool filtered = s.kind == Kind::Thing ? s.freshBy != Fresh::Code : s.fresh;
    if (!filtered) {
        configure(step, made<T>(step, s), s);
        return;
    }
    // Only instances whose tested value still reads 0 take the card's values.
    Event fresh(step);
    Pick<T> kept = made<T>(fresh, s);
    if (kept.keep([&](Obj<T> o) { return freshValue(o, s) == 0; })) configure(fresh, kept, s);
}

void run(Within room, const Step& s, bool& passed) {
    Event step(room);
    if (!s.joint) passed = holds(step, s.when);
    if (!passed) return;
    switch (s.kind) {
    case Kind::Var: gameVar(step, s.var, s.child) = s.value; break;
    case Kind::Delete:
        deletePicked(step, s.object);
        break;
    case Kind::Frame:
        step.pick<obj::Decor>().each([&](RuntimeObject& o) { setFrame(o, s.value); });
        break;
    case Kind::Arrow: place<obj::Direction>(step, s); break;
    case Kind::Zone: place<obj::ZoneAction>(step, s); break;
    case Kind::Thing: place<AnyObject>(step, s); break;
    }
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
