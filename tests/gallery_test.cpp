// The portrait gallery close-up through the host: the wall of its first
// frame in both languages, captions under the cursor, the seven portraits
// hung in their order, the hidden spot by portrait 5, piece 2 and the way
// back to room 40.
#include "fixture.h"

#include <algorithm>
#include <string>

#include "frame/events.h"

namespace xoltest {
namespace {

constexpr const char* kScene = "S49-SalleExpoTableaux";
constexpr const char* kPose = "Pose-sonquarry__kwp-antexplode.wav";
constexpr const char* kBook = "sonquarry__LivreTombe.wav";
constexpr const char* kChime = "Indice-sonquarry__ubn-vodederov-2-24-96.wav";
constexpr int kFadeIn = 26;
constexpr int kDebounce = 7;  // 0.1 s at 1/64 s

// Each zone (50 x 60 at scale 1) by its top-left corner and scale, with the
// point at its middle where the tests hover and click.
struct ZoneWant {
    double x, y, scale;
    double midX, midY;
};
constexpr ZoneWant kZones[] = {
    {120, 240, 1, 145, 270},   {280, 220, 1.5, 317.5, 265}, {195, 230, 1.1, 222.5, 263},
    {390, 210, 1.8, 435, 264}, {50, 245, 1.0, 75, 275},     {510, 200, 2.0, 560, 260},
    {660, 190, 2.1, 712.5, 253},
};
// The captions of portraits 0 to 6, in French and in English.
const char* const kFrench[] = {
    "Zoologiste et auteur de -Ornithologie-",
    "Juge, archeologue, specialiste de Francois Dravo",
    "Mediateur pendant les guerres de religion",
    "Poete, soldat, ennemi des Huguenots et Jesuites",
    "Ami de Vaudrelm, et -Pellix- de son siecle",
    "Avocat et fondateur de l'algebre nouvelle",
    "Celebre auteur de Gargantua et Pantagruel",
};
const char* const kEnglish[] = {
    "Zoologist and author of -Ornithologie-",
    "Judge, archeologist, expert about Francois Dravo",
    "Negotiator during the French Religious Wars",
    "Poet, soldier, enemy of Huguenots and Jesuits",
    "Vaudrelm' friend, and -Pellix- of his century",
    "Lawyer and founder of the new algebra",
    "Famous author of Gargantua and Pantagruel",
};

class GalleryTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        game->var("musiqueActuelle") = 2;
        game->setMouse(790, 590);
    }

    std::string caption(RuntimeObject* o) { return str(o, "legendeTableau"); }
    RuntimeObject* zone(double number) {
        for (RuntimeObject* z : game->objects("TableauAction"))
            if (num(z, "numeroTableau") == number) return z;
        return nullptr;
    }
    std::string shownText() { return xol::text(game->objects("TableauTexte").at(0))->GetString(); }
    double panel() { return xol::opacity(game->objects("Encarts").at(0)); }
    RuntimeObject* list() { return game->objects("TableauxListe").at(0); }

    void hover(int k) {
        game->setMouse(kZones[k].midX, kZones[k].midY);
        game->step();
    }
    // Hover, one frame pressed, release, and let the debounce run out.
    void clickAt(double x, double y) {
        click(x, y);
        game->run(kDebounce);
    }
    void clickFrame(int k) {
        clickAt(kZones[k].midX, kZones[k].midY);
    }
    // The first press over a zone only names the click timer.
    void startClickTimer() { clickFrame(0); }
    void hangAll() {
        startClickTimer();
        for (int k = 6; k >= 0; --k) clickFrame(k);
        game->setMouse(790, 590);
        game->step();
    }

};

