// The opening-hours clock (one scene for the reception, youth, adult and
// sound-library clocks, told apart by horlogeEtage): the player sets four
// digits to a time within the hours of the drawn day; a solved clock unlocks
// its floor's teleport and leads back to its room.
#include <string>

#include "frame/events.h"
#include "frame/verbs.h"
#include "frame/export.h"
#include "scenes/in-game/in-game.h"
#include "sheets/variables/variables.h"
#include "sheets/clicks/clicks.h"
#include "sheets/catalogue/objects.h"
#include "scenes/clock/names.h"
#include "sheets/catalogue/sounds.h"

namespace xol::clock {
namespace {

// Runs one clock puzzle in four steps a frame: arrival lays out the face, its digits and a drawn
// day, setting turns the digits and checks the time, solving records success and starts the way
// out, and backgroundTurn moves the backdrop. The scene variable etatHorloge links them: timeCheck
// sets it to kSolved, which closes setting and opens solving. The time has no store of its own to
// edit; it is read from the digits' animation numbers. Because solving follows setting, a time
// found right can be acted on in the same frame.
constexpr SceneVar etatHorloge = scenevar::Clock::etatHorloge;
constexpr SceneVar chiffrePrecedent = scenevar::Clock::chiffrePrecedent;
constexpr SceneVar heureAffichee = scenevar::Clock::heureAffichee;
constexpr double kUnsolved = 800, kSolved = 9999;

constexpr const char* kLayer = "Interaction";
const char* const kCheckTimer = "verifHeure";
constexpr double kCheckSeconds = 1.5;
const char* const kDigitTimer = "Chiffres";
// Paces a held button: a digit under the cursor advances at most once every 0.15 s.
constexpr double kDigitSeconds = 0.15;

// Game variables set on arrival, in this order.
constexpr Setting kArrival[] = {
    {gv::phaseTransition, 1}, {gv::lieuActuel, 0},       {gv::musiqueDemandee, music::kCommon},
    {gv::modeCurseur, 1},     {gv::interfaceVisible, 0},
};

// The pieces laid around the face's point, in this order.
struct Piece {
    ObjectName name;
    double dx, dy;
    double scale;
    // Added to the face's Z order of 100, so the digits lie at 102, the day under them at 101 and
    // HorlogeEtheree on top at 105.
    int dz;      // above the face
    int anim;    // -1: the object's default; -2: the day, drawn
};
constexpr int kDrawnDay = -2;
constexpr Piece kPieces[] = {
    {obj::HorlogeDecaHeure::name, 65, 40, 1, 2, 0},       {obj::HorlogeHeure::name, 150, 40, 1, 2, 8},
    {obj::HorlogeDecaMinutes::name, 290, 40, 1, 2, 0},    {obj::HorlogeMinute::name, 375, 40, 1, 2, 0},
    {obj::HorlogeJour::name, 240, 23, 0.8, 1, kDrawnDay}, {obj::HorlogeEtheree::name, 0, 0, 1, 5, -1},
};
// Random includes its upper bound, so days 0 to 4 are drawn, the same five that kOpeningHours has
// rows for. Change both together, or a drawn day could have no accepted time.
constexpr double kLastDay = 4;

// The digits, by weight in the time shown.
struct Digit {
    ObjectName name;
    double weight;
};
// An animation number is the digit itself: 1, 4, 3 and 0 give 1000 + 400 + 30 + 0 = 1430, that is
// 14:30.
constexpr Digit kDigits[] = {{obj::HorlogeDecaHeure::name, 1000},
                             {obj::HorlogeHeure::name, 100},
                             {obj::HorlogeDecaMinutes::name, 10},
                             {obj::HorlogeMinute::name, 1}};
// Where the value before a click is read: the first picked digit in this order.
constexpr ObjectName kClickOrder[] = {obj::HorlogeMinute::name, obj::HorlogeDecaMinutes::name,
                                           obj::HorlogeHeure::name, obj::HorlogeDecaHeure::name};

// Opening hours by day card: accepted when after < t < before; the youth
// clock (horlogeEtage 1) opens later on some days.
struct Hours {
    double day;
    double after, before;
    // Replaces after on the youth clock; before holds for both. On day 2, 1430 passes on the other
    // clocks (above 1359) but not on the youth clock, which needs more than 1559.
    double youthAfter;
};
constexpr double kYouthClock = 1;
// Both bounds are exclusive, so 959 makes 1000 the first accepted time and 1230 makes 1229 the
// last. A day may have several rows, and matching one is enough: day 1 closes at midday, so 1300
// fits neither of its rows.
constexpr Hours kOpeningHours[] = {
    {0, 1559, 1800, 1559}, {1, 959, 1230, 959},   {1, 1329, 1800, 1329},
    {2, 1359, 1800, 1559}, {3, 1359, 1900, 1559}, {4, 959, 1700, 959},
};

// What solving records, tried in this order of horlogeEtage.
struct Solved {
    double floor;
    const char* teleport;  // child of teleport set to 1
    GameVar state;         // game variable set to 9999 ...
    const char* child;     // ... or its child, when not null
    double room;
};
// The floors differ, so at most one row applies to a given horlogeEtage.
constexpr Solved kSolvedClocks[] = {
    {3, "phono", gv::horlogesSections, "Phonotheque", 151},
    {2, "adulte", gv::horlogesSections, "Adulte", 131},
    {1, "jeunesse", gv::horlogesSections, "Jeunesse", 110},
    {0, "rdc", gv::horlogeAccueil, nullptr, 30},
};
constexpr double kTurnStep = 0.1;

void arrival(RuntimeContext& ctx) {
    Event e(ctx);
    if (!SceneJustBegins(e.scene())) return;
    for (const Setting& s : kArrival) e.game(s.variable) = s.value;
    {
        Event decor(e);
        if (decor.count(obj::Decor::name) == 0) {
            RuntimeObject* o = decor.create(obj::Decor::name, -240, -180, "Decor");
            setOpacity(o, 100);
            setScale(o, 1.1);
        }
    }
    clicks::placeArrow(e, 350, 500, kLayer, 30, 180);
    Event clock(e);
    // An existing face means the clock is already laid out; leaving here avoids a second set of
    // digits, which would upset the reading of the time.
    if (clock.count(obj::HorlogeFond::name) != 0) return;
    auto face = clock.create<obj::HorlogeFond>(150, 200, kLayer);
    if (face) {
        setScale(face, 1);
        face->SetZOrder(100);
        var(face, obj::HorlogeFond::Verrouille) = 2;
        setAnimation(face, 0);
    }
    sceneVar(clock, etatHorloge) = kUnsolved;
    for (const Piece& p : kPieces) {
        // The face is looked up again for each piece, and its point and Z order serve as the base.
        // Without a face the base falls back to 0, so the pieces are still created.
        RuntimeObject* at = clock.first(obj::HorlogeFond::name);
        auto* s = sprite(at);
        const double x = (s ? s->GetPointX("") : 0) + p.dx;
        const double y = (s ? s->GetPointY("") : 0) + p.dy;
        const int z = (at ? at->GetZOrder() : 0) + p.dz;
        RuntimeObject* o = clock.create(p.name, x, y, kLayer);
        if (!o) continue;
        setScale(o, p.scale);
        o->SetZOrder(z);
        // The digits start at 0, 8, 0, 0, which reads 800 and lies below every opening hour, so
        // the puzzle cannot begin solved.
        if (p.anim == kDrawnDay)
            setAnimation(o, toInt(GDpriv::CommonInstructions::Random(kLastDay)));
        else if (p.anim >= 0)
            setAnimation(o, p.anim);
    }
}

double timeShown(Event& e) {
    double t = 0;
    for (const Digit& d : kDigits) t += d.weight * animation(e.first(d.name));
    return t;
}

// Compares the time shown with the hours of the drawn day once every 1.5 s, not on each click, so
// a right time may stand for a moment before it counts.
void timeCheck(Within unsolved) {
    Event check(unsolved);
    if (!TimerElapsedTime(check.scene(), kCheckSeconds, kCheckTimer)) return;
    ResetTimer(check.scene(), kCheckTimer);
    const double t = timeShown(check);
    sceneVar(check, heureAffichee) = t;
    const bool youth = check.game(gv::horlogeEtage).GetValue() == kYouthClock;
    for (const Hours& h : kOpeningHours) {
        Event rule(check);
        const double after = youth ? h.youthAfter : h.after;
        if (rule.pick<obj::HorlogeJour>().keep([&](RuntimeObject& o) { return animation(o) == h.day; }) &&
            t > after && t < h.before)
            sceneVar(rule, etatHorloge) = kSolved;
    }
}

// Advances the digit under the cursor by one animation and wraps it to 0 after its last. The
// collision narrows the group to the digits touched, so the later steps leave the others alone.
void digitClick(Within unsolved) {
    Event click(unsolved);
    auto digits = click.together(kClickOrder);
    if (!(click.collide(obj::Curseur::name, digits) && MouseButtonPressed(click.scene(), "Left") &&
          TimerElapsedTime(click.scene(), kDigitSeconds, kDigitTimer)))
        return;
    ResetTimer(click.scene(), kDigitTimer);
    // Must be read before the step below, since the wrap test compares the digit with its value
    // before the click.
    sceneVar(click, chiffrePrecedent) = animation(digits.first());
    digits.each([](RuntimeObject& o) { setAnimation(o, animation(o) + 1); });
    click.game(gv::effetSonore) = sound::kBookFall;
    {
        // A digit still equal to its previous value had no next animation to go to. If 9 is the
        // last, 9 + 1 leaves it at 9, which matches the stored 9 and sends it to 0; going from 3
        // to 4 does not match.
        Event wrap(click);
        auto wrapped = wrap.together(kClickOrder);
        const double previous = sceneVar(wrap, chiffrePrecedent).GetValue();
        if (wrapped.keep([&](RuntimeObject& o) { return animation(o) == previous; }))
            wrapped.each([](RuntimeObject& o) { setAnimation(o, 0); });
    }
}

void setting(RuntimeContext& ctx) {
    Event unsolved(ctx);
    if (sceneVar(unsolved, etatHorloge).GetValue() == kSolved) return;
    timeCheck(unsolved);
    digitClick(unsolved);
}

// Waits until no destination is pending and phaseTransition is 0, which arrival had set to 1. It
// then sets phaseTransition to 2, so its own guard keeps the sound and the records from repeating
// on the next frame.
void solving(RuntimeContext& ctx) {
    Event e(ctx);
    if (!(sceneVar(e, etatHorloge).GetValue() == kSolved && e.game(gv::actionDestination).GetValue() == 0 &&
          e.game(gv::phaseTransition).GetValue() == 0))
        return;
    for (const Solved& s : kSolvedClocks) {
        Event row(e);
        if (row.game(gv::horlogeEtage).GetValue() != s.floor) continue;
        row.game(gv::teleport).GetChild(s.teleport) = 1;
        // Held by reference, so the assignment below reaches the game variable itself, or its
        // child when the row names one.
        gd::Variable& state = row.game(s.state);
        (s.child ? state.GetChild(s.child) : state) = kSolved;
        row.game(gv::actionDestination) = s.room;
    }
    e.game(gv::effetSonore) = sound::kClue;
    e.game(gv::phaseTransition) = 2;
}

// Turns the backdrop by 0.1 a frame, whatever the frame's length, and only while a Transition
// object is not fully opaque.
void backgroundTurn(RuntimeContext& ctx) {
    Event e(ctx);
    if (!e.pick<obj::Transition>().keep([](RuntimeObject& o) { return opacity(o) < 255; })) return;
    e.pick<obj::Decor>().each([](RuntimeObject& o) {
        if (auto* s = sprite(&o)) s->SetDirection(s->GetCurrentDirectionOrAngle() + kTurnStep);
    });
}

void ownEvents(RuntimeContext& ctx) {
    arrival(ctx);
    setting(ctx);
    solving(ctx);
    backgroundTurn(ctx);
}

}  // namespace
}  // namespace xol::clock

XOL_EXPORT int GDSceneEventsS31_45AccueilHorloge(RuntimeContext* ctx) {
    return xol::runInGame(ctx, xol::clock::ownEvents);
}
