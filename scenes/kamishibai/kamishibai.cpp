// The kamishibai close-up (place 121): six story pictures circle the screen;
// each one picked shows on the decor. Picked in the story's order they break
// the decor and bring out poem piece 7; any other order sends the player back
// to room 120.
#include <iterator>

#include "frame/events.h"
#include "sheets/routing/routing.h"
#include "frame/verbs.h"
#include "frame/export.h"
#include "scenes/in-game/in-game.h"
#include "sheets/variables/variables.h"
#include "sheets/pieces/pieces.h"
#include "sheets/clicks/clicks.h"
#include "sheets/catalogue/objects.h"
#include "scenes/kamishibai/names.h"
#include "sheets/catalogue/sounds.h"

namespace xol::kamishibai {
namespace {

constexpr double kRoom = 120;
constexpr double kTaken = 2;
// Shared by picking a picture and clicking the zone, each with its own delay, so either click also
// holds back the other.
const char* const kPickTimer = "clicImagesKami";
const char* const kBreakTimer = "casseDecor";
constexpr double kPickSeconds = 0.25;
constexpr double kZoneSeconds = 0.5;
constexpr double kBreakSeconds = 2;

// The picks in order, then their count.
using Vars = scenevar::Kamishibai;
// Slot i keeps the story index of pick i + 1, so the right order leaves 0, 1, 2, 3, 4, 5 in the
// slots.
constexpr SceneVar kPicked[] = {Vars::imageChoisie1, Vars::imageChoisie2, Vars::imageChoisie3,
                                Vars::imageChoisie4, Vars::imageChoisie5, Vars::imageChoisie6};
constexpr int kPicks = static_cast<int>(std::size(kPicked));
constexpr SceneVar nbreImagesChoisies = Vars::nbreImagesChoisies;

// Decor animations past the six pictures.
constexpr int kBreaking = 7;
constexpr int kBroken = 8;
constexpr int kPieceOut = 9;

// The pictures in creation order: code, story index (animation), start angle.
struct Picture {
    double action;
    int story;
    double angle;
};
// Start angles are 60 degrees apart and all pictures turn at one speed, so the spacing lasts.
// Creation order is not story order: read by story index, the start angles run 30, 210, 330, 150,
// 270, 90.
constexpr Picture kPictures[] = {
    {111211, 0, 30}, {111212, 5, 90}, {111213, 3, 150}, {111214, 1, 210}, {111215, 4, 270}, {111216, 2, 330},
};

constexpr double kCentreX = 400;
constexpr double kCentreY = 300;
constexpr double kRadius = 240;
// A full circle takes 180 seconds.
constexpr double kDegreesPerSecond = 2;

void setUp(RuntimeContext& ctx) {
    Event e(ctx);
    if (!SceneJustBegins(e.scene())) return;
    e.game(gv::phaseTransition) = 1;
    e.game(gv::musiqueDemandee) = music::kYouth;
    e.game(gv::lieuActuel) = 0;
    e.game(gv::inutilisee19) = 0;
    e.game(gv::modeCurseur) = 1;
    e.game(gv::interfaceVisible) = 0;
    e.create(obj::Decor::name, 0, 0, "Decor");
    clicks::placeArrow(e, 50, 550, "Interaction", kRoom, 180);
    for (const Picture& p : kPictures) {
        Event pic(e);
        pic.create(obj::ImagesKami::name, 0, 0, "Interaction");
        auto made = pic.pick<obj::ImagesKami>();
        // Pictures already set up have a non-zero Action, so only the new one is given this row's
        // values.
        if (made.keep([](auto o) { return var(o, obj::ImagesKami::Action).GetValue() == 0; }))
            made.each([&p](auto o) {
                var(o, obj::ImagesKami::Action) = p.action;
                setAnimation(o, p.story);
                var(o, obj::ImagesKami::angleImage) = p.angle;
            });
    }
    // The slots themselves need no clearing: they are overwritten by the picks before judge reads
    // them.
    sceneVar(e, nbreImagesChoisies) = 0;
    pieces::hintRefresh(e);
}

// Handles a pick first, then turns the pictures that are left. With none left it returns at once,
// and check takes over.
void pictures(RuntimeContext& ctx) {
    Event e(ctx);
    if (e.count(obj::ImagesKami::name) <= 0) return;
    {
        Event pick(e);
        if (pick.collide(obj::Curseur::name, obj::ImagesKami::name) && MouseButtonPressed(pick.scene(), "Left") &&
            TimerElapsedTime(pick.scene(), kPickSeconds, kPickTimer)) {
            ResetTimer(pick.scene(), kPickTimer);
            auto touched = pick.pick<obj::ImagesKami>();
            // Read before the picture is deleted below.
            int story = animation(pick.first(obj::ImagesKami::name));
            // Decor animation 0 shows no picture, so story 3 is shown by animation 4.
            pick.pick<obj::Decor>().each([story](RuntimeObject& o) { setAnimation(o, story + 1); });
            // The count before this pick is also the slot to fill: on the third pick k is 2, so
            // the story goes into kPicked[2] and the count becomes 3.
            double k = sceneVar(pick, nbreImagesChoisies).GetValue();
            for (int i = 0; i < kPicks; ++i)
                if (k == i) sceneVar(pick, kPicked[i]) = story;
            pick.game(gv::effetSonore) = sound::kBookFall;
            deletePicked(pick, touched);
            sceneVar(pick, nbreImagesChoisies) = k + 1;
        }
    }
    Event turn(e);
    // Scaled by the frame's elapsed time, so the speed doesn't depend on the frame rate.
    double step = kDegreesPerSecond * GetElapsedTimeInSeconds(turn.scene());
    turn.pick<obj::ImagesKami>().each([step](auto o) {
        setOpacity(o, 150);
        var(o, obj::ImagesKami::angleImage) = var(o, obj::ImagesKami::angleImage).GetValue() + step;
        o->PutAroundAPosition(kCentreX, kCentreY, kRadius, var(o, obj::ImagesKami::angleImage).GetValue());
    });
}

// Means something only after six picks, since an unfilled slot is compared like any other; check
// calls judge only when no picture is left.
bool storyOrder(Event& e) {
    for (int i = 0; i < kPicks; ++i)
        if (sceneVar(e, kPicked[i]).GetValue() != i) return false;
    return true;
}

// Runs on each frame after the last pick, with the decor's animation as its state: 1 to 6 becomes
// 7, and after two seconds 8. Each step leaves the state it tests for, so its timer reset or sound
// happens once.
void judge(Within parent) {
    {
        Event right(parent);
        auto decor = right.pick<obj::Decor>();
        if (decor.keep([](RuntimeObject& o) { return animation(o) <= 6 && animation(o) != 0; }) &&
            storyOrder(right)) {
            // Starts the two seconds; the next block already sees animation 7 in this frame but
            // must wait for the timer.
            ResetTimer(right.scene(), kBreakTimer);
            decor.each([](RuntimeObject& o) { setAnimation(o, kBreaking); });
        }
    }
    {
        Event broken(parent);
        auto decor = broken.pick<obj::Decor>();
        if (decor.keep([](RuntimeObject& o) { return animation(o) == kBreaking; }) &&
            TimerElapsedTime(broken.scene(), kBreakSeconds, kBreakTimer)) {
            decor.each([](RuntimeObject& o) { setAnimation(o, kBroken); });
            broken.game(gv::effetSonore) = sound::kReveal;
            Event zone(broken);
            if (zone.count(obj::ZoneAction::name) == 0) {
                setScale(zone.create(obj::ZoneAction::name, 400, 240, "Interaction"), 2);
                auto made = zone.pick<obj::ZoneAction>();
                // A zone with Action 0 is one not yet set up.
                if (made.keep([](auto o) { return var(o, obj::ZoneAction::Action).GetValue() == 0; }))
                    made.each([](auto o) { var(o, obj::ZoneAction::Action) = 11212; });
            }
        }
    }
    // Shares storyOrder with the first block, so one set of picks can't both break the decor and
    // send the player back.
    Event wrong(parent);
    if (!storyOrder(wrong)) {
        wrong.game(gv::effetSonore) = sound::kCancel;
        routing::moveTo(wrong, kRoom);
    }
}

// The zone is made by judge when the decor has broken, so before that the collision test fails. A
// further click while the piece is out resets the timer and changes nothing else.
void zoneClick(Within parent) {
    Event click(parent);
    if (!(click.collide(obj::ZoneAction::name, obj::Curseur::name) && MouseButtonPressed(click.scene(), "Left") &&
          TimerElapsedTime(click.scene(), kZoneSeconds, kPickTimer)))
        return;
    ResetTimer(click.scene(), kPickTimer);
    Event piece(click);
    if (piece.count(obj::Indice7::name) != 0) return;
    piece.pick<obj::Decor>().each([](RuntimeObject& o) { setAnimation(o, kPieceOut); });
    piece.create(obj::Indice7::name, 200, 400, "Interaction");
    auto made = piece.pick<obj::Indice7>();
    if (made.keep([](auto o) { return var(o, obj::Indice7::Action).GetValue() == 0; }))
        made.each([](auto o) { var(o, obj::Indice7::Action) = 11219; });
}

// Holds everything back while a transition runs, which includes the entry started by setUp, and
// stops for good once the piece is taken.
void check(RuntimeContext& ctx) {
    Event e(ctx);
    if (!(e.game(gv::phaseTransition).GetValue() == 0 && e.game(gv::indice7).GetValue() != kTaken)) return;
    {
        Event judging(e);
        if (judging.count(obj::ImagesKami::name) == 0) judge(judging);
    }
    zoneClick(e);
}

// setUp goes first so the pictures exist before check looks for their absence; pictures goes
// before check so the last pick is stored before it is judged.
void ownEvents(RuntimeContext& ctx) {
    setUp(ctx);
    pictures(ctx);
    check(ctx);
}

}  // namespace
}  // namespace xol::kamishibai

XOL_EXPORT int GDSceneEventsS121_45JeunesseSalleAnim_45MiniJeu(RuntimeContext* ctx) {
    return xol::runInGame(ctx, xol::kamishibai::ownEvents);
}
