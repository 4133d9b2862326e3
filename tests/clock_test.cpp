// The opening-hours clock through the host: the set-up of its first frame,
// the digits under the cursor, the check of the time every 1.5 s against the
// hours of the drawn day, what solving each of the four clocks records and
// where it leads, and the background's turn.
#include "fixture.h"

#include <set>
#include <string>

#include "frame/events.h"

namespace xoltest {
namespace {

constexpr const char* kScene = "S31-AccueilHorloge";
constexpr const char* kBook = "sonquarry__LivreTombe.wav";               // sound 1
constexpr const char* kChime = "Indice-sonquarry__ubn-vodederov-2-24-96.wav";  // sound 6
constexpr const char* kFootsteps = "sonquarry__footsteps.wav";
constexpr int kCheck = 96;  // 1.5 s at 1/64 s
constexpr int kFadeIn = 26;

// The digits in the order of the time shown, with the middles of their boxes.
struct DigitAt {
    const char* name;
    double x, y;
};
constexpr DigitAt kDigits[] = {
    {"HorlogeDecaHeure", 235, 270}, {"HorlogeHeure", 320, 270}, {"HorlogeDecaMinutes", 460, 270},
    {"HorlogeMinute", 545, 270}};

class ClockTest : public GameTest {
protected:
    RuntimeObject* one(const std::string& name) {
        auto list = game->objects(name);
        EXPECT_EQ(list.size(), 1u) << name;
        return list.empty() ? nullptr : list.front();
    }
    void enterClock(double floor = 0) {
        game->var("horlogeEtage") = floor;
        game->setMouse(790, 20);
        enter(kScene);
    }
    double state() { return sceneNum("etatHorloge"); }
    double shown() { return sceneNum("heureAffichee"); }
    void setDay(int d) { xol::setAnimation(one("HorlogeJour"), d); }
    // Shows a time such as 1559 on the four digits.
    void setTime(int t) {
        const int digits[] = {t / 1000, t / 100 % 10, t / 10 % 10, t % 10};
        for (int i = 0; i < 4; ++i) xol::setAnimation(one(kDigits[i].name), digits[i]);
    }
    int digit(int i) { return xol::animation(one(kDigits[i].name)); }
};

TEST_F(ClockTest, FirstFrameBuildsTheClockAt0800) {
    enterClock();
    EXPECT_EQ(num("phaseTransition"), 1);
    EXPECT_EQ(num("lieuActuel"), 0);
    EXPECT_EQ(num("musiqueDemandee"), 1);
    EXPECT_EQ(num("modeCurseur"), 1);
    EXPECT_EQ(num("interfaceVisible"), 0);
    EXPECT_EQ(state(), 800);

    RuntimeObject* decor = one("Decor");
    EXPECT_EQ(decor->GetLayer(), "Decor");
    EXPECT_EQ(decor->GetX(), -240);
    EXPECT_EQ(decor->GetY(), -180);
    EXPECT_EQ(xol::opacity(decor), 100);
    EXPECT_DOUBLE_EQ(xol::sprite(decor)->GetScaleX(), 1.1);

    RuntimeObject* arrow = one("Direction");
    EXPECT_EQ(arrow->GetX(), 350);
    EXPECT_EQ(arrow->GetY(), 500);
    EXPECT_EQ(arrow->GetLayer(), "Interaction");
    EXPECT_EQ(num(arrow, "Action"), 30);
    EXPECT_EQ(xol::animation(arrow), 1);
    EXPECT_EQ(xol::sprite(arrow)->GetCurrentDirectionOrAngle(), 180);

    RuntimeObject* face = one("HorlogeFond");
    EXPECT_EQ(face->GetX(), 150);
    EXPECT_EQ(face->GetY(), 200);
    EXPECT_EQ(face->GetZOrder(), 100);
    EXPECT_EQ(num(face, "Verrouille"), 2);
    EXPECT_EQ(xol::animation(face), 0);

    struct Row {
        const char* name;
        double x, y, scale;
        int z, animation;
    };
    const Row rows[] = {
        {"HorlogeDecaHeure", 215, 240, 1, 102, 0}, {"HorlogeHeure", 300, 240, 1, 102, 8},
        {"HorlogeDecaMinutes", 440, 240, 1, 102, 0}, {"HorlogeMinute", 525, 240, 1, 102, 0},
        {"HorlogeJour", 390, 223, 0.8, 101, -1},     {"HorlogeEtheree", 150, 200, 1, 105, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        RuntimeObject* o = one(r.name);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->GetLayer(), "Interaction");
        EXPECT_EQ(o->GetX(), r.x);
        EXPECT_EQ(o->GetY(), r.y);
        EXPECT_EQ(o->GetZOrder(), r.z);
        EXPECT_DOUBLE_EQ(xol::sprite(o)->GetScaleX(), r.scale);
        if (r.animation >= 0) { EXPECT_EQ(xol::animation(o), r.animation); }
    }
}

TEST_F(ClockTest, EveryVisitStartsAt0800AndDrawsItsDay) {
    std::set<int> days;
    for (int visit = 0; visit < 30; ++visit) {
        enterClock();
        const int start[] = {0, 8, 0, 0};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(digit(i), start[i]);
        const int d = xol::animation(one("HorlogeJour"));
        EXPECT_GE(d, 0);
        EXPECT_LE(d, 4);
        days.insert(d);
    }
    EXPECT_GT(days.size(), 1u);
}

// The opening hours by day and clock: each case shows a time from the second
// frame and lets the first check, 1.5 s in, judge it.
TEST_F(ClockTest, TheCheckAcceptsOnlyTimesWithinTheDaysHours) {
    struct Case {
        int day;
        double floor;
        int time;
        bool accepted;
    };
    const Case cases[] = {
        {0, 0, 800, false}, {1, 0, 800, false}, {2, 0, 800, false}, {3, 2, 800, false}, {4, 3, 800, false},
        {0, 0, 1559, false}, {0, 1, 1600, true}, {0, 0, 1800, false},
        {1, 0, 959, false}, {1, 0, 1000, true}, {1, 1, 1229, true}, {1, 0, 1230, false},
        {1, 0, 1329, false}, {1, 3, 1330, true}, {1, 0, 1759, true}, {1, 0, 1800, false},
        {2, 0, 1400, true}, {2, 2, 1400, true}, {2, 3, 1400, true}, {2, 1, 1400, false},
        {2, 1, 1559, false}, {2, 1, 1600, true}, {2, 0, 1800, false}, {2, 0, 1359, false},
        {3, 0, 1400, true}, {3, 1, 1559, false}, {3, 1, 1600, true}, {3, 0, 1859, true}, {3, 1, 1859, true},
        {3, 0, 1900, false},
        {4, 0, 959, false}, {4, 1, 1000, true}, {4, 0, 1659, true}, {4, 0, 1700, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("day " + std::to_string(c.day) + " floor " + std::to_string(c.floor) + " time " +
                     std::to_string(c.time));
        enterClock(c.floor);
        setDay(c.day);
        setTime(c.time);
        game->run(kCheck - 1);
        EXPECT_EQ(state(), 800);
        EXPECT_EQ(shown(), 800);  // the project's starting value: no check yet
        game->step();
        EXPECT_EQ(shown(), c.time);
        EXPECT_EQ(state(), c.accepted ? 9999 : 800);
    }
}

TEST_F(ClockTest, TheCheckSeesTheDigitsOnlyEveryOneAndAHalfSeconds) {
    enterClock();
    setDay(4);
    game->run(30);
    setTime(1200);  // shown between two checks only
    game->run(30);
    setTime(800);
    game->run(kCheck - 60);
    EXPECT_EQ(shown(), 800);
    EXPECT_EQ(state(), 800);
    setTime(1200);
    game->run(kCheck - 1);
    EXPECT_EQ(state(), 800);
    game->step();
    EXPECT_EQ(state(), 9999);
}

TEST_F(ClockTest, HoldingTheButtonAdvancesADigitEveryPointFifteenSeconds) {
    enterClock();
    game->setMouse(kDigits[3].x, kDigits[3].y);
    game->step();
    game->setButton(true);
    game->step();  // the digits' timer starts here: no step yet
    EXPECT_EQ(digit(3), 0);
    EXPECT_EQ(num("phaseTransition"), 1);  // during the fade-in
    int steps = 0;
    for (int f = 0; f < 100; ++f) {
        game->step();
        if (plays(kBook, true)) ++steps;
    }
    // 100 frames of 1/64 s: a step every 10 frames.
    EXPECT_EQ(steps, 10);
    EXPECT_EQ(digit(3), 0);  // ten steps through 0..9 and back
    EXPECT_EQ(digit(0), 0);
    EXPECT_EQ(digit(1), 8);
    EXPECT_EQ(digit(2), 0);
}

// A digit at its last animation comes back to 0; when two digits are
// touched at once both advance and each is compared with the former value of
// the first of them in the order minutes, tens of minutes, hours, tens of hours.
TEST_F(ClockTest, DigitsWrapAfterTheirLastValue) {
    struct Case {
        const char* what;
        int start[4];
        int touched[2];  // indexes into kDigits; -1 none
        int want[4];
    };
    const Case cases[] = {
        {"minutes", {0, 8, 0, 9}, {3, -1}, {0, 8, 0, 0}},
        {"tens of minutes", {0, 8, 5, 0}, {2, -1}, {0, 8, 0, 0}},
        {"hours", {0, 9, 0, 0}, {1, -1}, {0, 0, 0, 0}},
        {"tens of hours", {2, 8, 0, 0}, {0, -1}, {0, 8, 0, 0}},
        {"minutes at 9 with hours", {0, 3, 0, 9}, {3, 1}, {0, 4, 0, 0}},
        {"minutes at 3 with hours at 9", {0, 9, 0, 3}, {3, 1}, {0, 9, 0, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enterClock();
        for (int i = 0; i < 4; ++i) xol::setAnimation(one(kDigits[i].name), c.start[i]);
        const DigitAt& at = kDigits[c.touched[0]];
        if (c.touched[1] >= 0)  // the second digit under the first
            one(kDigits[c.touched[1]].name)->SetX(at.x - 30);
        game->setMouse(at.x, at.y);
        game->setButton(true);
        // The cursor reaches the digit at the end of the first frame; the
        // second starts the digits' timer, which allows a step 10 frames on.
        game->run(12);
        game->setButton(false);
        game->step();
        for (int i = 0; i < 4; ++i) EXPECT_EQ(digit(i), c.want[i]) << kDigits[i].name;
    }
}

// What solving records and where it leads, by clock.
TEST_F(ClockTest, SolvingRecordsTheClockUnlocksItsTeleportAndLeadsToItsRoom) {
    struct Case {
        double floor;
        const char* teleport;
        const char* state;
        double room;
        const char* scene;
    };
    const Case cases[] = {
        {3, "teleport/phono", "horlogesSections/Phonotheque", 151, "Pieces2"},
        {2, "teleport/adulte", "horlogesSections/Adulte", 131, "Pieces2"},
        {1, "teleport/jeunesse", "horlogesSections/Jeunesse", 110, "Pieces2"},
        {0, "teleport/rdc", "horlogeAccueil", 30, "Pieces1"},
    };
    const char* teleports[] = {"teleport/phono", "teleport/adulte", "teleport/jeunesse", "teleport/rdc",
                               "teleport/SousSol"};
    const char* states[] = {"horlogesSections/Phonotheque", "horlogesSections/Adulte",
                            "horlogesSections/Jeunesse", "horlogeAccueil"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        for (const char* t : teleports) game->var(t) = 0;
        for (const char* s : states) game->var(s) = 800;
        game->var("sauvegardeDemandee") = 0;
        enterClock(c.floor);
        setDay(4);
        setTime(1000);
        game->clearTrace();
        game->run(kCheck);
        EXPECT_EQ(state(), 9999);
        EXPECT_EQ(num("actionDestination"), c.room);
        EXPECT_EQ(num("phaseTransition"), 2);
        EXPECT_EQ(plays(kChime, true), 1);
        for (const char* t : teleports) EXPECT_EQ(num(t), std::string(t) == c.teleport ? 1 : 0) << t;
        for (const char* s : states) EXPECT_EQ(num(s), std::string(s) == c.state ? 9999 : 800) << s;

        // The digits no longer answer, the sound played once.
        game->setMouse(kDigits[3].x, kDigits[3].y);
        game->setButton(true);
        game->run(20);
        game->setButton(false);
        EXPECT_EQ(digit(3), 0);
        EXPECT_EQ(plays(kChime), 1);
        EXPECT_EQ(plays(kBook), 0);
        for (int f = 0; f < 20 && game->sceneName() == kScene; ++f) game->step();
        EXPECT_EQ(game->sceneName(), "SceneNoire");
        EXPECT_EQ(num("piecesAllerA"), c.room);
        EXPECT_FALSE(fs::exists(work / "Sauvegarde.cfg"));  // the clock is no place
        game->step();
        EXPECT_EQ(game->sceneName(), c.scene);
    }
}

// In the frame of the check that accepts a time, a digit click still runs
// after the check; the clue sound of the solving replaces the digit's sound.
TEST_F(ClockTest, ADigitClickedAsTheTimeIsAcceptedStillAdvances) {
    enterClock();
    setDay(4);
    setTime(1000);
    game->setMouse(kDigits[3].x, kDigits[3].y);
    game->step();
    game->setButton(true);
    game->step();  // starts the digits' timer, no step
    game->setButton(false);
    game->run(kCheck - 3);
    EXPECT_EQ(state(), 800);
    EXPECT_EQ(digit(3), 0);
    game->clearTrace();
    game->setButton(true);
    game->step();
    EXPECT_EQ(state(), 9999);
    EXPECT_EQ(shown(), 1000);
    EXPECT_EQ(digit(3), 1);
    EXPECT_EQ(num("actionDestination"), 30);
    EXPECT_EQ(num("phaseTransition"), 2);
    EXPECT_EQ(plays(kChime, true), 1);
    EXPECT_EQ(plays(kBook), 0);
    game->run(20);
    EXPECT_EQ(digit(3), 1);
    EXPECT_EQ(state(), 9999);
}

TEST_F(ClockTest, ATimeAcceptedDuringTheFadeInIsActedOnOnceItEnds) {
    enterClock(2);
    sceneVar("etatHorloge") = 9999;
    int frames = 1;
    while (num("phaseTransition") == 1 && frames < 60) {
        EXPECT_EQ(num("actionDestination"), 0);
        game->step();
        ++frames;
    }
    // The fade-in ends in the 26th frame; the next frame solves.
    EXPECT_EQ(frames, kFadeIn);
    EXPECT_EQ(num("actionDestination"), 0);
    game->step();
    EXPECT_EQ(num("actionDestination"), 131);
    EXPECT_EQ(num("horlogesSections/Adulte"), 9999);
}

TEST_F(ClockTest, TheArrowLeadsToTheReceptionAndWinsOverALaterSolve) {
    game->var("teleport/jeunesse") = 0;
    game->var("horlogesSections/Jeunesse") = 800;
    enterClock(1);
    game->run(kFadeIn + 20);  // the click debounce starts counting at idle
    game->setMouse(360, 510);
    game->run(3);  // the arrow grows under the cursor, with its own sound
    game->setButton(true);
    game->step();
    game->setButton(false);
    EXPECT_EQ(num("actionDestination"), 30);
    EXPECT_EQ(num("phaseTransition"), 2);
    EXPECT_EQ(plays(kFootsteps, true), 1);
    sceneVar("etatHorloge") = 9999;
    for (int f = 0; f < 30 && game->sceneName() == kScene; ++f) game->step();
    EXPECT_EQ(game->sceneName(), "SceneNoire");
    EXPECT_EQ(num("piecesAllerA"), 30);
    EXPECT_EQ(num("teleport/jeunesse"), 0);
    EXPECT_EQ(num("horlogesSections/Jeunesse"), 800);
    EXPECT_FALSE(traced(kChime));
}

TEST_F(ClockTest, TheBackgroundTurnsWhileTheVeilIsNotBlack) {
    enterClock();
    // No veil yet when the scene's events run in the first frame.
    EXPECT_EQ(xol::sprite(one("Decor"))->GetCurrentDirectionOrAngle(), 0);
    game->run(49);
    EXPECT_NEAR(xol::sprite(one("Decor"))->GetCurrentDirectionOrAngle(), 4.9, 1e-9);
    // Through a fade-out the turn stops in the frame after the veil is black.
    game->setMouse(360, 510);
    game->step();
    game->setButton(true);
    game->step();
    game->setButton(false);
    for (int f = 0; f < 40 && xol::opacity(one("Transition")) < 255; ++f) game->step();
    const double atBlack = xol::sprite(one("Decor"))->GetCurrentDirectionOrAngle();
    game->step();
    EXPECT_EQ(xol::sprite(one("Decor"))->GetCurrentDirectionOrAngle(), atBlack);
}

}  // namespace
}  // namespace xoltest
