// The newspaper dates close-up (place 89): ten dates flicker; each one clicked
// while it shows its own value stops for good. With all stopped, a stuck clue
// gives poem piece 4, whose code leads back to room 83.
#include "frame/events.h"
#include "frame/verbs.h"
#include "frame/export.h"
#include "scenes/in-game/in-game.h"
#include "sheets/variables/variables.h"
#include "sheets/pieces/pieces.h"
#include "sheets/clicks/clicks.h"
#include "sheets/catalogue/objects.h"
#include "scenes/newspapers/names.h"
#include "sheets/catalogue/sounds.h"
#include "sheets/catalogue/scene-variables.h"

namespace xol::newspapers {
namespace {

// A date's etat is 0 flickering, 1 fixed, 2 due for a new value; its decompte
// the seconds before the next change; its bonneAnimation the animation that
// shows its own value.
constexpr double kFlickering = 0, kFixed = 1, kDue = 2;

constexpr SceneVar valeurTiree = scenevar::Newspapers::valeurTiree;        // value drawn for a changing date
constexpr SceneVar clicsReussis = scenevar::Newspapers::clicsReussis;  // clicks that fixed a date

// One timer serves the clicks on dates and on the clue, and completion() restarts it when the clue
// appears.
const char* const kClickTimer = "clicDates";
constexpr double kClickSeconds = 0.5;
// Must equal the number of kDates entries marked fixed, because clicsReussis counts only the dates
// stopped by a click.
constexpr double kFixedFromStart = 2;

// right is the animation that shows the date's own value, copied into bonneAnimation; a fixed date
// starts out solved and showing it.
struct Date {
    double x, y;
    double right;
    bool fixed;
};
constexpr Date kDates[] = {
    {30, 150, 4, true},    {100, 160, 5, false}, {170, 165, 6, false}, {245, 165, 7, false},
    {315, 168, 8, false},  {385, 165, 9, false}, {460, 165, 10, false}, {535, 160, 11, false},
    {615, 162, 12, false}, {697, 155, 13, true},
};

void setUp(RuntimeContext& ctx) {
    Event e(ctx);
    if (!SceneJustBegins(e.scene())) return;
    sceneVar(e, sheetvar::FlammeAction) = 0;
    // ownEvents() holds the puzzle back while this is not 0, so nothing flickers or takes clicks
    // until the transition is over.
    e.game(gv::phaseTransition) = 1;
    e.game(gv::lieuActuel) = 0;
    e.game(gv::musiqueDemandee) = music::kMultimedia;
    e.game(gv::inutilisee19) = 0;
    e.game(gv::modeCurseur) = 1;
    e.game(gv::interfaceVisible) = 0;
    e.create(obj::Decor::name, 0, 0, "Decor");
    e.pick<obj::Decor>().each([](RuntimeObject& o) { setAnimation(o, 1); });
    clicks::placeArrow(e, 350, 500, "Interaction", 83, 180);
    for (const Date& d : kDates) {
        Event date(e);
        auto made = date.create<obj::Dates>(d.x, d.y, "");
        if (!made) continue;
        // The added 0.1 keeps the countdown above 0 even when 0 is drawn. The random part makes
        // the dates change at different moments.
        var(made, obj::Dates::decompte) = GDpriv::CommonInstructions::Random(2) + 0.1;
        var(made, obj::Dates::bonneAnimation) = d.right;
        // flicker() never gives a fixed date an animation, so its value has to be shown from here.
        if (d.fixed) {
            var(made, obj::Dates::etat) = kFixed;
            setAnimation(made, d.right);
        }
    }
}

bool fixedShowing(Obj<obj::Dates> o, double value) {
    return var(o, obj::Dates::etat).GetValue() == kFixed && animation(o) == value;
}

// Each date alone: count down while flickering, then draw a value that no
// fixed date shows.
void flicker(Event& puzzle) {
    Event dates(puzzle);
    // The loop walks a copy of the picks, while each pass puts its single date into the list of an
    // Event of its own.
    auto all = dates.copyOf(dates.pick<obj::Dates>());
    const double dt = GetElapsedTimeInSeconds(puzzle.scene());
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Obj<obj::Dates> d = all[i];
        Event date(dates);
        date.pick<obj::Dates>().list().assign(1, d.get());
        if (var(d, obj::Dates::etat).GetValue() == kFlickering) {
            setOpacity(d, 190 + GDpriv::CommonInstructions::Random(10));
            var(d, obj::Dates::decompte) = var(d, obj::Dates::decompte).GetValue() - dt;
        }
        // This test does not look at etat. A fixed date stays fixed because its countdown stopped
        // while still above 0: only flickering dates count down, and clicks() runs after any
        // expired countdown has been set back to 1.
        if (var(d, obj::Dates::decompte).GetValue() <= 0) var(d, obj::Dates::etat) = kDue;
        if (var(d, obj::Dates::etat).GetValue() == kDue) {
            setOpacity(d, 200);
            setAnimation(d, 0);
            sceneVar(date, valeurTiree) = 0;
            // Draws again until the value is neither 0 nor shown by a fixed date. With the date of
            // value 4 fixed from the start, a drawn 4 is put back to 0 and the loop goes on. It
            // can end because fixed dates show their own values, 4 to 13, which leaves 1 to 3
            // free.
            while (sceneVar(date, valeurTiree).GetValue() == 0) {
                sceneVar(date, valeurTiree) = GDpriv::CommonInstructions::Random(14);
                Event taken(date);
                // The Event comes from one that holds a single date, so the pick is widened to all
                // dates before looking for the value.
                taken.pickAll(obj::Dates::name);
                const double drawn = sceneVar(taken, valeurTiree).GetValue();
                if (taken.pick<obj::Dates>().keep([&](auto o) { return fixedShowing(o, drawn); }))
                    sceneVar(taken, valeurTiree) = 0;
            }
            setAnimation(d, sceneVar(date, valeurTiree).GetValue());
            var(d, obj::Dates::etat) = kFlickering;
            // After its first change, a date changes once a second until it is fixed.
            var(d, obj::Dates::decompte) = 1;
        }
    }
}

void clicks(Within puzzle) {
    Event click(puzzle);
    if (!MouseButtonPressed(click.scene(), "Left")) return;
    // A button held down counts as a new click every half second, not every frame.
    if (!TimerElapsedTime(click.scene(), kClickSeconds, kClickTimer)) return;
    ResetTimer(click.scene(), kClickTimer);
    {
        Event onDate(click);
        auto dates = onDate.pick<obj::Dates>();
        // Filtering before the collision test leaves fixed dates out altogether: clicking one
        // makes no sound and adds nothing to the count.
        if (dates.keep([](auto o) { return var(o, obj::Dates::etat).GetValue() == kFlickering; }) &&
            onDate.collide(obj::Curseur::name, obj::Dates::name)) {
            {
                Event right(onDate);
                auto shown = right.pick<obj::Dates>();
                if (shown.keep([](auto o) { return animation(o) == var(o, obj::Dates::bonneAnimation).GetValue(); })) {
                    shown.each([](auto o) { var(o, obj::Dates::etat) = kFixed; });
                    right.game(gv::effetSonore) = sound::kBookFall;
                    sceneVar(right, clicsReussis) = sceneVar(right, clicsReussis).GetValue() + 1;
                }
            }
            {
                // Starts from the same dates as the block above. Fixing a date leaves its
                // animation alone, so a date just fixed cannot also count as wrong here.
                Event wrong(onDate);
                auto shown = wrong.pick<obj::Dates>();
                if (shown.keep([](auto o) { return animation(o) != var(o, obj::Dates::bonneAnimation).GetValue(); }))
                    wrong.game(gv::effetSonore) = sound::kCancel;
            }
        }
    }
    {
        Event onClue(click);
        if (onClue.collide(obj::Curseur::name, obj::IndiceCoince::name)) {
            deletePicked(onClue, obj::IndiceCoince::name);
            onClue.game(gv::effetSonore) = sound::kPut;
            // Once the clue is deleted, the presence of Indice4 is what stops completion() from
            // laying the clue again.
            onClue.create(obj::Indice4::name, 150, 100, "Interaction");
            onClue.pick<obj::Indice4>().each([](auto o) {
                var(o, obj::Indice4::Action) = 1089;
                setScale(o, 1.5);
            });
        }
    }
}

void completion(Within puzzle) {
    Event done(puzzle);
    // Ten dates with two fixed from the start need eight good clicks: at seven, 10 > 9 returns; at
    // eight, 10 > 10 fails and the code goes on. Once the dates are deleted the count is 0, so
    // this passes on every later frame and the blocks below need their own guards.
    if (done.count(obj::Dates::name) > sceneVar(done, clicsReussis).GetValue() + kFixedFromStart) return;
    {
        Event clue(done);
        if (clue.count(obj::IndiceCoince::name) == 0 && clue.count(obj::Indice4::name) == 0) {
            // Restarts the half-second wait, so the press that fixed the last date cannot take the
            // clue at once.
            ResetTimer(clue.scene(), kClickTimer);
            clue.game(gv::effetSonore) = sound::kBookFall;
            clue.pick<obj::Decor>().each([](RuntimeObject& o) { setAnimation(o, 0); });
            clue.create(obj::IndiceCoince::name, 522, 480, "Interaction");
        }
    }
    {
        Event gone(done);
        if (gone.count(obj::Dates::name) > 0) {
            gone.pickAll(obj::Dates::name);
            deletePicked(gone, obj::Dates::name);
        }
    }
}

void ownEvents(RuntimeContext& ctx) {
    setUp(ctx);
    pieces::hintRefresh(ctx);
    Event puzzle(ctx);
    if (puzzle.game(gv::phaseTransition).GetValue() != 0) return;
    // The order matters: flicker() settles what each date shows, clicks() judges that picture, and
    // completion() sees the new count in the same frame.
    flicker(puzzle);
    clicks(puzzle);
    completion(puzzle);
}

}  // namespace
}  // namespace xol::newspapers

XOL_EXPORT int GDSceneEventsS89_45PatrimonialeJournaux_45MiniJeu(RuntimeContext* ctx) {
    return xol::runInGame(ctx, xol::newspapers::ownEvents);
}
