// The falling-books close-up: its set-up, the drops and landings, shelving by
// dragging, the check, the reward and the ways out, driven through the host.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "frame/events.h"
#include "tests/fixture.h"

namespace {

using xoltest::GameTest;
using Entry = int (*)(RuntimeContext*);

constexpr const char* kScene = "S122-JeunesseBB1-MiniJeu";
constexpr const char* kShelfSound = "sonquarry__LivreTombe.wav";
constexpr const char* kBooks[] = {"bb03", "bb36"};
// Declared scene variables.
const std::string kAllShelved = "livresTousRanges", kCounter = "compteurLivres";
// Inside the left (bb03) and right (bb36) shelf zones.
constexpr double kLeftX = 150, kRightX = 650, kShelfY = 400;

class FallingBooksTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        game->setMouse(400, 120);
        enter(kScene);
    }
    // Runs the fade-in to its end.
    void settle() {
        for (int i = 0; i < 40 && num("phaseTransition") != 0; ++i) game->step();
        ASSERT_EQ(num("phaseTransition"), 0);
    }
    std::vector<RuntimeSpriteObject*> books() {
        std::vector<RuntimeSpriteObject*> out;
        for (const char* k : kBooks)
            for (RuntimeObject* o : game->objects(k)) out.push_back(dynamic_cast<RuntimeSpriteObject*>(o));
        return out;
    }
    RuntimeSpriteObject* obj(const std::string& name, std::size_t i = 0) {
        auto list = game->objects(name);
        return i < list.size() ? dynamic_cast<RuntimeSpriteObject*>(list[i]) : nullptr;
    }
    // A frame with the test's own events before the scene's.
    void frameWith(const std::function<void(RuntimeContext&)>& before) {
        auto entry = reinterpret_cast<Entry>(game->symbol(host::entryName(kScene)));
        game->step([&](RuntimeContext& ctx) {
            before(ctx);
            entry(&ctx);
        });
    }
    // Runs frames until the condition holds, at most the given number.
    bool until(const std::function<bool()>& cond, int frames) {
        for (int i = 0; i < frames; ++i) {
            if (cond()) return true;
            game->step();
        }
        return cond();
    }
    void press(double x, double y) {
        game->setMouse(x, y);
        game->setButton(true);
        game->step();
        game->setButton(false);
        game->step();
    }
    void hideEveryBook() {
        frameWith([](RuntimeContext& ctx) {
            for (const char* k : kBooks)
                for (RuntimeObject* o : ctx.GetObjectsRawPointers(k)) xol::setOpacity(o, 0);
        });
    }
};

