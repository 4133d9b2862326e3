// The host at the edges of what it is given: random bounds below one, names
// by handles past every name, a text's hit box to its edges, a collision with
// a group of many live members, the trace window's bytes against the storage
// its lines hold, and project data (each bound at it and one past, many
// behaviours, what it leaves out) or a library table that is out of form.
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "frame/events.h"
#include "frame/verbs.h"
#include "tests/fixture.h"

using xol::Event;

namespace xoltest {
namespace {

class HostBoundsTest : public ::testing::Test {
protected:
    void SetUp() override {
        work = freshDir("bounds");
        settings = bare(work);
    }
    void TearDown() override { fs::remove_all(work); }

    struct ProbeCase {
        double x, y;  // the probe's top-left corner
        bool overlaps;
    };
    // A "Help" text at (770, 20) and a zone (50 x 50) at the scale, placed
    // at each case's corner: whether the two collide.
    template <std::size_t N>
    void probeAcrossHelp(double scale, const ProbeCase (&cases)[N]) {
        host::Game game(settings);
        game.start("SceneNoire");
        game.step([&](RuntimeContext& ctx) {
            Event make(ctx);
            ASSERT_NE(make.create("Help", 770, 20, ""), nullptr);
            RuntimeObject* probe = make.create("ZoneAction", 0, 0, "");
            ASSERT_NE(probe, nullptr);
            xol::setScale(*probe, scale);
            for (const ProbeCase& c : cases) {
                SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
                probe->SetXY(c.x, c.y);
                Event e(ctx);
                EXPECT_EQ(e.collide("ZoneAction", "Help"), c.overlaps);
            }
        });
    }

    fs::path work;
    host::Settings settings;
};

// --- random numbers ---

// A bound below 1, or none (NaN), gives 0 and takes no draw: the draws that
// follow are those of a game that never asked.
TEST_F(HostBoundsTest, RandomBelowOneGivesZeroAndUsesNoDraw) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double below[] = {0, 0.5, 0.999999, -0.5, -1, -7, -1e300, -HUGE_VAL, nan, -nan};
    std::vector<double> plain, mixed;
    {
        host::Game game(settings);
        game.start("SceneNoire");
        game.step([&](RuntimeContext&) {
            for (int i = 0; i < 50; ++i) plain.push_back(GDpriv::CommonInstructions::Random(1000));
        });
    }
    {
        host::Game game(settings);
        game.start("SceneNoire");
        game.step([&](RuntimeContext&) {
            for (int i = 0; i < 50; ++i) {
                for (double bound : below) {
                    EXPECT_EQ(GDpriv::CommonInstructions::Random(bound), 0) << bound;
                }
                mixed.push_back(GDpriv::CommonInstructions::Random(1000));
            }
        });
    }
    EXPECT_EQ(mixed, plain);
}

// A bound of 1 or more draws a whole number from 0 to its floor: every one
// of them comes, and never one past it.
TEST_F(HostBoundsTest, RandomDrawsEveryWholeNumberUpToTheFloorOfItsBound) {
    struct Case {
        double bound;
        int top;
    };
    const Case cases[] = {{1, 1}, {1.5, 1}, {2.999, 2}, {3, 3}};
    host::Game game(settings);
    game.start("SceneNoire");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bound);
        std::vector<int> seen(static_cast<std::size_t>(c.top) + 2, 0);
        game.step([&](RuntimeContext&) {
            for (int i = 0; i < 400; ++i) {
                const double r = GDpriv::CommonInstructions::Random(c.bound);
                ASSERT_TRUE(r >= 0 && r <= c.top + 1 && r == std::floor(r)) << r;
                ++seen[static_cast<std::size_t>(r)];
            }
        });
        for (int k = 0; k <= c.top; ++k) EXPECT_GT(seen[static_cast<std::size_t>(k)], 0) << k;
        EXPECT_EQ(seen[static_cast<std::size_t>(c.top) + 1], 0);
    }
    // Outside any frame there is no game to draw from.
    EXPECT_EQ(GDpriv::CommonInstructions::Random(1000), 0);
}

// --- names by handle ---

