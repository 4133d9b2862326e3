// The listening terminal through the host: its four states at the start of a
// visit, the sleeves at the locked terminal, the opening, the stepping of the
// covers and tracks with the album tracks on music channel 11, the periodic
// pair check, the completion and poem piece 9.
#include "fixture.h"

#include <string>
#include <vector>

#include "frame/events.h"

namespace xoltest {
namespace {

constexpr const char* kScene = "S153-PhonothequeEcoute";
constexpr const char* kCancel = "XOL-Cancel.wav";
constexpr const char* kChime = "Indice-sonquarry__ubn-vodederov-2-24-96.wav";
constexpr const char* kStep = "SerrureOuverte-sonquarry__door-int-op-cl-w-keys.wav";
constexpr const char* kPlaced = "Pose-sonquarry__kwp-antexplode.wav";
// Counted in frames. enterReady() lets this many pass before its first press, and the way out gets
// twice as many, to cover leaving and entering.
constexpr int kFadeIn = 26;
// Frames in one second of game time. The terminal's waits are counted in these: the pair check
// comes every 2 * kSecond, which is 128 frames.
constexpr int kSecond = 64;

// Centres of the terminal's objects (placed by their top-left corner).
constexpr double kZoneX = 352, kZoneY = 225;    // 50 x 50 at (340, 175), scaled 0.5 x 2
constexpr double kCoverX = 370, kCoverY = 115;  // 150 x 150 at (295, 40)
constexpr double kTrackX = 405, kTrackY = 275;  // 40 x 40 at (385, 255)
constexpr double kPieceX = 480, kPieceY = 230;  // 60 x 60 at (450, 200)
// Off the zone, cover, track and piece, so a press here reaches none of them.
constexpr double kAwayX = 720, kAwayY = 250;

// The index is the album number, which the sleeve's animation also shows. Album a pairs with track
// (a + 2) % 5: album 3 belongs to track 0, album 2 to track 4.
const char* const kSleeves[] = {"BloodySerenade", "CommentCasDanse", "LoveIsBlue", "MaitreDesMysteres",
                                "PiccoloSaxo"};

class ListeningTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Scene start and completion are both expected to request music 6, while the open terminal
        // requests 9.
        game->var("musiqueActuelle") = 6;
        game->setMouse(kAwayX, kAwayY);
    }

    void sleeves(bool found, int missing = -1) {
        // Writes all five variables each time, so nothing is left from an earlier case.
        // sleeves(true, 3) gives 1, 1, 1, 0, 1.
        for (int a = 0; a < 5; ++a) game->var(std::string("phonoAlbums/") + kSleeves[a]) = (found && a != missing) ? 1 : 0;
    }
    RuntimeObject* one(const std::string& name) {
        auto list = game->objects(name);
        // Null for several objects as well as for none, so a null check in a test also catches
        // duplicates.
        return list.size() == 1 ? list[0] : nullptr;
    }
    int decor() { return xol::animation(one("Decor")); }

    // Moves the cursor there, then one frame with the button down; returns
    // that frame.
    long press(double x, double y) {
        // The cursor needs a frame of its own to reach the new place before the button goes down;
        // the terminal would otherwise judge the press by the old place.
        game->setMouse(x, y);
        game->step();
        game->setButton(true);
        game->step();
        // Takes effect in the next frame stepped, so the frame returned is still the one with the
        // button down.
        game->setButton(false);
        return game->frame();
    }
    // A press that the terminal takes: a second after the last one.
    long click(double x, double y) {
        long f = press(x, y);
        game->run(kSecond);
        // The frame of the press, not of the end of the wait. Callers without this result get it
        // back as game->frame() - kSecond.
        return f;
    }
    // Enters, lets the fade-in end and names the terminal's click timer.
    void enterReady() {
        enter(kScene);
        game->run(kFadeIn);
        // The first press of a visit only starts the timer. Made away from the terminal, it leaves
        // the next press, a second later, free to act.
        press(kAwayX, kAwayY);
        game->run(kSecond);
    }
    void open() {
        sleeves(true);
        enterReady();
        // Returns a full second after the opening, so a test can press the cover or track at once,
        // and half of the first check period is already spent.
        click(kZoneX, kZoneY);
    }