TEST_F(FallingBooksTest, StartLaysOutTheCloseUp) {
    EXPECT_EQ(num("phaseTransition"), 1);
    EXPECT_EQ(num("lieuActuel"), 0);
    EXPECT_EQ(num("musiqueDemandee"), 4);
    EXPECT_EQ(num("modeCurseur"), 1);
    EXPECT_EQ(num("interfaceVisible"), 0);
    EXPECT_EQ(count("Interface"), 0u);
    EXPECT_EQ(sceneNum(kCounter), 10);
    EXPECT_EQ(sceneNum(kAllShelved), 0);

    ASSERT_EQ(count("Decor"), 1u);
    EXPECT_EQ(obj("Decor")->GetCurrentAnimation(), 1);
    RuntimeSpriteObject* arrow = obj("Direction");
    ASSERT_NE(arrow, nullptr);
    EXPECT_DOUBLE_EQ(arrow->GetX(), 350);
    EXPECT_DOUBLE_EQ(arrow->GetY(), 550);
    EXPECT_EQ(num(arrow, "Action"), 112);
    EXPECT_EQ(arrow->GetCurrentAnimation(), 1);
    EXPECT_DOUBLE_EQ(arrow->GetCurrentDirectionOrAngle(), 180);

    struct Zone {
        double x, direction, code;
    };
    const Zone zones[] = {{65, 45, 101221}, {560, -45, 101222}};
    ASSERT_EQ(count("ZoneAction"), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        RuntimeSpriteObject* z = obj("ZoneAction", i);
        EXPECT_DOUBLE_EQ(z->GetX(), zones[i].x);
        EXPECT_DOUBLE_EQ(z->GetY(), 320);
        EXPECT_DOUBLE_EQ(z->GetScaleX(), 4);
        EXPECT_DOUBLE_EQ(z->GetScaleY(), 3);
        EXPECT_EQ(num(z, "Verrouille"), 2);
        EXPECT_EQ(num(z, "Action"), zones[i].code);
        EXPECT_DOUBLE_EQ(z->GetCurrentDirectionOrAngle(), zones[i].direction);
        EXPECT_DOUBLE_EQ(z->GetOpacity(), 0);  // made after the prologue, clear all the same
    }
    RuntimeSpriteObject* reward = obj("bbindice");
    ASSERT_NE(reward, nullptr);
    EXPECT_DOUBLE_EQ(reward->GetX(), 370);
    EXPECT_DOUBLE_EQ(reward->GetY(), 225);
    EXPECT_EQ(reward->GetZOrder(), -5);

    auto all = books();
    ASSERT_EQ(all.size(), 10u);
    std::vector<int> zs;
    for (RuntimeSpriteObject* b : all) {
        EXPECT_EQ(num(b, "niveauArret"), 1);
        EXPECT_GE(b->GetX(), 275);
        EXPECT_LE(b->GetX(), 365);
        EXPECT_GE(b->GetY(), 200);
        EXPECT_LE(b->GetY(), 270);
        EXPECT_DOUBLE_EQ(b->GetScaleX(), 0.3);
        EXPECT_GE(b->GetOpacity(), 180);
        EXPECT_LE(b->GetOpacity(), 230);
        EXPECT_TRUE(b->IsStopped());
        EXPECT_TRUE(b->AutomatismActivated("Déplaçable"));
        zs.push_back(b->GetZOrder());
    }
    std::sort(zs.begin(), zs.end());
    EXPECT_EQ(zs, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

    game->step();
    for (std::size_t i = 0; i < 2; ++i) EXPECT_DOUBLE_EQ(obj("ZoneAction", i)->GetOpacity(), 0);
}

// Each of the ten first books is drawn on its own (0 to 50 of 0 to 100 a
// bb03, else a bb36): over twenty visits both kinds come about as often,
// and the draw left in the scene is the last one's.
TEST_F(FallingBooksTest, EachStartBookDrawsItsKind) {
    double made[2] = {0, 0};
    for (int visit = 0; visit < 20; ++visit) {
        if (visit > 0) enter(kScene);
        const double last = sceneNum("tirageLivre");
        EXPECT_TRUE(last >= 0 && last <= 100) << last;
        for (int k = 0; k < 2; ++k) made[k] += static_cast<double>(count(kBooks[k]));
        ASSERT_EQ(made[0] + made[1], 10.0 * (visit + 1));
        // The last book is the highest in Z: of the kind of the last draw.
        RuntimeSpriteObject* top = nullptr;
        for (RuntimeSpriteObject* b : books())
            if (!top || b->GetZOrder() > top->GetZOrder()) top = b;
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->GetName(), last <= 50 ? "bb03" : "bb36");
    }
    EXPECT_GT(made[0], 60);  // of 200, about 101
    EXPECT_GT(made[1], 60);
}

