// A game library whose events stop on an exception at every frame: each
// frame is traced with the exception's text (bounded, printable) and
// reported, the frame plays on, and the errors stay within their bound
// however long the game runs.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

#include "tests/fixture.h"
#include "tests/run_runner.h"

namespace xoltest {
namespace {

// The probe's text: "the events stop here:", a tab, "été" in Windows-1252, a
// line break and 300 x, cut at 200 bytes.
const std::string kStopped =
    "error: the events of A stopped on an exception: the events stop here:??t??" + std::string(174, 'x') + "...";

TEST(StoppedEvents, EveryFrameIsReportedWithinTheBoundAndTheGamePlaysOn) {
    const fs::path data = smallData("stopping");
    const fs::path work = freshDir("stopping-work");
    host::Settings s = bare(work);
    s.dataDir = data.string();
    s.library = XOL_PROBE_STOPPING;
    host::Game game(s);
    game.run(3);
    ASSERT_EQ(game.errors.size(), 3u);
    EXPECT_EQ(game.errors[0], "events stopped in A");
    EXPECT_EQ(game.errors[2], "events stopped in A");
    EXPECT_EQ(game.trace().back().text, kStopped);
    // Each in the frame it was said in, none about a value file; a place
    // that holds no error has none.
    EXPECT_EQ(game.errorFrame(0), 1);
    EXPECT_EQ(game.errorFrame(2), 3);
    for (const std::size_t none : {std::size_t{3}, std::size_t{4}, std::size_t{1} << 40}) {
        EXPECT_EQ(game.errorFrame(none), 0) << none;
        EXPECT_FALSE(game.aboutValueFile(none)) << none;
    }
    for (std::size_t i = 0; i < 3; ++i) EXPECT_FALSE(game.aboutValueFile(i)) << i;
    // A minute and a half at 64 frames a second: the first thousand are kept,
    // then one line says that more were not.
    game.run(6000);
    EXPECT_EQ(game.frame(), 6003);
    EXPECT_EQ(game.timeMicros(), 6003 * 15625);
    ASSERT_EQ(game.errors.size(), 1001u);
    EXPECT_EQ(game.errors[999], "events stopped in A");
    EXPECT_EQ(game.errors[1000], "more errors, not kept");
    EXPECT_EQ(game.errorFrame(1000), 1001);
    EXPECT_EQ(game.errorFrame(1001), 0);
    // The trace still says it at every frame.
    EXPECT_EQ(game.trace().back().text, kStopped);
    fs::remove_all(work);
    fs::remove_all(data);
}

// The runner says the errors that stand at the end; only those about a value
// file name the working folder (tests/runner_script_test.cpp), not these.
TEST(StoppedEvents, TheRunnerNamesTheWorkingFolderOnlyForErrorsAboutAValueFile) {
    const fs::path data = smallData("stopping-runner");
    const fs::path work = freshDir("stopping-runner-work");
    std::ofstream(data / "play.xol") << "wait 2\n";
    const std::string cmd = "'" XOL_RUNNER "' --data '" + data.string() + "' --library '" XOL_PROBE_STOPPING
                            "' --workdir '" + work.string() + "' '" + (data / "play.xol").string() + "' 2>&1 >/dev/null";
    const auto [rc, out] = xoltest::shellOutput(cmd);
    EXPECT_EQ(rc, 1) << out;
    const std::string script = (data / "play.xol").string();
    EXPECT_EQ(out, script + ": frame 1: events stopped in A\n" + script + ": frame 2: events stopped in A\n") << out;
    fs::remove_all(work);
    fs::remove_all(data);
}

}  // namespace
}  // namespace xoltest