    bool traceHas(long frame, const std::string& text) const {
        for (const auto& l : game->trace())
            if (l.frame == frame && l.text.find(text) != std::string::npos) return true;
        return false;
    }
    // The closing quote makes the whole file name match, not just its beginning.
    bool soundIn(long frame, const std::string& file) const { return traceHas(frame, "play \"" + file + "\""); }
    std::vector<long> framesOf(const std::string& file) const {
        std::vector<long> out;
        // A sound played twice in one frame gives that frame twice, so comparing the list with an
        // expected one also proves the number of plays.
        for (const auto& l : game->trace())
            if (l.text.find("play \"" + file + "\"") != std::string::npos) out.push_back(l.frame);
        return out;
    }
};

struct StartCase {
    const char* name;
    bool allSleeves;
    double complete, indice9;
    std::size_t zones;
    double code, lock;
    int decor;
    double flamme;
};
// indice9 at 2 decides first: no zone and no flame, whatever else is set. Next phonoComplete gives
// code 11538 even without sleeves. Only then do the sleeves choose between locked and free, both
// with code 11530.
constexpr StartCase kStarts[] = {
    {"locked", false, 0, 0, 1, 11530, 1, 0, 1},
    {"free", true, 0, 1, 1, 11530, 0, 0, 1},
    {"complete", true, 1, 0, 1, 11538, 0, 2, 1},
    {"complete after a new game without sleeves", false, 1, 0, 1, 11538, 0, 2, 1},
    {"done", true, 1, 2, 0, 0, 0, 0, 0},
    {"piece taken without completion", false, 0, 2, 0, 0, 0, 0, 0},
};

TEST_F(ListeningTest, SceneStartBuildsTheTerminalInItsState) {
    // One game serves all cases, so each case must set every variable its start depends on before
    // it enters the scene.
    for (const StartCase& c : kStarts) {
        SCOPED_TRACE(c.name);
        sleeves(c.allSleeves);
        game->var("phonoComplete") = c.complete;
        game->var("indice9") = c.indice9;
        // A value set beforehand, to show that entering the scene leaves the requested number
        // alone.
        game->var("nbreNuagesVoulu") = 2;
        enter(kScene);
        EXPECT_EQ(num("lieuActuel"), 153);
        EXPECT_EQ(num("phaseTransition"), 1);
        EXPECT_EQ(num("musiqueDemandee"), 6);
        EXPECT_EQ(num("modeCurseur"), 1);
        EXPECT_EQ(num("interfaceVisible"), 1);
        EXPECT_EQ(num("nbreNuagesVoulu"), 2);
        EXPECT_EQ(sceneNum("FlammeAction"), c.flamme);
        ASSERT_NE(one("Decor"), nullptr);
        EXPECT_EQ(one("Decor")->GetLayer(), "Decor");
        EXPECT_EQ(decor(), c.decor);

        auto zones = game->objects("ZoneAction");
        ASSERT_EQ(zones.size(), c.zones);
        if (c.zones) {
            EXPECT_EQ(zones[0]->GetX(), 340);
            EXPECT_EQ(zones[0]->GetY(), 175);
            EXPECT_EQ(xol::sprite(zones[0])->GetScaleX(), 0.5);
            EXPECT_EQ(xol::sprite(zones[0])->GetScaleY(), 2);
            EXPECT_EQ(num(zones[0], "Action"), c.code);
            EXPECT_EQ(num(zones[0], "Verrouille"), c.lock);
        }

        struct ArrowWant {
            double x, y, code;
            int animation;
            double angle;
        };
        // In order of creation. Completion makes the same three arrows in the reverse order, so
        // the two tests can't share this table.
        const ArrowWant want[] = {{50, 400, 152, 1, 200}, {150, 300, 155, 1, -30}, {550, 400, 158, 0, 30}};
        auto arrows = game->objects("Direction");
        ASSERT_EQ(arrows.size(), 3u);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(arrows[k]->GetX(), want[k].x);
            EXPECT_EQ(arrows[k]->GetY(), want[k].y);
            EXPECT_EQ(arrows[k]->GetLayer(), "Interaction");
            EXPECT_EQ(num(arrows[k], "Action"), want[k].code);
            EXPECT_EQ(xol::animation(arrows[k]), want[k].animation);
            EXPECT_EQ(xol::sprite(arrows[k])->GetCurrentDirectionOrAngle(), want[k].angle);
        }
    }
}

