// The locked listening terminal under a held button: one set of sleeves,
// however long the button stays down, and the same set after each release.
#include "tests/fixture.h"

#include <string>

#include "frame/events.h"

namespace xoltest {
namespace {

constexpr double kZoneX = 352, kZoneY = 225;  // middle of the terminal zone
constexpr int kSecond = 64;

class TerminalSleevesTest : public GameTest {};

TEST_F(TerminalSleevesTest, HoldingTheButtonOnTheLockedTerminalShowsOneSetOfSleeves) {
    const char* found[] = {"BloodySerenade", "CommentCasDanse", "MaitreDesMysteres", "PiccoloSaxo"};
    for (const char* s : found) game->var(std::string("phonoAlbums/") + s) = 1;
    game->var("phonoAlbums/LoveIsBlue") = 0;
    game->var("musiqueActuelle") = 6;
    game->setMouse(720, 250);
    enter("S153-PhonothequeEcoute");
    game->run(30);
    game->setMouse(kZoneX, kZoneY);
    game->run(2);
    game->setButton(true);  // the first press only starts the terminal's click timer
    game->run(2);
    for (int second = 1; second <= 5; ++second) {
        game->run(kSecond);
        SCOPED_TRACE(second);
        auto sleeves = game->objects("AlbumsPochette");
        ASSERT_EQ(sleeves.size(), 5u);
        // Albums 4 down to 0; only LoveIsBlue (album 2) is missing, and dim.
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(xol::animation(sleeves[k]), 4 - k);
            EXPECT_EQ(xol::opacity(sleeves[k]), 4 - k == 2 ? 100 : 255);
        }
    }
    game->setButton(false);
    game->setMouse(720, 250);
    game->run(2);  // the terminal sees the cursor where the last frame put it
    EXPECT_EQ(count("AlbumsPochette"), 0u);
    game->setMouse(kZoneX, kZoneY);
    game->run(2);
    game->setButton(true);
    game->run(2 * kSecond);
    EXPECT_EQ(count("AlbumsPochette"), 5u);
}

}  // namespace
}  // namespace xoltest