TEST_F(FallingBooksTest, BooksFallEveryFiveSecondsAndLandAtTheirLevel) {
    settle();
    // Nothing falls during the fade-in, and the first cycle waits 5 s of play.
    game->run(300);
    EXPECT_EQ(books().size(), 10u);
    ASSERT_TRUE(until([&] { return sceneNum(kCounter) == 11; }, 30));
    std::vector<RuntimeSpriteObject*> all = books();
    ASSERT_EQ(all.size(), 11u);
    RuntimeSpriteObject* made = *std::max_element(
        all.begin(), all.end(), [](auto* a, auto* b) { return a->GetZOrder() < b->GetZOrder(); });
    EXPECT_EQ(made->GetZOrder(), 11);
    const double level = num(made, "niveauArret");
    EXPECT_GE(level, 200);
    EXPECT_LE(level, 270);
    EXPECT_GE(made->GetX(), 270);
    EXPECT_LE(made->GetX(), 360);
    EXPECT_DOUBLE_EQ(made->GetScaleX(), 0.3);
    EXPECT_GE(made->GetOpacity(), 180);
    EXPECT_LE(made->GetOpacity(), 230);
    EXPECT_FALSE(made->IsStopped());
    EXPECT_FALSE(made->AutomatismActivated("Déplaçable"));

    ASSERT_TRUE(until([&] { return num(made, "niveauArret") == 1; }, 200));
    game->step();  // the force was cleared before the move of the landing frame
    EXPECT_TRUE(made->IsStopped());
    EXPECT_TRUE(made->AutomatismActivated("Déplaçable"));
    EXPECT_GT(made->GetY(), level - 5);
    EXPECT_LT(made->GetY(), level + 5);

    // The next cycle, 5 s later.
    ASSERT_TRUE(until([&] { return sceneNum(kCounter) == 12; }, 330));
}

// A book of the drawn kind lying at exactly y 0 falls again with the new one.
TEST_F(FallingBooksTest, BookLyingAtTheTopFallsAgainWithTheNewOne) {
    settle();
    std::vector<RuntimeObject*> atTop;
    frameWith([&](RuntimeContext& ctx) {
        for (const char* k : kBooks) {
            RuntimeObjList made;
            CreateObjectOnScene(*ctx.scene, {{k, &made}}, 500, 0, "Interaction");
            var(made.back(), "niveauArret") = 1;
            xol::setOpacity(made.back(), 0);
            atTop.push_back(made.back());
        }
    });
    ASSERT_TRUE(until([&] { return sceneNum(kCounter) == 11; }, 400));
    int falling = 0;
    for (RuntimeObject* o : atTop) {
        auto* b = dynamic_cast<RuntimeSpriteObject*>(o);
        if (num(b, "niveauArret") == 1) {
            EXPECT_DOUBLE_EQ(b->GetOpacity(), 0);  // the other kind: untouched
            continue;
        }
        ++falling;
        EXPECT_GE(b->GetOpacity(), 180);
        EXPECT_EQ(b->GetZOrder(), 11);
        EXPECT_FALSE(b->IsStopped());
        EXPECT_FALSE(b->AutomatismActivated("Déplaçable"));
    }
    EXPECT_EQ(falling, 1);
}

TEST_F(FallingBooksTest, BookThatMissesItsLevelLandsBelow270) {
    settle();
    ASSERT_TRUE(until([&] { return sceneNum(kCounter) == 11; }, 400));
    RuntimeSpriteObject* made = nullptr;
    for (auto* b : books())
        if (b->GetZOrder() == 11) made = b;
    ASSERT_NE(made, nullptr);
    var(made, "niveauArret") = 500;
    ASSERT_TRUE(until([&] { return num(made, "niveauArret") == 1; }, 200));
    EXPECT_GT(made->GetY(), 270);
    EXPECT_LT(made->GetY(), 275);
}

TEST_F(FallingBooksTest, DraggedOntoItsShelfABookIsShelved) {
    settle();
    // The top-most book is the one a press picks up.
    std::vector<RuntimeSpriteObject*> all = books();
    RuntimeSpriteObject* top = *std::max_element(
        all.begin(), all.end(), [](auto* a, auto* b) { return a->GetZOrder() < b->GetZOrder(); });
    const bool left = top->GetName() == "bb03";
    const double grabX = top->GetX() + 5, grabY = top->GetY() + 5;
    const int before = plays(kShelfSound);

    // Onto the other kind's shelf first: the book stays.
    game->setMouse(grabX, grabY);
    game->setButton(true);
    game->step();
    game->setMouse(left ? kRightX : kLeftX, kShelfY);
    game->run(3);
    EXPECT_GT(top->GetOpacity(), 0);
    EXPECT_EQ(plays(kShelfSound), before);

    // Then onto its own: shelved on contact, where it lies.
    game->setMouse(left ? kLeftX : kRightX, kShelfY);
    game->run(3);
    game->setButton(false);
    game->step();
    EXPECT_DOUBLE_EQ(top->GetOpacity(), 0);
    EXPECT_EQ(plays(kShelfSound), before + 1);
}

