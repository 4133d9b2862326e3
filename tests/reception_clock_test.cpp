// The wall clock of the reception after a section clock was seen: reached
// from an upper-floor clock, room 30 makes the clock close-up its own again.
#include "tests/play.h"

#include "frame/events.h"

namespace xoltest {
namespace {

class ReceptionClockTest : public PlayTest {
protected:
    void sectionsUnsolved() {
        game->var("horlogeAccueil") = 800;
        for (const char* s : {"horlogesSections/Jeunesse", "horlogesSections/Adulte", "horlogesSections/Phonotheque"})
            game->var(s) = 800;
        for (const char* t : {"teleport/jeunesse", "teleport/adulte", "teleport/phono"}) game->var(t) = 0;
    }
    // Day card 4, time 10:00: within the opening hours of every clock.
    void setAcceptedTime() {
        xol::setAnimation(find("HorlogeJour"), 4);
        const char* digits[] = {"HorlogeDecaHeure", "HorlogeHeure", "HorlogeDecaMinutes", "HorlogeMinute"};
        const int value[] = {1, 0, 0, 0};
        for (int i = 0; i < 4; ++i) xol::setAnimation(find(digits[i]), value[i]);
    }
    // From room 30, the wall clock set to an accepted time: the reception's
    // clock is solved, the section's stays as it was, the way leads back to 30.
    void solveTheWallClock(const char* section) {
        ASSERT_TRUE(go("HorlogeFond", 31, "S31-AccueilHorloge"));
        setAcceptedTime();
        game->run(96);
        EXPECT_EQ(num("horlogeAccueil"), 9999);
        EXPECT_EQ(num(section), 800);
        EXPECT_EQ(num("actionDestination"), 30);
    }
};

TEST_F(ReceptionClockTest, TheWallClockReachedAfterASectionClockIsTheReceptions) {
    struct Case {
        double room;           // the section's entrance, with its clock zone
        double floor;          // the clock it shows
        const char* unsolved;  // what solving the wrong clock would have set
    };
    const Case cases[] = {
        {110, 1, "horlogesSections/Jeunesse"},
        {131, 2, "horlogesSections/Adulte"},
        {151, 3, "horlogesSections/Phonotheque"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        fresh();
        sectionsUnsolved();
        game->var("piecesAllerA") = c.room;
        enter("Pieces2");
        ASSERT_TRUE(until("Pieces2"));
        EXPECT_EQ(num("horlogeEtage"), c.floor);

        // The section's clock, then its back arrow, which leads to the reception.
        ASSERT_TRUE(go("ZoneAction", 31, "S31-AccueilHorloge"));
        ASSERT_TRUE(go("Direction", 30, "Pieces1"));
        EXPECT_EQ(num("lieuActuel"), 30);
        EXPECT_EQ(num("horlogeEtage"), 0);

        // The wall clock is the reception's: solving it opens the way down.
        solveTheWallClock(c.unsolved);
        ASSERT_TRUE(until("Pieces1"));
        EXPECT_EQ(num("lieuActuel"), 30);
        ASSERT_TRUE(go("Direction", 50, "Pieces1"));
        ASSERT_EQ(num("lieuActuel"), 50);
        const double down = 90;
        EXPECT_NE(find("Direction", &down), nullptr);
    }
}

TEST_F(ReceptionClockTest, TheGroundFloorTeleportFromASectionLeadsToTheReceptionsClock) {
    sectionsUnsolved();
    game->var("teleport/rdc") = 1;
    game->var("piecesAllerA") = 151;
    enter("Pieces2");
    ASSERT_TRUE(until("Pieces2"));
    ASSERT_EQ(num("horlogeEtage"), 3);

    // The panel opens over the bag; its ground-floor button leads to room 30.
    game->setMouse(680, 520);
    game->run(40);
    ASSERT_EQ(count("InterfaceInvFond"), 1u);
    game->run(16);
    ASSERT_TRUE(clickOn("InterfaceInvBouton", 5030));
    ASSERT_TRUE(until("Pieces1"));
    EXPECT_EQ(num("lieuActuel"), 30);
    EXPECT_EQ(num("horlogeEtage"), 0);

    solveTheWallClock("horlogesSections/Phonotheque");
    EXPECT_EQ(num("teleport/phono"), 0);
}

}  // namespace
}  // namespace xoltest
