// Every rule of the game that reads the frame time, or a timer the frame
// time runs, at more than one frame rate: the default (1/60 s), half of it
// (1/30 s) and a rate whose frames are shorter than the volume ramp's tick
// (1/240 s). Each rule is checked in seconds of game time, so that a rule
// that counted a fixed 1/60 s a frame plays half speed at 1/30 s and fails.
#include "fixture.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "frame/events.h"

namespace xoltest {
namespace {

struct Rate {
    const char* name;
    std::int64_t micros;
};
constexpr Rate kRates[] = {{"60", 16667}, {"30", 33333}, {"240", 4167}};

class FrameRatesTest : public GameTest {
protected:
    // A new game at the rate.
    void at(const Rate& r) {
        fresh();
        settings.frameMicros = r.micros;
        game = std::make_unique<host::Game>(settings);
    }
    double dt() const { return static_cast<double>(game->frameMicros()) / 1e6; }
    // Plays whole frames for at least `seconds` of game time; returns the
    // game time they took.
    double play(double seconds) {
        const std::int64_t from = game->timeMicros();
        while (static_cast<double>(game->timeMicros() - from) < seconds * 1e6) game->step();
        return static_cast<double>(game->timeMicros() - from) / 1e6;
    }
    // Plays until the variable reads the value (for at most 20 s).
    void until(const std::string& variable, double value) {
        const std::int64_t from = game->timeMicros();
        while (num(variable) != value && game->timeMicros() - from < 20000000) game->step();
        ASSERT_EQ(num(variable), value) << variable;
    }
    RuntimeObject* one(const std::string& name) {
        auto list = game->objects(name);
        EXPECT_EQ(list.size(), 1u) << name;
        return list.empty() ? nullptr : list.front();
    }
    double angle(const std::string& name) { return xol::sprite(one(name))->GetCurrentDirectionOrAngle(); }
    double opacityOf(const std::string& name) { return xol::opacity(one(name)); }
};

// ---- the fog of the language screen, the title and the credits ----

TEST_F(FrameRatesTest, TheFogTurnsItsDegreesASecondInEachScene) {
    struct Fog {
        const char* name;
        double degreesPerSecond;
    };
    constexpr Fog kFog[] = {{"Brouillard1", 10}, {"Brouillard2", -5}, {"BrouillardFond", 2}};
    for (const char* scene : {"Langage", "S00-Titre", "S9999-Credits"}) {
        for (const Rate& r : kRates) {
            SCOPED_TRACE(std::string(scene) + " at " + r.name + " frames a second");
            at(r);
            game->setMouse(790, 20);
            enter(scene);
            double before[3];
            for (int i = 0; i < 3; ++i) before[i] = angle(kFog[i].name);
            const double seconds = play(3);
            for (int i = 0; i < 3; ++i) {
                SCOPED_TRACE(kFog[i].name);
                EXPECT_NEAR(angle(kFog[i].name) - before[i], kFog[i].degreesPerSecond * seconds, 0.01);
            }
        }
    }
}

// However long the game has run, the fog keeps turning: an angle far past a
// turn, either way (a day of play at 240 frames a second leaves a float's
// step above a frame's turn), comes back within one turn, the same picture,
// and turns on from there.
TEST_F(FrameRatesTest, TheFogKeepsTurningFromAnAngleManyTurnsAway) {
    struct Fog {
        const char* name;
        double degreesPerSecond;
    };
    constexpr Fog kFog[] = {{"Brouillard1", 10}, {"Brouillard2", -5}, {"BrouillardFond", 2}};
    constexpr double kFrom[] = {-10000000, -300000, -720.5, 300000, 10000000};
    for (const char* scene : {"S00-Titre", "S9999-Credits", "Langage"}) {
        SCOPED_TRACE(scene);
        at(kRates[2]);
        game->setMouse(790, 20);
        enter(scene);
        for (const Fog& f : kFog) {
            for (double from : kFrom) {
                SCOPED_TRACE(std::string(f.name) + " from " + std::to_string(from));
                xol::sprite(one(f.name))->SetDirection(from);
                game->step();
                const double wrapped = angle(f.name);
                EXPECT_GT(wrapped, -360);
                EXPECT_LT(wrapped, 360);
                // The same picture: a whole number of turns from where it was.
                const double turns = (from + f.degreesPerSecond * dt() - wrapped) / 360;
                EXPECT_NEAR(turns, std::round(turns), 0.01);
                const double seconds = play(1);
                EXPECT_NEAR(angle(f.name) - wrapped, f.degreesPerSecond * seconds, 0.01);
            }
        }
    }
}

// ---- the title's captions and credits line ----

TEST_F(FrameRatesTest, TheTitlesCaptionsRiseAndFallTheirOpacityASecond) {
    constexpr double kRise = 50, kFall = 80;  // opacity a second
    constexpr double startX = 675, startY = 490, titleX = 300, titleY = 125;
    for (const Rate& r : kRates) {
        SCOPED_TRACE(std::string("at ") + r.name + " frames a second");
        at(r);
        game->setMouse(400, 580);
        enter("S00-Titre");
        until("phaseTransition", 0);
        // On Start: its caption rises.
        game->setMouse(startX, startY);
        play(0.1);
        double caption = opacityOf("StartText");
        double seconds = play(1);
        EXPECT_NEAR(opacityOf("StartText") - caption, kRise * seconds, 1e-6);
        // On the title picture: the caption falls and the credits line rises.
        game->setMouse(titleX, titleY);
        play(0.1);
        caption = opacityOf("StartText");
        double credits = opacityOf("Credits");
        seconds = play(0.5);
        EXPECT_NEAR(opacityOf("StartText") - caption, -kFall * seconds, 1e-6);
        EXPECT_NEAR(opacityOf("Credits") - credits, kRise * seconds, 1e-6);
        // Off both: the credits line falls.
        game->setMouse(400, 580);
        play(0.1);
        credits = opacityOf("Credits");
        ASSERT_GT(credits, 20);
        seconds = play(0.2);
        EXPECT_NEAR(opacityOf("Credits") - credits, -kFall * seconds, 1e-6);
    }
}

// ---- the halos of the language screen and the title ----

TEST_F(FrameRatesTest, BothHalosChangeTheirOpacityASecond) {
    struct Halo {
        const char* scene;
        const char* rate;  // the scene variable
        double perSecond;
    };
    constexpr Halo kHalos[] = {{"Langage", "vitesseLueur", 30}, {"S00-Titre", "vitesseLueurTitre", 120}};
    for (const Halo& h : kHalos) {
        for (const Rate& r : kRates) {
            SCOPED_TRACE(std::string(h.scene) + " at " + r.name + " frames a second");
            at(r);
            game->setMouse(790, 20);
            enter(h.scene);
            until("phaseTransition", 0);
            EXPECT_EQ(std::fabs(sceneNum(h.rate)), h.perSecond);
            // The language's title pictures have faded in (they lift the halo
            // by a frame's step while they do).
            if (count("TitreLocal") > 0) xol::setOpacity(one("TitreLocal"), 150);
            // Rising from 160, and falling from 250.
            for (double sign : {1.0, -1.0}) {
                SCOPED_TRACE(sign > 0 ? "rising" : "falling");
                sceneVar(h.rate) = sign * h.perSecond;
                xol::setOpacity(one("TitreFond"), sign > 0 ? 160 : 250);
                const double before = opacityOf("TitreFond");
                const double seconds = play(70 / h.perSecond);  // 70 of opacity, within the bounds
                EXPECT_NEAR(opacityOf("TitreFond") - before, sign * h.perSecond * seconds, 1e-6);
            }
        }
    }
}

// ---- the kamishibai's pictures ----

TEST_F(FrameRatesTest, TheKamishibaisPicturesTurnTheirDegreesASecond) {
    constexpr double kDegreesPerSecond = 2;
    for (const Rate& r : kRates) {
        SCOPED_TRACE(std::string("at ") + r.name + " frames a second");
        at(r);
        game->var("musiqueActuelle") = 4;
        game->var("indice7") = 1;
        game->setMouse(790, 10);
        enter("S121-JeunesseSalleAnim-MiniJeu");
        auto pictures = game->objects("ImagesKami");
        ASSERT_EQ(pictures.size(), 6u);
        std::vector<double> before;
        for (RuntimeObject* p : pictures) before.push_back(num(p, "angleImage"));
        const double seconds = play(4);
        for (std::size_t i = 0; i < pictures.size(); ++i)
            EXPECT_NEAR(num(pictures[i], "angleImage") - before[i], kDegreesPerSecond * seconds, 1e-9) << i;
    }
}

// ---- the newspapers' dates ----

TEST_F(FrameRatesTest, AFlickeringDateChangesOnceASecond) {
    for (const Rate& r : kRates) {
        SCOPED_TRACE(std::string("at ") + r.name + " frames a second");
        at(r);
        game->var("musiqueActuelle") = 3;
        game->setMouse(790, 20);
        enter("S89-PatrimonialeJournaux-MiniJeu");
        RuntimeObject* date = game->objects("Dates").at(1);  // a flickering one
        ASSERT_EQ(num(date, "etat"), 0);
        // A change leaves the countdown at 1 s; it runs down by the frame
        // time, and the next change comes in the frame it reaches 0.
        std::vector<std::int64_t> changes;
        const std::int64_t from = game->timeMicros();
        while (changes.size() < 4 && game->timeMicros() - from < 10000000) {
            game->step();
            if (num(date, "decompte") == 1) changes.push_back(game->timeMicros());
        }
        ASSERT_EQ(changes.size(), 4u);
        for (std::size_t i = 1; i < changes.size(); ++i) {
            const double seconds = static_cast<double>(changes[i] - changes[i - 1]) / 1e6;
            EXPECT_GE(seconds, 1 - 1e-9);
            EXPECT_LT(seconds, 1 + dt());
        }
    }
}

// ---- the global volume's ramp ----

TEST_F(FrameRatesTest, TheVolumeRampStepsOncePerTickOfAHundredthAtMostOncePerFrame) {
    struct Case {
        Rate rate;
        double stepsPerSecond;  // 1/240 s frames: a tick takes three of them
    };
    constexpr Case kCases[] = {{kRates[0], 60}, {kRates[1], 30}, {kRates[2], 80}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string("at ") + c.rate.name + " frames a second");
        at(c.rate);
        game->setMouse(790, 20);
        enter("Langage");
        game->var("volumeSonore") = 0;
        play(0.05);
        const float before = game->globalVolume();
        ASSERT_GT(before, 60);
        const double seconds = play(0.5);
        EXPECT_NEAR(before - game->globalVolume(), c.stepsPerSecond * seconds, 1.01);
    }
}

// ---- timers: the title's Load ----

TEST_F(FrameRatesTest, TheTitleShowsLoadOneSecondIn) {
    for (const Rate& r : kRates) {
        SCOPED_TRACE(std::string("at ") + r.name + " frames a second");
        at(r);
        touch("Sauvegarde.cfg", R"({"Root": {"IdJoueur": {"@value": 4242, "@text": "4242",
            "Action": {"@value": 40}, "PiecesAllerA": {"@value": 40}}}})");
        game->setMouse(400, 580);
        enter("S00-Titre");
        const std::int64_t from = game->timeMicros();
        while (one("Load")->GetX() != 630 && game->timeMicros() - from < 3000000) game->step();
        const double seconds = static_cast<double>(game->timeMicros() - from) / 1e6;
        EXPECT_EQ(one("Load")->GetX(), 630);
        EXPECT_GE(seconds, 1 - 1e-9);
        EXPECT_LT(seconds, 1 + dt());
    }
}

}  // namespace
}  // namespace xoltest