// Handles that name nothing (past every name the game handed out, up to the
// largest) give no name, no instances, no members and no positions; reading
// past any list would show in the sanitizer build.
TEST_F(HostBoundsTest, HandlesPastEveryNameNameNothing) {
    host::Game game(settings);
    game.start("Pieces1");
    game.step([&](RuntimeContext& ctx) {
        const ObjectHandle group = ctx.GetObjectHandle("ObjetsCliquables", xol::nameHash("ObjetsCliquables"));
        const ObjectHandle zone = ctx.GetObjectHandle("ZoneAction", xol::nameHash("ZoneAction"));
        Event(ctx).create("ZoneAction", 0, 0, "");
        ASSERT_GT(ctx.GetGroupMemberPosition(group, zone), -1);
        ASSERT_FALSE(ctx.GetGroupLiveMembers(group).empty());
        const ObjectHandle past = static_cast<ObjectHandle>(game.handleCount());
        const ObjectHandle most = std::numeric_limits<ObjectHandle>::max();
        for (ObjectHandle h : {past, past + 1, past + 1000, most - 1, most}) {
            SCOPED_TRACE(h);
            EXPECT_EQ(ctx.GetObjectName(h), "");
            EXPECT_TRUE(ctx.GetLiveObjects(h).empty());
            EXPECT_TRUE(ctx.GetGroupMemberHandles(h).empty());
            EXPECT_TRUE(ctx.GetGroupLiveMembers(h).empty());
            EXPECT_EQ(ctx.GetGroupMemberPosition(h, zone), -1);
            EXPECT_EQ(ctx.GetGroupMemberPosition(group, h), -1);
        }
        // The names handed out before still read as they did.
        EXPECT_EQ(ctx.GetObjectName(zone), "ZoneAction");
        EXPECT_EQ(ctx.GetLiveObjects(zone).size(), 1u);
        EXPECT_FALSE(ctx.GetGroupLiveMembers(group).empty());
    });
    // A name first asked for later gets the next handle, which then names it.
    game.step([&](RuntimeContext& ctx) {
        const ObjectHandle past = static_cast<ObjectHandle>(game.handleCount());
        EXPECT_EQ(ctx.GetObjectHandle("NoSuchObject", xol::nameHash("NoSuchObject")), past);
        EXPECT_EQ(ctx.GetObjectName(past), "NoSuchObject");
        EXPECT_TRUE(ctx.GetGroupLiveMembers(past).empty());
    });
}

// Thousands of names asked for, each once and then again from another copy of
// its text: each keeps the one handle it was given, which names it, however
// often the names' table grew meanwhile.
TEST_F(HostBoundsTest, EveryNameKeepsItsHandleWhileTheNamesGrow) {
    host::Game game(settings);
    game.start("SceneNoire");
    game.step([&](RuntimeContext& ctx) {
        std::vector<std::string> names;
        for (int i = 0; i < 5000; ++i) names.push_back("Name" + std::to_string(i * 7919));
        std::vector<ObjectHandle> handles;
        for (const std::string& n : names) handles.push_back(ctx.GetObjectHandle(n, xol::nameHash(n)));
        EXPECT_EQ(std::set<ObjectHandle>(handles.begin(), handles.end()).size(), names.size());
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::string again = names[i];
            ASSERT_EQ(ctx.GetObjectHandle(again, xol::nameHash(again)), handles[i]) << again;
            ASSERT_EQ(ctx.GetObjectName(handles[i]), again);
        }
    });
}

// --- hit boxes ---

// A text's box is its type's size centred on its position: "Help" (60 x 30)
// at (770, 20) spans 740..800 by 5..35. A 2 x 2 probe overlaps it just
// inside each edge, and not on the edge nor past it.
TEST_F(HostBoundsTest, ATextsHitBoxIsItsSizeCentredOnItsPosition) {
    const ProbeCase cases[] = {
        {769, 19, true},                                       // the middle
        {738.5, 19, true}, {738, 19, false}, {736, 19, false},  // left edge
        {799.5, 19, true}, {800, 19, false},                    // right edge
        {769, 3.5, true},  {769, 3, false},                     // top edge
        {769, 34.5, true}, {769, 35, false}, {769, 60, false},  // bottom edge
        {738.5, 3.5, true}, {799.5, 34.5, true}, {800, 35, false},  // corners
    };
    probeAcrossHelp(0.04, cases);
}

// A hit box under a pixel wide and high (the zone at 1/128: 0.390625 x
// 0.390625) is no negative one: it is not turned around, so across each edge
// of "Help" (740..800 by 5..35) it overlaps, just past it it does not.
TEST_F(HostBoundsTest, AHitBoxUnderOnePixelIsNotTurnedAround) {
    const ProbeCase cases[] = {
        {769, 34.75, true}, {769, 35.25, false},   // across the bottom edge, below it
        {769, 4.75, true},  {769, 4.5, false},     // across the top edge, above it
        {799.75, 19, true}, {800.25, 19, false},   // across the right edge, past it
        {739.75, 19, true}, {739.5, 19, false},    // across the left edge, before it
    };
    probeAcrossHelp(1.0 / 128, cases);
}

// --- collisions with a group ---

