// The loan desk close-up, frame by frame through the host: the set-up, the
// dispensers' course and pulse, laying and taking away documents, and the
// library card's check, lock and reward.
#include "fixture.h"

#include <cmath>
#include <initializer_list>

#include "frame/events.h"

namespace xoltest {
namespace {

constexpr const char* kScene = "S39-BanqueDePretMiniJeu";
constexpr const char* kBook = "sonquarry__LivreTombe.wav";  // sound 1
constexpr const char* kCancel = "XOL-Cancel.wav";           // sound 2
constexpr const char* kPose = "Pose-sonquarry";             // sound 16
constexpr const char* kDeskObjects[] = {"BD", "CD", "Journal", "Livre", "Jeu", "Periodique"};
// 0.25 s at 1/64 s.
constexpr int kClickGap = 16;
// Where nothing of the desk lies.
constexpr double kEmptyX = 780, kEmptyY = 20;
// The card at (450, 350), 90 x 60, clear of every desk document.
constexpr double kCardX = 470, kCardY = 395;

struct Counts {
    double documents, games, papers;
};

class LoanDeskTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        game->setMouse(kEmptyX, kEmptyY);
        enter(kScene);
    }
    // The fade-in ends in the 26th frame; in the 27th the dispensers start
    // up and a press on nothing starts the desk's click timer; in the 70th
    // they are ready.
    void toReady() {
        game->run(25);
        ASSERT_EQ(num("phaseTransition"), 0);
        game->setButton(true);
        game->step();
        game->setButton(false);
        game->run(43);
        for (RuntimeObject* m : menus()) ASSERT_EQ(state(m), 0);
    }
    RuntimeObjList menus() { return game->objects("DocumentsMenu"); }
    static double state(RuntimeObject* o) { return num(o, "etatMenu"); }
    static double pulse(RuntimeObject* o) { return num(o, "pasPulsation"); }
    static RuntimeSpriteObject* sp(RuntimeObject* o) { return dynamic_cast<RuntimeSpriteObject*>(o); }
    void setCounts(Counts c) {
        sceneVar("nbreDocuments") = c.documents;
        sceneVar("nbreJeux") = c.games;
        sceneVar("nbreJournaux") = c.papers;
    }
    void expectCounts(Counts c) {
        EXPECT_EQ(sceneNum("nbreDocuments"), c.documents);
        EXPECT_EQ(sceneNum("nbreJeux"), c.games);
        EXPECT_EQ(sceneNum("nbreJournaux"), c.papers);
    }
    std::size_t documents() {
        std::size_t n = 0;
        for (const char* d : kDeskObjects) n += count(d);
        return n;
    }
    // A click, then the wait until the desk takes the next one.
    void clickThenWait(double x, double y) {
        click(x, y);
        game->run(kClickGap);
    }
    void edit(const std::function<void(RuntimeContext&)>& f) { game->step(f); }
    void placeOnDesk(const char* object, double x, double y) {
        edit([&](RuntimeContext& ctx) {
            RuntimeObjList list;
            CreateObjectOnScene(*ctx.scene, {{object, &list}}, x, y, "");
        });
    }
    bool playedNow(const std::string& file) const {
        for (const auto& l : game->trace())
            if (l.frame == game->frame() && l.text.find("play \"" + file) != std::string::npos) return true;
        return false;
    }
};

