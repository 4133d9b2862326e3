// Runner scripts are checked whole before the first frame: each bad line is
// refused with its number, and file commands stay inside the working folder.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "runner/script.h"
#include "tests/fixture.h"
#include "tests/run_runner.h"

namespace {

namespace fs = std::filesystem;

// The error of a script whose third line is the given one, or "" if accepted.
std::string refusal(const std::string& line, int& at) {
    std::istringstream in("# a comment\nwait 1\n" + line + "\nwait 2\n");
    at = 0;
    try {
        runner::parseScript(in);
    } catch (const runner::ScriptError& e) {
        at = e.line;
        return e.what();
    }
    return "";
}

TEST(RunnerScript, RefusesEveryBadLineWithItsNumber) {
    const std::vector<const char*> bad = {
        "wait", "wait abc", "wait -5", "wait 1e9", "wait 1000001", "wait 2.5", "wait 0x10", "wait +3",
        "wait 5 6", "wait inf", "wait nan", "wait 5abc", "wait .",
        "mouse a b", "mouse 10", "mouse 10 b", "mouse 1e3 5", "mouse 100001 0", "mouse 10 20 30",
        "mouse nan 0", "mouse -inf 0", "mouse 1. 2",
        "down now", "up 1",
        "scene", "scene A B",
        "click", "click Start abc", "click Start 1 2", "click Start 1e3",
        "set", "set langue", "set langue 1 2",
        "waituntil", "waituntil var langue", "waituntil var", "waituntil frame 10", "waituntil scene",
        "waituntil scene A B", "waituntil var langue 1 2",
        "expect", "expect colour red", "expect var langue", "expect var langue 1 2", "expect scene",
        "expect count Curseur", "expect count Curseur -1", "expect count Curseur x", "expect count Curseur 1.5",
        "expect music 0", "expect music x stopped", "expect music -1 stopped", "expect sound 0 a b",
        "expect title", "expect title a b", "expect launched", "expect file", "expect nofile a b",
        "expect file /etc/passwd", "expect nofile ../x",
        "write \"unterminated", "expect title \"no end", "write f \"ends in a backslash\\",
        "expect title \"a\"b",
        "touch", "touch /tmp/x", "touch ../x", "touch a/../../x", "touch a/..", "touch dir/",
        "remove", "remove /etc/hosts", "remove ..", "remove a b",
        "write", "write f", "write /tmp/f text", "write ../f text", "write f a b",
        "jump 3", "Wait 3", "frobnicate",
        "show", "show objects", "show clickables now",
    };
    for (const char* line : bad) {
        int at = 0;
        std::string why = refusal(line, at);
        EXPECT_FALSE(why.empty()) << line;
        EXPECT_EQ(at, 3) << line << ": " << why;
    }
}

// A line with too few or too many arguments is refused with the command's
// usage, as the language gives it.
TEST(RunnerScript, AWrongCountOfArgumentsGivesTheCommandsUsage) {
    struct Case {
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"expect scene", "'expect' lacks an argument: expect scene NAME"},
        {"expect scene A B", "extra argument 'B': expect scene NAME"},
        {"expect title", "'expect' lacks an argument: expect title TEXT"},
        {"expect launched a b", "extra argument 'b': expect launched TEXT"},
        {"expect count Curseur", "'expect' lacks an argument: expect count OBJECT N"},
        {"waituntil scene", "'waituntil' lacks an argument: waituntil scene NAME"},
        {"click", "'click' lacks an argument: click NAME [ACTION]"},
    };
    for (const Case& c : cases) {
        int at = 0;
        EXPECT_EQ(refusal(c.line, at), c.message) << c.line;
        EXPECT_EQ(at, 3) << c.line;
    }
}

TEST(RunnerScript, AcceptsTheLanguage) {
    const std::vector<const char*> good = {
        "wait 0", "wait 1000000", "mouse 222.5 -3", "mouse -100000 100000", "down", "up",
        "scene S00-Titre", "click Start", "click Direction 110", "click Start -1.5",
        "set langue 1", "set teleport/rdc 0", "set nom \"deux mots\"", "touch Code.dll",
        "touch sub/file", "remove Code.dll", "write Sauvegarde.cfg \"{\\\"a\\\": 1}\"",
        "waituntil scene Pieces1", "waituntil var langue 1", "expect var langue \"\"",
        "expect scene Langage", "expect count Curseur 0", "expect title \"XOL 1.3.3.3 - Languages\"",
        "expect launched Code.dll", "expect music 11 stopped", "expect sound 0 a.wav",
        "expect file Sauvegarde.cfg", "expect nofile x", "wait 3 # a comment", "  wait 3\t",
        "write f \"a # kept\" # dropped", "show clickables",
    };
    for (const char* line : good) {
        int at = 0;
        std::string why = refusal(line, at);
        EXPECT_TRUE(why.empty()) << line << ": " << why;
    }
}

