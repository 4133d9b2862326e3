// Ambience and audio: sound effects, music in both modes, the volume ramp,
// the version texts and window title, and the clouds, driven frame by frame
// through the host in an in-game scene.
#include "fixture.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <tuple>
#include <vector>

#include "frame/events.h"

namespace xoltest {
namespace {

const char* const closeUp = "S31-AccueilHorloge";  // requests track 1, no bar
const char* const hudCloseUp = "S62-MultimediaPorteOuverte";  // shows the bar

class AmbienceTest : public GameTest {
protected:
    // Rebuilds the game on an asset folder holding only the given files.
    void useAssets(std::initializer_list<const char*> files, std::int64_t frameMicros = 15625) {
        game.reset();
        assets = freshDir("assets");
        for (const char* f : files) std::ofstream(assets / f, std::ios::binary);
        settings.assetDir = assets.string();
        settings.frameMicros = frameMicros;
        game = std::make_unique<host::Game>(settings);
    }
    void TearDown() override {
        GameTest::TearDown();
        if (!assets.empty()) fs::remove_all(assets);
    }

    // A close-up at rest: the music it requests (track 1) already established.
    void enterAtRest(const char* scene = closeUp, double track = 1) {
        game->var("musiqueActuelle") = track;
        game->var("musiqueDemandee") = track;
        enter(scene);
    }

    // Runs one frame whose events first run `before`, then the scene's entry.
    void stepWith(const std::function<void(RuntimeContext&)>& before) {
        auto entry = reinterpret_cast<int (*)(RuntimeContext*)>(game->symbol(host::entryName(game->sceneName())));
        game->step([&](RuntimeContext& ctx) {
            before(ctx);
            entry(&ctx);
        });
    }

    // Trace lines of the last frame that contain `text` (volume details aside).
    int tracedNow(const std::string& text) const {
        int n = 0;
        for (const auto& l : game->trace())
            if (l.frame == game->frame() && !l.detail && l.text.find(text) != std::string::npos) ++n;
        return n;
    }
    float volume(unsigned int ch) const { return game->music(ch).volume; }

    fs::path assets;
};

// ---------------------------------------------------------------- sounds

TEST_F(AmbienceTest, EachSoundNumberPlaysItsCatalogueRowAndIsCleared) {
    struct Row { double number; const char* file; unsigned int channel; float volume; float pitch; };
    const Row rows[] = {
        {1, "sonquarry__LivreTombe.wav", 15, 80, 0.8f},
        {2, "XOL-Cancel.wav", 15, 100, 1},
        {3, "sonquarry__footsteps.wav", 9, 80, 0.8f},
        {4, "Cles-sonquarry__door-int-op-cl-w-keys.wav", 8, 70, 1},
        {5, "Ecriture-sonquarry__ubn-finger-surface-f-48.wav", 8, 70, 1},
        {6, "Indice-sonquarry__ubn-vodederov-2-24-96.wav", 10, 70, 0.8f},
        {7, "sonquarry__LivreTombe.wav", 15, 80, 0.8f},
        {8, "sonquarry__LivreTombe.wav", 15, 80, 0.8f},
        {9, "PieceRoule-sonquarry__vq-coin-spinning-on-table.wav", 8, 70, 1},
        {10, "sonquarry__LivreTombe.wav", 15, 80, 0.8f},
        {11, "Porte-sonquarry__qd-doorhingesqueak.wav", 15, 70, 1},
        {12, "PorteCoulissanteFermee-sonquarry__wm-window.wav", 8, 70, 1},
        {13, "PorteCoulissanteOuverte-sonquarry__wm-window.wav", 8, 70, 1},
        {14, "Rature-sonquarry__kwp-squirrel-run.wav", 8, 70, 1.2f},
        {15, "SerrureOuverte-sonquarry__door-int-op-cl-w-keys.wav", 8, 70, 1},
        {16, "Pose-sonquarry__kwp-antexplode.wav", 8, 70, 0.8f},
    };
    enterAtRest();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.number);
        game->var("effetSonore") = r.number;
        game->step();
        host::Channel c = game->sound(r.channel);
        EXPECT_EQ(c.file, r.file);
        EXPECT_TRUE(c.playing);
        EXPECT_FALSE(c.loop);
        EXPECT_EQ(c.volume, r.volume);
        EXPECT_EQ(c.pitch, r.pitch);
        EXPECT_EQ(tracedNow("sound "), 1);
        EXPECT_EQ(tracedNow("music "), 0);  // the ".wav" played: no fallback
        EXPECT_EQ(num("effetSonore"), 0);
    }
}