// A collision with a group judges every member that has live instances,
// however many: here each member of the clickables has one, far apart, but
// the zone (its 37th member), under the cursor. The cursor keeps the zone
// alone; moved away from everything, inverted, it keeps every member.
TEST_F(HostBoundsTest, ACollisionWithAGroupOfManyLiveMembersJudgesEachOne) {
    host::Game game(settings);
    game.start("SceneNoire");
    game.step([&](RuntimeContext& ctx) {
        Event make(ctx);
        const auto& members = game.project().groups.at("ObjetsCliquables");
        std::set<std::string> made;
        for (const std::string& m : members) {
            const bool zone = m == "ZoneAction";
            const double x = zone ? 100 : 5000.0 * static_cast<double>(made.size() + 1), y = zone ? 100 : 5000;
            if (!made.insert(m).second) continue;
            ASSERT_NE(make.create(m, x, y, ""), nullptr) << m;
        }
        ASSERT_EQ(made.size(), 44u);
        RuntimeObject* cursor = make.create("Curseur", 110, 110, "");  // 16 x 16, over the 50 x 50 zone
        ASSERT_NE(cursor, nullptr);
        {
            Event e(ctx);
            xol::Group clickables = e.group("ObjetsCliquables");
            EXPECT_TRUE(e.collide("Curseur", clickables));
            for (const xol::Member& m : clickables)
                EXPECT_EQ(m.list->size(), m.name.text == "ZoneAction" ? 1u : 0u) << m.name.text;
            EXPECT_EQ(e.objects("Curseur").size(), 1u);
        }
        cursor->SetXY(-1000, -1000);
        {
            Event e(ctx);
            xol::Group clickables = e.group("ObjetsCliquables");
            EXPECT_FALSE(e.collide("Curseur", clickables));
        }
        {
            Event e(ctx);
            xol::Group clickables = e.group("ObjetsCliquables");
            EXPECT_TRUE(e.collide("Curseur", clickables, true));
            std::size_t kept = 0;
            for (const xol::Member& m : clickables) kept += m.list->size();
            EXPECT_EQ(kept, 44u);
            EXPECT_EQ(e.objects("Curseur").size(), 1u);
        }
    });
}

// --- the trace window ---

// The bytes the window counts cover every line it keeps, texts included,
// whatever it trimmed before: long lines pushed the oldest out, and short
// ones then took the places of those that left.
TEST_F(HostBoundsTest, TheTraceWindowCountsTheStorageOfEveryLineItKeeps) {
    settings.traceBytes = 64 << 10;
    host::Game game(settings);
    game.start("SceneNoire");
    auto heap = [](const std::string& s) {
        return s.capacity() > std::string().capacity() ? s.capacity() + 1 : 0;
    };
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        const host::TraceWindow& w = game.trace();
        std::size_t held = w.capacity() * sizeof(host::TraceLine);
        for (const host::TraceLine& l : w) held += heap(l.scene) + heap(l.text);
        EXPECT_LE(held, w.bytes());
        EXPECT_LE(w.bytes(), settings.traceBytes);
    };
    int n = 0;
    auto titles = [&](int count, std::size_t length) {
        game.step([&](RuntimeContext& ctx) {
            for (int i = 0; i < count; ++i)
                SetWindowTitle(*ctx.scene, std::to_string(++n) + std::string(length, 'a'));
        });
    };
    for (int round = 0; round < 4; ++round) {
        titles(40, 6000);  // far past the bytes: the oldest lines leave
        check("after the long lines");
        titles(300, 3);    // short lines in the places of those that left
        check("after the short lines");
        titles(3, 30000);
        titles(20, 100);
        check("after a mix");
    }
    EXPECT_EQ(game.trace().back().text, "window title \"" + std::to_string(n) + std::string(100, 'a') + "\"");
}

// --- audio ---

// An asset folder that is missing, or a file in its place, holds no file:
// the game starts, and every play leaves its channel stopped.
// A play not looped lasts its file's duration (one of 0 ends with its
// frame); a looped one, or one of a file without a duration, plays until
// stopped.
TEST_F(HostBoundsTest, APlayEndsAfterItsDurationOnlyWhenNotLooped) {
    const fs::path assets = work / "assets";
    fs::create_directory(assets);
    for (const char* f : {"short.wav", "short.ogg", "endless.wav", "none.wav"}) std::ofstream(assets / f) << "x";
    std::ofstream(assets / "durations.json") << R"({"short.wav": 0.1, "short.ogg": 0.1, "none.wav": 0})";
    settings.assetDir = assets.string();
    struct Play {
        bool music;
        const char* file;
        unsigned channel;
        bool loop;
        bool afterItsFrame, afterASecond;  // playing then
    };
    const Play plays[] = {
        {false, "short.wav", 1, false, true, false},  {false, "short.wav", 2, true, true, true},
        {false, "endless.wav", 3, false, true, true}, {false, "none.wav", 4, false, false, false},
        {true, "short.ogg", 1, false, true, false},   {true, "short.ogg", 2, true, true, true},
    };
    host::Game game(settings);
    game.start("SceneNoire");
    game.step([&](RuntimeContext& ctx) {
        for (const Play& p : plays) {
            if (p.music) PlayMusicOnChannel(*ctx.scene, p.file, p.channel, p.loop, 100, 1);
            else PlaySoundOnChannel(*ctx.scene, p.file, p.channel, p.loop, 100, 1);
        }
    });
    auto playing = [&](const Play& p) { return (p.music ? game.music(p.channel) : game.sound(p.channel)).playing; };
    for (const Play& p : plays) EXPECT_EQ(playing(p), p.afterItsFrame) << p.file << " on " << p.channel;
    game.run(2);
    for (const Play& p : plays) EXPECT_EQ(playing(p), p.afterItsFrame) << p.file << " on " << p.channel;
    game.run(60);  // a second
    for (const Play& p : plays) EXPECT_EQ(playing(p), p.afterASecond) << p.file << " on " << p.channel;
}

