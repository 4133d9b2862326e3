// The runner's three modes, as a user runs them: a plain run prints the
// trace without the frequent changes (volumes, zoom) and the frames played,
// --verbose adds those changes, --quiet prints nothing but failures.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fixture.h"
#include "tests/run_runner.h"

namespace xoltest {
namespace {

struct Printed {
    int rc = -1;
    std::vector<std::string> out;  // the standard output's lines
    std::string err;
};

Printed runner(const std::string& options, const std::string& script) {
    const xoltest::Split ran = xoltest::runRunnerSplit(options, script);
    Printed r{ran.rc, {}, ran.err};
    std::istringstream lines(ran.out);
    for (std::string l; std::getline(lines, l);) r.out.push_back(l);
    return r;
}

// A frequent change: "[ FRAME] SCENE ... global volume V", "music CH volume
// V" or "zoom "LAYER" V".
bool frequent(const std::string& line) {
    const std::string text = line.size() > 34 ? line.substr(34) : "";
    return text.rfind("global volume ", 0) == 0 || text.rfind("zoom \"", 0) == 0 ||
           (text.rfind("music ", 0) == 0 && text.find(" volume ") != std::string::npos &&
            text.find(" play ") == std::string::npos);
}

bool has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(RunnerModes, EachModePrintsItsLines) {
    const std::string script = (fs::path(XOL_SOURCE_DIR) / "scripts" / "main.xol").string();
    const Printed plain = runner("", script);
    const Printed verbose = runner("--verbose", script);
    const Printed quiet = runner("--quiet", script);
    for (const Printed* r : {&plain, &verbose, &quiet}) {
        EXPECT_EQ(r->rc, 0);
        EXPECT_EQ(r->err, "");
    }
    const std::string played = (fs::path(script) += ": 2942 frames played").string();
    const std::string scene = "[     1] Langage                  scene Langage";
    const std::string title = "[     1] Langage                  window title \"XOL 1.3.3.3 - Languages\"";
    const std::string volume = "[     2] Langage                  global volume 99";
    const std::string music = "[     1] Langage                  music 1 volume 50";
    const std::string zoom = "[  2856] Pieces1                  zoom \"Decor\" 1.004";
    // Plain: the trace and the frames played, no frequent change.
    ASSERT_FALSE(plain.out.empty());
    EXPECT_EQ(plain.out.front(), scene);
    EXPECT_EQ(plain.out.at(1), title);
    EXPECT_EQ(plain.out.back(), played);
    for (const std::string& l : plain.out) EXPECT_FALSE(frequent(l)) << l;
    // Verbose: the same lines in the same order, with the frequent changes
    // among them.
    ASSERT_FALSE(verbose.out.empty());
    EXPECT_EQ(verbose.out.front(), scene);
    EXPECT_EQ(verbose.out.back(), played);
    for (const std::string& l : {volume, music, zoom}) EXPECT_TRUE(has(verbose.out, l)) << l;
    EXPECT_FALSE(has(plain.out, volume));
    std::vector<std::string> rest;
    for (const std::string& l : verbose.out)
        if (!frequent(l)) rest.push_back(l);
    EXPECT_EQ(rest, plain.out);
    EXPECT_GT(verbose.out.size(), plain.out.size() + 50);
    // Quiet: nothing at all.
    EXPECT_TRUE(quiet.out.empty()) << quiet.out.front();
}

TEST(RunnerModes, AFailureIsPrintedInEveryModeAndTheFramesPlayedOnlyAfterASuccess) {
    const fs::path dir = freshDir("modes-fail");
    const fs::path script = dir / "fails.xol";
    std::ofstream(script) << "wait 15\nexpect scene S00-Titre\n";
    const std::string failure = script.string() + ":2: frame 15: ";
    for (const char* mode : {"", "--verbose", "--quiet"}) {
        SCOPED_TRACE(mode);
        const Printed r = runner(mode, script.string());
        EXPECT_EQ(r.rc, 1);
        EXPECT_EQ(r.err.rfind(failure, 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        for (const std::string& l : r.out) EXPECT_EQ(l.find("frames played"), std::string::npos) << l;
        EXPECT_EQ(r.out.empty(), std::string(mode) == "--quiet");
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace xoltest