// Four sleeves found: the locked look, the sleeves with the missing one dim,
// the refusal, more sleeves while held, and all gone once the cursor leaves.
TEST_F(ListeningTest, LockedTerminalShowsTheSleevesWhileTheCursorRestsOnIt) {
    // Album 3 is the missing one, which is why its row below expects opacity 100 instead of 255.
    sleeves(true, 3);
    enter(kScene);
    game->run(kFadeIn);
    game->setMouse(kZoneX, kZoneY);
    game->step();
    EXPECT_EQ(xol::animation(one("Curseur")), 4);

    press(kZoneX, kZoneY);  // only names the terminal's timer
    EXPECT_EQ(count("AlbumsPochette"), 0u);
    game->run(kSecond);

    long f = press(kZoneX, kZoneY);
    EXPECT_TRUE(soundIn(f, kCancel));
    struct SleeveWant {
        double x, y;
        int animation;
        double opacity;
    };
    // Created from album 4 down to album 0.
    const SleeveWant want[] = {
        {604, 350, 4, 255}, {458, 400, 3, 100}, {302, 350, 2, 255}, {146, 400, 1, 255}, {-10, 350, 0, 255}};
    auto shown = game->objects("AlbumsPochette");
    ASSERT_EQ(shown.size(), 5u);
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(shown[k]->GetX(), want[k].x);
        EXPECT_EQ(shown[k]->GetY(), want[k].y);
        EXPECT_EQ(shown[k]->GetLayer(), "Interaction");
        EXPECT_EQ(xol::animation(shown[k]), want[k].animation);
        EXPECT_EQ(xol::opacity(shown[k]), want[k].opacity);
    }

    // Held: still the one set a second later.
    game->setButton(true);
    game->run(kSecond);
    EXPECT_EQ(count("AlbumsPochette"), 5u);
    game->setButton(false);
    EXPECT_EQ(num("phonoComplete"), 0);
    EXPECT_EQ(count("NumPiste"), 0u);

    game->setMouse(kAwayX, kAwayY);
    game->step();  // the cursor moves off
    game->step();  // the terminal sees it off
    EXPECT_EQ(count("AlbumsPochette"), 0u);
}

TEST_F(ListeningTest, FirstPressOfAVisitOnlyStartsTheTerminalsTimer) {
    sleeves(true);
    enter(kScene);
    game->run(kFadeIn);
    press(kZoneX, kZoneY);
    // The next press lands 61 + 2 = 63 frames after the first, one short of a second. The one
    // after it lands at 65 and is taken.
    game->run(kSecond - 3);
    press(kZoneX, kZoneY);  // a second has not passed yet
    EXPECT_EQ(count("NumPiste"), 0u);
    press(kZoneX, kZoneY);
    EXPECT_EQ(count("NumPiste"), 1u);
}

TEST_F(ListeningTest, OpeningShowsCoverTrackAndTheWayOut) {
    sleeves(true);
    game->var("nbreNuagesVoulu") = 3;
    enterReady();
    // press() rather than click(), so the checks see the very frame of the opening.
    long f = press(kZoneX, kZoneY);
    EXPECT_TRUE(soundIn(f, kPlaced));
    EXPECT_EQ(num("musiqueDemandee"), 9);
    EXPECT_EQ(num("interfaceVisible"), 0);
    EXPECT_EQ(num("nbreNuagesVoulu"), 0);
    EXPECT_EQ(decor(), 1);
    EXPECT_EQ(count("ZoneAction"), 0u);
    EXPECT_EQ(count("Interface"), 0u);

    RuntimeObject* number = one("NumPiste");
    RuntimeObject* cover = one("Albums");
    ASSERT_TRUE(number && cover);
    EXPECT_EQ(number->GetX(), 385);
    EXPECT_EQ(number->GetY(), 255);
    EXPECT_EQ(cover->GetX(), 295);
    EXPECT_EQ(cover->GetY(), 40);
    EXPECT_EQ(xol::animation(number), 0);
    EXPECT_EQ(xol::animation(cover), 0);
    EXPECT_EQ(cover->GetZOrder(), number->GetZOrder());
    // Track 0 is shown but silent: music on channel 11 starts with the first track click.
    EXPECT_FALSE(game->music(11).playing);

    RuntimeObject* arrow = one("Direction");
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->GetX(), 350);
    EXPECT_EQ(arrow->GetY(), 500);
    // The only arrow leads back to this same scene, so leaving the open terminal is an ordinary
    // scene change that starts the visit afresh.
    EXPECT_EQ(num(arrow, "Action"), 153);
    EXPECT_EQ(xol::animation(arrow), 1);
    EXPECT_EQ(xol::sprite(arrow)->GetCurrentDirectionOrAngle(), 180);
}

