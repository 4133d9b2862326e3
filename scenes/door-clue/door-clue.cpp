// The opened multimedia door (place 62): a clue hangs on the door; clicked,
// it gives way to poem piece 3, which a second click takes. While the door
// is still shut a zone leads to the computer-uses close-up.
#include "frame/events.h"
#include "frame/verbs.h"
#include "frame/export.h"
#include "scenes/in-game/in-game.h"
#include "sheets/variables/variables.h"
#include "sheets/pieces/pieces.h"
#include "sheets/clicks/clicks.h"
#include "sheets/catalogue/objects.h"
#include "scenes/door-clue/names.h"
#include "sheets/catalogue/sounds.h"
#include "sheets/catalogue/scene-variables.h"

namespace xol::doorclue {
namespace {

// Lays out the door on the first frame, then handles two clicks in turn: reveal swaps the clue for
// the piece, and take removes the piece and records it. The objects present tell which stage is
// reached, since each step first checks that its object exists. The game variable indice3 carries
// the result beyond the scene, and one timer is shared by both clicks.
constexpr double kTaken = 2;
const char* const kClickTimer = "clicIndicePorte";
constexpr double kClickSeconds = 0.25;

void setUp(RuntimeContext& ctx) {
    Event e(ctx);
    if (!SceneJustBegins(e.scene())) return;
    sceneVar(e, sheetvar::FlammeAction) = 1;
    // FlammeAction ends at 1 while the piece is still to be taken and at 0 once indice3 is 2.
    if (e.game(gv::indice3).GetValue() == kTaken)
        sceneVar(e, sheetvar::FlammeAction) = sceneVar(e, sheetvar::FlammeAction).GetValue() - 1;
    e.game(gv::lieuActuel) = 62;
    e.game(gv::phaseTransition) = 1;
    e.game(gv::musiqueDemandee) = music::kMultimedia;
    e.game(gv::inutilisee19) = 0;
    e.game(gv::modeCurseur) = 1;
    e.game(gv::interfaceVisible) = 1;
    e.create(obj::Decor::name, 0, 0, "Decor");
    {
        Event zone(e);
        if (zone.game(gv::porteMultimediaOuverte).GetValue() == 0) {
            auto made = zone.create<obj::ZoneAction>(210, 270, "Interaction");
            var(made, obj::ZoneAction::Action) = 61;
            if (auto* s = sprite(made)) {
                s->SetScaleY(1.5);
                s->SetScaleX(0.6);
            }
        }
    }
    clicks::placeArrow(e, 350, 450, "Interaction", 60, 180);
    {
        Event clue(e);
        // Any value below 2 hangs the clue again, so leaving after the reveal without taking the
        // piece does not lose it.
        if (clue.game(gv::indice3).GetValue() < kTaken) clue.create(obj::IndicePorte::name, 300, 100, "Interaction");
    }
    pieces::hintRefresh(e);
}

// The cursor on the object, the left button down and the shared timer free.
bool clicked(Event& e, ObjectName name) {
    return e.collide(obj::Curseur::name, name) && MouseButtonPressed(e.scene(), "Left") &&
           TimerElapsedTime(e.scene(), kClickSeconds, kClickTimer);
}

void reveal(RuntimeContext& ctx) {
    Event e(ctx);
    if (e.count(obj::IndicePorte::name) <= 0) return;
    Event click(e);
    if (!clicked(click, obj::IndicePorte::name)) return;
    // take runs right after this in the same frame and uses the same timer. Without the reset, the
    // press that uncovers the piece could also take it at once.
    ResetTimer(click.scene(), kClickTimer);
    Event piece(click);
    // Prevents a second piece; the clue is deleted only when a piece is about to replace it.
    if (piece.count(obj::Indice3::name) != 0) return;
    deletePicked(piece, obj::IndicePorte::name);
    piece.create(obj::Indice3::name, 200, 200, "Interaction");
}

void take(RuntimeContext& ctx) {
    Event e(ctx);
    if (e.count(obj::Indice3::name) <= 0) return;
    Event click(e);
    if (!clicked(click, obj::Indice3::name)) return;
    ResetTimer(click.scene(), kClickTimer);
    click.game(gv::effetSonore) = sound::kClue;
    // Makes the taking last: on the next arrival setUp reads this value and hangs no clue.
    click.game(gv::indice3) = kTaken;
    deletePicked(click, obj::Indice3::name);
}

void ownEvents(RuntimeContext& ctx) {
    setUp(ctx);
    reveal(ctx);
    take(ctx);
}

}  // namespace
}  // namespace xol::doorclue

XOL_EXPORT int GDSceneEventsS62_45MultimediaPorteOuverte(RuntimeContext* ctx) {
    return xol::runInGame(ctx, xol::doorclue::ownEvents);
}