TEST(RunnerScript, NumbersAndWordsAreReadExactly) {
    std::istringstream in(
        "wait 600\nmouse 222.5 -3\nclick Direction 5092\nexpect music 11 stopped\n"
        "write f \"a \\\"b\\\"\\nc\\\\\"\n\n# only a comment\nexpect count Curseur 1\n"
        "waituntil var teleport/rdc \"\"\nset \"\" \"\"\n");
    const auto commands = runner::parseScript(in);
    struct Case {
        int line;
        std::vector<std::string> words;
        std::vector<std::pair<std::size_t, double>> numbers;  // word, value
    };
    const std::vector<Case> cases = {
        {1, {"wait", "600"}, {{1, 600}}},
        {2, {"mouse", "222.5", "-3"}, {{1, 222.5}, {2, -3}}},
        {3, {"click", "Direction", "5092"}, {{2, 5092}}},
        {4, {"expect", "music", "11", "stopped"}, {{2, 11}}},
        {5, {"write", "f", "a \"b\"\nc\\"}, {}},
        {8, {"expect", "count", "Curseur", "1"}, {{3, 1}}},
        {9, {"waituntil", "var", "teleport/rdc", ""}, {}},
        {10, {"set", "", ""}, {}},
    };
    ASSERT_EQ(commands.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const runner::Command& got = commands[i];
        EXPECT_EQ(got.line, c.line) << i;
        EXPECT_EQ(got.words(), c.words) << c.line;
        EXPECT_EQ(got.size(), c.words.size()) << c.line;
        EXPECT_EQ(got.op(), c.words[0]) << c.line;
        for (std::size_t w = 0; w < c.words.size(); ++w) EXPECT_EQ(got.word(w), c.words[w]) << c.line << " " << w;
        for (const auto& [w, value] : c.numbers) EXPECT_EQ(got.number(w), value) << c.line << " " << w;
    }
}

// The built runner: bad scripts stop before any frame; failing file commands
// stop the script at their line.
using xoltest::Outcome;
using xoltest::runRunner;

Outcome runScript(const std::string& text, const fs::path& work, const std::string& options = "") {
    fs::path script = work.parent_path() / (work.filename().string() + ".xol");
    std::ofstream(script) << text;
    Outcome r = runRunner(options + " --workdir '" + work.string() + "' '" + script.string() + "'");
    fs::remove(script);
    return r;
}

