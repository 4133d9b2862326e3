// The halos of the language and title screens at any frame time: at fixed
// rates from 20 to 240 frames a second and with a frame time that varies
// from frame to frame, each keeps swinging between its bounds, turning back
// in the frame it reaches or passes one.
#include "fixture.h"

#include <algorithm>
#include <functional>
#include <random>

#include "frame/events.h"

namespace xoltest {
namespace {

struct Screen {
    const char* scene;
    double rate;  // the halo's opacity units per second (the scene's data)
    int swings;   // at least so many each way in 24 s
};
// In 24 s the language's halo swings 105 units each way at 30 a second
// (3.5 s a swing), the title's at 120 (0.9 s).
constexpr Screen kLanguage{"Langage", 30, 3};
constexpr Screen kTitle{"S00-Titre", 120, 12};

// What the halo did over a stretch of play.
struct Swing {
    double low = 255, high = 0;
    int risesPast200 = 0, fallsPast200 = 0;
    double longestStep = 0;
};

class GlowRatesTest : public GameTest {
protected:
    double halo() { return xol::opacity(game->objects("TitreFond").front()); }
    // Plays `seconds` of game time, each frame's time from `frameMicros`,
    // after `settle` seconds that are not measured.
    Swing play(const Screen& s, const std::function<std::int64_t()>& frameMicros, double settle = 12,
               double seconds = 24) {
        game->start(s.scene);
        game->setMouse(400, 580);
        std::int64_t until = game->timeMicros() + static_cast<std::int64_t>(settle * 1e6);
        while (game->timeMicros() < until) {
            game->setFrameMicros(frameMicros());
            game->step();
        }
        Swing w;
        double last = halo();
        until = game->timeMicros() + static_cast<std::int64_t>(seconds * 1e6);
        while (game->timeMicros() < until) {
            std::int64_t micros = frameMicros();
            w.longestStep = std::max(w.longestStep, s.rate * static_cast<double>(micros) / 1e6);
            game->setFrameMicros(micros);
            game->step();
            double now = halo();
            w.low = std::min(w.low, now);
            w.high = std::max(w.high, now);
            if (last < 200 && now >= 200) ++w.risesPast200;
            if (last >= 200 && now < 200) ++w.fallsPast200;
            last = now;
        }
        EXPECT_EQ(game->sceneName(), s.scene);
        return w;
    }
    // Within its bounds, at most a step past the low one, and swinging.
    static void expectSwings(const Swing& w, int swings) {
        EXPECT_LT(w.low, 150);
        EXPECT_GE(w.low, 150 - w.longestStep);
        EXPECT_GT(w.high, 254);
        EXPECT_GE(w.risesPast200, swings);
        EXPECT_GE(w.fallsPast200, swings);
    }
};

TEST_F(GlowRatesTest, BothHalosSwingAtEveryFixedRate) {
    for (const Screen& s : {kLanguage, kTitle}) {
        for (int fps : {20, 30, 40, 50, 60, 64, 120, 144, 240}) {
            SCOPED_TRACE(std::string(s.scene) + " at " + std::to_string(fps) + " frames a second");
            fresh();
            std::int64_t micros = (1000000 + fps / 2) / fps;
            expectSwings(play(s, [&] { return micros; }), s.swings);
        }
    }
}

TEST_F(GlowRatesTest, BothHalosSwingWithAFrameTimeThatVaries) {
    struct Case {
        const char* name;
        int longFrameEvery;  // a frame of 250 ms in so many (0: none)
    };
    for (const Screen& s : {kLanguage, kTitle}) {
        for (Case c : {Case{"8 to 33 ms", 0}, {"8 to 33 ms, and 250 ms one frame in 50", 50}}) {
            for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
                SCOPED_TRACE(std::string(s.scene) + ", " + c.name + ", seed " + std::to_string(seed));
                fresh();
                std::mt19937 rng(seed);
                std::uniform_int_distribution<std::int64_t> frame(8000, 33000);
                int n = 0;
                expectSwings(play(s,
                                  [&] {
                                      ++n;
                                      return c.longFrameEvery && n % c.longFrameEvery == 0 ? 250000 : frame(rng);
                                  }),
                             s.swings);
            }
        }
    }
}

TEST_F(GlowRatesTest, AFrameTimeMustBePositive) {
    EXPECT_THROW(game->setFrameMicros(0), std::invalid_argument);
    EXPECT_THROW(game->setFrameMicros(-1), std::invalid_argument);
    EXPECT_EQ(game->frameMicros(), 15625);
}

}  // namespace
}  // namespace xoltest