// A music channel's volume is traced (as a detail) when it changes, within
// 0..100, and not when it is set to what it is already.
TEST_F(HostBoundsTest, AMusicVolumeIsTracedOnlyWhenItChanges) {
    host::Game game(settings);
    std::vector<std::string> lines;
    game.onTrace = [&](const host::TraceLine& l) {
        if (l.detail && l.text.rfind("music 1 volume", 0) == 0) lines.push_back(l.text);
    };
    game.start("SceneNoire");
    game.step([](RuntimeContext& ctx) {
        for (float v : {40.0f, 40.0f, 40.0f, 50.0f, 150.0f, 200.0f, 100.0f, -5.0f, 0.0f}) {
            SetMusicVolumeOnChannel(*ctx.scene, 1, v);
        }
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"music 1 volume 40", "music 1 volume 50", "music 1 volume 100",
                                               "music 1 volume 0"}));
    EXPECT_EQ(game.music(1).volume, 0);
}

TEST_F(HostBoundsTest, AMissingAssetFolderLeavesEveryChannelStopped) {
    std::ofstream(work / "a-file") << "not a folder";
    for (const fs::path& assets : {work / "missing", work / "a-file"}) {
        SCOPED_TRACE(assets.string());
        settings.assetDir = assets.string();
        host::Game game(settings);
        game.start("SceneNoire");
        game.step([](RuntimeContext& ctx) {
            PlaySoundOnChannel(*ctx.scene, "sonquarry__LivreTombe.wav", 1, false, 100, 1);
            PlayMusicOnChannel(*ctx.scene, "XOL-Accueil.ogg", 2, true, 100, 1);
            EXPECT_TRUE(SoundStopped(*ctx.scene, 1));
            EXPECT_TRUE(MusicStopped(*ctx.scene, 2));
        });
        EXPECT_FALSE(game.sound(1).playing);
        EXPECT_TRUE(game.errors.empty());
    }
    // The same plays with the project's assets do play.
    settings.assetDir.clear();
    host::Game game(settings);
    game.start("SceneNoire");
    game.step([](RuntimeContext& ctx) {
        PlaySoundOnChannel(*ctx.scene, "sonquarry__LivreTombe.wav", 1, false, 100, 1);
        EXPECT_FALSE(SoundStopped(*ctx.scene, 1));
    });
}

// --- project data ---