TEST_F(LoanDeskTest, TheFirstFrameSetsUpTheDeskWithoutTheBar) {
    EXPECT_EQ(num("phaseTransition"), 1);
    EXPECT_EQ(num("musiqueDemandee"), 2);
    EXPECT_EQ(num("lieuActuel"), 39);
    EXPECT_EQ(num("modeCurseur"), 1);
    EXPECT_EQ(num("interfaceVisible"), 0);
    EXPECT_EQ(count("Interface"), 0u);

    struct Want {
        const char* object;
        double x, y;
        const char* layer;
    };
    const Want wants[] = {
        {"Decor", 0, 0, "Decor"},
        {"Direction", 650, 550, "Interaction"},
        {"Carte", 450, 350, "Interaction"},
    };
    for (const Want& w : wants) {
        SCOPED_TRACE(w.object);
        auto list = game->objects(w.object);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0]->GetX(), w.x);
        EXPECT_EQ(list[0]->GetY(), w.y);
        EXPECT_EQ(list[0]->GetLayer(), w.layer);
    }
    RuntimeSpriteObject* arrow = sp(game->objects("Direction")[0]);
    EXPECT_EQ(num(arrow, "Action"), 30);
    EXPECT_EQ(arrow->GetCurrentAnimation(), 1);
    EXPECT_EQ(arrow->GetCurrentDirectionOrAngle(), 140);

    auto ms = menus();
    ASSERT_EQ(ms.size(), 3u);
    const double xs[] = {80, 270, 460};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ms[i]->GetX(), xs[i]);
        EXPECT_EQ(ms[i]->GetY(), 700);
        EXPECT_EQ(ms[i]->GetLayer(), "Interaction");
        EXPECT_DOUBLE_EQ(sp(ms[i])->GetScaleX(), 0.8);
        EXPECT_EQ(state(ms[i]), 1);
        const double p = pulse(ms[i]);  // the default 2, times 1, 2 or 3
        EXPECT_TRUE(p == 2 || p == 4 || p == 6) << p;
    }
    EXPECT_EQ(documents(), 0u);
    expectCounts({0, 0, 0});
}

// At 1/64 s a rise at 300 px/s is 4.6875 px a frame, at 150 px/s 2.34375.
TEST_F(LoanDeskTest, ADispenserRisesIsReadyDropsWhenUsedAndRisesAgain) {
    game->run(25);
    RuntimeObject* m = menus()[0];
    EXPECT_EQ(m->GetY(), 700);  // no step during the fade-in
    game->step();               // the 27th: up from 700, not moved to 650
    EXPECT_EQ(state(m), 2);
    EXPECT_EQ(m->GetY(), 695.3125);
    game->run(42);
    EXPECT_EQ(state(m), 2);
    EXPECT_EQ(m->GetY(), 498.4375);
    game->step();  // ready where it stands
    EXPECT_EQ(state(m), 0);
    EXPECT_TRUE(m->IsStopped());
    const int firstKind = sp(m)->GetCurrentAnimation();
    EXPECT_GE(firstKind, 0);
    EXPECT_LE(firstKind, 5);

    game->setButton(true);  // the desk's click timer starts with the first press
    game->step();
    game->setButton(false);
    game->run(kClickGap);
    click(140, 540);  // on the first dispenser
    EXPECT_EQ(state(m), 1);
    EXPECT_EQ(documents(), 1u);
    game->step();  // down at 150 px/s
    EXPECT_EQ(m->GetY(), 498.4375 + 2.34375);
    game->run(64);
    EXPECT_EQ(state(m), 1);
    EXPECT_EQ(m->GetY(), 650.78125);
    game->step();  // at the bottom: put at 650, up at 300 with the fall still on
    EXPECT_EQ(state(m), 2);
    EXPECT_EQ(m->GetY(), 650 - 2.34375);
    game->run(63);
    EXPECT_EQ(state(m), 2);
    EXPECT_EQ(m->GetY(), 500);
    game->step();
    EXPECT_EQ(state(m), 0);
    EXPECT_EQ(m->GetY(), 500);
    EXPECT_TRUE(m->IsStopped());
}

TEST_F(LoanDeskTest, ThePulseFlipsOnlyPastItsBounds) {
    struct Case {
        double opacity, step, opacityAfter, stepAfter;
    };
    const Case cases[] = {
        {182, -2, 180, -2}, {181, -2, 179, 2}, {252, 2, 254, 2}, {253, 2, 255, -2}, {254, 6, 255, -6},
    };
    game->run(25);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opacity);
        RuntimeObject* m = menus()[1];
        edit([&](RuntimeContext&) {
            xol::setOpacity(m, c.opacity);
            var(m, "pasPulsation") = c.step;
        });
        game->step();
        EXPECT_EQ(xol::opacity(m), c.opacityAfter);
        EXPECT_EQ(pulse(m), c.stepAfter);
    }
}

