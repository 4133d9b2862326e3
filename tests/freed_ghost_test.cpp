// The ghost of the basement once freed: no room and no load takes her freedom
// back, so the shelf never shows her again nor frees her a second time.
#include "tests/play.h"

namespace xoltest {
namespace {

constexpr const char* kShelf = "S95-SousSol-Etagere3";
constexpr const char* kBook = "sonquarry__LivreTombe.wav";  // sound 1, the freeing's
constexpr int kThreeSeconds = 192;                          // at 1/64 s

class FreedGhostTest : public PlayTest {
protected:
    // From room 93 with the pen: onto the shelf, the name in three strokes,
    // three seconds, and she is freed and gone.
    void freeTheGhost() {
        game->var("stylo") = 1;
        game->var("etatNomEcrit") = 0;
        game->var("fantomeFemelle") = 0;
        game->var("piecesAllerA") = 93;
        enter("Pieces1");
        ASSERT_TRUE(until("Pieces1"));
        ASSERT_TRUE(go("Direction", 95, kShelf));
        for (double stroke : {10951, 10952, 10953}) {
            game->run(16);
            ASSERT_TRUE(clickOn("ZoneAction", stroke)) << stroke;
        }
        game->run(kThreeSeconds + 30);
        ASSERT_EQ(num("fantomeFemelle"), 4);
        ASSERT_EQ(num("etatNomEcrit"), 1);
        EXPECT_EQ(count("FantomeFemelle95"), 0u);
    }
    // A visit of the shelf with clouds wanted: no ghost, and three seconds
    // in, no second freeing (no sound, the clouds kept, the name as it was).
    void expectShelfAtRest() {
        game->var("nbreNuagesVoulu") = 3;
        ASSERT_TRUE(go("Direction", 95, kShelf));
        EXPECT_EQ(count("FantomeFemelle95"), 0u);
        game->clearTrace();
        game->run(kThreeSeconds + 30);
        EXPECT_EQ(plays(kBook), 0);
        EXPECT_EQ(num("nbreNuagesVoulu"), 3);
        EXPECT_EQ(num("fantomeFemelle"), 4);
        EXPECT_EQ(num("etatNomEcrit"), 1);
    }
};

TEST_F(FreedGhostTest, TheGhostFreedOnTheShelfStaysFreedAfterAWalkThroughTheBasement) {
    freeTheGhost();
    if (HasFatalFailure()) return;

    // Down to room 91 and back up; every room keeps her freed.
    struct Step {
        double code;
        double room;
    };
    for (Step s : {Step{93, 93}, Step{92, 92}, Step{91, 91}, Step{92, 92}, Step{93, 93}}) {
        SCOPED_TRACE(s.room);
        ASSERT_TRUE(go("Direction", s.code, "Pieces1"));
        EXPECT_EQ(num("lieuActuel"), s.room);
        EXPECT_EQ(num("fantomeFemelle"), 4);
    }
    EXPECT_EQ(count("FantomeFemelle93"), 0u);

    // The shelf again: no ghost, and no second freeing.
    expectShelfAtRest();
}

// The save holds the name but not the ghost: a game started anew in the same
// folder loads the first game's save and still finds her freed.
TEST_F(FreedGhostTest, TheGhostFreedBeforeASaveStaysFreedAfterALoadInAnotherGame) {
    freeTheGhost();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(go("Direction", 93, "Pieces1"));
    ASSERT_TRUE(go("Direction", 92, "Pieces1"));  // saved: place 92, "NomEcrit" 1
    ASSERT_EQ(num("lieuActuel"), 92);

    // The player quits and starts the game again: the language, its help
    // page, the title, Load.
    game = std::make_unique<host::Game>(settings);
    game->start();
    game->step();
    ASSERT_EQ(game->sceneName(), "Langage");
    game->run(15);
    ASSERT_FALSE(game->objects("Langage").empty());
    RuntimeObject* flag = game->objects("Langage").front();
    game->setMouse(flag->GetX() + 50, flag->GetY() + 35);
    game->run(2);
    game->setButton(true);
    game->step();
    game->setButton(false);
    game->run(80);
    ASSERT_TRUE(go("Direction", 999, "S00-Titre"));
    EXPECT_EQ(num("fantomeFemelle"), 0);  // the title's reset
    game->run(70);
    ASSERT_TRUE(go("Load", 997, "Pieces1"));
    EXPECT_EQ(num("lieuActuel"), 92);
    EXPECT_EQ(num("etatNomEcrit"), 1);
    EXPECT_EQ(num("fantomeFemelle"), 4);

    // Down to the shelf: no ghost in room 93, none on the shelf, no freeing.
    ASSERT_TRUE(go("Direction", 93, "Pieces1"));
    EXPECT_EQ(count("FantomeFemelle93"), 0u);
    expectShelfAtRest();
}

// Every room that clears the ghost's place leaves a freed ghost freed, and
// still clears any other place.
TEST_F(FreedGhostTest, RoomsClearTheGhostsPlaceOnlyWhileSheIsNotFreed) {
    struct Case {
        double room;
        double etatNomEcrit;
        double before, after;
    };
    const Case cases[] = {
        {30, 1, 4, 4}, {50, 1, 4, 4}, {91, 1, 4, 4}, {92, 1, 4, 4}, {93, 1, 4, 4}, {94, 1, 4, 4},
        {30, 0, 3, 0}, {50, 0, 2, 0}, {91, 0, 1, 0}, {92, 0, 3, 0}, {93, 1, 1, 0}, {94, 1, 1, 0},
        {93, 0, 1, 3}, {94, 0, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "room " << c.room << " from " << c.before);
        fresh();
        game->var("etatNomEcrit") = c.etatNomEcrit;
        game->var("fantomeFemelle") = c.before;
        game->var("piecesAllerA") = c.room;
        enter("Pieces1");
        EXPECT_EQ(num("lieuActuel"), c.room);
        EXPECT_EQ(num("fantomeFemelle"), c.after);
    }
}

}  // namespace
}  // namespace xoltest