// Where the data must give a whole number (animations, frames, an
// instance's Z-order and animation), a fraction is refused with the file and
// the place, and so is a point that is not two numbers; the same data with
// whole numbers loads them as given.
TEST(HostData, AFractionWhereAWholeNumberIsRequiredIsRefused) {
    struct Case {
        const char* file;
        const char* content;
        const char* expected;  // "" when the data loads
    };
    const Case cases[] = {
        {"objects/x.json", R"({"objects": {"X": {"animations": 2.5}}})",
         "objects/x.json: objects.X.animations: expected a count of at least 1 or a list of animations"},
        {"objects/x.json", R"({"objects": {"X": {"animations": 0.5}}})", "objects.X.animations: expected a count"},
        {"objects/x.json", R"({"objects": {"X": {"animations": [{"frames": 1.5}]}}})",
         "objects/x.json: objects.X.animations[0].frames: expected a whole number from 1 to 10000"},
        {"objects/x.json", R"({"objects": {"X": {"animations": [{}, {"frames": 2.0001}]}}})",
         "objects.X.animations[1].frames: expected a whole number"},
        {"scenes/A.json", R"({"name": "A", "instances": [{"object": "X", "z": 0.5}]})",
         "scenes/A.json: instances[0].z: expected a whole number from -1000000 to 1000000"},
        {"scenes/A.json", R"({"name": "A", "instances": [{"object": "X", "z": -3.25}]})",
         "instances[0].z: expected a whole number"},
        {"scenes/A.json", R"({"name": "A", "instances": [{"object": "X"}, {"object": "X", "animation": 1.5}]})",
         "scenes/A.json: instances[1].animation: expected a whole number from 0 to 1000000"},
        // A size, an origin or a point is a list of two numbers.
        {"objects/x.json", R"({"objects": {"X": {"size": [10, 20, 30]}}})", "objects.X.size: expected [x, y]"},
        {"objects/x.json", R"({"objects": {"X": {"origin": [5]}}})", "objects.X.origin: expected [x, y]"},
        {"objects/x.json", R"({"objects": {"X": {"animations": [{"size": {"x": 1, "y": 2}}]}}})",
         "objects.X.animations[0].size: expected [x, y]"},
        {"objects/x.json", R"({"objects": {"X": {"points": {"Tip": 4}}}})", "objects.X.points.Tip: expected [x, y]"},
        {"objects/x.json", R"({"objects": {"X": {"animations": [{"frames": 3}, {"frames": 2}]}}})", ""},
        {"scenes/A.json", R"({"name": "A", "instances": [{"object": "X", "z": -4, "animation": 0}]})", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        fs::path dir = smallData("whole");
        std::ofstream(dir / c.file) << c.content;
        try {
            const host::Project p = host::loadProject(dir.string());
            EXPECT_STREQ(c.expected, "") << "loaded";
            if (std::string(c.file) == "objects/x.json") {
                const auto& a = p.objects.at("X").animations;
                ASSERT_EQ(a.size(), 2u);
                EXPECT_EQ(a[0].frames, 3);
                EXPECT_EQ(a[1].frames, 2);
            } else {
                const auto& i = p.scenes.at("A").instances;
                ASSERT_EQ(i.size(), 1u);
                EXPECT_EQ(i[0].zOrder, -4);
                EXPECT_EQ(i[0].animation, 0);
            }
        } catch (const host::DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
            EXPECT_NE(std::string(c.expected), "") << e.what();
        }
        fs::remove_all(dir);
    }
}

// "f(0), f(1), ..., f(n - 1)".
std::string items(long long n, std::string (*f)(long long)) {
    std::string out;
    for (long long i = 0; i < n; ++i) out += (i ? ", " : "") + f(i);
    return out;
}
std::string num(long long n) { return std::to_string(n); }
template <class List>
long long sizeOf(const List& list) {
    return static_cast<long long>(list.size());
}
// A structure n levels deep: {"a": {"a": ... 1}}.
std::string nested(long long n) {
    std::string out;
    for (long long i = 0; i < n; ++i) out += R"({"a": )";
    return out + "1" + std::string(static_cast<std::size_t>(n), '}');
}

// Every bound of the data, given at the bound, loads whole; one past it is
// refused with the file, the place and the bound.
TEST(HostData, EachDataBoundIsTakenAtItsBoundAndRefusedOnePast) {
    struct Case {
        const char* what;
        const char* file;                  // under the data folder, in place of the small project's
        std::string (*content)(long long);  // the file at that size or value
        long long at, past;
        long long (*read)(const host::Project&);  // what the game has of it at the bound
        const char* refused;                // the message's end, past the bound
    };
    using P = const host::Project&;
    const Case cases[] = {
        {"layers of a scene", "scenes/A.json", [](long long n) {
             return R"({"name": "A", "layers": [)" + items(n, [](long long i) { return "\"L" + num(i) + "\""; }) + "]}";
         }, 1000, 1001, [](P p) { return sizeOf(p.scenes.at("A").layers) - 1; },
         "layers: 1001 layers, more than the 1000 allowed"},
        {"variables of a scene", "scenes/A.json", [](long long n) {
             return R"({"name": "A", "variables": [)" +
                    items(n, [](long long i) { return R"({"name": "v)" + num(i) + "\"}"; }) + "]}";
         }, 10000, 10001, [](P p) { return sizeOf(p.scenes.at("A").variables); },
         "variables: 10001 variables, more than the 10000 allowed"},
        {"children of a structure", "project.json", [](long long n) {
             return R"({"firstScene": "A", "variables": [{"name": "s", "value": {)" +
                    items(n, [](long long i) { return "\"c" + num(i) + "\": 0"; }) + "}}]}";
         }, 10000, 10001, [](P p) { return sizeOf(p.gameVariables.at(0).second.GetChildNames()); },
         "variables[0].value: 10001 children, more than the 10000 allowed"},
        {"variables of an instance", "scenes/A.json", [](long long n) {
             return R"({"name": "A", "instances": [{"object": "X", "variables": {)" +
                    items(n, [](long long i) { return "\"v" + num(i) + "\": 0"; }) + "}}]}";
         }, 10000, 10001, [](P p) { return sizeOf(p.scenes.at("A").instances.at(0).variables); },
         "instances[0].variables: 10001 variables, more than the 10000 allowed"},
        {"instances of a scene", "scenes/A.json", [](long long n) {
             return R"({"name": "A", "instances": [)" +
                    items(n, [](long long) -> std::string { return R"({"object": "X"})"; }) + "]}";
         }, 100000, 100001, [](P p) { return sizeOf(p.scenes.at("A").instances); },
         "instances: 100001 instances, more than the 100000 allowed"},
        {"object types of a file", "objects/x.json", [](long long n) {
             return R"({"objects": {)" + items(n, [](long long i) { return "\"T" + num(i) + "\": {}"; }) + "}}";
         }, 10000, 10001, [](P p) { return sizeOf(p.objects); },
         "objects: 10001 object types, more than the 10000 allowed"},
        {"settings", "project.json", [](long long n) {
             return R"({"firstScene": "A", "variables": [], "settings": {)" +
                    items(n, [](long long i) { return "\"s" + num(i) + "\": \"x\""; }) + "}}";
         }, 10000, 10001, [](P p) { return sizeOf(p.settings); },
         "settings: 10001 settings, more than the 10000 allowed"},
        {"groups", "project.json", [](long long n) {
             return R"({"firstScene": "A", "variables": [], "groups": {)" +
                    items(n, [](long long i) { return "\"G" + num(i) + "\": []"; }) + "}}";
         }, 1000, 1001, [](P p) { return sizeOf(p.groups); },
         "groups: 1001 groups, more than the 1000 allowed"},
        {"members of a group", "project.json", [](long long n) {
             return R"({"firstScene": "A", "variables": [], "groups": {"G": [)" +
                    items(n, [](long long) -> std::string { return "\"X\""; }) + "]}}";
         }, 10000, 10001, [](P p) { return sizeOf(p.groups.at("G")); },
         "groups.G: 10001 members, more than the 10000 allowed"},
        {"behaviours of a type", "objects/x.json", [](long long n) {
             return R"({"objects": {"X": {"behaviours": [)" +
                    items(n, [](long long i) { return "\"B" + num(i) + "\""; }) + "]}}}";
         }, 1000, 1001, [](P p) { return sizeOf(p.objects.at("X").behaviours); },
         "objects.X.behaviours: 1001 behaviours, more than the 1000 allowed"},
        {"points of an animation", "objects/x.json", [](long long n) {
             return R"({"objects": {"X": {"points": {)" +
                    items(n, [](long long i) { return "\"p" + num(i) + "\": [0, 0]"; }) + "}}}}";
         }, 1000, 1001, [](P p) { return sizeOf(p.objects.at("X").animations.at(0).points); },
         "objects.X.points: 1001 points, more than the 1000 allowed"},
        {"animations listed", "objects/x.json", [](long long n) {
             return R"({"objects": {"X": {"animations": [)" +
                    items(n, [](long long) -> std::string { return "{}"; }) + "]}}}";
         }, 1000, 1001, [](P p) { return sizeOf(p.objects.at("X").animations); },
         "objects.X.animations: 1001 animations, more than the 1000 allowed"},
        {"animations counted", "objects/x.json", [](long long n) {
             return R"({"objects": {"X": {"animations": )" + num(n) + "}}}";
         }, 1000, 1001, [](P p) { return sizeOf(p.objects.at("X").animations); },
         "objects.X.animations: expected a whole number from 1 to 1000"},
        {"one animation counted", "objects/x.json", [](long long n) {
             return R"({"objects": {"X": {"animations": )" + num(n) + "}}}";
         }, 1, 0, [](P p) { return sizeOf(p.objects.at("X").animations); },
         "objects.X.animations: expected a whole number from 1 to 1000"},
        // Types of 1000 animations each ("T0" ...), then "X" with the rest.
        {"animations of every type together", "objects/x.json", [](long long n) {
             std::string types =
                 items(n / 1000, [](long long i) { return "\"T" + num(i) + R"(": {"animations": 1000})"; });
             if (n % 1000) types += R"(, "X": {"animations": )" + num(n % 1000) + "}";
             return R"({"objects": {)" + types + "}}";
         }, 100000, 100001, [](P p) {
             long long all = 0;
             for (const auto& [name, type] : p.objects) all += sizeOf(type.animations);
             return all;
         }, "objects.X.animations: more than the 100000 animations allowed for all the object types together"},
        {"frames of an animation", "objects/x.json", [](long long n) {
             return R"({"objects": {"X": {"animations": [{"frames": )" + num(n) + "}]}}}";
         }, 10000, 10001, [](P p) { return static_cast<long long>(p.objects.at("X").animations.at(0).frames); },
         "objects.X.animations[0].frames: expected a whole number from 1 to 10000"},
        {"one frame", "objects/x.json", [](long long n) {
             return R"({"objects": {"X": {"animations": [{"frames": )" + num(n) + "}]}}}";
         }, 1, 0, [](P p) { return static_cast<long long>(p.objects.at("X").animations.at(0).frames); },
         "objects.X.animations[0].frames: expected a whole number from 1 to 10000"},
        {"an instance's highest Z-order", "scenes/A.json", [](long long n) {
             return R"({"name": "A", "instances": [{"object": "X", "z": )" + num(n) + "}]}";
         }, 1000000, 1000001, [](P p) { return static_cast<long long>(p.scenes.at("A").instances.at(0).zOrder); },
         "instances[0].z: expected a whole number from -1000000 to 1000000"},
        {"an instance's lowest Z-order", "scenes/A.json", [](long long n) {
             return R"({"name": "A", "instances": [{"object": "X", "z": )" + num(n) + "}]}";
         }, -1000000, -1000001, [](P p) { return static_cast<long long>(p.scenes.at("A").instances.at(0).zOrder); },
         "instances[0].z: expected a whole number from -1000000 to 1000000"},
        {"an instance's highest animation", "scenes/A.json", [](long long n) {
             return R"({"name": "A", "instances": [{"object": "X", "animation": )" + num(n) + "}]}";
         }, 1000000, 1000001, [](P p) { return static_cast<long long>(p.scenes.at("A").instances.at(0).animation); },
         "instances[0].animation: expected a whole number from 0 to 1000000"},
        {"an instance's lowest animation", "scenes/A.json", [](long long n) {
             return R"({"name": "A", "instances": [{"object": "X", "animation": )" + num(n) + "}]}";
         }, 0, -1, [](P p) { return static_cast<long long>(p.scenes.at("A").instances.at(0).animation); },
         "instances[0].animation: expected a whole number from 0 to 1000000"},
        {"the window's least width", "project.json", [](long long n) {
             return R"({"firstScene": "A", "variables": [], "window": {"width": )" + num(n) + R"(, "height": 600}})";
         }, 1, 0, [](P p) { return static_cast<long long>(p.windowWidth); },
         "window: width and height must be at least 1"},
        {"the window's least height", "project.json", [](long long n) {
             return R"({"firstScene": "A", "variables": [], "window": {"width": 800, "height": )" + num(n) + "}}";
         }, 1, 0, [](P p) { return static_cast<long long>(p.windowHeight); },
         "window: width and height must be at least 1"},
        // A document nested n levels deep: the top, the list of variables,
        // the variable and n - 3 structures under it.
        {"nesting", "project.json", [](long long n) {
             return R"({"firstScene": "A", "variables": [{"name": "s", "value": )" +
                    nested(n - 3) + "}]}";
         }, 64, 65, [](P p) {
             long long levels = 3;
             for (gd::Variable v = p.gameVariables.at(0).second; v.HasChild("a"); v = gd::Variable(v).GetChild("a"))
                 ++levels;
             return levels;
         }, "nested deeper than 64 levels"},
        // The file's bytes: a document, then spaces up to the size.
        {"a data file's size", "objects/x.json", [](long long n) {
             std::string text = R"({"objects": {"X": {}}})";
             return text + std::string(static_cast<std::size_t>(n) - text.size(), ' ');
         }, 32 << 20, (32 << 20) + 1, nullptr, "larger than 32 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const long long n : {c.at, c.past}) {
            SCOPED_TRACE(n);
            const fs::path dir = smallData("bound");
            std::ofstream(dir / c.file, std::ios::binary | std::ios::trunc) << c.content(n);
            host::Settings s = bare(dir);
            s.dataDir = dir.string();
            try {
                host::Game game(s);
                EXPECT_EQ(n, c.at) << "loaded";
                if (c.read) {
                    EXPECT_EQ(c.read(game.project()), c.at);
                }
            } catch (const host::DataError& e) {
                const std::string message = e.what(), start = (dir / c.file).string() + ": ";
                EXPECT_EQ(n, c.past) << message.substr(0, 300);
                EXPECT_EQ(message.substr(0, start.size()), start) << message.substr(0, 300);
                EXPECT_TRUE(message.size() >= std::strlen(c.refused) &&
                            message.compare(message.size() - std::strlen(c.refused), std::string::npos, c.refused) == 0)
                    << message.substr(0, 300);
            }
            fs::remove_all(dir);
        }
    }
    // A number past what the reader's whole numbers hold is refused, not wrapped round.
    for (const char* z : {"9223372036854775808", "18446744073709551615"}) {
        SCOPED_TRACE(z);
        const fs::path dir = smallData("bound");
        std::ofstream(dir / "scenes" / "A.json")
            << R"({"name": "A", "instances": [{"object": "X", "z": )" << z << "}]}";
        EXPECT_EQ(startError(dir, ""), (dir / "scenes" / "A.json").string() +
                                           ": instances[0].z: expected a whole number from -1000000 to 1000000");
        fs::remove_all(dir);
    }
}

// A type of many behaviours (the data allows 1000): each one switches on
// and off alone, those past the 64th as the first ones.
TEST(HostData, EachBehaviourOfATypeOfManySwitchesAlone) {
    const fs::path dir = smallData("behaviours");
    std::string names;
    for (int i = 0; i < 70; ++i) names += (i ? ", \"B" : "\"B") + std::to_string(i) + "\"";
    std::ofstream(dir / "objects" / "x.json") << "{\"objects\": {\"X\": {\"behaviours\": [" + names + "]}}}";
    host::Settings s = bare(dir);
    s.dataDir = dir.string();
    {
        host::Game game(s);
        game.start("A");
        game.step([](RuntimeContext& ctx) {
            RuntimeObject* x = Event(ctx).create("X", 0, 0, "");
            ASSERT_NE(x, nullptr);
            for (int off : {0, 1, 63, 64, 65, 69}) {
                SCOPED_TRACE(off);
                x->ActivateAutomatism("B" + std::to_string(off), false);
                for (int i = 0; i < 70; ++i) EXPECT_EQ(x->AutomatismActivated("B" + std::to_string(i)), i != off) << i;
                x->ActivateAutomatism("B" + std::to_string(off), true);
                for (int i = 0; i < 70; ++i) EXPECT_TRUE(x->AutomatismActivated("B" + std::to_string(i))) << i;
            }
        });
    }
    fs::remove_all(dir);
}

// What the data leaves out takes its documented default: a project without
// a window plays in 800 by 600 (the mouse kept from 0 to 799 and 599, a zoom
// about (400, 300)), and an instance without a place stands at (0, 0).
TEST(HostData, AProjectWithoutAWindowAndAnInstanceWithoutAPlaceTakeTheDefaults) {
    const fs::path dir = smallData("defaults");
    std::ofstream(dir / "scenes" / "A.json")
        << R"({"name": "A", "layers": ["L"], "instances": [{"object": "X"}, {"object": "X", "x": 5, "y": 6}]})";
    host::Settings s = bare(dir);
    s.dataDir = dir.string();
    struct Case {
        double x, y;              // where the mouse is put
        double atX, atY;          // where it is reported
        double zoomedX, zoomedY;  // on a layer zoomed by 2
    };
    const Case cases[] = {
        {-50, -50, 0, 0, 200, 150},
        {400, 300, 400, 300, 400, 300},
        {5000, 5000, 799, 599, 599.5, 449.5},
        {799.5, 600, 799, 599, 599.5, 449.5},
        {10, 598, 10, 598, 205, 449},
    };
    {
        host::Game game(s);
        game.start("A");
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
            game.setMouse(c.x, c.y);
            game.step([&](RuntimeContext& ctx) {
                RuntimeScene& scene = *ctx.scene;
                SetCameraZoom(scene, 2, "L", 0);
                EXPECT_EQ(GetCursorXPosition(scene, "", 0), c.atX);
                EXPECT_EQ(GetCursorYPosition(scene, "", 0), c.atY);
                EXPECT_EQ(GetCursorXPosition(scene, "L", 0), c.zoomedX);
                EXPECT_EQ(GetCursorYPosition(scene, "L", 0), c.zoomedY);
            });
        }
        const RuntimeObjList xs = game.objects("X");
        ASSERT_EQ(xs.size(), 2u);
        EXPECT_EQ(xs[0]->GetX(), 0);
        EXPECT_EQ(xs[0]->GetY(), 0);
        EXPECT_EQ(xs[1]->GetX(), 5);
        EXPECT_EQ(xs[1]->GetY(), 6);
    }
    fs::remove_all(dir);
}