TEST_F(GalleryTest, FirstFrameBuildsTheWallWithCaptionsInTheLanguage) {
    for (double langue : {0.0, 1.0, 2.0}) {
        SCOPED_TRACE(langue);
        game->var("langue") = langue;
        enter(kScene);
        EXPECT_EQ(num("phaseTransition"), 1);
        EXPECT_EQ(num("musiqueDemandee"), 2);
        EXPECT_EQ(num("lieuActuel"), 0);
        EXPECT_EQ(num("modeCurseur"), 1);
        EXPECT_EQ(num("interfaceVisible"), 0);
        EXPECT_EQ(num("cleMonologue"), 0);

        ASSERT_EQ(count("Decor"), 1u);
        EXPECT_EQ(game->objects("Decor")[0]->GetLayer(), "Decor");
        auto arrows = game->objects("Direction");
        ASSERT_EQ(arrows.size(), 1u);
        EXPECT_EQ(arrows[0]->GetX(), 650);
        EXPECT_EQ(arrows[0]->GetY(), 500);
        EXPECT_EQ(arrows[0]->GetLayer(), "Interaction");
        EXPECT_EQ(num(arrows[0], "Action"), 40);
        EXPECT_EQ(xol::animation(arrows[0]), 1);
        EXPECT_EQ(xol::sprite(arrows[0])->GetCurrentDirectionOrAngle(), 140);

        auto zones = game->objects("TableauAction");
        ASSERT_EQ(zones.size(), 7u);
        for (int k = 0; k < 7; ++k) {
            SCOPED_TRACE(k);
            RuntimeObject* z = zones[static_cast<std::size_t>(k)];
            EXPECT_EQ(num(z, "numeroTableau"), k);
            EXPECT_EQ(z->GetX(), kZones[k].x);
            EXPECT_EQ(z->GetY(), kZones[k].y);
            EXPECT_EQ(z->GetLayer(), "Interaction");
            EXPECT_EQ(xol::sprite(z)->GetScaleX(), kZones[k].scale);
            EXPECT_EQ(xol::sprite(z)->GetScaleY(), kZones[k].scale);
            EXPECT_EQ(xol::opacity(z), 0);
            EXPECT_EQ(caption(z), langue == 0 ? kFrench[k] : langue == 1 ? kEnglish[k] : "");
        }
        EXPECT_EQ(list()->GetX(), 0);
        EXPECT_EQ(list()->GetY(), 330);
        EXPECT_EQ(xol::animation(list()), 6);
        RuntimeObject* box = game->objects("Encarts").at(0);
        RuntimeObject* line = game->objects("TableauTexte").at(0);
        EXPECT_EQ(box->GetX(), 55);
        EXPECT_EQ(box->GetY(), 15);
        EXPECT_EQ(line->GetX(), 80);
        EXPECT_EQ(line->GetY(), 40);
        EXPECT_EQ(line->GetZOrder(), box->GetZOrder() + 1);
        EXPECT_EQ(count("Tableau5"), 0u);
    }
}

TEST_F(GalleryTest, CaptionShowsOverAFrameAndClearsOffTheFrames) {
    game->var("langue") = 1;
    enter(kScene);
    hover(3);  // the cursor reaches the frame
    game->step();
    EXPECT_EQ(shownText(), kEnglish[3]);
    EXPECT_EQ(panel(), 255);
    hover(5);
    game->step();
    EXPECT_EQ(shownText(), kEnglish[5]);
    game->setMouse(790, 590);
    game->run(2);
    EXPECT_EQ(shownText(), "");
    EXPECT_EQ(panel(), 0);
}

// From the fade-in on: a wrong frame takes nothing; frames 6 down to 0 hang
// one portrait each with the laying sound, the list counting down and then
// hiding.
TEST_F(GalleryTest, PortraitsHangInTheListsOrderOnly) {
    enter(kScene);
    startClickTimer();
    ASSERT_EQ(num("phaseTransition"), 1);  // still fading in
    clickFrame(5);
    EXPECT_EQ(count("TableauAction"), 7u);
    EXPECT_EQ(count("Tableau5"), 0u);
    EXPECT_EQ(plays(kPose), 0);
    for (int k = 6; k >= 0; --k) {
        SCOPED_TRACE(k);
        clickFrame(k);
        EXPECT_EQ(count("Tableau" + std::to_string(k)), 1u);
        EXPECT_EQ(zone(k), nullptr);
        for (int left = 0; left < 7; ++left) EXPECT_EQ(zone(left) != nullptr, left < k);
        EXPECT_EQ(plays(kPose), 7 - k);
        if (k > 0) {
            EXPECT_EQ(xol::animation(list()), k - 1);
            EXPECT_GT(xol::opacity(list()), 0);
        }
    }
    EXPECT_EQ(xol::animation(list()), 0);
    EXPECT_EQ(xol::opacity(list()), 0);
    for (int k = 0; k < 7; ++k) EXPECT_EQ(count("Tableau" + std::to_string(k)), 1u);
}

