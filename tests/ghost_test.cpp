// The basement ghost's shelf through the host: what its first frame builds by
// the state found on entry, and the freeing three seconds into the name's
// timer: the sound, the clouds, the pictures and the 26-frame fade.
#include "fixture.h"

#include <string>

#include "frame/events.h"

namespace xoltest {
namespace {

constexpr const char* kScene = "S95-SousSol-Etagere3";
constexpr const char* kBook = "sonquarry__LivreTombe.wav";
constexpr int kThreeSeconds = 192;  // at 1/64 s

// Each test picks the state found on entry through enterWith, then steps the game frame by frame.
// The shelf decides what to build in its first frame, so the state has to be in place before the
// scene starts.
class GhostTest : public GameTest {
protected:
    // The variables are written before enter because the first frame already reads them. The
    // cursor waits at 790, 20, far from the arrow at 350, 450 and the zone at 610, 400, so neither
    // is touched until a test moves it.
    void enterWith(double etatNomEcrit, double fantomeFemelle, double stylo) {
        game->var("etatNomEcrit") = etatNomEcrit;
        game->var("fantomeFemelle") = fantomeFemelle;
        game->var("stylo") = stylo;
        game->var("musiqueActuelle") = 7;
        game->setMouse(790, 20);
        enter(kScene);
    }
    double flamme() { return sceneNum("FlammeAction"); }
    // Sums the four cloud objects, since the tests care how many clouds there are and not which
    // kinds were drawn.
    std::size_t clouds() {
        std::size_t n = 0;
        for (const char* c : {"Nuages1", "Nuages2", "Nuages3", "Nuages4"}) n += count(c);
        return n;
    }
};

TEST_F(GhostTest, FirstFrameBuildsTheShelf) {
    enterWith(0, 3, 1);
    EXPECT_EQ(num("lieuActuel"), 95);
    EXPECT_EQ(num("phaseTransition"), 1);
    EXPECT_EQ(num("musiqueDemandee"), 7);
    EXPECT_EQ(num("modeCurseur"), 1);
    EXPECT_EQ(num("interfaceVisible"), 1);
    EXPECT_EQ(count("Interface"), 1u);

    auto decor = game->objects("Decor");
    ASSERT_EQ(decor.size(), 1u);
    EXPECT_EQ(decor[0]->GetLayer(), "Decor");
    EXPECT_EQ(xol::animation(decor[0]), 0);

    auto ghost = game->objects("FantomeFemelle95");
    ASSERT_EQ(ghost.size(), 1u);
    EXPECT_EQ(ghost[0]->GetLayer(), "");
    EXPECT_EQ(ghost[0]->GetX(), 0);
    EXPECT_EQ(ghost[0]->GetY(), 0);

    auto arrows = game->objects("Direction");
    ASSERT_EQ(arrows.size(), 1u);
    EXPECT_EQ(arrows[0]->GetX(), 350);
    EXPECT_EQ(arrows[0]->GetY(), 450);
    EXPECT_EQ(arrows[0]->GetLayer(), "Interaction");
    EXPECT_EQ(num(arrows[0], "Action"), 93);
    EXPECT_EQ(xol::animation(arrows[0]), 1);
    EXPECT_EQ(xol::sprite(arrows[0])->GetCurrentDirectionOrAngle(), 180);

    auto zones = game->objects("ZoneAction");
    ASSERT_EQ(zones.size(), 1u);
    EXPECT_EQ(zones[0]->GetX(), 610);
    EXPECT_EQ(zones[0]->GetY(), 400);
    EXPECT_EQ(zones[0]->GetLayer(), "Interaction");
    EXPECT_EQ(num(zones[0], "Action"), 10951);
    EXPECT_EQ(xol::sprite(zones[0])->GetScaleX(), 0.3);
    EXPECT_EQ(xol::sprite(zones[0])->GetScaleY(), 0.8);
    EXPECT_EQ(xol::opacity(zones[0]), 0);  // clear from its creation on
    // A second frame shows that the zone also stays clear once the scene's later events have run.
    game->step();
    EXPECT_EQ(xol::opacity(zones[0]), 0);
}

TEST_F(GhostTest, TheEntryStateDecidesGhostZoneAndWhatIsLeftToDo) {
    struct Case {
        double etat, fantome, stylo;
        std::size_t ghosts;
        double fantomeAfter;
        std::size_t zones;
        double lock;
        double flamme;
        bool freedAtThreeSeconds;
    };
    // With no name written (etat 0) the zone is there and the flame variable is 1; the pen only
    // decides the lock, 1 without it and 0 with it. With a name (etat 1 or 2) there is no zone,
    // and she is freed at three seconds even without the pen. Places 0, 2 and 3 all become 1 on
    // entry, while 4 stays 4 and brings neither ghost nor freeing. The lock column is not looked
    // at where zones is 0.
    const Case cases[] = {
        {0, 0, 0, 1, 1, 1, 1, 1, false},
        {0, 2, 1, 1, 1, 1, 0, 1, false},
        {1, 0, 0, 1, 1, 0, 0, 0, true},
        {2, 3, 1, 1, 1, 0, 0, 0, true},
        {1, 4, 1, 0, 4, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "etatNomEcrit " << c.etat << " fantomeFemelle " << c.fantome
                                        << " stylo " << c.stylo);
        // A new game for each row, so that no variable or running timer of the row before reaches
        // this one.
        game = std::make_unique<host::Game>(settings);
        enterWith(c.etat, c.fantome, c.stylo);
        EXPECT_EQ(count("FantomeFemelle95"), c.ghosts);
        EXPECT_EQ(num("fantomeFemelle"), c.fantomeAfter);
        ASSERT_EQ(count("ZoneAction"), c.zones);
        if (c.zones > 0) { EXPECT_EQ(num(game->objects("ZoneAction")[0], "Verrouille"), c.lock); }
        EXPECT_EQ(flamme(), c.flamme);

        // Stops at frame 191 after the entry, one short of the three seconds, so the next step
        // pins the freeing to its exact frame.
        game->run(kThreeSeconds - 1);
        EXPECT_FALSE(playedNow(kBook));
        game->step();
        EXPECT_EQ(playedNow(kBook), c.freedAtThreeSeconds);
        // The freeing writes 1 over whatever was there: the row entered with 2 ends at 1, and rows
        // without a freeing keep their value.
        EXPECT_EQ(num("etatNomEcrit"), c.freedAtThreeSeconds ? 1 : c.etat);
        // Once the timer has run three seconds the arrow is back at rest.
        EXPECT_EQ(xol::animation(game->objects("Direction").at(0)), c.etat > 0 ? 0 : 1);
    }
}

TEST_F(GhostTest, TheFreedGhostRisesAndFadesOverTwentySixFrames) {
    game->var("nbreNuagesVoulu") = 3;
    enterWith(2, 0, 1);
    game->run(10);
    EXPECT_EQ(clouds(), 3u);
    RuntimeObject* ghost = game->objects("FantomeFemelle95").at(0);
    // Starting from 0 proves that the freeing first makes her fully opaque: 245 in frame F can
    // only be 255 less the first 10.
    xol::setOpacity(ghost, 0);  // as the strokes leave her
    // With the 10 frames above this makes 191, again one short of the freeing.
    game->run(kThreeSeconds - 11);
    EXPECT_EQ(num("etatNomEcrit"), 2);
    EXPECT_EQ(num("BandeSonOn"), 0);
    game->step();  // frame F
    EXPECT_EQ(num("etatNomEcrit"), 1);
    EXPECT_EQ(num("BandeSonOn"), 9);  // written by name, read nowhere
    EXPECT_EQ(num("fantomeFemelle"), 4);
    EXPECT_EQ(num("nbreNuagesVoulu"), 0);
    EXPECT_EQ(clouds(), 0u);
    EXPECT_TRUE(playedNow(kBook));
    EXPECT_EQ(xol::animation(game->objects("Decor").at(0)), 0);
    EXPECT_EQ(xol::opacity(ghost), 245);
    EXPECT_EQ(ghost->GetY(), -1);
    // She loses 10 and rises by 1 each frame from F on, so after 25 of them she is at 255 - 250 =
    // 5 and Y -25. The next one takes her below zero and she is deleted, after which the ghost
    // pointer must not be used.
    game->run(24);  // F+24
    ASSERT_EQ(count("FantomeFemelle95"), 1u);
    EXPECT_EQ(xol::opacity(ghost), 5);
    EXPECT_EQ(ghost->GetY(), -25);
    game->step();  // F+25
    EXPECT_EQ(count("FantomeFemelle95"), 0u);
    // One more second: with the wanted number at 0 no cloud comes back.
    game->run(64);
    EXPECT_EQ(clouds(), 0u);
    EXPECT_EQ(num("etatNomEcrit"), 1);
}

TEST_F(GhostTest, ThePlaceIsSavedAndTheArrowLeadsBackToRoom93) {
    enterWith(0, 0, 1);
    // The entry itself plays frame 1, so 24 more end on frame 25, the last one before the save is
    // written.
    game->run(24);  // frame 25
    EXPECT_FALSE(fs::exists(work / "Sauvegarde.cfg"));
    game->step();  // the 26th frame ends the fade-in
    ASSERT_TRUE(fs::exists(work / "Sauvegarde.cfg"));
    game->run(20);
    game->setMouse(370, 470);
    // One frame with the cursor on the arrow before the button goes down, so the press finds it
    // already hovered.
    game->step();
    game->setButton(true);
    game->step();
    game->setButton(false);
    EXPECT_EQ(num("actionDestination"), 93);
    EXPECT_EQ(num("phaseTransition"), 2);
}

}  // namespace
}  // namespace xoltest
