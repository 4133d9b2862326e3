// Random play through every scene, entered as the game enters it. The frames
// per scene come from XOL_MONKEY_FRAMES (the environment, else the build);
// the seed from XOL_MONKEY_SEED (default 1). tools/monkey.sh runs long ones.
#include <cstdlib>
#include <set>
#include <string>

#include "tests/fixture.h"
#include "host/project.h"
#include "tests/monkey.h"

namespace {

using xoltest::MonkeyEntry;

long envNumber(const char* name, long fallback) {
    const char* v = std::getenv(name);
    if (!v || !*v) return fallback;
    char* end = nullptr;
    long n = std::strtol(v, &end, 10);
    return *end == 0 && n >= 0 ? n : fallback;
}

class MonkeyTest : public xoltest::GameTest, public ::testing::WithParamInterface<MonkeyEntry> {};

TEST_P(MonkeyTest, RandomPlayKeepsTheInvariants) {
    const MonkeyEntry& entry = GetParam();
    const long seed = envNumber("XOL_MONKEY_SEED", 1);
    const long frames = envNumber("XOL_MONKEY_FRAMES", XOL_MONKEY_FRAMES);
    // The game's own generator and the monkey's both follow the seed.
    settings.seed = static_cast<std::uint64_t>(seed);
    game = std::make_unique<host::Game>(settings);
    std::uint64_t own = static_cast<std::uint64_t>(seed) * 1000003u;
    for (const char* c = entry.scene; *c; ++c) own = own * 31 + static_cast<unsigned char>(*c);
    xoltest::Monkey monkey(*game, own);
    if (monkey.enter(entry)) monkey.play(frames);
    const xoltest::MonkeyFailure& f = monkey.failure();
    EXPECT_LT(f.frame, 0) << entry.scene << ", frame " << f.frame << ": " << f.what
                          << "\n  reproduce: XOL_MONKEY_SEED=" << seed << " XOL_MONKEY_FRAMES=" << frames
                          << " xol-tests --gtest_filter='Monkey/MonkeyTest.RandomPlayKeepsTheInvariants/"
                          << entry.scene << "'";
    RecordProperty("frames", std::to_string(monkey.frames()));
    std::printf("monkey %s: seed %ld, %ld frames, %zu visits, %zu presses, %zu scenes seen\n", entry.scene, seed,
                monkey.frames(), monkey.visits(), monkey.presses(), monkey.seen().size());
}

std::string sceneName(const ::testing::TestParamInfo<MonkeyEntry>& info) {
    std::string out;
    for (const char* c = info.param.scene; *c; ++c) out += *c == '-' ? '_' : *c;
    return out;
}

// The invariants do break: a visit of the black scene that never leaves it,
// and a room whose clickable objects are all gone.
class MonkeyInvariantTest : public xoltest::GameTest {};

TEST_F(MonkeyInvariantTest, ABlackSceneThatStaysFailsAfterTenSeconds) {
    xoltest::Monkey monkey(*game, 7);
    monkey.replaceEvents([](RuntimeContext&) {});
    ASSERT_TRUE(monkey.enter({"SceneNoire", 30, 0}));
    monkey.play(2000);
    EXPECT_EQ(monkey.failure().what, "the screen has been black for more than 10 s");
    EXPECT_EQ(monkey.failure().frame, 641);  // 10 s at 64 frames a second, then one more frame
}

TEST_F(MonkeyInvariantTest, ARoomWithNothingToClickFailsAfterSixtySeconds) {
    xoltest::Monkey monkey(*game, 7);
    monkey.replaceEvents([](RuntimeContext& ctx) {
        for (const auto& m : ctx.GetGroupMembers("ObjetsCliquables"))
            for (RuntimeObject* o : ctx.GetObjectsRawPointers(m)) o->DeleteFromScene(*ctx.scene);
        for (const auto& m : ctx.GetGroupMembers("ObjetsInterface"))
            for (RuntimeObject* o : ctx.GetObjectsRawPointers(m)) o->DeleteFromScene(*ctx.scene);
    });
    ASSERT_TRUE(monkey.enter({"Pieces1", 30, 0}));
    monkey.play(5000);
    EXPECT_EQ(monkey.failure().what, "nothing the player can click has reacted for 60 s in Pieces1");
    EXPECT_EQ(monkey.failure().frame, 3842);
}

// The random play enters every scene of the project data, once each; all but
// the language and title scenes, the black scene and the rooms through the
// dispatcher, which the game's place rows lead from.
TEST(MonkeyEntries, EverySceneOfTheDataOnceEachTheCloseUpsThroughTheDispatcher) {
    std::set<std::string> data;
    for (const auto& [name, def] : host::loadProject(XOL_DATA_DIR).scenes) data.insert(name);
    std::set<std::string> entered;
    for (const MonkeyEntry& e : xoltest::monkeyEntries()) {
        EXPECT_TRUE(entered.insert(e.scene).second) << e.scene << " entered twice";
        const std::set<std::string> notDispatched = {"Langage", "S00-Titre", "SceneNoire", "Pieces1", "Pieces2"};
        EXPECT_EQ(e.dispatch > 0, !notDispatched.count(e.scene)) << e.scene;
    }
    EXPECT_EQ(entered, data);
}

INSTANTIATE_TEST_SUITE_P(Monkey, MonkeyTest, ::testing::ValuesIn(xoltest::monkeyEntries()), sceneName);

}  // namespace
