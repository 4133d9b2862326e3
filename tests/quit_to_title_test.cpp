// The bar's quit button leads to the title without a request of silence
// first, so the title's music plays in either music mode, also after a
// place whose track is the title's.
#include "tests/play.h"

namespace xoltest {
namespace {

class QuitToTitleTest : public PlayTest {
protected:
    // Clicks the bar's quit button, whatever code it carries.
    void quit() {
        game->run(16);
        RuntimeObject* q = find("Quit");
        ASSERT_NE(q, nullptr);
        click(q->GetDrawableX() + q->GetWidth() / 2, q->GetDrawableY() + q->GetHeight() / 2);
    }
};

TEST_F(QuitToTitleTest, QuittingToTheTitleKeepsTheTitlesMusic) {
    struct Case {
        bool crossfade;
        double room;
        int commonStarts;  // in the title
    };
    const Case cases[] = {
        {true, 90, 0},   // track 1 already: the seven tracks play on
        {true, 30, 0},   // track 2: crossfaded to 1
        {false, 90, 0},  // track 1 already: it plays on
        {false, 30, 1},  // track 2: the common track starts anew alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.crossfade ? "crossfade" : "direct") << " from room " << c.room);
        fresh();
        if (c.crossfade) touch("Code.dll");
        game->var("piecesAllerA") = c.room;
        game->setMouse(400, 100);
        enter("Pieces1");
        ASSERT_TRUE(until("Pieces1"));
        game->run(100);
        quit();
        game->clearTrace();
        bool silenced = false;
        for (int f = 0; f < 40 && game->sceneName() != "S00-Titre"; ++f) {
            game->step();
            silenced = silenced || num("musiqueDemandee") == 9;
        }
        EXPECT_FALSE(silenced);
        ASSERT_EQ(game->sceneName(), "S00-Titre");
        game->run(100);
        EXPECT_EQ(plays("XOL-FondCommun.ogg"), c.commonStarts);
        EXPECT_EQ(num("musiqueActuelle"), 1);
        EXPECT_EQ(num("musiqueDemandee"), 1);
        EXPECT_TRUE(game->music(0).playing);
        EXPECT_EQ(game->music(0).file, "XOL-FondCommun.ogg");
        EXPECT_EQ(game->music(0).volume, c.crossfade ? 60 : 50);
        if (c.crossfade)
            for (unsigned int ch = 1; ch <= 6; ++ch) EXPECT_EQ(game->music(ch).volume, 0) << ch;
        else
            EXPECT_FALSE(game->music(1).playing);
    }
}

}  // namespace
}  // namespace xoltest