TEST_F(AmbienceTest, TheLastRequestOfAFramePlaysAtTheEndOfThatFrame) {
    enterAtRest();
    stepWith([](RuntimeContext& ctx) {
        auto& request = ctx.GetGameVariables().Get("effetSonore");
        request = 3;   // footsteps, as a click writes it
        request = 15;  // then a later sheet's request in the same frame
    });
    EXPECT_EQ(game->sound(8).file, "SerrureOuverte-sonquarry__door-int-op-cl-w-keys.wav");
    EXPECT_TRUE(game->sound(8).playing);
    EXPECT_EQ(tracedNow("footsteps"), 0);
    EXPECT_EQ(num("effetSonore"), 0);
}

TEST_F(AmbienceTest, RequestsOutsideTheCatalogue) {
    struct Case { double request; double after; };
    enterAtRest();
    for (Case c : {Case{0, 0}, {-1, -1}, {17, 0}, {2.5, 0}}) {
        SCOPED_TRACE(c.request);
        game->var("effetSonore") = c.request;
        game->run(2);
        EXPECT_EQ(tracedNow("sound "), 0);
        EXPECT_EQ(num("effetSonore"), c.after);
    }
}

TEST_F(AmbienceTest, AMissingWavFallsBackToItsMp3CopyAsMusicOnTheSameChannel) {
    useAssets({"XOL-Cancel.wav.MP3"});
    enterAtRest();
    game->var("effetSonore") = 2;  // own play: volume 100, pitch 1
    game->step();
    EXPECT_FALSE(game->sound(15).playing);
    host::Channel m = game->music(15);
    EXPECT_EQ(m.file, "XOL-Cancel.wav.MP3");
    EXPECT_TRUE(m.playing);
    EXPECT_FALSE(m.loop);
    EXPECT_EQ(m.volume, 80);
    EXPECT_EQ(m.pitch, 0.8f);
    EXPECT_EQ(num("effetSonore"), 0);

    // Both copies missing: silence, and the request is cleared all the same.
    game->var("effetSonore") = 3;
    game->step();
    EXPECT_FALSE(game->sound(9).playing);
    EXPECT_EQ(game->music(9).file, "sonquarry__footsteps.wav.MP3");
    EXPECT_FALSE(game->music(9).playing);
    EXPECT_EQ(num("effetSonore"), 0);
}

// ---------------------------------------------------------------- direct music

TEST_F(AmbienceTest, DirectModeSwitchesAreaTracksInTheFrameOfTheRequest) {
    struct Case { double request; const char* ch0; const char* ch1; };  // nullptr: stopped
    game->var("volumeSonore") = 100;  // the global volume is at rest from the start
    game->var("musiqueActuelle") = 0;
    game->var("musiqueDemandee") = 1;
    enter(closeUp);
    ASSERT_EQ(num("sansCodeDll"), 1);
    for (Case c : {Case{1, "XOL-FondCommun.ogg", nullptr}, {4, "XOL-FondCommun.ogg", "XOL-Jeunesse.ogg"},
                   {1, "XOL-FondCommun.ogg", nullptr}, {2, "XOL-FondCommun.ogg", "XOL-Accueil.ogg"},
                   {5, "XOL-FondCommun.ogg", "XOL-Adulte.ogg"}, {3, "XOL-FondCommun.ogg", "XOL-Multimedia.ogg"},
                   {6, "XOL-FondCommun.ogg", "XOL-Phonotheque.ogg"}, {7, "XOL-FondCommun.ogg", "XOL-SousSol.ogg"},
                   {8, "XOL-Phonotheque.ogg", "XOL-Jeunesse.ogg"}, {9, nullptr, nullptr},
                   {6, "XOL-FondCommun.ogg", "XOL-Phonotheque.ogg"}}) {
        SCOPED_TRACE(c.request);
        if (c.request != num("musiqueActuelle")) {
            game->var("musiqueDemandee") = c.request;
            game->step();
        }
        EXPECT_EQ(num("musiqueActuelle"), c.request);
        EXPECT_EQ(num("musiqueLancee"), 1);
        for (auto [ch, file] : {std::pair{0u, c.ch0}, std::pair{1u, c.ch1}}) {
            host::Channel m = game->music(ch);
            EXPECT_EQ(m.playing, file != nullptr) << "channel " << ch;
            if (!file) continue;
            EXPECT_EQ(m.file, file);
            EXPECT_TRUE(m.loop);
            EXPECT_EQ(m.volume, 100);  // the setting, once established
            EXPECT_EQ(tracedNow("music " + std::to_string(ch) + " play \"" + file + "\" loop volume 50 pitch 1"), 1);
        }
    }
    // The established track again: no audio call at all, also in a new scene.
    game->step();
    EXPECT_EQ(tracedNow("music "), 0);
    game->var("musiqueDemandee") = 1;
    game->step();
    enter(closeUp);  // which asks for track 1 as well
    EXPECT_EQ(tracedNow("music "), 0);
    EXPECT_TRUE(game->music(0).playing);
}