class RunnerProcess : public ::testing::Test {
protected:
    void SetUp() override {
        work = fs::temp_directory_path() /
               ("xol-runner-test-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(work);
        fs::create_directories(work);
    }
    void TearDown() override { fs::remove_all(work); }
    fs::path work;
};

TEST_F(RunnerProcess, BadLineStopsBeforeTheFirstFrame) {
    Outcome r = runScript("scene Langage\nwait 10\ntouch made\nwait abc\n", work);
    EXPECT_EQ(r.rc, 2);
    EXPECT_NE(r.out.find(".xol:4: 'abc' is not a number of frames"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("start"), std::string::npos) << r.out;  // no frame, no trace
    EXPECT_FALSE(fs::exists(work / "made"));
}

TEST_F(RunnerProcess, BadOptionNumbersStopBeforeTheFirstFrame) {
    struct Case {
        const char* options;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"--seed abc", "--seed takes a whole number"},
        {"--seed -1", "--seed takes a whole number"},
        {"--seed 12x", "--seed takes a whole number"},
        {"--seed 99999999999999999999", "--seed takes a whole number"},
        {"--fps abc", "--fps takes a number from 1 to 1000"},
        {"--fps 0", "--fps takes a number from 1 to 1000"},
        {"--fps 1e3", "--fps takes a number from 1 to 1000"},
        {"--fps 5000", "--fps takes a number from 1 to 1000"},
    };
    for (const Case& c : cases) {
        Outcome r = runScript("scene Langage\nwait 1\n", work, c.options);
        EXPECT_EQ(r.rc, 2) << c.options;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.options << "\n" << r.out;
        EXPECT_EQ(r.out.find("scene Langage"), std::string::npos) << c.options << "\n" << r.out;
    }
    EXPECT_EQ(runScript("scene Langage\nwait 1\n", work, "--seed 18446744073709551615 --fps 64").rc, 0);
}

TEST_F(RunnerProcess, UnknownSceneStopsBeforeTheFirstFrame) {
    Outcome r = runScript("scene Langage\nwait 10\nwaituntil scene Nowhere\n", work);
    EXPECT_EQ(r.rc, 2);
    EXPECT_NE(r.out.find(".xol:3: unknown scene 'Nowhere'"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("start"), std::string::npos) << r.out;
}

// Names the project lacks: every scene, game variable (a child by its
// top-level name) and clicked or counted object is looked up before the first
// frame, and a misspelt one stops the script with its line.
TEST_F(RunnerProcess, UnknownNamesStopBeforeTheFirstFrame) {
    struct Case {
        const char* line;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"scene Nowhere", ".xol:3: unknown scene 'Nowhere'"},
        {"waituntil scene Nowhere", ".xol:3: unknown scene 'Nowhere'"},
        {"expect scene langage", ".xol:3: unknown scene 'langage'"},
        {"set Nope 5", ".xol:3: unknown game variable 'Nope'"},
        {"set Langue 1", ".xol:3: unknown game variable 'Langue'"},
        {"expect var Nope 5", ".xol:3: unknown game variable 'Nope'"},
        {"waituntil var Nope 1", ".xol:3: unknown game variable 'Nope'"},
        {"set teleportx/rdc 1", ".xol:3: unknown game variable 'teleportx' in 'teleportx/rdc'"},
        {"expect var nope/teleport 0", ".xol:3: unknown game variable 'nope' in 'nope/teleport'"},
        {"click Nope", ".xol:3: unknown object 'Nope': no scene of the project has it"},
        {"click Nope 10", ".xol:3: unknown object 'Nope': no scene of the project has it"},
        {"expect count Nope 0", ".xol:3: unknown object 'Nope': no scene of the project has it"},
    };
    for (const Case& c : cases) {
        Outcome r = runScript(std::string("scene Langage\ntouch made\n") + c.line + "\nwait 1\n", work);
        EXPECT_EQ(r.rc, 2) << c.line << "\n" << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.line << "\n" << r.out;
        EXPECT_EQ(r.out.find("start"), std::string::npos) << c.line << "\n" << r.out;  // no frame
        EXPECT_FALSE(fs::exists(work / "made")) << c.line;
    }
    // The project's names pass, children of a game variable included, and a
    // scene's own object is known in every scene.
    Outcome ok = runScript("scene Langage\nset teleport/rdc 1\nexpect var teleport/rdc 1\nset langue 1\n"
                           "expect var langue 1\nexpect count Credits 0\nexpect count Direction 0\n", work);
    EXPECT_EQ(ok.rc, 0) << ok.out;
}

// `expect var` and `waituntil var` take a decimal as a number, whatever its
// writing, and anything else as a text.
TEST_F(RunnerProcess, AVariableIsComparedAsANumberWithADecimal) {
    struct Case {
        const char* lines;
        int rc;
    };
    const std::vector<Case> cases = {
        {"set teleport/rdc 1\nexpect var teleport/rdc 1.0\nexpect var teleport/rdc 01\n", 0},
        {"set teleport/rdc 2.5\nexpect var teleport/rdc 2.50\n", 0},
        {"set teleport/rdc 1\nwaituntil var teleport/rdc 1.000\n", 0},
        {"set teleport/rdc 1\nexpect var teleport/rdc 1.5\n", 1},
        {"set teleport/rdc abc\nexpect var teleport/rdc abc\n", 0},
        {"set teleport/rdc abc\nexpect var teleport/rdc abd\n", 1},
    };
    for (const Case& c : cases) {
        Outcome r = runScript(std::string("scene Langage\n") + c.lines, work, "--quiet");
        EXPECT_EQ(r.rc, c.rc) << c.lines << "\n" << r.out;
    }
}

// Failures while playing say what was waited for, or why nothing was clicked.
TEST_F(RunnerProcess, FailedWaitsAndClicksSayWhy) {
    struct Case {
        const char* lines;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"waituntil scene S00-Titre",
         ".xol:3: frame 3601: waited 3600 frames in vain for the scene S00-Titre (the scene is Langage)"},
        {"waituntil var langue 7", ".xol:3: frame 3601: waited 3600 frames in vain for langue to be 7 (it is 0)"},
        {"waituntil var langue abc",
         ".xol:3: frame 3601: waited 3600 frames in vain for langue to be abc (it is 0)"},
        // The value of the variable waited for, not another's.
        {"set teleport/rdc 1\nwaituntil var teleport/rdc 2",
         ".xol:4: frame 3601: waited 3600 frames in vain for teleport/rdc to be 2 (it is 1)"},
        {"click Credits", ".xol:3: frame 1: no live instance of Credits to click"},
        {"click Direction", ".xol:3: frame 1: no live instance of Direction to click"},
        {"click Direction 50", ".xol:3: frame 1: no live instance of Direction with Action 50 to click"},
    };
    for (const Case& c : cases) {
        Outcome r = runScript(std::string("scene Langage\nwait 1\n") + c.lines + "\n", work, "--quiet");
        EXPECT_EQ(r.rc, 1) << c.lines << "\n" << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.lines << "\n" << r.out;
    }
}

// Before the first frame there is no scene yet: `expect scene` says that no
// frame has run, whatever the script's `scene` asked for; after it, the scene.
TEST_F(RunnerProcess, ExpectSceneBeforeTheFirstFrameSaysNoFrameHasRun) {
    struct Case {
        const char* lines;
        int rc;
        const char* said;
    };
    const std::vector<Case> cases = {
        {"expect scene Langage\n", 1, ".xol:1: frame 0: no scene yet, no frame has run: expected Langage\n"},
        {"scene S00-Titre\nexpect scene S00-Titre\n", 1,
         ".xol:2: frame 0: no scene yet, no frame has run: expected S00-Titre\n"},
        {"scene S00-Titre\nwait 1\nexpect scene Langage\n", 1, ".xol:3: frame 1: the scene is S00-Titre, expected Langage\n"},
        {"scene S00-Titre\nwait 1\nexpect scene S00-Titre\n", 0, ""},
    };
    for (const Case& c : cases) {
        Outcome r = runScript(c.lines, work, "--quiet");
        EXPECT_EQ(r.rc, c.rc) << c.lines << "\n" << r.out;
        EXPECT_TRUE(r.out.ends_with(c.said)) << c.lines << "\n" << r.out;
    }
}

