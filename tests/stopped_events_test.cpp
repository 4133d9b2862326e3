// A game library whose events stop on an exception at every frame: each
// frame is traced with the exception's text (bounded, printable) and
// reported, the frame plays on, and the errors stay within their bound
// however long the game runs.
#include <gtest/gtest.h>

#include <string>

#include "tests/fixture.h"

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
    // A minute and a half at 64 frames a second: the first thousand are kept,
    // then one line says that more were not.
    game.run(6000);
    EXPECT_EQ(game.frame(), 6003);
    EXPECT_EQ(game.timeMicros(), 6003 * 15625);
    ASSERT_EQ(game.errors.size(), 1001u);
    EXPECT_EQ(game.errors[999], "events stopped in A");
    EXPECT_EQ(game.errors[1000], "more errors, not kept");
    // The trace still says it at every frame.
    EXPECT_EQ(game.trace().back().text, kStopped);
    fs::remove_all(work);
    fs::remove_all(data);
}

}  // namespace
}  // namespace xoltest