TEST_F(AmbienceTest, DirectModeTriesTheMp3WhenTheOggDoesNotStart) {
    useAssets({"XOL-FondCommun.mp3", "XOL-Accueil.mp3", "XOL-Jeunesse.mp3", "XOL-Phonotheque.mp3"});
    game->var("volumeSonore") = 100;
    enterAtRest();
    for (auto [request, ch0, ch1] : {std::tuple{2.0, "XOL-FondCommun.mp3", "XOL-Accueil.mp3"},
                                     std::tuple{8.0, "XOL-Phonotheque.mp3", "XOL-Jeunesse.mp3"}}) {
        SCOPED_TRACE(request);
        game->var("musiqueDemandee") = request;
        game->step();
        EXPECT_EQ(game->music(0).file, ch0);
        EXPECT_TRUE(game->music(0).playing);
        EXPECT_EQ(game->music(1).file, ch1);
        EXPECT_TRUE(game->music(1).playing);
        EXPECT_EQ(num("musiqueActuelle"), request);
    }
}

TEST_F(AmbienceTest, DirectModeKeepsRetryingWhileTheCommonBackgroundCannotStart) {
    useAssets({"XOL-Accueil.ogg"});
    enterAtRest();
    game->var("musiqueDemandee") = 2;
    for (int frame = 0; frame < 3; ++frame) {
        game->step();
        EXPECT_EQ(num("musiqueActuelle"), 1);
        EXPECT_EQ(tracedNow("music 1 play \"XOL-Accueil.ogg\""), 1);  // restarted in every frame
        EXPECT_EQ(tracedNow("music 1 stop"), 0);
    }
}

TEST_F(AmbienceTest, DirectModeEstablishingFrameSetsTheChannelsToTheSettingOnlyForTensUpTo100) {
    for (auto [setting, expected] : {std::pair{70.0, 70.0f}, std::pair{0.0, 0.0f}, std::pair{55.0, 50.0f}}) {
        SCOPED_TRACE(setting);
        game->var("volumeSonore") = setting;
        enterAtRest();
        game->run(120);  // the global volume comes to rest on the setting
        game->var("musiqueDemandee") = 2;
        game->step();
        EXPECT_EQ(num("musiqueActuelle"), 2);
        EXPECT_EQ(volume(0), expected);
        EXPECT_EQ(volume(1), expected);
    }
}

// ---------------------------------------------------------------- crossfade

class CrossfadeTest : public AmbienceTest {
protected:
    struct Mark { int frame; unsigned int channel; float volume; };

    // Requests a track and checks the marks over the 60 frames of the change.
    void change(double request, std::initializer_list<Mark> marks, int frames = 60) {
        SCOPED_TRACE(request);
        double before = num("musiqueActuelle");
        game->var("musiqueDemandee") = request;
        for (int k = 1; k <= frames; ++k) {
            game->step();
            for (const Mark& m : marks)
                if (m.frame == k) {
                    EXPECT_EQ(volume(m.channel), m.volume) << "frame " << k << " channel " << m.channel;
                }
            EXPECT_EQ(num("musiqueActuelle"), k < 60 ? before : request) << "frame " << k;
        }
    }

    // Crossfade mode, the first change from silence to track 1 in the first frame.
    void start() {
        touch("Code.dll");
        game->var("musiqueActuelle") = 9;
        game->var("musiqueDemandee") = 1;
        enter(closeUp);
        ASSERT_EQ(num("sansCodeDll"), 0);
    }
};

TEST_F(CrossfadeTest, FirstChangeStartsTheSevenTracksAndRaisesTheCommonBackground) {
    start();
    std::vector<std::string> plays;
    for (const auto& l : game->trace())
        if (l.text.find(" play ") != std::string::npos && l.text.rfind("music ", 0) == 0) plays.push_back(l.text);
    EXPECT_EQ(plays, (std::vector<std::string>{
                         "music 6 play \"XOL-SousSol.ogg\" loop volume 0 pitch 1",
                         "music 5 play \"XOL-Phonotheque.ogg\" loop volume 0 pitch 1",
                         "music 4 play \"XOL-Adulte.ogg\" loop volume 0 pitch 1",
                         "music 3 play \"XOL-Jeunesse.ogg\" loop volume 0 pitch 1",
                         "music 2 play \"XOL-Multimedia.ogg\" loop volume 0 pitch 1",
                         "music 1 play \"XOL-Accueil.ogg\" loop volume 0 pitch 1",
                         "music 0 play \"XOL-FondCommun.ogg\" loop volume 0 pitch 1",
                     }));
    EXPECT_EQ(num("musiqueLancee"), 1);
    EXPECT_EQ(volume(0), 1);
    EXPECT_EQ(volume(1), 0);
    game->run(58);
    EXPECT_EQ(volume(0), 59);
    EXPECT_EQ(num("musiqueActuelle"), 9);
    game->step();
    EXPECT_EQ(volume(0), 60);
    EXPECT_EQ(num("musiqueActuelle"), 1);
    game->step();
    EXPECT_EQ(volume(0), 60);
}