// The bounds of waiting, at the bound and one past: a click runs 122 frames
// at most for the cursor to reach its object, a waituntil 3600. The
// monologue's panel of room 30 (above the window, where the mouse cannot go)
// comes down to the window's top edge after 20 s, and reaches the cursor at
// frame 1202 of a script at 60 frames a second; at 100 frames a second the
// monologue's key goes back to 0 after frame 4183.
TEST_F(RunnerProcess, AClickAndAWaituntilWaitUpToTheirBoundsAndNoFurther) {
    struct Case {
        const char* lines;
        const char* options;
        int rc;
        const char* said;  // the output's end
    };
    const std::string room = "set piecesAllerA 30\nscene Pieces1\n";
    const std::vector<Case> cases = {
        {"wait 1080\nclick MonologueFond\n", "", 0, ".xol: 1203 frames played\n"},  // reached at the 122nd
        {"wait 1079\nclick MonologueFond\n", "", 1,
         ".xol:4: frame 1201: the cursor never reached MonologueFond in 122 frames: its centre (400 -105) lies "
         "outside the window (800\xc3\x97" "600)\n"},
        {"wait 583\nwaituntil var cleMonologue 0\n", "--fps 100", 0, ".xol: 4183 frames played\n"},  // 3600
        {"wait 582\nwaituntil var cleMonologue 0\n", "--fps 100", 1,
         ".xol:4: frame 4182: waited 3600 frames in vain for cleMonologue to be 0 (it is 1030)\n"},  // 3601
    };
    for (const Case& c : cases) {
        Outcome r = runScript(room + c.lines, work, c.options);
        EXPECT_EQ(r.rc, c.rc) << c.lines << "\n" << r.out.substr(r.out.size() > 300 ? r.out.size() - 300 : 0);
        EXPECT_TRUE(r.out.ends_with(c.said)) << c.lines << "\n" << r.out.substr(r.out.size() > 300 ? r.out.size() - 300 : 0);
    }
}

// The frames each command takes: a click moves, runs frames until the cursor
// is over its object (one at least, 122 at most), then presses for one; a
// waituntil tests before each frame; a scene command changes the scene at the
// next frame; and a failure prints no frame count.
TEST_F(RunnerProcess, CommandsTakeTheFramesTheyAreSaidTo) {
    struct Case {
        const char* lines;
        int rc;
        const char* shown;  // in the output
    };
    const std::vector<Case> cases = {
        {"scene Langage\nwait 15\nclick Langage\n", 0, ".xol: 17 frames played"},
        {"scene Langage\nwait 2\nwaituntil scene Langage\n", 0, ".xol: 2 frames played"},
        {"scene Langage\nwait 2\nscene S00-Titre\nexpect scene Langage\nwait 1\nexpect scene S00-Titre\n", 0,
         ".xol: 3 frames played"},
        {"set piecesAllerA 30\nscene Pieces1\nwait 30\nclick MonologueFond\n", 1,
         ".xol:4: frame 152: the cursor never reached MonologueFond"},  // above the window
    };
    for (const Case& c : cases) {
        Outcome r = runScript(c.lines, work);
        EXPECT_EQ(r.rc, c.rc) << c.lines << "\n" << r.out;
        EXPECT_NE(r.out.find(c.shown), std::string::npos) << c.lines << "\n" << r.out;
        if (c.rc != 0) {
            EXPECT_EQ(r.out.find("frames played"), std::string::npos) << c.lines << "\n" << r.out;
        }
    }
}

