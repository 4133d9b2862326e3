// Objects a frame's events make and meet: a name the scene has no type for
// makes nothing, and a text without a size has a box from its lines.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/fixture.h"

namespace xoltest {
namespace {

// Creating an unknown object, or one of another scene's own (the scene "B"
// has "Only"), makes nothing; the frame's other events and the frames after
// it play on, and in its own scene the same name makes the object.
TEST(SceneObjects, ANameTheSceneHasNoTypeForMakesNothingAndTheFramePlaysOn) {
    const fs::path data = smallData("no-type");
    std::ofstream(data / "scenes" / "B.json") << R"({"name": "B", "objects": {"Only": {}}})";
    const fs::path work = freshDir("no-type-work");
    host::Settings s = bare(work);
    s.dataDir = data.string();
    host::Game game(s);
    game.step([](RuntimeContext&) {});
    ASSERT_EQ(game.sceneName(), "A");
    for (const char* name : {"NoSuchObject", "Only", ""}) {
        SCOPED_TRACE(name);
        RuntimeObjList made, byGroup, known;
        bool ranOn = false;
        game.step([&](RuntimeContext& ctx) {
            ObjectListsMap m{{name, &made}};
            CreateObjectOnScene(*ctx.scene, m, 10, 20, "");
            ObjectListsMap g{{name, &byGroup}};
            CreateObjectFromGroupOnScene(*ctx.scene, g, name, 10, 20, "");
            ObjectListsMap k{{"X", &known}};
            CreateObjectOnScene(*ctx.scene, k, 30, 40, "");
            ranOn = true;
        });
        EXPECT_TRUE(ranOn);
        EXPECT_TRUE(made.empty());
        EXPECT_TRUE(byGroup.empty());
        EXPECT_TRUE(game.objects(name).empty());
        ASSERT_EQ(known.size(), 1u);
        EXPECT_EQ(known[0]->GetX(), 30);
        EXPECT_TRUE(game.errors.empty()) << game.errors.front();
    }
    const long before = game.frame();
    game.step([](RuntimeContext&) {});
    EXPECT_EQ(game.frame(), before + 1);
    EXPECT_EQ(game.objects("X").size(), 3u);
    game.start("B");
    game.step([](RuntimeContext& ctx) {
        RuntimeObjList made;
        ObjectListsMap m{{"Only", &made}};
        CreateObjectOnScene(*ctx.scene, m, 10, 20, "");
    });
    ASSERT_EQ(game.objects("Only").size(), 1u);
    EXPECT_EQ(game.objects("Only")[0]->GetY(), 20);
    fs::remove_all(work);
    fs::remove_all(data);
}

// A text without a size: its box is half a character size wide per
// character of its longest line and a character size high per line, centred
// on its position; a point probe (a 2 x 2 text) touches it or not.
TEST(SceneObjects, ATextWithoutASizeHasTheBoxOfItsLines) {
    const fs::path data = smallData("text-box");
    std::ofstream(data / "objects" / "x.json", std::ios::trunc)
        << R"({"objects": {"X": {}, "T": {"kind": "text", "text": "", "characterSize": 20},)"
           R"( "P": {"kind": "text", "text": "", "size": [2, 2]}}})";
    const fs::path work = freshDir("text-box-work");
    host::Settings s = bare(work);
    s.dataDir = data.string();
    host::Game game(s);
    struct Case {
        const char* text;
        double x, y;  // the probe's centre; the text's is (100, 100)
        bool touches;
    };
    const Case cases[] = {
        // Two lines, the longest of 4: 40 x 40, from (80, 80) to (120, 120).
        {"ab\ncdef", 100, 118, true},
        {"ab\ncdef", 100, 125, false},
        {"ab\ncdef", 100, 75, false},
        {"ab\ncdef", 118, 100, true},
        {"ab\ncdef", 125, 100, false},
        {"ab\ncdef", 75, 100, false},
        // The longest line first: the same box.
        {"cdef\nab", 118, 118, true},
        {"cdef\nab", 125, 100, false},
        // One line of 7: 70 x 20, from (65, 90) to (135, 110).
        {"abcdefg", 130, 100, true},
        {"abcdefg", 100, 115, false},
        // Three lines, one of them empty: 20 x 60, from (90, 70) to (110, 130).
        {"ab\n\nab", 100, 128, true},
        {"ab\n\nab", 100, 135, false},
        {"ab\n\nab", 115, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.x) + ", " + std::to_string(c.y));
        bool touches = false;
        game.step([&](RuntimeContext& ctx) {
            RuntimeObjList text, probe;
            ObjectListsMap t{{"T", &text}}, p{{"P", &probe}};
            CreateObjectOnScene(*ctx.scene, t, 100, 100, "");
            CreateObjectOnScene(*ctx.scene, p, c.x, c.y, "");
            ASSERT_EQ(text.size(), 1u);
            dynamic_cast<RuntimeTextObject&>(*text[0]).SetString(c.text);
            touches = HitBoxesCollision(t, p, false);
            text[0]->DeleteFromScene(*ctx.scene);
            probe[0]->DeleteFromScene(*ctx.scene);
        });
        EXPECT_EQ(touches, c.touches);
    }
    fs::remove_all(work);
    fs::remove_all(data);
}

}  // namespace
}  // namespace xoltest