// The step rule passes over found pairs (CDtrouves set before the click).
struct StepCase {
    const char* name;
    bool onTrack;
    // One decimal digit for each track, 9 when its pair is found: track k adds 9 * 10^k. So 990
    // means tracks 1 and 2, and for the covers 99 means tracks 0 and 1, hence albums 3 and 4.
    double found;
    double shown;
    int want;
};
// With 90009, a click on track 3 passes over 4, wraps, passes over 0 and stops at 1. With 999,
// album 2 passes over 3, 4 and 0, and also stops at 1.
constexpr StepCase kSteps[] = {
    {"track 0 to 1", true, 0, 0, 1},
    {"tracks 1 and 2 found", true, 990, 0, 3},
    {"track 4 found: through the wrap", true, 90000, 3, 0},
    {"tracks 4 and 0 found", true, 90009, 3, 1},
    {"albums 3 and 4 found", false, 99, 2, 0},
    {"albums 3, 4 and 0 found", false, 999, 2, 1},
    {"album 4 back to 0", false, 0, 4, 0},
};

TEST_F(ListeningTest, CoverAndTrackStepOverFoundPairs) {
    for (const StepCase& c : kSteps) {
        SCOPED_TRACE(c.name);
        // Entering again for each case clears CDtrouves and the shown numbers, which are then set
        // by hand.
        open();
        const char* object = c.onTrack ? "NumPiste" : "Albums";
        sceneVar("CDtrouves") = c.found;
        // Only the variable is set, not the picture. The expected animation therefore shows that
        // the step counts from the variable.
        sceneVar(c.onTrack ? "PisteEnCours" : "AlbumEnCours") = c.shown;
        long f = c.onTrack ? press(kTrackX, kTrackY) : press(kCoverX, kCoverY);
        EXPECT_EQ(xol::animation(one(object)), c.want);
        EXPECT_EQ(sceneNum(c.onTrack ? "PisteEnCours" : "AlbumEnCours"), c.want);
        EXPECT_TRUE(soundIn(f, kStep));
    }
}

TEST_F(ListeningTest, TrackClickStopsThePlayingTrackAndStartsTheNext) {
    open();
    // From track 0 to track 1, whose file bears the name of album 4, its partner.
    long f = click(kTrackX, kTrackY);
    EXPECT_TRUE(traceHas(f, "music 11 play \"PiccoloSaxo.ogg\" volume 75 pitch 1"));
    EXPECT_EQ(game->music(11).file, "PiccoloSaxo.ogg");
    EXPECT_FALSE(game->music(11).loop);

    f = click(kCoverX, kCoverY);  // the cover leaves the track playing
    EXPECT_FALSE(traceHas(f, "music 11 stop"));
    EXPECT_TRUE(game->music(11).playing);

    // Tracks 2, 3, 4 and 0. With the first click this makes a full round of five, so the number
    // shown is 0 again at the end.
    const char* next[] = {"BloodySerenade.ogg", "CommentCasDanse.ogg", "LoveIsBlue.ogg", "MaitreDuMystere.ogg"};
    for (const char* file : next) {
        SCOPED_TRACE(file);
        f = click(kTrackX, kTrackY);
        EXPECT_TRUE(traceHas(f, "music 11 stop"));
        EXPECT_EQ(game->music(11).file, file);
        EXPECT_TRUE(game->music(11).playing);
    }
    EXPECT_EQ(xol::animation(one("NumPiste")), 0);
}

TEST_F(ListeningTest, TrackFallsBackToItsMp3) {
    fs::path assets = work / "assets";
    fs::create_directories(assets);
    // An empty file is enough, since only the choice of name is tested. With no .ogg beside it,
    // the first attempt fails.
    std::ofstream(assets / "PiccoloSaxo.mp3") << "";
    settings.assetDir = assets.string();
    // The folder has to be in the settings before the game is built, so this one replaces the game
    // from SetUp() and needs its mouse placed again.
    game = std::make_unique<host::Game>(settings);
    game->setMouse(kAwayX, kAwayY);
    open();
    long f = press(kTrackX, kTrackY);
    EXPECT_TRUE(traceHas(f, "music 11 cannot play \"PiccoloSaxo.ogg\""));
    EXPECT_TRUE(traceHas(f, "music 11 play \"PiccoloSaxo.mp3\" volume 75 pitch 1"));
}