TEST_F(CrossfadeTest, ChangesReachTheirEndVolumesInSixtyFrames) {
    start();
    game->run(59);
    // 1 -> 3: the area track rises, the common background stays.
    change(3, {{1, 2, 1}, {1, 0, 60}, {30, 2, 30}, {60, 2, 60}, {60, 0, 60}});
    // 3 -> 2: one rises while the other falls.
    change(2, {{1, 1, 1}, {1, 2, 59}, {60, 1, 60}, {60, 2, 0}, {60, 0, 60}});
    EXPECT_EQ(tracedNow(" play "), 0);  // the tracks play on: no restart
    // 2 -> 8: the ending mix rises to 65, the common background falls below 0.
    change(8, {{1, 3, 6}, {1, 5, 6}, {1, 1, 59}, {1, 0, 54}, {54, 0, 1}, {55, 0, 0},
               {60, 3, 65}, {60, 5, 65}, {60, 1, 0}, {60, 0, 0}});
    // 8 -> 1: the common background dips to 30 and comes back.
    change(1, {{1, 0, 59}, {1, 3, 54}, {1, 5, 54}, {29, 0, 31}, {30, 0, 30}, {31, 0, 31},
               {60, 0, 60}, {60, 3, 0}, {60, 5, 0}});
    // 1 -> 4 -> 8: on channel 3 the fall of the old track is written after the
    // rise of the mix, so the mix ends with channel 5 alone.
    change(4, {{1, 3, 1}, {60, 3, 60}});
    change(8, {{1, 3, 59}, {1, 5, 6}, {30, 3, 30}, {30, 5, 35}, {60, 3, 0}, {60, 5, 65}, {60, 0, 0}});
    // 8 -> 9: silence from the first frame.
    std::initializer_list<Mark> silent = {{1, 0, 0}, {1, 1, 0}, {1, 2, 0}, {1, 3, 0}, {1, 4, 0}, {1, 5, 0},
                                          {1, 6, 0}, {60, 0, 0}};
    change(9, silent);
}

TEST_F(CrossfadeTest, ANewRequestDuringSilenceIsNeverRaised) {
    start();
    game->run(59);
    change(2, {{60, 1, 60}, {60, 0, 60}});
    game->var("musiqueDemandee") = 9;
    game->run(10);
    EXPECT_EQ(volume(0), 0);
    EXPECT_EQ(volume(1), 0);
    game->var("musiqueDemandee") = 3;
    game->step();
    EXPECT_EQ(volume(1), 49);  // the fade-out of track 2 goes on from its counter
    EXPECT_EQ(volume(2), 0);
    game->run(48);
    EXPECT_EQ(num("musiqueActuelle"), 2);
    game->step();  // fifty frames after the request of 3
    EXPECT_EQ(num("musiqueActuelle"), 3);
    for (unsigned int ch = 0; ch <= 6; ++ch) EXPECT_EQ(volume(ch), 0) << ch;
}

TEST_F(CrossfadeTest, SilenceTurnsEveryMusicChannelDownFromItsFirstFrame) {
    start();
    game->run(59);
    // Channels no track of the game plays on, raised by something else.
    game->step([](RuntimeContext& ctx) {
        for (unsigned int ch : {4u, 6u}) SetMusicVolumeOnChannel(*ctx.scene, ch, 40);
    });
    ASSERT_EQ(volume(6), 40);
    game->var("musiqueDemandee") = 9;
    game->step();
    for (unsigned int ch = 0; ch <= 6; ++ch) EXPECT_EQ(volume(ch), 0) << ch;
}

TEST_F(CrossfadeTest, AChangeInterruptedByASceneChangeStartsOverInTheNextScene) {
    start();
    game->run(59);
    change(2, {{60, 1, 60}});
    game->var("musiqueDemandee") = 1;  // 2 -> 1: channel 0 drops to the counter
    game->run(50);
    EXPECT_EQ(volume(0), 50);
    EXPECT_EQ(volume(1), 10);
    enter(closeUp);  // the next scene asks for track 1 too
    EXPECT_EQ(volume(0), 1);
    EXPECT_EQ(volume(1), 59);
    EXPECT_EQ(tracedNow(" play "), 0);
    game->run(58);
    EXPECT_EQ(num("musiqueActuelle"), 2);
    game->step();
    EXPECT_EQ(num("musiqueActuelle"), 1);
    EXPECT_EQ(volume(0), 60);
    EXPECT_EQ(volume(1), 0);
}

// ---------------------------------------------------------------- volume ramp