// Frame 5's zone laid over frame 6's: the caption is the first zone's, the
// click hangs the one the list expects.
TEST_F(GalleryTest, OverlappingZonesShowTheFirstCaptionAndHangTheExpectedOne) {
    enter(kScene);
    startClickTimer();
    game->step([](RuntimeContext& ctx) {
        for (RuntimeObject* z : ctx.GetObjectsRawPointers("TableauAction"))
            if (num(z, "numeroTableau") == 5) {
                z->SetX(660);
                z->SetY(190);
            }
    });
    clickAt(700, 230);
    EXPECT_EQ(count("Tableau6"), 1u);
    EXPECT_EQ(count("Tableau5"), 0u);
    ASSERT_NE(zone(5), nullptr);
    EXPECT_EQ(zone(6), nullptr);
    EXPECT_EQ(xol::animation(list()), 5);
    game->setMouse(790, 590);
    game->run(2);
    game->step([](RuntimeContext& ctx) {
        RuntimeObjList none;
        ObjectListsMap m{{"TableauAction", &none}};
        CreateObjectOnScene(*ctx.scene, m, 660, 190, "Interaction");
        var(none.at(0), "legendeTableau") = "Later zone";
        var(none.at(0), "numeroTableau") = 4;
    });
    game->setMouse(700, 230);
    game->run(2);
    EXPECT_EQ(shownText(), kFrench[5]);
}

TEST_F(GalleryTest, HoldingTheButtonHangsEachExpectedFrameOnce) {
    enter(kScene);
    startClickTimer();
    hover(6);
    game->setButton(true);
    game->run(3 * kDebounce);
    EXPECT_EQ(count("Tableau6"), 1u);
    EXPECT_EQ(plays(kPose), 1);
    hover(5);  // still pressed
    game->run(kDebounce);
    EXPECT_EQ(count("Tableau5"), 1u);
    EXPECT_EQ(xol::animation(list()), 4);
}

