// The scene Pieces1: rooms 10 to 100, built from piecesAllerA in the first
// frame; then, every frame, the ending at the main door and the loan label.
#include "frame/events.h"
#include "frame/scene.h"
#include "frame/variables.h"
#include "scenes/rooms-ground/cards.h"

namespace xol::rooms {
namespace {

gd::Variable& gameVar(Event& e, unsigned int var, const char* child) {
    gd::Variable& v = e.game(var);
    return child ? v.GetChild(child) : v;
}

bool holds(Event& e, const Cond& c) {
    switch (c.test) {
    case Test::Always: return true;
    case Test::NoInstance: return e.count(c.object) == 0;
    case Test::DecorFrameSet:
        return Event::keep(e.objects("Decor"), [](RuntimeObject& o) { return frameOf(o) != 0; });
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

bool holds(Event& e, const Cond (&when)[2]) { return holds(e, when[0]) && holds(e, when[1]); }

// The settings of a new object, on the instances the step keeps.
void configure(Event& e, List& made, const Step& s) {
    const unsigned int actionAt = s.kind == Kind::Arrow ? 1 : 2;
    Event::each(made, [&](RuntimeObject& o) {
        if (s.lock) var(o, 0u) = *s.lock;
        if (s.action) var(o, actionAt) = *s.action;
        RuntimeSpriteObject* sp = sprite(&o);
        if (sp && s.direction) sp->SetDirection(*s.direction);
        if (s.animation) setAnimation(o, *s.animation);
        if (s.frame) setFrame(o, *s.frame);
        if (sp && s.blend) sp->SetBlendMode(toInt(*s.blend));
        if (s.opacity) setOpacity(o, *s.opacity);
        if (sp && s.scale) sp->ChangeScale(*s.scale, "=");
        if (sp && s.scaleY) sp->SetScaleY(*s.scaleY);
        if (sp && s.scaleX) sp->SetScaleX(*s.scaleX);
        switch (s.zFrom) {
        case Z::Keep: break;
        case Z::Set: o.SetZOrder(s.z); break;
        case Z::AboveDecor: {
            RuntimeObject* decor = e.first("Decor");
            o.SetZOrder((decor ? decor->GetZOrder() : 0) + s.z);
            break;
        }
        case Z::AboveOwn: o.SetZOrder(o.GetZOrder() + s.z); break;
        }
    });
    if (s.unlockWhen) {
        Event sub(e);
        if (holds(sub, *s.unlockWhen)) Event::each(sub.objects(s.object), [](RuntimeObject& o) { var(o, 0u) = 0; });
    }
    if (s.resetTimer && !made.empty()) {
        ResetTimer(e.scene(), s.resetTimer);
        e.sceneVar(s.sceneVar) = s.sceneValue;
    }
}

void place(Event& step, const Step& s) {
    step.create(s.object, s.x, s.y, s.layer);
    if (s.kind == Kind::Thing || !s.fresh) {
        configure(step, step.objects(s.object), s);
        return;
    }
    // Only instances whose code still reads 0 take the card's values.
    Event fresh(step);
    const unsigned int actionAt = s.kind == Kind::Arrow ? 1 : 2;
    List& made = fresh.objects(s.object);
    if (Event::keep(made, [&](RuntimeObject& o) { return var(o, actionAt).GetValue() == 0; }))
        configure(fresh, made, s);
}

void run(Event& room, const Step& s, bool& passed) {
    Event step(room);
    if (!s.joint) passed = holds(step, s.when);
    if (!passed) return;
    switch (s.kind) {
    case Kind::Var: gameVar(step, s.var, s.child) = s.value; break;
    case Kind::Delete:
        Event::each(step.objects(s.object), [&](RuntimeObject& o) { o.DeleteFromScene(step.scene()); });
        break;
    case Kind::Arrow:
    case Kind::Zone:
    case Kind::Thing: place(step, s); break;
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
        flame.sceneVar("FlammeAction") = c.tasks;
        for (const Task& t : c.done) {
            Event sub(flame);
            if (holds(sub, t.when)) sub.sceneVar("FlammeAction") -= 1;
        }
    }
    room.game(gv::lieuActuel) = c.room;
    runAll(room, c.afterPlace);
    room.game(gv::phaseTransition) = 1;
    room.game(gv::musiqueDemandee) = c.music;
    runAll(room, c.state);
    room.game(gv::modeCurseur) = 1;
    room.game(gv::interfaceVisible) = 1;
    {
        Event picture(room);
        Event::each(picture.objects("Decor"), [&](RuntimeObject& o) {
            var(o, 0u) = c.piece;
            setAnimation(o, c.animation);
            setFrame(o, c.frame);
        });
        for (const Variant& v : c.variants) {
            Event sub(picture);
            if (holds(sub, v.when)) Event::each(sub.objects("Decor"), [&](RuntimeObject& o) { setFrame(o, v.frame); });
        }
    }
    runAll(room, c.objects);
}

void firstFrame(RuntimeContext& ctx) {
    Event e(ctx);
    if (!SceneJustBegins(e.scene())) return;
    for (const Card& c : cards) {
        Event room(e);
        if (room.game(gv::piecesAllerA).GetValue() == c.room) build(room, c);
    }
    {
        Event sub(e);
        Event::each(sub.objects("Decor"), [](RuntimeObject& o) {
            if (auto* s = sprite(&o)) s->StopAnimation();
        });
    }
    {
        // Which poem pieces lie in the room, once a second.
        Event sub(e);
        if (TimerElapsedTime(sub.scene(), 1, "chronoIndiceAffichageInterface")) {
            ResetTimer(sub.scene(), "chronoIndiceAffichageInterface");
            // A taken piece (2) keeps its state.
            for (int k = 1; k <= 10; ++k) {
                Event piece(sub);
                if (piece.game(gv::indice(k)).GetValue() != 2) {
                    piece.game(gv::indice(k)) = 0;
                    Event lying(piece);
                    if (Event::keep(lying.objects("Decor"),
                                    [k](RuntimeObject& o) { return var(o, 0u).GetValue() == k; }))
                        lying.game(gv::indice(k)) = 1;
                }
            }
        }
    }
}

// The last ghosts fade at the main door, then the exit opens.
void ending(RuntimeContext& ctx) {
    Event e(ctx);
    if (e.game(gv::piecesAllerA).GetValue() != 10) return;
    {
        Event fade(e);
        if (fade.game(gv::etatNomEcrit).GetValue() == 1) {
            Event step(fade);
            if (step.count("FantomesFin") > 0 &&
                TimerElapsedTime(step.scene(), step.sceneVar("TimeurFantomes").GetValue(), "attenteFantome")) {
                step.sceneVar("TimeurFantomes") = 0.03;
                ResetTimer(step.scene(), "attenteFantome");
                {
                    Event sub(step);
                    List& ghosts = sub.objects("FantomesFin");
                    if (Event::keep(ghosts, [](RuntimeObject& o) { return opacity(o) > 0; })) {
                        Event::each(ghosts, [](RuntimeObject& o) {
                            setOpacity(o, static_cast<float>(opacity(o) - 3));
                        });
                        Event::each(ghosts, [](RuntimeObject& o) {
                            if (auto* s = sprite(&o)) s->ChangeScale(0.002, "-");
                        });
                        Event::each(ghosts, [](RuntimeObject& o) { o.SetY(static_cast<float>(o.GetY() + 1.2)); });
                        Event::each(ghosts, [](RuntimeObject& o) { o.SetX(static_cast<float>(o.GetX() + 0.8)); });
                    }
                }
                {
                    Event sub(step);
                    List& ghosts = sub.objects("FantomesFin");
                    if (Event::keep(ghosts, [](RuntimeObject& o) { return opacity(o) <= 0; })) {
                        Event::each(ghosts, [&](RuntimeObject& o) { o.DeleteFromScene(sub.scene()); });
                        sub.game(gv::etatNomEcrit) = 2;
                    }
                }
            }
        }
    }
    {
        Event open(e);
        List& zones = open.objects("ZoneAction");
        if (open.game(gv::etatNomEcrit).GetValue() == 2) {
            open.game(gv::etatNomEcrit) = 3;
            Event::each(zones, [](RuntimeObject& o) { var(o, 0u) = 0; });
            open.sceneVar("zoomCamera") = 1;
        }
    }
}

bool isLoanZone(RuntimeObject& o) { return var(o, 2u).GetValue() == 1030; }

// The loan label of the reception follows the cursor on and off the loan zone.
void loanLabel(RuntimeContext& ctx) {
    Event e(ctx);
    if (e.game(gv::piecesAllerA).GetValue() != 30) return;
    {
        Event show(e);
        if (show.collide("Curseur", "ZoneAction") && Event::keep(show.objects("ZoneAction"), isLoanZone) &&
            show.count("AffichePret") == 0) {
            show.game(gv::effetSonore) = 1;
            show.create("AffichePret", 50, 40, "Interface");
        }
    }
    {
        Event hide(e);
        if (Event::keep(hide.objects("ZoneAction"), isLoanZone) && hide.collide("Curseur", "ZoneAction", true) &&
            hide.count("AffichePret") > 0) {
            hide.game(gv::effetSonore) = 2;
            Event::each(hide.objects("AffichePret"), [&](RuntimeObject& o) { o.DeleteFromScene(hide.scene()); });
        }
    }
}

void ownEvents(RuntimeContext& ctx) {
    firstFrame(ctx);
    ending(ctx);
    loanLabel(ctx);
}

}  // namespace
}  // namespace xol::rooms

XOL_EXPORT int GDSceneEventsPieces1(RuntimeContext* ctx) { return xol::frame::runInGame(ctx, xol::rooms::ownEvents); }