// Arguments that cannot make a run: refused with exit status 2 before any
// frame, naming the option or the argument.
TEST_F(RunnerProcess, BadArgumentsStopBeforeTheFirstFrame) {
    fs::path script = work / "ok.xol";
    std::ofstream(script) << "scene Langage\nwait 1\n";
    fs::create_directories(work / "folder");
    // A library cut short: the loader would die of it.
    {
        std::ifstream in(XOL_GAME_LIBRARY, std::ios::binary);
        std::string head(4096, '\0');
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        std::ofstream(work / "cut.so", std::ios::binary) << head;
    }
    // A link that leads nowhere from its own folder.
    fs::create_directory_symlink("data", work / "current");
    const std::string s = "'" + script.string() + "'";
    const std::string w = "'" + work.string() + "'";
    const std::string host = (fs::path(XOL_RUNNER).parent_path() / "libxolhost.so").string();
    struct Case {
        std::string arguments;
        std::string message;
    };
    const std::vector<Case> cases = {
        {w + "/folder", "the script " + work.string() + "/folder is a folder"},
        {s + " " + s, "two scripts given, " + script.string() + " and " + script.string() + ": the runner plays one"},
        {w + "/none.xol", "cannot read the script " + work.string() + "/none.xol"},
        {"--workdir " + w + "/none " + s, "--workdir " + work.string() + "/none: no such folder"},
        {"--workdir " + s + " " + s, "--workdir " + script.string() + ": not a folder"},
        // Past the system's bounds: the whole path, one name in it.
        {"--workdir " + w + "/" + std::string(5000, 'n') + " " + s,
         ": the path, or a name in it, is longer than the system takes (File name too long)"},
        {"--data " + w + "/" + std::string(300, 'n') + " " + s,
         "--data " + work.string() + "/" + std::string(300, 'n') +
             ": the path, or a name in it, is longer than the system takes (File name too long)"},
        {"--assets " + w + "/none " + s, "--assets " + work.string() + "/none: no such folder"},
        {"--data " + w + "/none " + s, "--data " + work.string() + "/none: no such folder"},
        {"--data " + w + "/current " + s, "--data " + work.string() + "/current: a symbolic link to data (" +
                                              work.string() + "/data), which cannot be followed: No such file or "
                                              "directory"},
        {"--library '" + host + "' " + s,
         host + ": not a game library: it exports no scene entry function (GDSceneEvents<scene>)"},
        {"--library " + w + "/none.so " + s, "cannot load the game library: "},
        {"--library " + w + "/cut.so " + s, "cannot load the game library " + work.string() +
                                                "/cut.so: the file (4096 bytes) does not hold its segment 0 ("},
        {"--workdir", "--workdir needs a value"},
        {"--frobnicate " + s, "unknown option --frobnicate"},
    };
    for (const Case& c : cases) {
        Outcome r = runRunner(c.arguments);
        EXPECT_EQ(r.rc, 2) << c.arguments << "\n" << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.arguments << "\n" << r.out;
        EXPECT_EQ(r.out.find("scene Langage"), std::string::npos) << c.arguments << "\n" << r.out;
    }
    Outcome ok = runRunner("--workdir " + w + "/folder --assets '" XOL_DATA_DIR "/assets' " + s);
    EXPECT_EQ(ok.rc, 0) << ok.out;
}

// A data folder the game library contradicts, or one past a bound, is refused
// with status 2 before the first frame, in every build (never an abort).
TEST_F(RunnerProcess, DataTheLibraryContradictsStopsBeforeTheFirstFrame) {
    struct Case {
        std::string file, from, to, message;
    };
    const std::vector<Case> cases = {
        {"scenes/S00-Titre.json", ",\n    {\"name\": \"tempChargement\", \"value\": 0}", "",
         "scenes/S00-Titre.json: variables: scene \"S00-Titre\" declares 4 variables, and the game library reads "
         "its variable \"tempChargement\" at position 4"},
        {"objects/clickables.json", "\"animations\": 5,", "\"animations\": 1000000,",
         "objects/clickables.json: objects.Curseur.animations: expected a whole number from 1 to 1000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const fs::path data = xoltest::copyOfData("runner-data");
        ASSERT_NO_FATAL_FAILURE(xoltest::replaceIn(data / c.file, c.from, c.to));
        fs::create_directories(work / "play");
        Outcome r = runScript("scene S00-Titre\nwait 10\n", work / "play", "--data '" + data.string() + "'");
        EXPECT_EQ(r.rc, 2) << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("scene S00-Titre"), std::string::npos) << r.out;
        fs::remove_all(data);
    }
}

TEST_F(RunnerProcess, HelpGivesTheExitStatusQuotingLimitsAndDefaults) {
    Outcome r = runRunner("--help");
    EXPECT_EQ(r.rc, 0);
    for (const char* part : {"Exit status: 0 ", "; 1 ", "; 2 ", "\"...\" quotes", "\\\" a quote", "# outside quotes",
                             "0 to 1000000 frames", "+-100000", "at most 3600 frames", "122 frames",
                             "starts at 0 0", "at the next frame", "written for 60",
                             "scripts/main.xol", XOL_GAME_LIBRARY, "teleport/rdc", "1 MiB", "TMPDIR",
                             "ends by SIGPIPE"})
        EXPECT_NE(r.out.find(part), std::string::npos) << part << "\n" << r.out;
}

// Without --seed the generator is seeded with 1, as --help says: the same
// play as --seed 1, another than --seed 2 (the tiles drawn differ).
TEST_F(RunnerProcess, TheSeedIsOneUnlessGiven) {
    std::ifstream in(fs::path(XOL_SOURCE_DIR) / "scripts" / "tiles.xol", std::ios::binary);
    const std::string script(std::istreambuf_iterator<char>(in), {});
    ASSERT_FALSE(script.empty());
    std::map<std::string, std::string> out;
    for (const char* seed : {"", "--seed 1", "--seed 2"}) {
        fs::remove_all(work);
        fs::create_directories(work / "play");
        Outcome r = runScript(script, work / "play", std::string("--verbose ") + seed);
        EXPECT_EQ(r.rc, 0) << seed << "\n" << r.out;
        out[seed] = r.out;
    }
    EXPECT_EQ(out[""], out["--seed 1"]);
    EXPECT_NE(out[""], out["--seed 2"]);
    EXPECT_NE(runRunner("--help").out.find("seed of the random generator, a whole number (default 1)"),
              std::string::npos);
}