TEST_F(LoanDeskTest, AReadyDispenserLaysADocumentOfItsKind) {
    struct Case {
        int kind;
        const char* object;
        double x, xRange, y, yRange, scale;  // scale 0: as created
        Counts after;
    };
    const Case cases[] = {
        {0, "BD", 0, 0, 50, 100, 0.8, {1, 0, 0}},        {1, "CD", 200, 20, 80, 50, 0, {1, 0, 0}},
        {2, "Journal", 500, 40, 200, 50, 0.6, {1, 0, 1}}, {3, "Livre", 0, 0, 200, 20, 0.6, {1, 0, 0}},
        {4, "Jeu", 450, 50, 0, 20, 0.6, {1, 1, 0}},       {5, "Periodique", 200, 50, 150, 100, 0.6, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        fresh();
        toReady();
        RuntimeObject* m = menus()[1];
        edit([&](RuntimeContext&) { xol::setAnimation(m, c.kind); });
        click(330, 540);
        EXPECT_TRUE(playedNow(kBook));
        ASSERT_EQ(count(c.object), 1u);
        EXPECT_EQ(documents(), 1u);
        RuntimeSpriteObject* d = sp(game->objects(c.object)[0]);
        EXPECT_EQ(d->GetLayer(), "");
        EXPECT_GE(d->GetX(), c.x);
        EXPECT_LE(d->GetX(), c.x + c.xRange);
        EXPECT_EQ(d->GetX(), std::floor(d->GetX()));
        EXPECT_GE(d->GetY(), c.y);
        EXPECT_LE(d->GetY(), c.y + c.yRange);
        if (c.scale == 0) {
            EXPECT_EQ(d->GetScaleX(), 1);
        } else {
            EXPECT_GE(d->GetScaleX(), c.scale - 1e-9);
            EXPECT_LE(d->GetScaleX(), c.scale + 0.2 + 1e-9);
            EXPECT_EQ(d->GetScaleX(), d->GetScaleY());
        }
        EXPECT_EQ(d->GetZOrder(), 5);  // 5 times the count
        expectCounts(c.after);
        EXPECT_EQ(state(menus()[0]), 0);
        EXPECT_EQ(state(m), 1);
    }
}

// Each kind's documents are laid over exactly its box: over many lays the
// least and the most of each coordinate are the box's edges, every one a
// whole number. The button is held on a ready dispenser showing the kind,
// at frames of a quarter second (each press is taken), the desk emptied
// before each lay.
TEST_F(LoanDeskTest, EachKindIsLaidOverExactlyItsBox) {
    struct Case {
        int kind;
        const char* object;
        double x, xRange, y, yRange;
    };
    const Case cases[] = {
        {0, "BD", 0, 0, 50, 100},    {1, "CD", 200, 20, 80, 50},     {2, "Journal", 500, 40, 200, 50},
        {3, "Livre", 0, 0, 200, 20}, {4, "Jeu", 450, 50, 0, 20}, {5, "Periodique", 200, 50, 150, 100},
    };
    constexpr int kLays = 1500;
    toReady();
    RuntimeObject* m = menus()[1];
    const double readyY = m->GetY();
    game->setFrameMicros(250000);
    game->setMouse(330, 540);
    game->step();  // the cursor comes over the dispenser
    game->setButton(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        double least[2] = {1e9, 1e9}, most[2] = {-1e9, -1e9};
        for (int i = 0; i < kLays; ++i) {
            edit([&](RuntimeContext& ctx) {
                for (const char* d : kDeskObjects)
                    for (RuntimeObject* o : game->objects(d)) o->DeleteFromScene(*ctx.scene);
                setCounts({0, 0, 0});
                m->SetY(readyY);
                m->ClearForce();
                var(m, "etatMenu") = 0;
                xol::setAnimation(m, c.kind);
            });
            game->step();
            ASSERT_EQ(documents(), 1u) << i;
            ASSERT_EQ(count(c.object), 1u) << i;
            RuntimeObject* d = game->objects(c.object)[0];
            const double at[2] = {d->GetX(), d->GetY()};
            for (int k = 0; k < 2; ++k) {
                EXPECT_EQ(at[k], std::floor(at[k]));
                least[k] = std::min(least[k], at[k]);
                most[k] = std::max(most[k], at[k]);
            }
        }
        EXPECT_EQ(least[0], c.x);
        EXPECT_EQ(most[0], c.x + c.xRange);
        EXPECT_EQ(least[1], c.y);
        EXPECT_EQ(most[1], c.y + c.yRange);
    }
}

// However a document falls, its box stays off the card's: a press on the card
// checks the desk and takes nothing away. Ten newspapers a visit, a few seeds.
TEST_F(LoanDeskTest, NoLaidDocumentReachesTheCard) {
    const double dispensers[][2] = {{140, 540}, {330, 540}, {520, 540}};
    for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        settings.seed = seed;
        fresh();
        toReady();
        for (int kind : {2, 0, 1, 3, 4, 5}) {
            for (int laid = 0; laid < (kind == 2 ? 10 : 2); ) {
                for (int i = 0; i < 3 && laid < (kind == 2 ? 10 : 2); ++i) {
                    RuntimeObject* m = menus()[i];
                    if (state(m) != 0) continue;
                    edit([&](RuntimeContext&) { xol::setAnimation(m, kind); });
                    clickThenWait(dispensers[i][0], dispensers[i][1]);
                    ++laid;
                }
                game->run(8);
            }
            for (const char* d : kDeskObjects) {
                SCOPED_TRACE(d);
                bool touches = false;
                edit([&](RuntimeContext&) {
                    RuntimeObjList docs = game->objects(d), cards = game->objects("Carte");
                    touches = HitBoxesCollision({{d, &docs}}, {{"Carte", &cards}}, false);
                });
                EXPECT_FALSE(touches);
            }
            // Under the card's top edge, where newspapers used to lie: the
            // cursor's box (16 x 16, centred) reaches the card alone.
            const std::size_t before = documents();
            click(530, 360);
            EXPECT_EQ(documents(), before);
            EXPECT_TRUE(playedNow(kCancel));  // the card refuses, nothing taken away
            game->run(kClickGap);
            setCounts({0, 0, 0});
            for (const char* d : kDeskObjects)
                edit([&](RuntimeContext& ctx) {
                    RuntimeObjList docs = game->objects(d);
                    for (RuntimeObject* o : docs) o->DeleteFromScene(*ctx.scene);
                });
        }
    }
}