TEST_F(AmbienceTest, TheGlobalVolumeStepsByOnePerTickAndDragsTheDirectChannels) {
    enterAtRest();  // setting 50, global volume 100, direct mode
    EXPECT_EQ(game->globalVolume(), 100);  // a scene's first test of the timer does not fire
    for (int tick = 1; tick <= 50; ++tick) {
        game->step();
        ASSERT_EQ(game->globalVolume(), 100 - tick);
        ASSERT_EQ(volume(0), 100 - tick);
        ASSERT_EQ(volume(1), 100 - tick);
    }
    game->run(3);
    EXPECT_EQ(game->globalVolume(), 50);
    EXPECT_EQ(volume(0), 50);

    game->var("volumeSonore") = 53;  // up
    game->run(3);
    EXPECT_EQ(game->globalVolume(), 53);
    EXPECT_EQ(volume(1), 53);
}

TEST_F(AmbienceTest, VolumeRampBounds) {
    enterAtRest();
    game->var("volumeSonore") = -1;
    game->step();
    EXPECT_EQ(game->globalVolume(), 0);
    EXPECT_EQ(volume(0), 0);
    EXPECT_EQ(volume(1), 0);
    game->var("volumeSonore") = 0;
    game->run(3);
    EXPECT_EQ(game->globalVolume(), 0);
    game->var("volumeSonore") = 10;
    for (int tick = 1; tick <= 12; ++tick) {
        game->step();
        EXPECT_EQ(game->globalVolume(), std::min(tick, 10));
        EXPECT_EQ(volume(0), std::min(tick, 10));
    }
    game->var("volumeSonore") = -2;  // below silence: nothing moves
    game->run(3);
    EXPECT_EQ(game->globalVolume(), 10);
    game->var("volumeSonore") = 12.5;  // between two steps: settles below, flickers within a tick
    game->run(5);
    EXPECT_EQ(game->globalVolume(), 12);
}

TEST_F(AmbienceTest, ADirectSwitchDuringTheRampSetsTheChannelsThatTheLaterStepsLeaveAtTheSetting) {
    enterAtRest();
    game->run(60);  // from 100 down to the setting 50
    ASSERT_EQ(game->globalVolume(), 50);
    game->var("volumeSonore") = 20;  // as a load of a save holding 20
    game->run(10);
    ASSERT_EQ(game->globalVolume(), 40);
    game->var("musiqueDemandee") = 2;  // established at 20; 20 more steps down for the global volume
    game->step();
    EXPECT_EQ(volume(0), 20);
    EXPECT_EQ(volume(1), 20);
    game->run(40);
    EXPECT_EQ(game->globalVolume(), 20);
    EXPECT_EQ(volume(0), 20);
    EXPECT_EQ(volume(1), 20);
}

TEST_F(AmbienceTest, VolumeRampLeavesTheChannelsToTheCrossfade) {
    touch("Code.dll");
    enterAtRest();
    game->run(10);
    EXPECT_EQ(game->globalVolume(), 90);
    EXPECT_EQ(volume(0), 100);
    EXPECT_EQ(volume(1), 100);
}

TEST_F(AmbienceTest, VolumeRampStepsAtMostOncePerHundredthOfASecond) {
    useAssets({}, 5000);  // 200 frames per second
    enterAtRest();
    game->run(20);
    EXPECT_EQ(game->globalVolume(), 90);
}

// ---------------------------------------------------------------- version and window title

TEST_F(AmbienceTest, TheFirstSceneSetsTheVersionTextsOnce) {
    enterAtRest();
    EXPECT_EQ(num("versionInitialisee"), 1);
    EXPECT_EQ(str("version"), "1.3.3.3");
    EXPECT_EQ(str("dateVersion"), "2013-10-26");
    EXPECT_EQ(str("licence"), "");
    EXPECT_EQ(game->windowTitle(), "XOL 1.3.3.3 - Languages");

    game->var("version") = "9";
    SetWindowTitle(game->scene(), "kept");
    enterAtRest();
    EXPECT_EQ(str("version"), "9");
    EXPECT_EQ(game->windowTitle(), "kept");
}

