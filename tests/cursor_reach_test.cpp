// Wherever the mouse stands, the cursor touches at most one of the things a
// close-up lets the player pick one at a time: the lit pieces of the basement
// door (a hovered one grown included), the loan desk's dispensers, the
// newspaper dates, the word tiles, the kamishibai pictures and the binding
// tools.
#include "fixture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "frame/events.h"

namespace xoltest {
namespace {

constexpr double kWindowWidth = 800, kWindowHeight = 600;

struct Box {
    double x, y, w, h;
    std::string what;
};

class CursorReachTest : public GameTest {
protected:
    std::vector<Box> boxes(const std::string& name) {
        std::vector<Box> out;
        for (RuntimeObject* o : game->objects(name))
            out.push_back({o->GetDrawableX(), o->GetDrawableY(), o->GetWidth(), o->GetHeight(),
                           name + " at (" + std::to_string(o->GetX()) + ", " + std::to_string(o->GetY()) + ")"});
        return out;
    }
    // The range of mouse positions along one axis at which the cursor, of
    // that size and centred on the mouse, overlaps [at, at + size) by more
    // than an edge: the open interval (at - size/2, at + length + size/2).
    struct Range {
        double lo, hi;
    };
    static Range reach(double at, double length, double cursor) { return {at - cursor / 2, at + length + cursor / 2}; }
    // Whether some mouse position touches both a and b: anywhere, or only at
    // whole pixels within the window (where a mouse stands).
    static bool onePositionTouchesBoth(const Box& a, const Box& b, double cw, double ch, bool pixels) {
        auto both = [&](Range r, Range q, double size) {
            const double lo = std::max(r.lo, q.lo), hi = std::min(r.hi, q.hi);
            if (!pixels) return lo < hi;
            const double first = std::max(std::floor(lo) + 1, 0.0);  // the first pixel after lo
            return first < hi && first < size;
        };
        return both(reach(a.x, a.w, cw), reach(b.x, b.w, cw), kWindowWidth) &&
               both(reach(a.y, a.h, ch), reach(b.y, b.h, ch), kWindowHeight);
    }
    // Fails for every pair of the boxes that one cursor position touches.
    void atMostOneUnderTheCursor(const std::vector<Box>& all, bool pixels) {
        auto cursor = game->objects("Curseur");
        ASSERT_EQ(cursor.size(), 1u);
        const double cw = cursor[0]->GetWidth(), ch = cursor[0]->GetHeight();
        for (std::size_t i = 0; i < all.size(); ++i)
            for (std::size_t j = i + 1; j < all.size(); ++j)
                EXPECT_FALSE(onePositionTouchesBoth(all[i], all[j], cw, ch, pixels))
                    << all[i].what << " and " << all[j].what;
    }
    // Whether the mouse at (mx, my) touches the box, as the cursor sheet places the cursor.
    bool touches(const Box& b, double mx, double my) {
        RuntimeObject* c = game->objects("Curseur").at(0);
        const double cx = mx - c->GetWidth() / 2, cy = my - c->GetHeight() / 2;
        return cx < b.x + b.w && b.x < cx + c->GetWidth() && cy < b.y + b.h && b.y < cy + c->GetHeight();
    }

    std::vector<Box> doorPieces() {
        std::vector<Box> all;
        for (int k = 1; k <= 10; ++k) {
            auto one = boxes("Indice" + std::to_string(k));
            all.insert(all.end(), one.begin(), one.end());
        }
        return all;
    }
    void toNaming() {
        for (int k = 1; k <= 10; ++k) game->var("indice" + std::to_string(k)) = 2;
        game->var("musiqueActuelle") = 1;
        game->setMouse(790, 590);
        enter("S99-SousSol-Porte0MiniJeu");
        game->run(64 + 11 * 45);  // the set-out, then one piece lit every 0.7 s
        ASSERT_EQ(sceneNum("phasePorte"), 4);
        game->run(64);
    }
};

TEST_F(CursorReachTest, OneClickBetweenTwoDoorPiecesTakesOneLetter) {
    toNaming();
    game->setMouse(385, 85);  // between Indice4 at (350, 35) and Indice2 at (390, 90)
    game->run(3);             // the piece under it grows
    click(385, 85);
    EXPECT_EQ(sceneNum("nbreLettres"), 1);
    const std::string name = xol::text(game->objects("Prenom").at(0))->GetString();
    EXPECT_EQ(name.size(), 1u) << name;
    int used = 0;
    for (int k = 1; k <= 10; ++k) used += xol::animation(game->objects("Indice" + std::to_string(k)).at(0)) == 0;
    EXPECT_EQ(used, 1);
}

TEST_F(CursorReachTest, NoCursorPositionTouchesTwoDoorPiecesHoveredOnesIncluded) {
    toNaming();
    {
        SCOPED_TRACE("at rest");
        atMostOneUnderTheCursor(doorPieces(), false);
    }
    // Each piece grown under the cursor in turn, and the cursor's whole
    // reach checked against the others at rest. The pieces keep apart for
    // any position, between pixels too.
    for (int k = 1; k <= 10; ++k) {
        SCOPED_TRACE("Indice" + std::to_string(k) + " hovered");
        RuntimeObject* p = game->objects("Indice" + std::to_string(k)).at(0);
        game->setMouse(p->GetDrawableX() + 10, p->GetDrawableY() + 10);
        game->run(3);
        ASSERT_DOUBLE_EQ(xol::sprite(p)->GetScaleX(), 1.0);
        atMostOneUnderTheCursor(doorPieces(), false);
    }
    // The same at every pixel of the window, with the cursor placed as the
    // cursor sheet places it.
    const std::vector<Box> all = doorPieces();
    for (double my = 0; my < 600; my += 1)
        for (double mx = 0; mx < 800; mx += 1) {
            int n = 0;
            for (const Box& b : all) n += touches(b, mx, my);
            ASSERT_LE(n, 1) << "mouse at (" << mx << ", " << my << ")";
        }
}

TEST_F(CursorReachTest, NoCursorPositionTouchesTwoOfTheOtherPuzzlesThings) {
    struct Case {
        const char* scene;
        const char* object;
        int frames;  // sampled every 4 frames, past the fade-in; at whole pixels
    };
    const Case cases[] = {
        {"S39-BanqueDePretMiniJeu", "DocumentsMenu", 640},
        {"S89-PatrimonialeJournaux-MiniJeu", "Dates", 640},
        {"S61-MultimediaMiniJeu", "Tile", 640},
        {"S121-JeunesseSalleAnim-MiniJeu", "ImagesKami", 1280},
        {"S161-ReliureBureau", "Outils", 320},
        {"S49-SalleExpoTableaux", "TableauAction", 320},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        fresh();
        game->setMouse(790, 590);
        enter(c.scene);
        game->run(30);
        std::size_t most = 0;
        for (int f = 0; f < c.frames; f += 4) {
            game->run(4);
            auto all = boxes(c.object);
            most = std::max(most, all.size());
            atMostOneUnderTheCursor(all, true);
            if (HasFailure()) return;
        }
        EXPECT_GE(most, 2u) << "too few to test";
    }
}

}  // namespace
}  // namespace xoltest
