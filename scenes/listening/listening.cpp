// The listening terminal of the sound library (place 153). Locked while a
// record sleeve is missing (a click shows the sleeves found); with all five,
// a click opens it: the player steps through five covers and five tracks and
// pairs each track with its album. The fifth pair completes the terminal,
// which then gives poem piece 9.
#include <cmath>
#include <iterator>

#include "frame/events.h"
#include "frame/verbs.h"
#include "frame/export.h"
#include "scenes/in-game/in-game.h"
#include "sheets/variables/variables.h"
#include "sheets/pieces/pieces.h"
#include "sheets/clicks/clicks.h"
#include "sheets/catalogue/objects.h"
#include "scenes/listening/names.h"
#include "sheets/catalogue/sounds.h"
#include "sheets/catalogue/scene-variables.h"

namespace xol::listening {
namespace {

// One album: its sleeve child of phonoAlbums, where its sleeve shows at the
// locked terminal, its track, the track's files and the digit of its pair.
struct Album {
    // Key of this album in gv::phonoAlbums, where 0 means that the sleeve has not been found.
    const char* child;
    double x, y;
    // Both the animation of NumPiste for this track and the decimal place of its pair in
    // CDtrouves.
    int track;
    const char* file;
    // Played when the channel is still stopped after the first file was started.
    const char* fallback;
    // Must be 9 times 10 to the power of track: track 2 gives 900. The five values add up to
    // 99999, which is kAllFound.
    double digit;
};
// Indexed by album number (the animation of sleeves and covers).
constexpr Album kAlbums[] = {
    {"BloodySerenade", -10, 350, 2, "BloodySerenade.ogg", "BloodySerenade.mp3", 900},
    {"CommentCasDanse", 146, 400, 3, "CommentCasDanse.ogg", "CommentCasDanse.mp3", 9000},
    {"LoveIsBlue", 302, 350, 4, "LoveIsBlue.ogg", "LoveIsBlue.mp3", 90000},
    {"MaitreDesMysteres", 458, 400, 0, "MaitreDuMystere.ogg", "MaitreDuMystere.mp3", 9},
    {"PiccoloSaxo", 604, 350, 1, "PiccoloSaxo.ogg", "PiccoloSaxo.mp3", 90},
};
// Used for albums and tracks alike. It must equal the number of rows in kAlbums, and the tracks
// must be 0 to 4, each used once.
constexpr int kCount = 5;

// Searches the table backwards, from track to album: track 0 gives album 3. An unknown track also
// gives 0, which is a real album, so callers have to pass a number from 0 to 4.
int albumOfTrack(int track) {
    for (int a = 0; a < kCount; ++a)
        if (kAlbums[a].track == track) return a;
    return 0;
}

// The arrows of the closed terminal, in the order of the scene start.
struct Arrow {
    double x, y, action;
    int animation;  // -1: the default
    double angle;
};
constexpr Arrow kArrows[] = {
    {50, 400, 152, 1, 200},
    {150, 300, 155, 1, -30},
    {550, 400, 158, -1, 30},
};

// Also the action of the arrow shown on the open terminal, which thus points to this same place.
constexpr double kPlace = 153;
// From this value of gv::indice9 on, setUp creates no zone and completed no longer reacts.
constexpr double kTaken = 2;
// Action of the zone on any terminal not yet completed, whether or not sleeves are missing. Which
// of the two applies is told by Verrouille.
constexpr double kLocked = 11530;
constexpr double kComplete = 11538;
constexpr double kPieceCode = 11539;
constexpr double kAllFound = 99999;
// All tracks share one channel, so stopping it is enough to silence whichever was playing.
constexpr unsigned int kTrackChannel = 11;

// Decor animations: the terminal's display.
constexpr int kIdle = 0;
constexpr int kOpen = 1;
// Shown by a completed terminal that still holds its piece. revealPiece insists on it and then
// puts the decor back to kIdle.
constexpr int kWaiting = 2;

const char* const kClickTimer = "clicMinijeu";
// Restarted by each click on a cover or track, so a pair is judged only after two seconds without
// a change.
const char* const kCheckTimer = "verifPochette";

// The pair of a track is found when its digit in CDtrouves is 9.
bool trackFound(double found, int track) {
    double unit = std::pow(10.0, track);
    // The remainder drops all higher digits. With 900 found, track 2 gives 900 % 1000 = 900, which
    // reaches 9 * 100, so it is found; track 1 gives 900 % 100 = 0, short of 90, so it is still
    // open.
    return std::fmod(found, unit * 10) >= 9 * unit;
}
bool albumFound(double found, int album) { return trackFound(found, kAlbums[album].track); }

// The next value whose pair is open, wrapping from 4 to 0, at most five steps.
template <class Found>
double stepOver(double value, double found, Found isFound) {
    // From 4 the next value is 0; if CDtrouves is 9, track 0 is already paired and the result is
    // 1. When all five are paired, the loop ends back on the starting value, so it cannot run
    // forever.
    int v = (toInt(value) + 1) % kCount;
    for (int more = 0; more < kCount - 1 && isFound(found, v); ++more) v = (v + 1) % kCount;
    return v;
}

// Besides answering, this narrows the decor picked in e to the objects showing anim. A setDecor on
// the same event afterwards works on that selection.
bool decorShows(Event& e, int anim) {
    return e.pick<obj::Decor>().keep([&](RuntimeObject& o) { return animation(o) == anim; });
}

void setDecor(Event& e, int anim) {
    e.pick<obj::Decor>().each([&](RuntimeObject& o) { setAnimation(o, anim); });
}

void scaleZone(RuntimeObject* zone) {
    if (auto* s = sprite(zone)) {
        s->SetScaleY(2);
        s->SetScaleX(0.5);
    }
}

void createArrow(Event& parent, const Arrow& a) {
    // placeArrow takes the angle before the animation, while Arrow stores them the other way
    // round.
    clicks::placeArrow(parent, a.x, a.y, "Interaction", a.action, a.angle, a.animation);
}

void setUp(RuntimeContext& ctx) {
    Event e(ctx);
    if (!SceneJustBegins(e.scene())) return;
    // Starts at 1 and drops to 0 if piece 9 was already taken. revealPiece makes the same
    // subtraction when the piece comes out during the visit.
    sceneVar(e, sheetvar::FlammeAction) = 1;
    if (e.game(gv::indice9).GetValue() == kTaken)
        sceneVar(e, sheetvar::FlammeAction) = sceneVar(e, sheetvar::FlammeAction).GetValue() - 1;
    e.game(gv::lieuActuel) = kPlace;
    e.game(gv::phaseTransition) = 1;
    e.game(gv::musiqueDemandee) = music::kSoundLibrary;
    e.game(gv::modeCurseur) = 1;
    e.game(gv::interfaceVisible) = 1;
    e.create(obj::Decor::name, 0, 0, "Decor");
    {
        Event zone(e);
        // With the piece taken there is no zone at all, so a click on the terminal finds nothing
        // to touch.
        if (zone.game(gv::indice9).GetValue() < kTaken) {
            scaleZone(zone.create(obj::ZoneAction::name, 340, 175, "Interaction"));
            {
                Event done(zone);
                if (done.game(gv::phonoComplete).GetValue() == 1) {
                    done.pick<obj::ZoneAction>().each([](auto o) { var(o, obj::ZoneAction::Action) = kComplete; });
                    setDecor(done, kWaiting);
                }
            }
            {
                Event open(zone);
                if (open.game(gv::phonoComplete).GetValue() == 0) {
                    open.pick<obj::ZoneAction>().each([](auto o) { var(o, obj::ZoneAction::Action) = kLocked; });
                    Event lock(open);
                    gd::Variable& sleeves = lock.game(gv::phonoAlbums);
                    bool missing = false;
                    // A single sleeve at 0 is enough to lock the zone. Verrouille is written only
                    // in that case; otherwise it keeps the value the zone was created with.
                    for (const Album& a : kAlbums) missing = missing || sleeves.GetChild(a.child).GetValue() == 0;
                    if (missing)
                        lock.pick<obj::ZoneAction>().each([](auto o) { var(o, obj::ZoneAction::Verrouille) = 1; });
                }
            }
        }
    }
    for (const Arrow& a : kArrows) createArrow(e, a);
    pieces::hintRefresh(e);
}

// Piece 9 comes out of the completed terminal; `e` holds the touched zone.
void revealPiece(Event& e) {
    // Three conditions have to meet: a zone of the completed terminal, the waiting decor, and no
    // piece on screen yet. The last one prevents a second copy.
    if (!(e.pick<obj::ZoneAction>().keep(
              [](auto o) { return var(o, obj::ZoneAction::Action).GetValue() == kComplete; }) &&
          decorShows(e, kWaiting) && e.count(obj::Indice9::name) == 0))
        return;
    // With the zone gone and the decor set back to idle below, another click cannot pass the tests
    // above.
    deletePicked(e, obj::ZoneAction::name);
    sceneVar(e, sheetvar::FlammeAction) = sceneVar(e, sheetvar::FlammeAction).GetValue() - 1;
    e.game(gv::musiqueDemandee) = music::kSoundLibrary;
    e.game(gv::effetSonore) = sound::kPut;
    var(e.create<obj::Indice9>(450, 200, "Interaction"), obj::Indice9::Action) = kPieceCode;
    setDecor(e, kIdle);
}

void completion(Event& e) {
    // The sum reaches 99999 once all five digits are 9. NumPiste exists only while the terminal is
    // open, and it is deleted below, so this runs a single time.
    if (!(sceneVar(e, scenevar::Listening::CDtrouves).GetValue() >= kAllFound && e.count(obj::NumPiste::name) > 0))
        return;
    e.game(gv::effetSonore) = sound::kClue;
    StopMusicOnChannel(e.scene(), kTrackChannel);
    setDecor(e, kWaiting);
    {
        Event gone(e);
        // Direction is in the list because the open terminal's own arrow has to go before the
        // three arrows of the closed one are put back.
        for (ObjectName name : {obj::Albums::name, obj::Direction::name, obj::ZoneAction::name, obj::NumPiste::name})
            deletePicked(gone, name);
    }
    e.game(gv::musiqueDemandee) = music::kSoundLibrary;
    e.game(gv::interfaceVisible) = 1;
    e.game(gv::nbreNuagesVoulu) = 3;
    for (int k = static_cast<int>(std::size(kArrows)) - 1; k >= 0; --k) createArrow(e, kArrows[k]);
    {
        Event zone(e);
        auto made = zone.create<obj::ZoneAction>(340, 175, "Interaction");
        scaleZone(made);
        var(made, obj::ZoneAction::Action) = kComplete;
    }
    // Hands the clicks over: from the next frame unfinished returns at once, and completed answers
    // the new zone.
    e.game(gv::phonoComplete) = 1;
}

void coverClick(Event& e) {
    if (!e.collide(obj::Curseur::name, obj::Albums::name)) return;
    e.game(gv::effetSonore) = sound::kLockOpen;
    // A new cover makes a new pair, so the two seconds before the check start again.
    ResetTimer(e.scene(), kCheckTimer);
    gd::Variable& shown = sceneVar(e, scenevar::Listening::AlbumEnCours);
    // Albums already paired are skipped. AlbumEnCours starts at 0, so with nothing found the first
    // click shows album 1.
    shown = stepOver(shown.GetValue(), sceneVar(e, scenevar::Listening::CDtrouves).GetValue(), albumFound);
    double album = shown.GetValue();
    e.pick<obj::Albums>().each([&](RuntimeObject& o) { setAnimation(o, album); });
}

void trackClick(Event& e) {
    if (!e.collide(obj::Curseur::name, obj::NumPiste::name)) return;
    e.game(gv::effetSonore) = sound::kLockOpen;
    ResetTimer(e.scene(), kCheckTimer);
    StopMusicOnChannel(e.scene(), kTrackChannel);
    gd::Variable& shown = sceneVar(e, scenevar::Listening::PisteEnCours);
    shown = stepOver(shown.GetValue(), sceneVar(e, scenevar::Listening::CDtrouves).GetValue(), trackFound);
    double track = shown.GetValue();
    e.pick<obj::NumPiste>().each([&](RuntimeObject& o) { setAnimation(o, track); });
    // The file belongs to the album, so the track on display is turned back into its album first.
    // The remainder keeps the number within 0 to 4.
    const Album& a = kAlbums[albumOfTrack(animation(e.first(obj::NumPiste::name)) % kCount)];
    PlayMusicOnChannel(e.scene(), a.file, kTrackChannel, false, 75, 1);
    // A channel still stopped right after the call means the first file did not start, and the
    // second one is tried.
    if (MusicStopped(e.scene(), kTrackChannel)) PlayMusicOnChannel(e.scene(), a.fallback, kTrackChannel, false, 75, 1);
}

void showSleeves(Event& e) {
    if (!e.pick<obj::ZoneAction>().keep([](auto o) { return var(o, obj::ZoneAction::Verrouille).GetValue() == 1; }))
        return;
    if (e.count(obj::AlbumsPochette::name) != 0) return;  // one set at a time
    gd::Variable& found = e.game(gv::phonoAlbums);
    // Counts down so that album 0 comes last. Its sleeve is the one that keeps animation 0, and
    // the test below recognises a fresh sleeve by that very animation; until then every finished
    // sleeve shows 1 to 4.
    for (int album = kCount - 1; album >= 0; --album) {
        Event sleeve(e);
        sleeve.create(obj::AlbumsPochette::name, kAlbums[album].x, kAlbums[album].y, "Interaction");
        auto made = sleeve.pick<obj::AlbumsPochette>();
        if (made.keep([](RuntimeObject& o) { return animation(o) == 0; }))
            made.each([&](RuntimeObject& o) {
                setAnimation(o, album);
                // A missing sleeve is still shown, but faint, so the player sees which ones to
                // look for.
                if (found.GetChild(kAlbums[album].child).GetValue() == 0) setOpacity(o, 100);
            });
    }
}

void openTerminal(Event& e) {
    // The idle decor is required as well, so an open terminal or a completed one cannot be opened
    // this way.
    if (!(e.pick<obj::ZoneAction>().keep(
              [](auto o) { return var(o, obj::ZoneAction::Action).GetValue() == kLocked; }) &&
          decorShows(e, kIdle)))
        return;
    e.game(gv::effetSonore) = sound::kPut;
    e.game(gv::musiqueDemandee) = music::kSilence;
    setDecor(e, kOpen);
    e.game(gv::interfaceVisible) = 0;
    e.game(gv::nbreNuagesVoulu) = 0;
    // While the terminal is open no zone remains, and clicks reach only the cover, the track
    // number and the arrow.
    deletePicked(e, obj::ZoneAction::name);
    {
        Event gone(e);
        deletePicked(gone, obj::Direction::name);
    }
    auto number = e.create<obj::NumPiste>(385, 255, "Interaction");
    auto cover = e.create<obj::Albums>(295, 40, "Interaction");
    // Puts the cover on the same level as the track number. Either creation may have failed, hence
    // the test.
    if (cover && number) cover->SetZOrder(number->GetZOrder());
    createArrow(e, {350, 500, kPlace, 1, 180});
}

void zoneClick(Event& e) {
    if (!e.collide(obj::Curseur::name, obj::ZoneAction::name)) return;
    {
        // The locked and the free case each get their own event, because the test on Verrouille
        // narrows the picked zones and would leave none for the other case.
        Event locked(e);
        showSleeves(locked);
    }
    Event free(e);
    if (!free.pick<obj::ZoneAction>().keep([](auto o) { return var(o, obj::ZoneAction::Verrouille).GetValue() == 0; }))
        return;
    {
        Event open(free);
        openTerminal(open);
    }
    {
        Event reveal(free);
        revealPiece(reveal);
    }
}

void pairCheck(Event& e) {
    if (!(decorShows(e, kOpen) && TimerElapsedTime(e.scene(), 2, kCheckTimer))) return;
    // Restarting here makes the check repeat every two seconds while the terminal stays open,
    // instead of in every frame.
    ResetTimer(e.scene(), kCheckTimer);
    for (int track = 0; track < kCount; ++track) {
        Event pair(e);
        int album = albumOfTrack(track);
        // The last condition keeps a pair from being counted twice. Adding 900 to 900 would give
        // 1800, and the digit of track 2 would no longer be 9.
        if (pair.pick<obj::NumPiste>().keep([&](RuntimeObject& o) { return animation(o) == track; }) &&
            pair.pick<obj::Albums>().keep([&](RuntimeObject& o) { return animation(o) == album; }) &&
            !trackFound(sceneVar(pair, scenevar::Listening::CDtrouves).GetValue(), track)) {
            sceneVar(pair, scenevar::Listening::albumOK) = 1;
            sceneVar(pair, scenevar::Listening::CDtrouves) =
                sceneVar(pair, scenevar::Listening::CDtrouves).GetValue() + kAlbums[album].digit;
        }
    }
    // The failure is tested before the success because the success branch sets albumOK back to 0.
    // In the opposite order a correct pair would end with the cancel sound.
    if (sceneVar(e, scenevar::Listening::albumOK).GetValue() == 0) e.game(gv::effetSonore) = sound::kCancel;
    if (sceneVar(e, scenevar::Listening::albumOK).GetValue() == 1) {
        e.game(gv::effetSonore) = sound::kClue;
        sceneVar(e, scenevar::Listening::albumOK) = 0;
    }
}

// The sleeves stay only while the cursor rests on the locked terminal.
void removeSleeves(Event& e) {
    // The last argument inverts the collision, so this holds while the cursor is off the zone.
    if (e.collide(obj::Curseur::name, obj::ZoneAction::name, true) &&
        e.pick<obj::ZoneAction>().keep([](auto o) { return var(o, obj::ZoneAction::Verrouille).GetValue() == 1; }) &&
        e.count(obj::AlbumsPochette::name) > 0)
        deletePicked(e, obj::AlbumsPochette::name);
}

// Handles each frame until phonoComplete is set. Completion is tested first, so the fifth pair,
// recorded by pairCheck near the end, takes effect in the following frame. Clicks and checks each
// run in an event of their own, since a collision test narrows the picked objects for whatever
// follows in the same event.
void unfinished(RuntimeContext& ctx) {
    Event e(ctx);
    if (e.game(gv::phonoComplete).GetValue() != 0) return;
    {
        Event c(e);
        completion(c);
    }
    {
        Event click(e);
        // Tests whether the button is down, not the moment it goes down, so holding it repeats the
        // click once a second.
        if (MouseButtonPressed(click.scene(), "Left") && TimerElapsedTime(click.scene(), 1, kClickTimer)) {
            ResetTimer(click.scene(), kClickTimer);
            {
                Event c(click);
                coverClick(c);
            }
            {
                Event c(click);
                trackClick(c);
            }
            {
                Event c(click);
                zoneClick(c);
            }
        }
    }
    {
        Event c(e);
        pairCheck(c);
    }
    {
        Event c(e);
        removeSleeves(c);
    }
}

// Later visits of a completed terminal: a click on it gives piece 9.
void completed(RuntimeContext& ctx) {
    Event e(ctx);
    if (!(e.game(gv::phonoComplete).GetValue() == 1 && e.game(gv::indice9).GetValue() < kTaken)) return;
    Event click(e);
    if (!(MouseButtonPressed(click.scene(), "Left") && TimerElapsedTime(click.scene(), 1, kClickTimer))) return;
    // The same timer as in unfinished, so the press that one of them has handled is not taken up
    // by the other within the next second.
    ResetTimer(click.scene(), kClickTimer);
    Event touched(click);
    if (!touched.collide(obj::Curseur::name, obj::ZoneAction::name)) return;
    Event reveal(touched);
    revealPiece(reveal);
}

void ownEvents(RuntimeContext& ctx) {
    // Has to come first: it creates the decor and the zone that the two handlers below look for.
    setUp(ctx);
    unfinished(ctx);
    completed(ctx);
}

}  // namespace
}  // namespace xol::listening

XOL_EXPORT int GDSceneEventsS153_45PhonothequeEcoute(RuntimeContext* ctx) {
    return xol::runInGame(ctx, xol::listening::ownEvents);
}