TEST_F(AmbienceTest, TheComposedTitleNamesTheAreaOfThePendingDestination) {
    struct Case { double destination; const char* fr; const char* en; };
    const Case cases[] = {
        {10, " - Porte Principale", " - Main Door"},
        {11, "", ""},
        {20, " - Rue Interieure", " - Inner Street"},
        {29, "", ""},
        {30, " - Accueil", " - Welcome Room"},
        {39, " - Accueil", " - Welcome Room"},
        {40, " - Salle d'Exposition", " - Gallery Room"},
        {49, " - Salle d'Exposition", " - Gallery Room"},
        {50, " - Acces du Rez-de-Chaussee", " - Access to Stairs"},
        {51, "", ""},
        {62, " - Espace Multimedia", " - Multimedia Room"},
        {71, " - Coin Presse", " - Newspaper Room"},
        {89, " - Salle Patrimoniale", " - Legacy Room"},
        {90, " - Acces du Rez-de-Chaussee", " - Access to Stairs"},
        {91, " - Sous-Sol", " - Underground Level"},
        {99, " - Sous-Sol", " - Underground Level"},
        {100, " - Escalier", " - Stairs"},
        {101, "", ""},
        {109, "", ""},
        {110, " - Section Jeunesse", " - Youth Section"},
        {129, " - Section Jeunesse", " - Youth Section"},
        {130, " - Escalier", " - Stairs"},
        {131, " - Section Adulte", " - Adults Section"},
        {149, " - Section Adulte", " - Adults Section"},
        {150, " - Escalier", " - Stairs"},
        {153, " - Phonotheque", " - Sound Library"},
        {160, " - Reliure", " - Repair Room"},
        {169, " - Reliure", " - Repair Room"},
        {170, "", ""},
        {1, "", ""},
        {997, "", ""},
        {9999, "", ""},
    };
    enterAtRest();
    for (const Case& c : cases) {
        for (double langue : {0.0, 1.0, 2.0}) {
            SCOPED_TRACE(testing::Message() << c.destination << " langue " << langue);
            game->var("langue") = langue;
            game->var("actionDestination") = c.destination;
            game->step();
            std::string suffix = langue == 0 ? c.fr : langue == 1 ? c.en : "";
            EXPECT_EQ(str("titreFenetre"), "XOL 1.3.3.3" + suffix);
        }
    }
    game->var("actionDestination") = 0;  // nothing pending: the composed title stays
    game->var("titreFenetre") = "kept";
    game->step();
    EXPECT_EQ(str("titreFenetre"), "kept");
}

TEST_F(AmbienceTest, TheTitleIsSetOnlyWhileAVeilLiesStrictlyBetween90And100) {
    enterAtRest();
    for (auto [veil, set] : {std::pair{90.0, false}, std::pair{100.0, false}, std::pair{95.0, true},
                             std::pair{90.5, true}}) {
        SCOPED_TRACE(veil);
        SetWindowTitle(game->scene(), "before");
        game->var("titreFenetre") = "composed";
        stepWith([&](RuntimeContext& ctx) {
            xol::Event e(ctx);
            for (auto* o : e.objects("Transition")) o->DeleteFromScene(*ctx.scene);
            xol::setOpacity(e.create("Transition", 0, 0, "Interaction"), veil);
            xol::setOpacity(e.create("Transition", 0, 0, "Interaction"), 255);
        });
        EXPECT_EQ(game->windowTitle(), set ? "composed" : "before");
    }
}

TEST_F(AmbienceTest, ARoomsTitleReachesTheWindowInThe17thFrameOfItsFadeIn) {
    enterAtRest();
    ASSERT_EQ(game->windowTitle(), "XOL 1.3.3.3 - Languages");
    // A click in the close-up asks for the sound-library terminal, in English.
    game->var("langue") = 1;
    game->var("actionDestination") = 153;
    game->var("phaseTransition") = 2;
    for (int frame = 0; frame < 40 && num("actionDestination") != 0; ++frame) game->step();
    ASSERT_EQ(num("actionDestination"), 0);  // dispatched at black
    EXPECT_EQ(str("titreFenetre"), "XOL 1.3.3.3 - Sound Library");
    game->var("phaseTransition") = 1;  // the close-up starts its fade-in
    for (int frame = 1; frame <= 16; ++frame) {
        game->step();
        ASSERT_EQ(game->windowTitle(), "XOL 1.3.3.3 - Languages") << "frame " << frame;
    }
    EXPECT_EQ(game->sceneName(), "S153-PhonothequeEcoute");
    game->step();
    EXPECT_EQ(game->windowTitle(), "XOL 1.3.3.3 - Sound Library");
}

// ---------------------------------------------------------------- fog (title screen)

TEST_F(AmbienceTest, FogTurnsByTheFrameTimeAndWrapsPastATurn) {
    enter("S00-Titre");
    auto fog = [&](const char* name) { return xol::sprite(game->objects(name).at(0)); };
    EXPECT_FLOAT_EQ(static_cast<float>(fog("Brouillard1")->GetCurrentDirectionOrAngle()), 10.0f / 64);
    EXPECT_FLOAT_EQ(static_cast<float>(fog("Brouillard2")->GetCurrentDirectionOrAngle()), -5.0f / 64);
    EXPECT_FLOAT_EQ(static_cast<float>(fog("BrouillardFond")->GetCurrentDirectionOrAngle()), 2.0f / 64);

    struct Case { double from; float after; };  // Brouillard1 turns 10/64 degree per frame here
    for (Case c : {Case{359.9, 0.05625f}, {358.8, 358.95625f}, {358.9, 359.05625f}, {359.84375, 0}}) {
        SCOPED_TRACE(c.from);
        fog("Brouillard1")->SetDirection(c.from);
        game->step();
        EXPECT_NEAR(fog("Brouillard1")->GetCurrentDirectionOrAngle(), c.after, 1e-4);
    }
    fog("Brouillard2")->SetDirection(0);
    game->run(64);
    EXPECT_FLOAT_EQ(static_cast<float>(fog("Brouillard2")->GetCurrentDirectionOrAngle()), -5.0f);
}