TEST_F(LoanDeskTest, AFullDeskRefusesMoreAndAHeldButtonAddsOnce) {
    toReady();
    setCounts({9, 0, 0});
    game->setMouse(140, 540);
    game->step();
    game->setButton(true);
    game->step();
    const long added = game->frame();
    EXPECT_TRUE(playedNow(kBook));
    game->run(3 * kClickGap);  // held over the dispenser, which has gone down
    game->setButton(false);
    EXPECT_EQ(documents(), 1u);
    EXPECT_EQ(sceneNum("nbreDocuments"), 10);
    EXPECT_GT(game->frame(), added);
    EXPECT_GT(menus()[0]->GetY(), 498.4375);

    game->run(kClickGap);  // the held button restarted the click timer
    click(520, 540);  // the third dispenser, still ready
    EXPECT_TRUE(playedNow(kCancel));
    EXPECT_EQ(documents(), 1u);
    EXPECT_EQ(sceneNum("nbreDocuments"), 10);
    EXPECT_EQ(state(menus()[2]), 0);
}

TEST_F(LoanDeskTest, AClickTakesAwayOneDocumentOfEachKindUnderTheCursor) {
    toReady();
    for (const char* d : {"BD", "BD", "CD", "Journal", "Jeu"}) placeOnDesk(d, 300, 300);
    placeOnDesk("Livre", 600, 100);
    setCounts({6, 1, 1});
    game->setMouse(310, 310);
    game->step();
    game->setButton(true);
    game->step();
    EXPECT_TRUE(playedNow(kBook));
    EXPECT_EQ(count("BD"), 1u);
    EXPECT_EQ(count("CD"), 0u);
    EXPECT_EQ(count("Journal"), 0u);
    EXPECT_EQ(count("Jeu"), 0u);
    EXPECT_EQ(count("Livre"), 1u);
    expectCounts({2, 0, 0});

    game->run(kClickGap - 1);
    EXPECT_EQ(count("BD"), 1u);
    game->step();  // held: the next one goes 0.25 s later
    game->setButton(false);
    EXPECT_EQ(count("BD"), 0u);
    expectCounts({1, 0, 0});
}

