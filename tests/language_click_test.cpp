// A language flag clicked before its hover was seen (the button held while
// the mouse moves onto it) still chooses that flag's language.
#include "tests/play.h"

#include "frame/events.h"

namespace xoltest {
namespace {

class LanguageClickTest : public PlayTest {
protected:
    RuntimeObject* flag(int language) {
        for (RuntimeObject* o : game->objects("Langage"))
            if (xol::animation(o) == language) return o;
        return nullptr;
    }
    void onto(RuntimeObject* o) {
        game->setMouse(o->GetDrawableX() + o->GetWidth() / 2, o->GetDrawableY() + o->GetHeight() / 2);
    }
};

TEST_F(LanguageClickTest, AFlagReachedWithTheButtonDownChoosesItsOwnLanguage) {
    struct Case {
        int clicked;
        int hoveredBefore;  // -1: none
        double langueBefore;
        const char* helpText;  // the help page's first text, in the chosen language
    };
    const Case cases[] = {
        {1, -1, 0, " Use the mouse\n to find hints and\ninteract with the game"},
        {1, 0, 0, " Use the mouse\n to find hints and\ninteract with the game"},
        {0, 1, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "clicked " << c.clicked << " after hovering " << c.hoveredBefore);
        fresh();
        game->var("langue") = c.langueBefore;
        game->setMouse(400, 100);
        enter("Langage");
        game->run(30);
        if (c.hoveredBefore >= 0) {
            onto(flag(c.hoveredBefore));
            game->run(5);
            ASSERT_EQ(num("langue"), c.hoveredBefore);
            game->setMouse(400, 100);
            game->run(5);
        }
        // Pressed away from the flags, then moved onto one with the button held.
        game->setButton(true);
        game->run(20);
        ASSERT_NE(flag(c.clicked), nullptr);
        onto(flag(c.clicked));
        game->step();
        game->setButton(false);
        EXPECT_EQ(flag(c.clicked), nullptr);  // taken by the click
        EXPECT_EQ(num("langue"), c.clicked);
        game->setMouse(400, 100);
        game->run(200);
        EXPECT_EQ(num("langue"), c.clicked);
        auto help = game->objects("SourisIndice");
        ASSERT_EQ(help.size(), 1u);
        if (c.helpText) EXPECT_EQ(xol::text(help[0])->GetString(), c.helpText);
        else EXPECT_NE(xol::text(help[0])->GetString(), " Use the mouse\n to find hints and\ninteract with the game");
    }
}

}  // namespace
}  // namespace xoltest