TEST_F(AmbienceTest, LeavingTheTitleDriftsTheFogAndFadesItsButtons) {
    enter("S00-Titre");
    game->step();
    struct Seen { double x, y, scale; };
    auto seen = [&](const char* name) {
        auto* s = xol::sprite(game->objects(name).at(0));
        return Seen{s->GetX(), s->GetY(), s->GetScaleX()};
    };
    Seen b1 = seen("Brouillard1"), b2 = seen("Brouillard2"), bf = seen("BrouillardFond");
    game->var("actionDestination") = 1;  // as the way back to the title leaves it
    game->var("phaseTransition") = 2;
    game->step();
    Seen n1 = seen("Brouillard1"), n2 = seen("Brouillard2"), nf = seen("BrouillardFond");
    EXPECT_DOUBLE_EQ(n1.scale, b1.scale + 0.01);
    EXPECT_DOUBLE_EQ(n2.scale, b2.scale + 0.01);
    EXPECT_DOUBLE_EQ(nf.scale, bf.scale + 0.01);
    EXPECT_LT(n1.x, b1.x);  // 180: left
    EXPECT_DOUBLE_EQ(n1.y, b1.y);
    EXPECT_LT(n2.x, b2.x);  // 200: left, a little up
    EXPECT_LT(n2.y, b2.y);
    EXPECT_LT(nf.x, bf.x);  // 225: up and left
    EXPECT_LT(nf.y, bf.y);
    // Every faded object, text objects included, loses 10.
    for (auto [name, before] : {std::pair{"Titre", 255.0}, std::pair{"Start", 255.0}, std::pair{"Load", 255.0},
                                std::pair{"Version", 255.0}, std::pair{"Help", 100.0}}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(count(name), 1u);
        EXPECT_EQ(xol::opacity(game->objects(name).at(0)), before - 10);
    }
}

// ---------------------------------------------------------------- clouds

class CloudsTest : public AmbienceTest {
protected:
    // The clouds in the order of their heights, top-most last.
    std::vector<RuntimeObject*> clouds() {
        std::vector<RuntimeObject*> all;
        for (const char* kind : {"Nuages1", "Nuages2", "Nuages3", "Nuages4"})
            for (auto* o : game->objects(kind)) all.push_back(o);
        std::sort(all.begin(), all.end(), [](auto* a, auto* b) { return a->GetY() > b->GetY(); });
        return all;
    }
    // One frame with the bar shown, creating it when no sheet has yet.
    void stepWithBar() {
        game->var("interfaceVisible") = 1;
        stepWith([](RuntimeContext& ctx) {
            xol::Event e(ctx);
            if (e.count("Interface") == 0) e.create("Interface", 0, 540, "Interface");
        });
    }
    void expectCloud(std::size_t i, double y, double speed, int z, double offset) {
        auto all = clouds();
        ASSERT_GT(all.size(), i);
        RuntimeObject* c = all[i];
        EXPECT_EQ(c->GetX(), 0);
        EXPECT_EQ(c->GetY(), y);
        EXPECT_DOUBLE_EQ(num(c, "vitesseNuage"), speed);
        EXPECT_EQ(c->GetZOrder(), z);
        EXPECT_TRUE(c->IsOnLayer("Decor"));
        EXPECT_FLOAT_EQ(static_cast<float>(xol::tiled(c)->GetXOffset()), static_cast<float>(offset));
    }
};