TEST_F(LoanDeskTest, TheCardAcceptsExactlyTenLendableDocuments) {
    struct Case {
        const char* what;
        Counts desk;
        bool accepted;
    };
    const Case cases[] = {
        {"ten lendable", {10, 0, 0}, true},
        {"ten with a game", {10, 1, 0}, false},
        {"ten with a newspaper", {10, 0, 1}, false},
        {"nine lendable", {9, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        toReady();
        placeOnDesk("BD", 0, 100);
        placeOnDesk("Jeu", 450, 10);
        setCounts(c.desk);
        // No lock refresh yet: the card shows its default, locked.
        EXPECT_EQ(num(game->objects("Carte")[0], "Verrouille"), 1);
        click(kCardX, kCardY);
        expectCounts(c.desk);
        if (!c.accepted) {
            EXPECT_TRUE(playedNow(kCancel));
            EXPECT_EQ(count("Carte"), 1u);
            EXPECT_EQ(menus().size(), 3u);
            EXPECT_EQ(documents(), 2u);
            game->run(80);
            EXPECT_EQ(count("Indice1"), 0u);
            continue;
        }
        EXPECT_TRUE(playedNow(kPose));
        EXPECT_FALSE(playedNow(kCancel));
        EXPECT_EQ(count("Carte"), 0u);
        EXPECT_EQ(menus().size(), 0u);
        EXPECT_EQ(documents(), 0u);
        game->run(63);
        EXPECT_EQ(count("Indice1"), 0u);
        game->step();  // 1 s after the acceptance
        auto pieces = game->objects("Indice1");
        ASSERT_EQ(pieces.size(), 1u);
        EXPECT_EQ(pieces[0]->GetX(), 220);
        EXPECT_EQ(pieces[0]->GetY(), 200);
        EXPECT_EQ(pieces[0]->GetLayer(), "Interaction");
        EXPECT_EQ(pieces[0]->GetZOrder(), 50);
        game->run(80);
        EXPECT_EQ(count("Indice1"), 1u);
        click(240, 220);  // taken by the shared click handling
        EXPECT_EQ(num("indice1"), 2);
    }
}

// The lock is brought in line at most once a second, in the desk's click
// frames only, so it may lag behind the desk.
TEST_F(LoanDeskTest, TheCardsLockFollowsTheDeskOnceASecond) {
    toReady();
    auto lock = [&] { return num(game->objects("Carte")[0], "Verrouille"); };
    setCounts({10, 0, 0});
    clickThenWait(kEmptyX, kEmptyY);  // the refresh timer starts here
    EXPECT_EQ(lock(), 1);
    game->run(64);
    EXPECT_EQ(lock(), 1);  // no click frame, no refresh
    clickThenWait(kEmptyX, kEmptyY);
    EXPECT_EQ(lock(), 0);

    setCounts({10, 0, 1});
    click(kCardX, kCardY);  // less than a second later: still shown free, refused
    EXPECT_TRUE(playedNow(kCancel));
    EXPECT_EQ(lock(), 0);
    game->run(64);
    clickThenWait(kEmptyX, kEmptyY);
    EXPECT_EQ(lock(), 1);
}

TEST_F(LoanDeskTest, DuringAFadeTheDeskStandsStillAndIgnoresClicks) {
    toReady();
    RuntimeObject* m = menus()[0];
    const double y = m->GetY();
    const double light = xol::opacity(m);
    game->var("phaseTransition") = 2;
    game->setMouse(140, 540);
    game->step();
    game->setButton(true);
    game->run(20);
    EXPECT_EQ(documents(), 0u);
    EXPECT_EQ(state(m), 0);
    EXPECT_EQ(m->GetY(), y);
    EXPECT_EQ(xol::opacity(m), light);

    game->var("phaseTransition") = 0;  // the click timer was not restarted
    game->step();
    game->setButton(false);
    EXPECT_EQ(documents(), 1u);
    EXPECT_EQ(state(m), 1);
}

}  // namespace
}  // namespace xoltest