// A named point lies at its place in the animation from the drawn top-left
// corner, scaled; "" and a name the animation lacks are the position.
TEST(HostData, APointIsFromTheDrawnCornerScaledAndAnUnknownOneIsThePosition) {
    const fs::path dir = smallData("points");
    std::ofstream(dir / "objects" / "x.json")
        << R"({"objects": {"X": {"size": [40, 20], "origin": [10, 5], "points": {"Tip": [30, 15]}}}})";
    std::ofstream(dir / "scenes" / "A.json") << R"({"name": "A", "instances": [{"object": "X", "x": 100, "y": 200}]})";
    host::Settings s = bare(dir);
    s.dataDir = dir.string();
    host::Game game(s);
    game.start("A");
    game.step([](RuntimeContext&) {});
    const RuntimeObjList xs = game.objects("X");
    ASSERT_EQ(xs.size(), 1u);
    auto* x = dynamic_cast<RuntimeSpriteObject*>(xs[0]);
    ASSERT_NE(x, nullptr);
    struct Case {
        double scale;
        const char* point;
        double atX, atY;
    };
    const Case cases[] = {
        {1, "Tip", 120, 210}, {1, "", 100, 200}, {1, "Tail", 100, 200}, {1, "tip", 100, 200},
        {2, "Tip", 140, 220}, {2, "", 100, 200}, {2, "Tail", 100, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.point) + " at scale " + std::to_string(c.scale));
        x->SetScaleX(c.scale);
        x->SetScaleY(c.scale);
        EXPECT_EQ(x->GetPointX(c.point), c.atX);
        EXPECT_EQ(x->GetPointY(c.point), c.atY);
    }
    fs::remove_all(dir);
}