TEST_F(RunnerProcess, FileCommandsThatFailAreErrors) {
    struct Case {
        const char* line;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"touch missing/folder/file", ".xol:3: frame 1: cannot write the file missing/folder/file"},
        {"write missing/file text", ".xol:3: frame 1: cannot write the file missing/file"},
        {"remove nothere", ".xol:3: frame 1: there is no file nothere to remove"},
        {"remove sub", ".xol:3: frame 1: cannot remove sub: it is a folder"},
    };
    fs::create_directories(work / "sub");
    for (const Case& c : cases) {
        Outcome r = runScript(std::string("scene Langage\nwait 1\n") + c.line + "\nwait 1\n", work);
        EXPECT_EQ(r.rc, 1) << c.line;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.line << "\n" << r.out;
    }
    Outcome ok = runScript("scene Langage\nwait 1\nwrite sub/f \"x y\"\nexpect file sub/f\nremove sub/f\n"
                       "expect nofile sub/f\ntouch t\nexpect file t\n", work);
    EXPECT_EQ(ok.rc, 0) << ok.out;
    EXPECT_TRUE(fs::exists(work / "t"));
}

// The lines a message holds, in order.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Every bad line is said at once, in line order, whether its words or its
// names are wrong; and nothing is played.
TEST_F(RunnerProcess, EveryBadLineIsSaidInLineOrder) {
    const std::string name = work.filename().string() + ".xol";
    Outcome r = runScript("scene Langage\ntouch made\nset Nope 1\nwait abc\nexpect colour red\nclick Nope\n"
                          "wait 1\n\"unterminated\n", work);
    EXPECT_EQ(r.rc, 2) << r.out;
    const std::vector<std::string> want = {
        name + ":3: unknown game variable 'Nope'",
        name + ":4: 'abc' is not a number of frames (a whole number from 0 to 1000000)",
        name + ":5: unknown kind 'expect colour': expect var|scene|count|title|launched|music|sound|file|nofile ...",
        name + ":6: unknown object 'Nope': no scene of the project has it",
        name + ":8: unterminated quote",
        name + ": nothing was played",
    };
    const std::vector<std::string> got = linesOf(r.out);
    ASSERT_EQ(got.size(), want.size()) << r.out;
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_TRUE(got[i].ends_with(want[i])) << got[i];
    EXPECT_FALSE(fs::exists(work / "made"));

    // Up to 20, each is said; past 20, the first 20 and the count: bad
    // words on odd lines, unknown names on even ones.
    struct Many {
        int bad;
        std::string count;  // the line after the first 20, if any
    };
    const std::vector<Many> counts = {
        {20, ""},
        {21, ": 21 bad lines in all, the first 20 said"},
        {25, ": 25 bad lines in all, the first 20 said"},
    };
    for (const Many& m : counts) {
        SCOPED_TRACE(m.bad);
        std::string many;
        for (int line = 1; line <= m.bad; ++line) many += line % 2 ? "wait x\n" : "scene Nowhere\n";
        r = runScript(many + "wait 1\n", work);
        EXPECT_EQ(r.rc, 2) << r.out;
        std::vector<std::string> lines = linesOf(r.out);
        ASSERT_EQ(lines.size(), m.count.empty() ? 21u : 22u) << r.out;
        for (int line = 1; line <= 20; ++line)
            EXPECT_NE(lines[line - 1].find(name + ":" + std::to_string(line) + ": " +
                                           (line % 2 ? "'x' is not a number" : "unknown scene 'Nowhere'")),
                      std::string::npos)
                << lines[line - 1];
        if (!m.count.empty()) {
            EXPECT_TRUE(lines[20].ends_with(name + m.count)) << lines[20];
        }
        EXPECT_TRUE(lines.back().ends_with(name + ": nothing was played")) << lines.back();
    }
}

// Bad lines beside a game that cannot start: both are said.
TEST_F(RunnerProcess, BadLinesAreSaidBeforeAGameThatCannotStart) {
    const std::string host = (fs::path(XOL_RUNNER).parent_path() / "libxolhost.so").string();
    Outcome r = runScript("wait x\nwait 1\n", work, "--library '" + host + "'");
    EXPECT_EQ(r.rc, 2) << r.out;
    const std::size_t line = r.out.find(".xol:1: 'x' is not a number of frames");
    const std::size_t library = r.out.find("not a game library");
    EXPECT_NE(line, std::string::npos) << r.out;
    EXPECT_NE(library, std::string::npos) << r.out;
    EXPECT_LT(line, library) << r.out;
}

