// The basement ghost's shelf (place 95): the ghost waits for her name, which
// the shared click writes in three strokes with the pen; three seconds after
// the last one she is freed, rises and fades away.
#include "frame/events.h"
#include "frame/verbs.h"
#include "frame/export.h"
#include "scenes/in-game/in-game.h"
#include "sheets/variables/variables.h"
#include "sheets/pieces/pieces.h"
#include "sheets/clicks/clicks.h"
#include "sheets/catalogue/objects.h"
#include "sheets/catalogue/sounds.h"
#include "sheets/catalogue/scene-variables.h"

namespace xol::ghost {
namespace {

constexpr double kPlace = 95;
constexpr double kBackTo = 93;
// The value of fantomeFemelle while she waits on the shelf; freeing replaces it with
// gv::kGhostFreed.
constexpr double kHere = 1;
// freeing tests this timer alone and not the strokes, so it must not run before the name is
// finished.
const char* const kNameTimer = "nomEcrit";
constexpr double kNameSeconds = 3;
constexpr double kSoundtrackOn = 9;

void setUp(RuntimeContext& ctx) {
    Event e(ctx);
    if (!SceneJustBegins(e.scene())) return;
    // Ends at 1 while the name is unwritten and at 0 (1 - 1) once etatNomEcrit is above 0.
    sceneVar(e, sheetvar::FlammeAction) = 1;
    if (e.game(gv::etatNomEcrit).GetValue() > 0) sceneVar(e, sheetvar::FlammeAction) -= 1;
    e.game(gv::lieuActuel) = kPlace;
    e.game(gv::phaseTransition) = 1;
    e.game(gv::musiqueDemandee) = music::kBasement;
    // A freed ghost is not created again on later visits.
    if (e.game(gv::fantomeFemelle).GetValue() != gv::kGhostFreed) {
        Event ghost(e);
        ghost.game(gv::fantomeFemelle) = kHere;
        ghost.create(obj::FantomeFemelle95::name, 0, 0, "");
    }
    e.game(gv::modeCurseur) = 1;
    e.game(gv::interfaceVisible) = 1;
    e.create(obj::Decor::name, 0, 0, "Decor");
    clicks::placeArrow(e, 350, 450, "Interaction", kBackTo, 180);
    // The writing zone exists only while no name is written, so a finished name can't be written
    // twice.
    if (e.game(gv::etatNomEcrit).GetValue() == 0) {
        Event zone(e);
        zone.create(obj::ZoneAction::name, 610, 400, "Interaction");
        zone.pick<obj::ZoneAction>().each([](auto o) {
            var(o, obj::ZoneAction::Verrouille) = 0;
            var(o, obj::ZoneAction::Action) = 10951;
            if (auto* s = sprite(o)) {
                s->SetScaleY(0.8);
                s->SetScaleX(0.3);
            }
        });
        // Holds the timer on entry; otherwise the ghost would be freed three seconds after the
        // player arrives.
        PauseTimer(zone.scene(), kNameTimer);
        // Without the pen the zone is still there, but locked.
        if (zone.game(gv::stylo).GetValue() == 0)
            zone.pick<obj::ZoneAction>().each([](auto o) { var(o, obj::ZoneAction::Verrouille) = 1; });
    }
    pieces::hintRefresh(e);
}

// Once the timer has passed three seconds this runs on each frame. The first block is guarded to
// happen once; the others carry the fade on over the following frames.
void freeing(RuntimeContext& ctx) {
    Event e(ctx);
    if (!TimerElapsedTime(e.scene(), kNameSeconds, kNameTimer)) return;
    {
        Event freed(e);
        if (freed.game(gv::fantomeFemelle).GetValue() != gv::kGhostFreed) {
            freed.pick<obj::Decor>().each([](RuntimeObject& o) { setAnimation(o, 0); });
            freed.game(gv::fantomeFemelle) = gv::kGhostFreed;
            // Recorded for the next visit, when setUp then makes neither ghost nor writing zone.
            freed.game(gv::etatNomEcrit) = 1;
            freed.game(gv::BandeSonOn) = kSoundtrackOn;
            freed.game(gv::nbreNuagesVoulu) = 0;
            freed.game(gv::effetSonore) = sound::kBookFall;
            freed.pick<obj::FantomeFemelle95>().each([](RuntimeObject& o) { setOpacity(o, 255); });
        }
    }
    {
        Event arrows(e);
        auto turned = arrows.pick<obj::Direction>();
        // One turned arrow is enough: keep serves as the test, and pickAll widens the pick again
        // before the arrows are reset.
        if (turned.keep([](RuntimeObject& o) { return animation(o) != 0; })) {
            arrows.pickAll(obj::Direction::name);
            turned.each([](RuntimeObject& o) { setAnimation(o, 0); });
        }
    }
    {
        Event fade(e);
        auto ghosts = fade.pick<obj::FantomeFemelle95>();
        if (ghosts.keep([](RuntimeObject& o) { return opacity(o) > 0; }))
            ghosts.each([](RuntimeObject& o) {
                // Per frame, not per second: from 255 she needs 26 frames to vanish and rises 26
                // pixels.
                setOpacity(o, opacity(o) - 10);
                o.SetY(o.GetY() - 1);
            });
    }
    {
        // Comes after the fade, so she is deleted in the same frame her opacity reaches 0.
        Event removal(e);
        auto ghosts = removal.pick<obj::FantomeFemelle95>();
        if (removal.count(obj::FantomeFemelle95::name) > 0 &&
            ghosts.keep([](RuntimeObject& o) { return opacity(o) <= 0; }))
            deletePicked(removal, ghosts);
    }
}

void ownEvents(RuntimeContext& ctx) {
    setUp(ctx);
    freeing(ctx);
}

}  // namespace
}  // namespace xol::ghost

XOL_EXPORT int GDSceneEventsS95_45SousSol_45Etagere3(RuntimeContext* ctx) {
    return xol::runInGame(ctx, xol::ghost::ownEvents);
}
