// The scene Pieces1: rooms 10 to 100, built from piecesAllerA in the first
// frame; then, every frame, the ending at the main door and the loan label.
#include "frame/events.h"
#include "frame/verbs.h"
#include "frame/export.h"
#include "scenes/in-game/in-game.h"
#include "sheets/variables/variables.h"
#include "scenes/rooms-common/builder.h"
#include "scenes/rooms-ground/cards.h"
#include "sheets/catalogue/objects.h"
#include "scenes/rooms-ground/names.h"
#include "sheets/catalogue/sounds.h"
#include "sheets/catalogue/scene-variables.h"

namespace xol::rooms {
namespace {

// The last ghosts fade at the main door, then the exit opens.
void ending(RuntimeContext& ctx) {
    Event e(ctx);
    if (e.game(gv::piecesAllerA).GetValue() != 10) return;
    {
        Event fade(e);
        if (fade.game(gv::etatNomEcrit).GetValue() == 1) {
            Event step(fade);
            // TimeurFantomes is the wait in seconds before the next fading step: 4 at first, set
            // along with the timer by room 10's zone, then 0.03 from the first step on.
            if (step.count(obj::FantomesFin::name) > 0 &&
                TimerElapsedTime(step.scene(), sceneVar(step, scenevar::RoomsGround::TimeurFantomes).GetValue(),
                                 kGhostTimer)) {
                sceneVar(step, scenevar::RoomsGround::TimeurFantomes) = 0.03;
                ResetTimer(step.scene(), kGhostTimer);
                {
                    Event sub(step);
                    auto ghosts = sub.pick<obj::FantomesFin>();
                    if (ghosts.keep([](RuntimeObject& o) { return opacity(o) > 0; })) {
                        ghosts.each([](RuntimeObject& o) {
                            // From opacity 255 the fade takes 85 steps, at least 85 x 0.03 = 2.55
                            // seconds, in which a ghost also moves 102 down and 68 to the right.
                            setOpacity(o, single(opacity(o) - 3));
                        });
                        ghosts.each([](RuntimeObject& o) {
                            if (auto* s = sprite(&o)) s->ChangeScale(-0.002, "+");
                        });
                        ghosts.each([](RuntimeObject& o) { o.SetY(single(o.GetY() + 1.2)); });
                        ghosts.each([](RuntimeObject& o) { o.SetX(single(o.GetX() + 0.8)); });
                    }
                }
                {
                    Event sub(step);
                    auto ghosts = sub.pick<obj::FantomesFin>();
                    // The ghosts are picked afresh after the step above, so one that has just come
                    // down to 0 is deleted in the same pass. State 2 then ends the fading.
                    if (ghosts.keep([](RuntimeObject& o) { return opacity(o) <= 0; })) {
                        deletePicked(sub, ghosts);
                        sub.game(gv::etatNomEcrit) = 2;
                    }
                }
            }
        }
    }
    {
        // This block comes after the fade, so it sees state 2 in the same frame. Going on to 3
        // makes the unlocking and the zoom happen once.
        Event open(e);
        auto zones = open.pick<obj::ZoneAction>();
        if (open.game(gv::etatNomEcrit).GetValue() == 2) {
            open.game(gv::etatNomEcrit) = 3;
            zones.each([](auto o) { var(o, obj::ZoneAction::Verrouille) = 0; });
            sceneVar(open, sheetvar::zoomCamera) = 1;
        }
    }
}

bool isLoanZone(Obj<obj::ZoneAction> o) { return var(o, obj::ZoneAction::Action).GetValue() == 1030; }

// The loan label of the reception follows the cursor on and off the loan zone.
void loanLabel(RuntimeContext& ctx) {
    Event e(ctx);
    if (e.game(gv::piecesAllerA).GetValue() != 30) return;
    {
        Event show(e);
        // The collision comes first and narrows the zones to those under the cursor; the loan test
        // then looks at these alone. The count of 0 keeps it to one label and one sound each time
        // the cursor enters.
        if (show.collide(obj::Curseur::name, obj::ZoneAction::name) &&
            show.pick<obj::ZoneAction>().keep(isLoanZone) && show.count(obj::AffichePret::name) == 0) {
            show.game(gv::effetSonore) = sound::kBookFall;
            show.create(obj::AffichePret::name, 50, 40, "Interface");
        }
    }
    {
        Event hide(e);
        // Here the loan zone is picked first, so that being off some other zone does not remove
        // the label.
        if (hide.pick<obj::ZoneAction>().keep(isLoanZone) &&
            hide.collide(obj::Curseur::name, obj::ZoneAction::name, true) && hide.count(obj::AffichePret::name) > 0) {
            hide.game(gv::effetSonore) = sound::kCancel;
            deletePicked(hide, obj::AffichePret::name);
        }
    }
}

// The room is built first: ending() needs the ghosts, the timer and the wait set there, and
// loanLabel() needs the loan zone.
void ownEvents(RuntimeContext& ctx) {
    firstFrame(ctx, groundCards::cards);
    ending(ctx);
    loanLabel(ctx);
}

}  // namespace
}  // namespace xol::rooms

XOL_EXPORT int GDSceneEventsPieces1(RuntimeContext* ctx) { return xol::runInGame(ctx, xol::rooms::ownEvents); }