// The spot by portrait 5, the pulse, the piece with its sound, the take and
// the way back to room 40.
TEST_F(GalleryTest, HiddenSpotBringsPieceTwoAndTheWayBack) {
    enter(kScene);
    hangAll();
    auto zones = game->objects("TableauAction");
    ASSERT_EQ(zones.size(), 1u);
    RuntimeObject* spot = zones[0];
    EXPECT_EQ(spot->GetX(), 500);
    EXPECT_EQ(spot->GetY(), 150);
    EXPECT_EQ(xol::sprite(spot)->GetScaleX(), 3);
    EXPECT_EQ(num(spot, "numeroTableau"), 10);
    EXPECT_EQ(caption(spot), "");
    EXPECT_EQ(xol::opacity(spot), 0);

    // The step of 5 from 255 turns at once: down by 5 a frame to below 50,
    // then up again.
    RuntimeObject* portrait = game->objects("Tableau5").at(0);
    EXPECT_EQ(sceneNum("pasPulsationTableau"), -5);
    double before = xol::opacity(portrait);
    game->step();
    EXPECT_EQ(xol::opacity(portrait), before - 5);
    double lowest = 255;
    for (int f = 0; f < 60; ++f) {
        game->step();
        lowest = std::min(lowest, xol::opacity(portrait));
    }
    EXPECT_EQ(lowest, 45);
    EXPECT_GT(xol::opacity(portrait), lowest);

    game->setMouse(560, 200);  // over the spot, not over a caption
    game->step();
    EXPECT_EQ(shownText(), "");
    game->setButton(true);
    game->step();
    game->setButton(false);
    EXPECT_EQ(count("TableauAction"), 0u);
    auto pieces = game->objects("Indice2");
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0]->GetX(), 200);
    EXPECT_EQ(pieces[0]->GetY(), 400);
    EXPECT_EQ(pieces[0]->GetLayer(), "Interaction");
    EXPECT_EQ(lastPlayed(kBook), static_cast<int>(game->frame()));
    const double stopped = xol::opacity(portrait);
    game->run(3);
    EXPECT_EQ(xol::opacity(portrait), stopped);
    EXPECT_EQ(count("TableauAction"), 0u);  // no second spot

    game->run(kFadeIn);
    ASSERT_EQ(num("phaseTransition"), 0);
    game->setMouse(230, 430);
    game->step();
    game->setButton(true);
    game->step();
    game->setButton(false);
    EXPECT_EQ(num("indice2"), 2);
    EXPECT_EQ(lastPlayed(kChime), static_cast<int>(game->frame()));
    EXPECT_EQ(num("phaseTransition"), 0);
    game->step();
    EXPECT_EQ(num("phaseTransition"), 2);
    EXPECT_EQ(num("actionDestination"), 40);
    EXPECT_EQ(xol::opacity(portrait), 255);
    game->run(30);
    EXPECT_EQ(game->sceneName(), "Pieces1");
    EXPECT_EQ(num("lieuActuel"), 40);
}

// Zones made by the scene's events are clear from the frame that makes them:
// the frame zones of the first frame, and the hidden spot after the last
// portrait, looked at after every frame.
TEST_F(GalleryTest, NoZoneEverShowsNotEvenInTheFrameThatMakesIt) {
    enter(kScene);
    ASSERT_EQ(count("TableauAction"), 7u);
    for (RuntimeObject* z : game->objects("TableauAction")) EXPECT_EQ(xol::opacity(z), 0);
    startClickTimer();
    for (int k = 6; k >= 1; --k) clickFrame(k);
    bool spotSeen = false;
    auto look = [&] {
        for (RuntimeObject* z : game->objects("TableauAction")) {
            EXPECT_EQ(xol::opacity(z), 0) << "frame " << game->frame();
            spotSeen = spotSeen || xol::sprite(z)->GetScaleX() == 3;
        }
    };
    game->setMouse(kZones[0].midX, kZones[0].midY);
    game->step();
    look();
    game->setButton(true);
    game->step();
    look();
    game->setButton(false);
    for (int f = 0; f < 3; ++f) {
        game->step();
        look();
    }
    EXPECT_TRUE(spotSeen);
}

TEST_F(GalleryTest, WithPieceTwoTakenTheHangingLeadsStraightBack) {
    game->var("indice2") = 2;
    enter(kScene);
    game->run(kFadeIn);
    hangAll();
    EXPECT_EQ(count("TableauAction"), 0u);
    EXPECT_EQ(count("Indice2"), 0u);
    EXPECT_EQ(num("actionDestination"), 40);
    EXPECT_GE(num("phaseTransition"), 2);
}

TEST_F(GalleryTest, WithoutPortraitFiveNoSpotComes) {
    enter(kScene);
    startClickTimer();
    clickFrame(6);
    clickFrame(5);
    game->step([](RuntimeContext& ctx) {
        for (RuntimeObject* o : ctx.GetObjectsRawPointers("Tableau5")) o->DeleteFromScene(*ctx.scene);
    });
    for (int k = 4; k >= 0; --k) clickFrame(k);
    ASSERT_EQ(xol::opacity(list()), 0);
    game->run(3);
    EXPECT_EQ(count("TableauAction"), 0u);
    EXPECT_EQ(count("Indice2"), 0u);
}

}  // namespace
}  // namespace xoltest
