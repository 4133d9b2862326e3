// The frame time of --fps: 1/N s rounded to the microsecond, so that
// --fps 60 plays exactly as the default does, and every other rate takes
// the nearest microsecond; values outside 1 to 1000 are refused.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

#include "runner/frame_rate.h"
#include "tests/fixture.h"
#include "tests/run_runner.h"

namespace xoltest {
namespace {

using Played = xoltest::Split;

Played runner(const std::string& options, const std::string& script) {
    return xoltest::runRunnerSplit(options, script);
}

TEST(RunnerFps, SixtyPlaysByteForByteAsTheDefault) {
    const std::string script = (fs::path(XOL_SOURCE_DIR) / "scripts" / "main.xol").string();
    for (const char* mode : {"", "--verbose"}) {
        SCOPED_TRACE(mode);
        const Played byDefault = runner(mode, script);
        const Played sixty = runner(std::string(mode) + " --fps 60", script);
        EXPECT_EQ(byDefault.rc, 0);
        EXPECT_EQ(sixty.rc, 0);
        EXPECT_EQ(sixty.err, byDefault.err);
        ASSERT_GT(byDefault.out.size(), 10000u);
        EXPECT_TRUE(sixty.out == byDefault.out) << "the traces differ";
    }
    // Three microseconds less a frame (60.01: 16664) already plays otherwise,
    // as a truncated 60 (16666) would: the comparison is not blind.
    EXPECT_FALSE(runner("--verbose --fps 60.01", script).out == runner("--verbose", script).out);
}

TEST(RunnerFps, EachAcceptedRateGivesTheNearestMicrosecond) {
    struct Case {
        const char* fps;
        std::int64_t micros;
    };
    const Case cases[] = {
        {"1", 1000000},  {"1.0", 1000000}, {"2.5", 400000}, {"23.976", 41708}, {"29.97", 33367},
        {"30", 33333},   {"59.94", 16683}, {"60", 16667},   {"64", 15625},     {"75", 13333},
        {"120", 8333},   {"144", 6944},    {"165", 6061},   {"240", 4167},     {"0999", 1001},
        {"999.5", 1001}, {"1000", 1000},   {"1000.0", 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fps);
        const auto micros = runner::frameMicrosOfFps(c.fps);
        ASSERT_TRUE(micros.has_value());
        EXPECT_EQ(*micros, c.micros);
    }
}

TEST(RunnerFps, OtherValuesAreRefused) {
    for (const char* fps : {"0", "0.999", "-60", "1000.001", "1001", "1e3", "60.", ".5", "+60", "60 ", " 60", "inf",
                            "nan", "0x3c", "", "sixty", "60fps"}) {
        SCOPED_TRACE(std::string("'") + fps + "'");
        EXPECT_FALSE(runner::frameMicrosOfFps(fps).has_value());
    }
    // Through the runner: refused before any frame, with exit 2.
    const std::string script = (fs::path(XOL_SOURCE_DIR) / "scripts" / "title.xol").string();
    for (const char* fps : {"0.5", "1000.5", "-60"}) {
        SCOPED_TRACE(fps);
        const Played r = runner(std::string("--fps ") + fps, script);
        EXPECT_EQ(r.rc, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("--fps takes a number from 1 to 1000"), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace xoltest