TEST_F(CloudsTest, CloudsComeOnePerFrameThenScrollAtTheirOwnSpeeds) {
    game->var("nbreNuagesVoulu") = 3;
    game->var("interfaceVisible") = 1;
    enterAtRest(hudCloseUp);
    EXPECT_EQ(clouds().size(), 0u);  // the bar comes later in the first frame
    stepWithBar();
    ASSERT_EQ(clouds().size(), 1u);
    expectCloud(0, 412, 0.6, 3, 0);
    stepWithBar();
    ASSERT_EQ(clouds().size(), 2u);
    expectCloud(0, 412, 0.6, 3, 0);  // no scroll while building
    expectCloud(1, 409, 0.9, 6, 0);
    stepWithBar();
    ASSERT_EQ(clouds().size(), 3u);
    expectCloud(0, 412, 0.6, 3, 0.6);  // the frame of the last cloud scrolls
    expectCloud(1, 409, 0.9, 6, 0.9);
    expectCloud(2, 406, 1.2, 9, 1.2);
    clouds()[1]->SetLayer("Interface");  // a cloud off its layer is brought back
    ASSERT_TRUE(clouds()[1]->IsOnLayer("Interface"));
    stepWithBar();
    EXPECT_TRUE(clouds()[1]->IsOnLayer("Decor"));
    stepWithBar();
    ASSERT_EQ(clouds().size(), 3u);
    expectCloud(0, 412, 0.6, 3, 1.8);
    expectCloud(1, 409, 0.9, 6, 2.7);
    expectCloud(2, 406, 1.2, 9, 3.6);

    // Raised to 5: clouds 4 and 5 follow; nothing scrolls while cloud 4 comes.
    game->var("nbreNuagesVoulu") = 5;
    stepWithBar();
    ASSERT_EQ(clouds().size(), 4u);
    expectCloud(3, 403, 1.5, 12, 0);
    expectCloud(0, 412, 0.6, 3, 1.8);
    stepWithBar();
    ASSERT_EQ(clouds().size(), 5u);
    expectCloud(4, 400, 1.8, 15, 1.8);
    expectCloud(0, 412, 0.6, 3, 2.4);

    // Lowered to 2: all go in that frame, two new ones follow.
    game->var("nbreNuagesVoulu") = 2;
    stepWithBar();
    EXPECT_EQ(clouds().size(), 0u);
    stepWithBar();
    stepWithBar();
    ASSERT_EQ(clouds().size(), 2u);
    expectCloud(0, 412, 0.6, 3, 0.6);
    expectCloud(1, 409, 0.9, 6, 0.9);

    // None wanted: all deleted, none built.
    game->var("nbreNuagesVoulu") = 0;
    stepWithBar();
    stepWithBar();
    EXPECT_EQ(clouds().size(), 0u);
}

TEST_F(CloudsTest, NoBarNoClouds) {
    game->var("nbreNuagesVoulu") = 3;
    enterAtRest(hudCloseUp);
    game->var("interfaceVisible") = 0;
    for (auto* o : game->objects("Interface")) o->DeleteFromScene(game->scene());
    game->run(5);
    EXPECT_EQ(clouds().size(), 0u);
    EXPECT_EQ(num("nbreNuagesVoulu"), 3);  // carried over to the next place
}

// ---------------------------------------------------------------- debug text

// At a debug level above 0, a Debug text (no scene places one: a test puts
// it there) shows the global volume's setting at each step of the ramp and
// each sound effect played; at level 0 it stays empty.
TEST_F(AmbienceTest, ADebugTextShowsTheVolumeSettingAtEachStepAndTheSoundsPlayed) {
    enterAtRest();  // setting 50, global volume 100
    game->step([](RuntimeContext& ctx) {
        RuntimeObjList made;
        ObjectListsMap m{{"Debug", &made}};
        CreateObjectOnScene(*ctx.scene, m, 10, 10, "");
    });
    auto debug = [&] {
        const RuntimeObjList texts = game->objects("Debug");
        return texts.size() == 1 ? dynamic_cast<RuntimeTextObject&>(*texts[0]).GetString() : "(no text)";
    };
    game->run(3);
    ASSERT_LT(game->globalVolume(), 100);
    EXPECT_EQ(debug(), "");
    game->var("effetSonore") = 3;
    game->step();
    EXPECT_EQ(debug(), "");
    struct Case {
        double level, setting;
        const char* text;
    };
    const Case cases[] = {
        {1, 50, "Volume Global : 50 - "},
        {2, 50, "Volume Global : 50 - "},
        {1, 0.07, "Volume Global : 0.07 - "},
        {1, 12.5, "Volume Global : 12.5 - "},
        {1, 33.333333333333336, "Volume Global : 33.3333333333333 - "},
        {1, 1.0 / 3, "Volume Global : 0.333333333333333 - "},
        {0.5, 2e-7, "Volume Global : 2e-07 - "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        game->var("niveauDebug") = c.level;
        game->var("volumeSonore") = c.setting;
        game->step();
        EXPECT_EQ(debug(), c.text);
    }
    // At the setting the ramp leaves the text; a sound effect played is
    // added to it.
    const double at = game->globalVolume();
    game->var("volumeSonore") = at;
    game->step();
    EXPECT_EQ(debug(), "Volume Global : 2e-07 - ");
    game->var("effetSonore") = 3;
    game->step();
    EXPECT_EQ(debug(), "Volume Global : 2e-07 - EffetSonore 3 jou\xE9 - ");
    // Back at level 0 the text stays as it was.
    game->var("niveauDebug") = 0;
    game->var("volumeSonore") = at + 5;
    game->var("effetSonore") = 4;
    game->run(3);
    ASSERT_EQ(game->globalVolume(), at + 3);
    EXPECT_EQ(debug(), "Volume Global : 2e-07 - EffetSonore 3 jou\xE9 - ");
}

}  // namespace
}  // namespace xoltest
