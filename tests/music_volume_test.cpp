// The music as a player hears it after a load and after the volume button:
// in the direct mode the channel volumes stay at the volume setting once a
// track is established during the global-volume ramp.
#include "tests/play.h"

namespace xoltest {
namespace {

constexpr double kLoadX = 680, kLoadY = 258;  // the title's Load button, once shown

class MusicVolumeTest : public PlayTest {
protected:
    void saveAt(double place, double volume) {
        touch("Sauvegarde.cfg", R"({"Root": {"IdJoueur": {"@value": 4242, "@text": "4242", "Action": {"@value": )" +
                                    std::to_string(place) + R"(}, "PiecesAllerA": {"@value": )" + std::to_string(place) +
                                    R"(}, "VolumeSonore": {"@value": )" + std::to_string(volume) + "}}}}");
    }
};

TEST_F(MusicVolumeTest, ALoadedVolumeIsTheVolumeOfTheRoomsMusic) {
    struct Case {
        double saved, volume;
    };
    // The values the game writes load as they are; any other as 50.
    const Case cases[] = {{20, 20}, {70, 70}, {0, 0}, {50, 50}, {-10, 50}, {-1, 50}, {35, 50}, {80, 50}};
    for (const auto& [saved, volume] : cases) {
        SCOPED_TRACE(saved);
        fresh();
        saveAt(40, saved);  // the gallery: the reception's track over the common one
        game->setMouse(400, 100);
        enter("S00-Titre");
        game->run(80);  // Load shows one second in
        click(kLoadX, kLoadY);
        ASSERT_TRUE(until("Pieces1"));
        ASSERT_EQ(num("volumeSonore"), volume);
        game->run(120);  // the ramp is over
        EXPECT_EQ(game->globalVolume(), volume);
        EXPECT_EQ(game->music(0).file, "XOL-FondCommun.ogg");
        EXPECT_EQ(game->music(1).file, "XOL-Accueil.ogg");
        EXPECT_TRUE(game->music(0).playing);
        EXPECT_TRUE(game->music(1).playing);
        EXPECT_EQ(game->music(0).volume, volume);
        EXPECT_EQ(game->music(1).volume, volume);
    }
}

// The volume button still fades the music with the global volume.
TEST_F(MusicVolumeTest, TheVolumeButtonMovesTheMusicWithTheGlobalVolume) {
    game->var("volumeSonore") = 60;
    game->var("piecesAllerA") = 30;
    game->setMouse(400, 100);
    enter("Pieces1");
    ASSERT_TRUE(until("Pieces1"));
    game->run(100);
    ASSERT_EQ(game->globalVolume(), 60);
    ASSERT_EQ(game->music(1).volume, 60);
    for (double setting : {70.0, 0.0, 10.0}) {
        SCOPED_TRACE(setting);
        ASSERT_TRUE(clickOn("Save", 998));
        EXPECT_EQ(num("volumeSonore"), setting);
        game->run(100);
        EXPECT_EQ(game->globalVolume(), setting);
        EXPECT_EQ(game->music(0).volume, setting);
        EXPECT_EQ(game->music(1).volume, setting);
        game->run(16);
    }
}

}  // namespace
}  // namespace xoltest