TEST_F(ListeningTest, CheckEveryTwoSecondsAnswersCancelOrChime) {
    open();
    // open() ended with a second's wait after its click, so this is the frame of the opening, from
    // which the checks are counted.
    long opened = game->frame() - kSecond;
    game->setMouse(kAwayX, kAwayY);
    game->run(5 * kSecond);  // 6 s after the opening in all
    // Album 0 and track 0 are no pair, so each check answers with the refusal.
    EXPECT_EQ(framesOf(kCancel), (std::vector<long>{opened + 2 * kSecond, opened + 4 * kSecond, opened + 6 * kSecond}));
    EXPECT_EQ(sceneNum("CDtrouves"), 0);

    // Album 3 and track 0: a click postpones the check, which then chimes.
    game->clearTrace();
    // Clicks are 66 frames apart, less than the 128 of a check, and each one starts the count
    // again, so no check falls between them.
    for (int k = 0; k < 3; ++k) click(kCoverX, kCoverY);
    long last = game->frame() - kSecond;
    EXPECT_EQ(xol::animation(one("Albums")), 3);
    EXPECT_TRUE(framesOf(kCancel).empty());
    game->run(kSecond);
    EXPECT_EQ(framesOf(kChime), (std::vector<long>{last + 2 * kSecond}));
    EXPECT_EQ(sceneNum("CDtrouves"), 9);
    game->run(2 * kSecond);
    // The same pair is still shown but already found: the check now refuses it, and CDtrouves
    // stays at 9 instead of growing to 18.
    EXPECT_EQ(framesOf(kCancel), (std::vector<long>{last + 4 * kSecond}));
    EXPECT_EQ(sceneNum("CDtrouves"), 9);
}

// Pairs in the order tracks 4, 2, 0, 3, 1; the fifth completes the terminal
// in the next frame.
TEST_F(ListeningTest, FivePairsCompleteTheTerminal) {
    open();
    struct Pair {
        int trackClicks, coverClicks;
        double found;
    };
    // From what the screen shows after the previous pair, and passing over found ones.
    const Pair pairs[] = {{4, 2, 90000}, {3, 3, 90900}, {2, 2, 90909}, {2, 2, 99909}, {1, 1, 99999}};
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.found);
        for (int k = 0; k < p.trackClicks; ++k) click(kTrackX, kTrackY);
        for (int k = 0; k < p.coverClicks; ++k) click(kCoverX, kCoverY);
        game->setMouse(kAwayX, kAwayY);
        // The last click was a second ago, so the check falls one more second from now.
        long check = game->frame() + kSecond;
        while (game->frame() < check - 1) game->step();
        game->step();
        EXPECT_TRUE(soundIn(check, kChime));
        EXPECT_EQ(sceneNum("CDtrouves"), p.found);
        if (p.found != 99999) {
            EXPECT_EQ(count("NumPiste"), 1u);
        }
    }
    // The frame of the fifth chime changes only CDtrouves; the terminal is still open and its
    // track playing.
    EXPECT_EQ(count("NumPiste"), 1u);
    EXPECT_TRUE(game->music(11).playing);
    EXPECT_EQ(num("phonoComplete"), 0);

    game->step();
    // A second chime, one frame after that of the pair.
    EXPECT_TRUE(soundIn(game->frame(), kChime));
    EXPECT_EQ(num("phonoComplete"), 1);
    EXPECT_FALSE(game->music(11).playing);
    EXPECT_EQ(decor(), 2);
    EXPECT_EQ(count("NumPiste"), 0u);
    EXPECT_EQ(count("Albums"), 0u);
    EXPECT_EQ(num("musiqueDemandee"), 6);
    EXPECT_EQ(num("interfaceVisible"), 1);
    EXPECT_EQ(num("nbreNuagesVoulu"), 3);
    auto zones = game->objects("ZoneAction");
    ASSERT_EQ(zones.size(), 1u);
    EXPECT_EQ(xol::opacity(zones[0]), 0);  // made after the prologue, clear all the same
    EXPECT_EQ(num(zones[0], "Action"), 11538);
    EXPECT_EQ(num(zones[0], "Verrouille"), 0);
    EXPECT_EQ(zones[0]->GetX(), 340);
    EXPECT_EQ(xol::sprite(zones[0])->GetScaleY(), 2);
    // Created 158, 155, 152.
    auto arrows = game->objects("Direction");
    ASSERT_EQ(arrows.size(), 3u);
    const double codes[] = {158, 155, 152};
    const int anims[] = {0, 1, 1};
    const double angles[] = {30, -30, 200};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(num(arrows[k], "Action"), codes[k]);
        EXPECT_EQ(xol::animation(arrows[k]), anims[k]);
        EXPECT_EQ(xol::sprite(arrows[k])->GetCurrentDirectionOrAngle(), angles[k]);
    }
    game->run(4);
    // Only the total over the four names is checked, so how they share the three is left open.
    EXPECT_EQ(count("Nuages1") + count("Nuages2") + count("Nuages3") + count("Nuages4"), 3u);

    // The completed terminal then gives piece 9.
    click(kZoneX, kZoneY);
    EXPECT_EQ(count("Indice9"), 1u);
}