// Bytes that are not UTF-8 are shown as \xNN in a bad line's message, as
// control bytes are; UTF-8 characters are kept as they are.
TEST_F(RunnerProcess, BytesThatAreNotUtf8AreEscapedInMessages) {
    struct Case {
        std::string word;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"cS\xE9m\xE7", "cS\\xe9m\\xe7"},                    // Windows-1252 letters
        {"x\xFF\xFE", "x\\xff\\xfe"},                        // never in UTF-8
        {"a\xC0\xAF", "a\\xc0\\xaf"},                        // an overlong slash
        {"\xED\xA0\x80z", "\\xed\\xa0\\x80z"},               // a surrogate
        {"\xE2\x82", "\\xe2\\x82"},                          // a character cut short
        {"\xF4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},        // past U+10FFFF
        {"caf\xC3\xA9\xE7\xB7\xB4\xF0\x9F\x99\x82", "caf\xC3\xA9\xE7\xB7\xB4\xF0\x9F\x99\x82"},  // kept
    };
    for (const Case& c : cases) {
        Outcome r = runScript(c.word + " 1\n", work);
        EXPECT_EQ(r.rc, 2) << c.shown;
        EXPECT_NE(r.out.find(".xol:1: unknown command '" + c.shown + "'\n"), std::string::npos) << c.shown << "\n"
                                                                                                << r.out;
    }
}

// A script that cannot be read says why, as the system gives it.
TEST_F(RunnerProcess, AScriptThatCannotBeReadSaysWhy) {
    Outcome r = runRunner("'" + (work / "nothere.xol").string() + "'");
    EXPECT_EQ(r.rc, 2);
    EXPECT_EQ(r.out, "cannot read the script " + (work / "nothere.xol").string() + ": No such file or directory\n");
    r = runRunner("'" + (work / "nothere" / "x.xol").string() + "'");
    EXPECT_EQ(r.out, "cannot read the script " + (work / "nothere" / "x.xol").string() +
                         ": No such file or directory\n");
    std::ofstream(work / "file") << "x";
    r = runRunner("'" + (work / "file" / "x.xol").string() + "'");
    EXPECT_EQ(r.out, "cannot read the script " + (work / "file" / "x.xol").string() + ": Not a directory\n");
    if (::geteuid() != 0) {  // root reads it anyway
        std::ofstream(work / "locked.xol") << "wait 1\n";
        fs::permissions(work / "locked.xol", fs::perms::none);
        r = runRunner("'" + (work / "locked.xol").string() + "'");
        EXPECT_EQ(r.out, "cannot read the script " + (work / "locked.xol").string() + ": Permission denied\n");
    }
}