TEST_F(FallingBooksTest, TwoKindsShelvedInOneFrameMakeOneSound) {
    settle();
    const int before = plays(kShelfSound);
    frameWith([](RuntimeContext& ctx) {
        RuntimeObjList made03, made36;
        CreateObjectOnScene(*ctx.scene, {{"bb03", &made03}}, kLeftX, kShelfY, "Interaction");
        CreateObjectOnScene(*ctx.scene, {{"bb36", &made36}}, kRightX, kShelfY, "Interaction");
        var(made03.back(), "niveauArret") = 1;
        var(made36.back(), "niveauArret") = 1;
    });
    EXPECT_EQ(plays(kShelfSound), before + 1);
    EXPECT_DOUBLE_EQ(obj("bb03", count("bb03") - 1)->GetOpacity(), 0);
    EXPECT_DOUBLE_EQ(obj("bb36", count("bb36") - 1)->GetOpacity(), 0);
}

// A landed book on the other kind's zone waits there, and goes with the next
// book of its own kind that reaches its own zone.
TEST_F(FallingBooksTest, BookOnTheWrongZoneGoesWithTheNextOneOnItsOwn) {
    settle();
    RuntimeObject* wrong = nullptr;
    RuntimeObject* right = nullptr;
    auto lay = [&](double x, RuntimeObject*& out) {
        frameWith([&](RuntimeContext& ctx) {
            RuntimeObjList made;
            CreateObjectOnScene(*ctx.scene, {{"bb03", &made}}, x, kShelfY, "Interaction");
            var(made.back(), "niveauArret") = 1;
            out = made.back();
        });
    };
    const int before = plays(kShelfSound);
    lay(kRightX, wrong);
    game->step();
    EXPECT_GT(xol::opacity(wrong), 0);
    EXPECT_EQ(plays(kShelfSound), before);

    lay(kLeftX, right);
    EXPECT_DOUBLE_EQ(xol::opacity(right), 0);
    EXPECT_DOUBLE_EQ(xol::opacity(wrong), 0);
    EXPECT_EQ(plays(kShelfSound), before + 1);
}

// With ten books of each kind no more fall, but every cycle still counts.
TEST_F(FallingBooksTest, FullKindsMakeNoBookButTheCyclesCount) {
    settle();
    frameWith([](RuntimeContext& ctx) {
        for (const char* k : kBooks)
            while (ctx.GetObjectsRawPointers(k).size() < 10) {
                RuntimeObjList made;
                CreateObjectOnScene(*ctx.scene, {{k, &made}}, 300, -400, "Interaction");
                var(made.back(), "niveauArret") = 1;
            }
    });
    ASSERT_TRUE(until([&] { return sceneNum(kCounter) == 11; }, 400));
    ASSERT_TRUE(until([&] { return sceneNum(kCounter) == 12; }, 330));
    EXPECT_EQ(count("bb03"), 10u);
    EXPECT_EQ(count("bb36"), 10u);
    for (RuntimeSpriteObject* b : books()) EXPECT_TRUE(b->IsStopped());
}