// The library's table of the variables it reads by position, spoilt in a
// copy of the library (each spoil keeps the table's length): a record out of
// form stops the start as malformed; a position of six digits is read.
TEST(HostData, ALibraryTableOutOfFormStopsTheStart) {
    // The record of the game variable "langue", at position 27.
    const std::string record("G\0\0\0" "27\0langue\0", 14);
    struct Case {
        const char* what;
        std::string spoilt;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"a position of seven digits", std::string("G\0\0\0" "1000027\0l\0", 14), "is malformed"},
        {"a position of seven digits read as a small one", std::string("G\0\0\0" "0000027\0l\0", 14),
         "is malformed"},
        {"a position that is no number", std::string("G\0\0\0" "2x\0langue\0", 14), "is malformed"},
        {"an empty position", std::string("G\0\0\0" "\0\0langue\0", 14), "is malformed"},
        {"an unknown kind", std::string("Q\0\0\0" "27\0langue\0", 14), "is malformed"},
        {"a game variable of a scene", std::string("G\0S\0\0" "27\0langu\0", 14), "is malformed"},
        {"a scene variable of no scene", std::string("S\0\0\0" "27\0langue\0", 14), "is malformed"},
        {"a position of six digits", std::string("G\0\0\0" "000027\0la\0", 14),
         "holds \"langue\" at position 27, where the game library reads its variable \"la\""},
    };
    std::ifstream in(XOL_GAME_LIBRARY, std::ios::binary);
    const std::string library(std::istreambuf_iterator<char>(in), {});
    ASSERT_NE(library.find(record), std::string::npos);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.spoilt.size(), record.size());
        const fs::path dir = freshDir("table");
        // Every copy of the record (the table, and its debugging information).
        std::string spoilt = library;
        for (std::size_t at = spoilt.find(record); at != std::string::npos; at = spoilt.find(record, at + 1))
            spoilt.replace(at, record.size(), c.spoilt);
        std::ofstream(dir / "libxol.so", std::ios::binary) << spoilt;
        host::Settings s = bare(dir);
        s.library = (dir / "libxol.so").string();
        try {
            host::Game game(s);
            ADD_FAILURE() << "started";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
        fs::remove_all(dir);
    }
}

}  // namespace
}  // namespace xoltest
