// A document revealed in a room and not taken yet outlives the inventory
// panel opened and closed over it, and can still be taken.
#include "tests/play.h"

namespace xoltest {
namespace {

constexpr const char* kPanelSound = "sonquarry__LivreTombe.wav";  // the panel's opening and closing

class RevealedDocumentTest : public PlayTest {};

TEST_F(RevealedDocumentTest, ClosingThePanelLeavesTheRevealedDocumentInTheRoom) {
    game->var("indicesCaches/Wikipedia") = 0;
    game->var("piecesAllerA") = 60;
    enter("Pieces1");
    ASSERT_TRUE(until("Pieces1"));

    // The hiding place of the Wikipedia page gives way to the page.
    game->run(16);
    ASSERT_TRUE(clickOn("ZoneAction", 6021));
    game->step();
    ASSERT_EQ(count("IndiceCache"), 1u);
    EXPECT_EQ(game->objects("IndiceCache")[0]->GetLayer(), "Interaction");

    // The panel opens over the bag and closes once the mouse leaves it.
    game->setMouse(680, 520);
    game->run(40);
    ASSERT_EQ(count("InterfaceInvFond"), 1u);
    game->setMouse(400, 300);
    game->clearTrace();
    game->run(40);
    ASSERT_EQ(count("InterfaceInvFond"), 0u);
    EXPECT_TRUE(traced(kPanelSound));
    EXPECT_EQ(count("InterfaceInvBouton"), 0u);

    // The page still lies there, and a click takes it.
    ASSERT_EQ(count("IndiceCache"), 1u);
    EXPECT_EQ(game->objects("IndiceCache")[0]->GetLayer(), "Interaction");
    game->run(16);
    ASSERT_TRUE(clickOn("IndiceCache", 6022));
    game->run(2);
    EXPECT_EQ(num("indicesCaches/Wikipedia"), 1);
}

}  // namespace
}  // namespace xoltest