TEST_F(FallingBooksTest, CheckNeedsEveryBookShelved) {
    settle();
    // One book left visible: the check fails.
    frameWith([](RuntimeContext& ctx) {
        bool kept = false;
        for (const char* k : kBooks)
            for (RuntimeObject* o : ctx.GetObjectsRawPointers(k)) {
                if (kept) xol::setOpacity(o, 0);
                kept = true;
            }
    });
    game->run(140);  // more than one 2 s check
    EXPECT_EQ(sceneNum(kAllShelved), 0);
    EXPECT_GE(books().size(), 10u);

    hideEveryBook();
    ASSERT_TRUE(until([&] { return sceneNum(kAllShelved) == 1; }, 140));
    // The solved branch acts in the frame of the check.
    EXPECT_EQ(books().size(), 0u);
    EXPECT_EQ(obj("Decor")->GetCurrentAnimation(), 0);
}

TEST_F(FallingBooksTest, TheShelvesAreCheckedEveryTwoSecondsOnly) {
    settle();
    // Every book but one shelved; the next check counts them.
    std::size_t hidden = 0;
    frameWith([&](RuntimeContext& ctx) {
        bool kept = false;
        for (const char* k : kBooks)
            for (RuntimeObject* o : ctx.GetObjectsRawPointers(k)) {
                if (kept) xol::setOpacity(o, 0), ++hidden;
                kept = true;
            }
    });
    ASSERT_TRUE(until([&] { return sceneNum("nbreLivresRanges") == double(hidden); }, 140));
    // The last one shelved the frame after that check: the next check comes
    // 2 s (128 frames) after it, not before.
    hideEveryBook();
    game->run(100);
    EXPECT_EQ(sceneNum(kAllShelved), 0);
    EXPECT_GE(books().size(), 10u);
}

TEST_F(FallingBooksTest, SolvedRewardGivesPieceSixAndLeadsBackToRoom112) {
    settle();
    // Before the solved state the hidden object gives nothing.
    press(400, 250);
    EXPECT_EQ(count("Indice6"), 0u);
    EXPECT_EQ(count("bbindice"), 1u);

    hideEveryBook();
    ASSERT_TRUE(until([&] { return sceneNum(kAllShelved) == 1; }, 140));
    press(400, 250);
    EXPECT_EQ(count("bbindice"), 0u);
    ASSERT_EQ(count("Indice6"), 1u);
    RuntimeSpriteObject* piece = obj("Indice6");
    EXPECT_DOUBLE_EQ(piece->GetX(), 250);
    EXPECT_DOUBLE_EQ(piece->GetY(), 400);
    EXPECT_EQ(num(piece, "Action"), 101229);

    game->run(15);
    press(280, 430);
    EXPECT_EQ(num("indice6"), 2);
    EXPECT_EQ(num("actionDestination"), 112);
    EXPECT_EQ(count("Indice6"), 0u);
    ASSERT_TRUE(until([&] { return game->sceneName() == "Pieces2"; }, 60));
    EXPECT_EQ(num("piecesAllerA"), 112);
}

TEST_F(FallingBooksTest, ArrowLeavesAndStopsThePlay) {
    settle();
    game->run(15);
    // A shelf zone is inert: no refusal.
    press(150, 400);
    EXPECT_FALSE(traced("XOL-Cancel.wav"));
    EXPECT_EQ(num("actionDestination"), 0);

    game->run(15);
    press(365, 565);
    EXPECT_EQ(num("actionDestination"), 112);
    EXPECT_TRUE(traced("sonquarry__footsteps.wav"));
    ASSERT_TRUE(until([&] { return game->sceneName() != kScene; }, 60));
    EXPECT_EQ(game->sceneName(), "SceneNoire");
    EXPECT_EQ(num("piecesAllerA"), 112);
}

TEST_F(FallingBooksTest, ComingBackStartsAfresh) {
    settle();
    hideEveryBook();
    ASSERT_TRUE(until([&] { return sceneNum(kAllShelved) == 1; }, 140));
    game->start(kScene);
    game->step();
    EXPECT_EQ(sceneNum(kAllShelved), 0);
    EXPECT_EQ(books().size(), 10u);
    EXPECT_EQ(count("bbindice"), 1u);
    EXPECT_EQ(obj("Decor")->GetCurrentAnimation(), 1);
}

}  // namespace