// A press on the new zone in the very frame of the completion reveals the piece.
TEST_F(ListeningTest, PressInTheFrameOfCompletionRevealsThePiece) {
    open();
    // Tracks 1 to 4 are marked found, which leaves only track 0 with album 3 to pair.
    sceneVar("CDtrouves") = 99990;
    click(kTrackX, kTrackY);  // tracks 1 to 4 found: back on track 0
    click(kCoverX, kCoverY);  // albums 0, 1, 2 and 4 found: on to album 3
    EXPECT_EQ(xol::animation(one("NumPiste")), 0);
    EXPECT_EQ(xol::animation(one("Albums")), 3);
    // The cursor must already rest where the new zone will appear, because only the button changes
    // in the frame of completion.
    game->setMouse(kZoneX, kZoneY);
    while (sceneNum("CDtrouves") < 99999) game->step();
    game->setButton(true);
    game->step();
    game->setButton(false);
    EXPECT_EQ(num("phonoComplete"), 1);
    EXPECT_EQ(count("ZoneAction"), 0u);
    EXPECT_EQ(count("Indice9"), 1u);
    // Already the look after the reveal; the completed look, 2, is passed over within the frame.
    EXPECT_EQ(decor(), 0);
    EXPECT_TRUE(soundIn(game->frame(), kPlaced));
}

TEST_F(ListeningTest, CompletedTerminalGivesPieceNineUntilTaken) {
    // The sleeves are left unset, as completion alone is enough to open this state.
    game->var("phonoComplete") = 1;
    enterReady();
    long f = press(kZoneX, kZoneY);
    EXPECT_TRUE(soundIn(f, kPlaced));
    EXPECT_EQ(count("ZoneAction"), 0u);
    EXPECT_EQ(decor(), 0);
    EXPECT_EQ(sceneNum("FlammeAction"), 0);
    // Revealing the piece leaves the music as it was, unlike the opening, which requests 9.
    EXPECT_EQ(num("musiqueDemandee"), 6);
    RuntimeObject* piece = one("Indice9");
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->GetX(), 450);
    EXPECT_EQ(piece->GetY(), 200);
    EXPECT_EQ(piece->GetLayer(), "Interaction");
    EXPECT_EQ(num(piece, "Action"), 11539);
    game->run(kSecond);
    press(kZoneX, kZoneY);  // nothing left to reveal
    EXPECT_EQ(count("Indice9"), 1u);

    // Left lying: the next visit waits again.
    enterReady();
    EXPECT_EQ(decor(), 2);
    EXPECT_EQ(count("Indice9"), 0u);
    click(kZoneX, kZoneY);
    ASSERT_EQ(count("Indice9"), 1u);

    f = press(kPieceX, kPieceY);
    EXPECT_TRUE(soundIn(f, kChime));
    // Only taking the piece sets 2, the value with which later visits have no zone.
    EXPECT_EQ(num("indice9"), 2);
    EXPECT_EQ(count("Indice9"), 0u);
}

TEST_F(ListeningTest, WayOutOfTheOpenTerminalIsANewVisit) {
    open();
    click(kTrackX, kTrackY);
    click(kTrackX, kTrackY);
    // The arrow is placed by its corner at (350, 500); 32 pixels in from there lands on it.
    press(350 + 32, 500 + 32);
    EXPECT_EQ(num("actionDestination"), 153);
    game->run(2 * kFadeIn);
    EXPECT_EQ(game->sceneName(), kScene);
    EXPECT_EQ(count("NumPiste"), 0u);
    // The sleeves and phonoComplete outlast the visit, so the terminal is free again, while the
    // pairs found start from 0.
    EXPECT_EQ(num(one("ZoneAction"), "Action"), 11530);
    EXPECT_EQ(sceneNum("CDtrouves"), 0);
    EXPECT_TRUE(game->music(11).playing);  // leaving does not stop the track
}

}  // namespace
}  // namespace xoltest