// A save that fails and is not made good is said at the end with the frame
// it failed in and the working folder.
TEST_F(RunnerProcess, AFailedSaveNamesItsFrameAndTheWorkingFolder) {
    fs::create_directories(work / "play" / "Sauvegarde.cfg");  // a folder where the save goes
    Outcome r = runScript("set piecesAllerA 30\nscene Pieces1\nwait 60\n", work / "play");
    EXPECT_EQ(r.rc, 1) << r.out;
    // The room's autosave, in its first frames.
    EXPECT_NE(r.out.find("[    26] Pieces1                  error: cannot write Sauvegarde.cfg: the path holds a folder, not a file; it is left as it is\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find(".xol: frame 26: cannot write Sauvegarde.cfg: the path holds a folder, not a file; it is left as it is (in the working folder " +
                         (work / "play").string() + ")\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("frames played"), std::string::npos) << r.out;
}

// show clickables lists the running scene's clickable objects as the game
// made them, at the frame it is reached, even with --quiet; it runs no frame.
TEST_F(RunnerProcess, ShowClickablesListsTheRunningScenesClickableObjects) {
    Outcome r = runScript("show clickables\nset piecesAllerA 30\nscene Pieces1\nwait 30\nshow clickables\n"
                          "wait 15\nclick Direction 70\nwaituntil var lieuActuel 70\n",
                          work, "--quiet");
    EXPECT_EQ(r.rc, 0) << r.out;
    const std::vector<std::string> want = {
        "[     0] -                        clickables: none, no frame has run",
        "[    30] Pieces1                  clickables: lieuActuel 30, piecesAllerA 30, 9 objects",
        "[    30] Pieces1                  clicks: none taken yet: the scene takes a click 0.2 s after it shows the "
        "cursor with no transition running and 0.2 s after the last click it took; 0.066668 s will have passed at "
        "the next frame (the first it takes is at frame 39)",
        "[    30] Pieces1                  clickable TasPrets Action 39 centre 330 410",
        "[    30] Pieces1                  clickable HorlogeFond Action 31 centre 555 29",
        "[    30] Pieces1                  clickable ZoneAction Action 1030 centre 612.5 307.5",
        "[    30] Pieces1                  clickable Direction Action 20 centre 519.2 419.2",
        "[    30] Pieces1                  clickable Direction Action 50 centre 59.2 219.2",
        "[    30] Pieces1                  clickable Direction Action 70 centre 59.2 419.2",
        "[    30] Pieces1                  clickable InterfaceInvent Action 0 centre 662 522 does nothing when pressed; "
        "the cursor over it opens the bag, which stays open while the mouse is at x 675 or more and y 100 or more",
        "[    30] Pieces1                  clickable Save Action 998 centre 683 564",
        "[    30] Pieces1                  clickable Quit Action 999 centre 728.4 553.4",
    };
    EXPECT_EQ(linesOf(r.out), want) << r.out;

    // The title's buttons, among the trace (without a save, Load still out
    // of the window); and the two flags of the language screen, with one code.
    fs::create_directories(work / "title");  // without the save the room made
    r = runScript("scene S00-Titre\nwait 80\nshow clickables\nscene Langage\nwait 1\nshow clickables\n",
                  work / "title");
    EXPECT_EQ(r.rc, 0) << r.out;
    for (const char* line : {
             "[    80] S00-Titre                clickables: lieuActuel 0, piecesAllerA 0, 4 objects\n"
             "[    80] S00-Titre                clickable Help Action 2 centre 770 20\n"
             "[    80] S00-Titre                clickable Titre Action 9999 centre 300 125\n"
             "[    80] S00-Titre                clickable Start Action 10 centre 675 490\n"
             "[    80] S00-Titre                clickable Load Action 997 centre 952.5 258 outside the window\n",
             "[    81] Langage                  clickables: lieuActuel 0, piecesAllerA 0, 2 objects\n"
             "[    81] Langage                  clicks: none taken yet: the scene takes a click 0.2 s after it shows "
             "the cursor with no transition running and 0.2 s after the last click it took; 0.016667 s will have "
             "passed at the next frame (the first it takes is at frame 93)\n"
             "[    81] Langage                  clickable Langage Action 1999 centre 280 335\n"
             "[    81] Langage                  clickable Langage Action 1999 centre 520 335\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
}

// An option error says what is wrong and where to look, without the usage;
// the usage is for --help alone.
TEST_F(RunnerProcess, AnOptionErrorPointsToHelp) {
    fs::path script = work / "ok.xol";
    std::ofstream(script) << "scene Langage\nwait 1\n";
    const std::string s = "'" + script.string() + "'";
    struct Case {
        std::string arguments;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"--frobnicate " + s, "unknown option --frobnicate"},
        {s + " --fps", "--fps needs a value"},
        {"- " + s, "unknown option - (a script named - is ./-)"},
        {"--fps 0 " + s, "--fps takes a number from 1 to 1000 (a decimal, such as 60 or 29.97)"},
        {"--seed x " + s, "--seed takes a whole number from 0 to 18446744073709551615"},
        {s + " " + s, "two scripts given, " + script.string() + " and " + script.string() + ": the runner plays one"},
    };
    for (const Case& c : cases) {
        Outcome r = runRunner(c.arguments);
        EXPECT_EQ(r.rc, 2) << c.arguments;
        EXPECT_EQ(r.out, c.message + "\ntry 'xol-runner --help'\n") << c.arguments;
    }
    Outcome help = runRunner("--help");
    EXPECT_EQ(help.rc, 0);
    EXPECT_EQ(help.out.rfind("usage: xol-runner [options] [script]\n", 0), 0u) << help.out;
    // A fraction of a frame rate is taken, as --help says.
    EXPECT_NE(help.out.find("a fraction such as 29.97 is taken"), std::string::npos) << help.out;
    Outcome fraction = runRunner("--fps 60.5 " + s);
    EXPECT_EQ(fraction.rc, 0) << fraction.out;
}

// --version: the game's version as the game library sets it, the runtime
// interface's and the build's source revision; a library that is not the
// game's leaves the game's version unknown, with the reason, and exit
// status 2, as every refusal of the library.
TEST_F(RunnerProcess, VersionNamesTheGameTheInterfaceAndTheRevision) {
    Outcome r = runRunner("--version");
    EXPECT_EQ(r.rc, 0) << r.out;
    const std::vector<std::string> lines = linesOf(r.out);
    ASSERT_EQ(lines.size(), 3u) << r.out;
    EXPECT_EQ(lines[0], std::string("game version 1.3.3.3 (2013-10-26), from ") + XOL_GAME_LIBRARY);
    EXPECT_EQ(lines[1], "runtime interface 2");
    EXPECT_EQ(lines[2].rfind("source revision ", 0), 0u) << lines[2];
    EXPECT_GT(lines[2].size(), std::string("source revision ").size()) << lines[2];
    EXPECT_EQ(lines[2].find(' ', 16), std::string::npos) << lines[2];

    const std::string host = (fs::path(XOL_RUNNER).parent_path() / "libxolhost.so").string();
    r = runRunner("--library '" + host + "' --version");
    EXPECT_EQ(r.rc, 2) << r.out;
    EXPECT_EQ(r.out.rfind("game version unknown (" + host + ": not a game library", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("), from " + host + "\nruntime interface 2\nsource revision "), std::string::npos) << r.out;
}

}  // namespace
