// The book-repair desk (reached from room 160): seven binding tools applied
// to the book in a fixed order, two clicks on the book itself, then the
// finished book falls and frees the cover over poem piece 10.
#include "frame/events.h"
#include "frame/verbs.h"
#include "frame/export.h"
#include "scenes/in-game/in-game.h"
#include "sheets/variables/variables.h"
#include "sheets/pieces/pieces.h"
#include "sheets/clicks/clicks.h"
#include "sheets/catalogue/objects.h"
#include "scenes/repair/names.h"
#include "sheets/catalogue/sounds.h"
#include "sheets/catalogue/scene-variables.h"

namespace xol::repair {
namespace {

// The tools in the order of creation; tool number -1 keeps the new
// sprite's animation 0.
struct Tool {
    double x, y;
    // The animation given to the sprite, and afterwards the only mark that tells one tool from
    // another.
    int number;
};
constexpr Tool kTools[] = {
    {20, 500, 1}, {550, 10, 2}, {10, 300, 3}, {275, 5, 4}, {10, 10, 5}, {900, 700, 6}, {600, 400, -1},
};

// One tool step: the book at `before`, the tool clicked, whether the tool is
// used up, and the book's step after.
struct ToolStep {
    int before, tool;
    bool used;
    int after;
};
// The book's step is its current animation. Step 6 has no row because bookClick() takes the book
// from 6 to 7. Tools 3 and 2 each serve twice and are used up the second time, so no tool is left
// at step 10.
constexpr ToolStep kRecipe[] = {
    {0, 3, false, 1}, {1, 3, true, 2}, {2, 2, false, 3}, {3, 0, true, 4}, {4, 2, true, 5},
    {5, 6, true, 6},  {7, 5, true, 8}, {8, 1, true, 9},  {9, 4, true, 10},
};

// The book's own steps.
constexpr int kFirstBookStep = 6;
constexpr int kFallStep = 10;

constexpr double kTaken = 2;
// While Verrouille holds this value, coverClick() refuses to lift the cover.
constexpr double kInert = 2;
constexpr double kPieceCode = 11619;

const char* const kClickTimer = "clicOutils";
// Serves toolClick() as a flag for the current click: 0 while no recipe row has applied, 1 once
// one has.
constexpr SheetVar outilsEnCoursDutilisation = scenevar::Repair::outilsEnCoursDutilisation;

// Narrows the pick to the books at that step as well as testing it, so later actions in the same
// Event touch only those; with no book the answer is false.
bool atStep(Pick<obj::Livre> books, int step) {
    return books.keep([&](RuntimeObject& o) { return animation(o) == step; });
}

void setUp(RuntimeContext& ctx) {
    Event e(ctx);
    if (!SceneJustBegins(e.scene())) return;
    sceneVar(e, sheetvar::FlammeAction) = 0;
    e.game(gv::lieuActuel) = 0;
    e.game(gv::phaseTransition) = 1;
    e.game(gv::musiqueDemandee) = music::kSoundLibrary;
    e.game(gv::modeCurseur) = 1;
    e.game(gv::interfaceVisible) = 0;
    e.create(obj::Decor::name, 0, 0, "Decor");
    {
        Event desk(e);
        // When the piece is already taken, no cover, book or tools are made. desk() then stops at
        // its cover count, and only the arrow out remains.
        if (desk.game(gv::indice10).GetValue() < kTaken) {
            desk.create(obj::IndiceCouche::name, 350, 350, "Interaction");
            // The cover type carries the code of room 133's cover; here it must
            // carry none, so that only the desk lifts it.
            desk.pick<obj::IndiceCouche>().each([](auto o) {
                var(o, obj::IndiceCouche::Verrouille) = kInert;
                var(o, obj::IndiceCouche::Action) = 0;
            });
            desk.create(obj::Livre::name, 100, 275, "Interaction");
            RuntimeObject* cover = desk.first(obj::IndiceCouche::name);
            // Puts the book 5 above the cover so that it hides it; without a cover the base is 0.
            int z = (cover ? cover->GetZOrder() : 0) + 5;
            desk.pick<obj::Livre>().each([&](RuntimeObject& o) { o.SetZOrder(z); });
            for (const Tool& t : kTools) {
                Event tool(desk);
                tool.create(obj::Outils::name, t.x, t.y, "Interaction");
                if (t.number < 0) continue;
                auto made = tool.pick<obj::Outils>();
                // Tools numbered by earlier passes no longer show animation 0 and are left out.
                // The entry with -1 keeps animation 0, so it has to stay last in kTools, or a
                // later pass could number it too.
                if (made.keep([](RuntimeObject& o) { return animation(o) == 0; }))
                    made.each([&](RuntimeObject& o) { setAnimation(o, t.number); });
            }
        }
    }
    clicks::placeArrow(e, 350, 550, "Interaction", 160, 180);
}

// Brings tool 6 from (900, 700) to (200, 500) once the book reaches step 1, well before step 5
// needs it. The keep calls narrow one shared pick, so only that tool moves, and the test on X
// stops it from being moved again every frame.
void placeToolSix(Event& e) {
    if (atStep(e.pick<obj::Livre>(), 1) &&
        e.pick<obj::Outils>().keep([](RuntimeObject& o) { return animation(o) == 6; }) &&
        e.pick<obj::Outils>().keep([](RuntimeObject& o) { return o.GetX() != 200; }))
        e.pick<obj::Outils>().each([](RuntimeObject& o) { o.SetXY(200, 500); });
}

void toolClick(Event& e) {
    if (!e.collide(obj::Curseur::name, obj::Outils::name)) return;
    sceneVar(e, outilsEnCoursDutilisation) = 0;
    // The flag allows one step per click. With the book at 0 and tool 3 clicked, the first row
    // sets the book to 1, which the second row would also match with the same tool; without the
    // flag that click would advance the book twice.
    for (const ToolStep& s : kRecipe) {
        Event step(e);
        if (atStep(step.pick<obj::Livre>(), s.before) &&
            step.pick<obj::Outils>().keep([&](RuntimeObject& o) { return animation(o) == s.tool; }) &&
            sceneVar(step, outilsEnCoursDutilisation).GetValue() == 0) {
            sceneVar(step, outilsEnCoursDutilisation) = 1;
            // The pick holds only clicked tools that match this row, so the others stay on the
            // desk.
            if (s.used) deletePicked(step, obj::Outils::name);
            step.pick<obj::Livre>().each([&](RuntimeObject& o) { setAnimation(o, s.after); });
        }
    }
    if (sceneVar(e, outilsEnCoursDutilisation).GetValue() == 1) e.game(gv::effetSonore) = sound::kPut;
    // The flag is still 0 when no row matched: a tool out of turn costs only the cancel sound, and
    // the book keeps its step.
    if (sceneVar(e, outilsEnCoursDutilisation).GetValue() == 0) e.game(gv::effetSonore) = sound::kCancel;
}

// Works only after bookClick() has set Verrouille back to 0. Deleting the cover also ends the
// desk, since desk() returns when no cover is left.
void coverClick(Event& e) {
    if (!e.collide(obj::Curseur::name, obj::IndiceCouche::name)) return;
    Event lift(e);
    if (lift.count(obj::Indice10::name) == 0 &&
        lift.pick<obj::IndiceCouche>().keep(
            [](auto o) { return var(o, obj::IndiceCouche::Verrouille).GetValue() != kInert; })) {
        lift.game(gv::effetSonore) = sound::kPut;
        deletePicked(lift, obj::IndiceCouche::name);
        var(lift.create<obj::Indice10>(200, 50, "Interaction"), obj::Indice10::Action) = kPieceCode;
    }
}

void bookClick(Event& e) {
    if (!e.collide(obj::Curseur::name, obj::Livre::name)) return;
    {
        Event step(e);
        if (atStep(step.pick<obj::Livre>(), kFirstBookStep)) {
            step.game(gv::effetSonore) = sound::kPut;
            step.pick<obj::Livre>().each([](RuntimeObject& o) { setAnimation(o, kFirstBookStep + 1); });
        }
    }
    {
        Event fall(e);
        if (atStep(fall.pick<obj::Livre>(), kFallStep)) {
            fall.game(gv::effetSonore) = sound::kPut;
            fall.pick<obj::Livre>().each([](RuntimeObject& o) {
                // Step 11 matches neither a recipe row nor a book step, so the fallen book takes
                // no more clicks.
                setAnimation(o, kFallStep + 1);
                o.SetX(300);
                // Angle 90 points down the screen, and the last argument, 1, keeps the force from
                // fading, so the book goes on falling.
                o.AddForceUsingPolarCoordinates(90, 200, 1);
            });
            Event covers(fall);
            covers.pick<obj::IndiceCouche>().each([](auto o) { var(o, obj::IndiceCouche::Verrouille) = 0; });
        }
    }
}

void desk(RuntimeContext& ctx) {
    Event e(ctx);
    // The cover stands for an unfinished desk: without one there is nothing to do, whether the
    // piece was taken before or the cover has just been lifted.
    if (e.count(obj::IndiceCouche::name) <= 0) return;
    {
        Event place(e);
        placeToolSix(place);
    }
    Event click(e);
    if (!(MouseButtonPressed(click.scene(), "Left") && TimerElapsedTime(click.scene(), 1, kClickTimer))) return;
    ResetTimer(click.scene(), kClickTimer);
    {
        // Each handler gets its own Event from click, so objects picked by one do not limit the
        // next. bookClick() comes last, so the click that drops the book cannot also lift the
        // cover it frees.
        Event c(click);
        toolClick(c);
    }
    {
        Event c(click);
        coverClick(c);
    }
    {
        Event c(click);
        bookClick(c);
    }
}

void ownEvents(RuntimeContext& ctx) {
    setUp(ctx);
    pieces::hintRefresh(ctx);
    desk(ctx);
}

}  // namespace
}  // namespace xol::repair

XOL_EXPORT int GDSceneEventsS161_45ReliureBureau(RuntimeContext* ctx) {
    return xol::runInGame(ctx, xol::repair::ownEvents);
}
