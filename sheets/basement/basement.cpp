/*
 * Answers clicks on shelf close-ups and on the strokes of a name by matching click codes. clicks()
 * tries opening and closing for each close-up row, then, with stylo above 0, each stroke row. A
 * step works in its own sub-event and stops when no picked clickable has its code. Progress
 * between clicks is held in the zones: opening a close-up, or making a stroke that has a
 * successor, leaves a zone coded one higher for a later click.
 */
#include "sheets/basement/basement.h"
#include "frame/verbs.h"

#include "sheets/variables/variables.h"
#include "sheets/catalogue/objects.h"
#include "sheets/catalogue/clickables.h"
#include "sheets/catalogue/sounds.h"

namespace xol::basement {

namespace {

// A zone's Verrouille when it is inert.
constexpr double kInert = 2;

// The shelf close-ups of rooms 93 and 94, in the order they are tested. Each
// close-up is closed by its opening code plus one.
struct CloseUp {
    double openCode;
    // With langue 1, row 10933 shows frame 1 + 4 = 5 and row 10931 frame 7. Offsets are 2 apart,
    // which leaves each close-up two consecutive langue values.
    double frameOffset;  // Decor frame while open: langue + offset
    // close() sets only the frame, so this counts within the animation that open() gave the Decor.
    double roomFrame;    // Decor frame once closed
    ObjectName ghost;
};
constexpr CloseUp kCloseUps[] = {
    {10933, 4, 2, obj::FantomeFemelle93::name},
    {10931, 6, 2, obj::FantomeFemelle93::name},
    {10943, 8, 3, obj::FantomeFemelle94::name},
    {10941, 10, 3, obj::FantomeFemelle94::name},
};
constexpr double kCloseUpAnimation = 6;
constexpr double kCloseX = 50, kCloseY = 50, kCloseScaleX = 14, kCloseScaleY = 6;
constexpr double kArrowsOpen = 2, kArrowsClosed = 0;

// The three strokes of the ghost's name.
struct Stroke {
    double code;
    double sound;
    double decorAnimation;
    bool frameByLanguage;
    bool hidesGhost;
    bool arrowsAside;
    bool next;  // creates the zone of the next stroke
    double nextX, nextY;
};
constexpr Stroke kStrokes[] = {
    {10951, sound::kBookFall, 1, true, true, true, true, 490, 235},
    {10952, sound::kWriting, 2, true, true, false, true, 490, 290},
    {10953, sound::kScratch, 3, false, false, false, false, 0, 0},
};
const char* const kNameTimer = "nomEcrit";


using obj::withCode;

void everyDecor(Event& e, double animation) {
    e.pickAll(obj::Decor::name);
    e.pick<obj::Decor>().each([&](RuntimeObject& o) { setAnimation(o, animation); });
}

void decorFrame(Event& e, double frame) {
    e.pickAll(obj::Decor::name);
    e.pick<obj::Decor>().each([&](RuntimeObject& o) { setFrame(o, toInt(frame)); });
}

void ghostOpacity(Event& e, ObjectName ghost, double value) {
    e.pickAll(ghost);
    e.pickAny(ghost).each([&](RuntimeObject& o) { setOpacity(o, value); });
}

void arrows(Within parent, double animation) {
    Event e(parent);
    e.pickAll(obj::Direction::name);
    e.pick<obj::Direction>().each([&](RuntimeObject& o) { setAnimation(o, animation); });
}

// Gives the zone just created (the one still reading code 0) its code.
template <class Fn>
void nameNewZone(Within parent, double newCode, Fn more) {
    // Relies on ZoneAction's default Action of 0 and on the parent event holding the zone it just
    // created. Another picked zone at 0 would get the code too.
    Event e(parent);
    auto zones = e.pick<obj::ZoneAction>();
    if (!zones.keep([](auto o) { return var(o, obj::ZoneAction::Action).GetValue() == 0; })) return;
    zones.each([&](auto o) {
        var(o, obj::ZoneAction::Action) = newCode;
        more(*o);
    });
}

void open(Within clicked, const CloseUp& c) {
    Event e(clicked);
    auto kept = withCode(e, c.openCode);
    if (kept.empty()) return;
    e.game(gv::effetSonore) = sound::kBookFall;
    everyDecor(e, kCloseUpAnimation);
    ghostOpacity(e, c.ghost, 0);
    // Zones are made inert before the new one is created, so that the new one keeps its default
    // lock of 0. In the other order the closing zone could be locked as well.
    e.pickAll(obj::ZoneAction::name);
    e.pick<obj::ZoneAction>().each([](auto o) { var(o, obj::ZoneAction::Verrouille) = kInert; });
    e.create(obj::ZoneAction::name, kCloseX, kCloseY, "");
    decorFrame(e, e.game(gv::langue).GetValue() + c.frameOffset);
    arrows(e, kArrowsOpen);
    nameNewZone(e, c.openCode + 1, [](RuntimeObject& o) {
        if (auto* s = sprite(&o)) {
            s->SetScaleX(kCloseScaleX);
            s->SetScaleY(kCloseScaleY);
        }
        setOpacity(o, 0);
    });
}

void close(Within clicked, const CloseUp& c) {
    Event e(clicked);
    const double closeCode = c.openCode + 1;
    auto kept = withCode(e, closeCode);
    if (kept.empty()) return;
    e.game(gv::effetSonore) = sound::kPut;
    decorFrame(e, c.roomFrame);
    ghostOpacity(e, c.ghost, 255);
    arrows(e, kArrowsClosed);
    {
        // A sub-event of its own, so that picking every zone here does not widen what the closing
        // block starts from. Locks go to 0 whatever they held before open().
        Event zones(e);
        zones.pickAll(obj::ZoneAction::name);
        zones.pick<obj::ZoneAction>().each([](auto o) { var(o, obj::ZoneAction::Verrouille) = 0; });
    }
    {
        Event closing(e);
        auto zones = closing.pick<obj::ZoneAction>();
        if (zones.keep([&](auto o) { return var(o, obj::ZoneAction::Action).GetValue() == closeCode; }))
            deletePicked(closing, zones);
    }
}

void stroke(Within writing, const Stroke& s) {
    Event e(writing);
    auto kept = withCode(e, s.code);
    if (kept.empty()) return;
    e.game(gv::effetSonore) = s.sound;
    everyDecor(e, s.decorAnimation);
    if (s.hidesGhost) ghostOpacity(e, obj::FantomeFemelle95::name, 0);
    // Deleting comes before creating, or the new zone could be deleted too. After 10951 the zone
    // created at (490, 235) gets 10952, the second row's code.
    deletePicked(e, obj::ZoneAction::name);
    if (s.next) e.create(obj::ZoneAction::name, s.nextX, s.nextY, "");
    if (s.frameByLanguage) decorFrame(e, e.game(gv::langue).GetValue());
    if (!s.next) {
        ResetTimer(e.scene(), kNameTimer);
        UnPauseTimer(e.scene(), kNameTimer);
    }
    if (s.arrowsAside) arrows(e, kArrowsOpen);
    if (s.next) nameNewZone(e, s.code + 1, [](RuntimeObject& o) { setOpacity(o, 0); });
}

}  // namespace

void clicks(Event& clicked) {
    for (const CloseUp& c : kCloseUps) {
        open(clicked, c);
        close(clicked, c);
    }
    Event writing(clicked);
    // The close-ups are already handled above, so returning here leaves out only the strokes.
    if (writing.game(gv::stylo).GetValue() <= 0) return;
    for (const Stroke& s : kStrokes) stroke(writing, s);
}

}  // namespace xol::basement
