// What a script writer meets through the built runner: a press the scene does
// not take is said, a target outside the window is named so, the options'
// forms, the suggestions for a misspelt name, and the page's texts that
// restate the runner's bounds and the game's variables.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "host/project.h"
#include "tests/fixture.h"
#include "tests/run_runner.h"

namespace {

namespace fs = std::filesystem;

using xoltest::Outcome;
using xoltest::runRunner;

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class RunnerClicks : public ::testing::Test {
protected:
    void SetUp() override {
        work = fs::temp_directory_path() /
               ("xol-runner-clicks-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(work);
        fs::create_directories(work / "game");
        script = work / "s.xol";
    }
    void TearDown() override { fs::remove_all(work); }

    // The script played in a fresh working folder.
    Outcome play(const std::string& text, const std::string& options = "--quiet") {
        fs::remove_all(work / "game");
        fs::create_directories(work / "game");
        std::ofstream(script) << text;
        return runRunner(options + " --workdir '" + (work / "game").string() + "' '" + script.string() + "'");
    }
    fs::path work, script;
};

const std::string kDebounce =
    "the scene takes a click 0.2 s after it shows the cursor with no transition running and 0.2 s after the last "
    "click it took; ";

// A press on a clickable object that the scene's click event does not take
// is one line of the trace (even with --quiet), with why and from which
// frame it would be taken; a press it takes says nothing. The frames are the
// game's: the title and the language screen take clicks 0.2 s (12 frames at
// 60 a second) after their first frame, a room 0.2 s after its fade-in.
TEST_F(RunnerClicks, APressTheSceneDoesNotTakeIsSaid) {
    const std::string room = "set piecesAllerA 30\nscene SceneNoire\nwaituntil var lieuActuel 30\n";
    struct Case {
        std::string lines;
        std::vector<std::string> said;
    };
    const std::vector<Case> cases = {
        {"scene S00-Titre\nwait 5\nclick Start\n",
         {"[     7] S00-Titre                click Start: not taken, " + kDebounce +
          "0.100002 s had passed at the press (the first it takes is at frame 13)"}},
        {"scene S00-Titre\nwait 11\nclick Start\nexpect var actionDestination 10\n", {}},
        {"scene Langage\nwait 5\nclick Langage\n",
         {"[     7] Langage                  click Langage: not taken, " + kDebounce +
          "0.100002 s had passed at the press (the first it takes is at frame 13)"}},
        {"scene Langage\nwait 11\nclick Langage\nwaituntil var langue 1\n", {}},
        // During the room's fade-in, and just after it (the case of `wait 10`).
        {room + "wait 3\nclick Direction 20\n",
         {"[     7] Pieces1                  click Direction with Action 20: not taken, a transition runs "
          "(phaseTransition 1); the scene takes a click 0.2 s after it ends"}},
        {room + "waituntil var phaseTransition 0\nwait 10\nclick Direction 20\n",
         {"[    39] Pieces1                  click Direction with Action 20: not taken, " + kDebounce +
          "0.183337 s had passed at the press (the first it takes is at frame 40)"}},
        {room + "waituntil var phaseTransition 0\nwait 11\nclick Direction 20\nwaituntil var lieuActuel 20\n", {}},
        // The listening terminal's first press only starts its own timer,
        // and its second is taken by its own rule: the close-up's answer.
        {"set phonoAlbums/BloodySerenade 1\nset phonoAlbums/CommentCasDanse 1\nset phonoAlbums/LoveIsBlue 1\n"
         "set phonoAlbums/MaitreDesMysteres 1\nset phonoAlbums/PiccoloSaxo 1\nset piecesAllerA 152\n"
         "scene SceneNoire\nwaituntil var lieuActuel 152\nwait 45\nclick Direction 153\n"
         "waituntil scene S153-PhonothequeEcoute\nwait 30\nclick ZoneAction\nwait 61\nclick ZoneAction\n"
         "expect count NumPiste 1\n",
         {}},
        // A youth book lying upstairs is picked up whatever the veil: the
        // room's own rule took the press.
        {"set piecesAllerA 113\nscene Pieces2\nwaituntil var lieuActuel 113\nwait 2\nclick RomanCouche\n"
         "expect count RomanCouche 0\nexpect var jeunesseLivres/Roman 1\n",
         {}},
        // Two presses 0.2 s apart: the second is taken only from then.
        {"scene S00-Titre\nwait 11\nclick Help\nclick Help\n",
         {"[    15] S00-Titre                click Help: not taken, " + kDebounce +
          "0.033334 s had passed at the press (the first it takes is at frame 25)"}},
    };
    for (const Case& c : cases) {
        Outcome r = play(c.lines);
        EXPECT_EQ(r.rc, 0) << c.lines << "\n" << r.out;
        EXPECT_EQ(linesOf(r.out), c.said) << c.lines << "\n" << r.out;
    }
}

// The presses that a timer of the scene's own once hid: a room's timer made
// at frame 31 whatever the mouse does, a close-up whose own rule resets its
// timer at any press (its exit arrow is no piece of its puzzle), a press
// that falls in the first frame of the next visit, and one in the frame the
// click event makes its timer, where 0 s have passed (and the frames on
// either side of it).
TEST_F(RunnerClicks, APressHiddenByTheScenesOwnTimersIsSaid) {
    const std::string debounce = "click Quit with Action 999: not taken, " + kDebounce;
    auto room = [](const std::string& scene, int place) {
        return "set piecesAllerA " + std::to_string(place) + "\nscene " + scene + "\nwait 29\nclick Quit 999\n";
    };
    const std::string atFrame31 =
        debounce + "0.066668 s had passed at the press (the first it takes is at frame 39)";
    struct Case {
        std::string lines;
        std::vector<std::string> said;
    };
    const std::vector<Case> cases = {
        {room("Pieces1", 10), {"[    31] Pieces1                  " + atFrame31}},
        {room("Pieces1", 30), {"[    31] Pieces1                  " + atFrame31}},
        {room("Pieces1", 50), {"[    31] Pieces1                  " + atFrame31}},
        {room("Pieces1", 90), {"[    31] Pieces1                  " + atFrame31}},
        {room("Pieces2", 110), {"[    31] Pieces2                  " + atFrame31}},
        {room("Pieces2", 152), {"[    31] Pieces2                  " + atFrame31}},
        {"scene S89-PatrimonialeJournaux-MiniJeu\nwait 34\nclick Direction 83\n",
         {"[    36] S89-PatrimonialeJournaux-MiniJeu click Direction with Action 83: not taken, " + kDebounce +
          "0.150003 s had passed at the press (the first it takes is at frame 39)"}},
        {"scene S00-Titre\nmouse 675 490\nwait 49\nclick Start\nwait 25\nclick Help\n",
         {"[    78] SceneNoire               click Help: not taken, the scene changed to SceneNoire"}},
        // Room 30's click timer is made at frame 27.
        {"set piecesAllerA 30\nscene Pieces1\nmouse 728 553\nwait 24\nclick Quit 999\n",
         {"[    26] Pieces1                  click Quit with Action 999: not taken, a transition runs "
          "(phaseTransition 1); the scene takes a click 0.2 s after it ends"}},
        {"set piecesAllerA 30\nscene Pieces1\nmouse 728 553\nwait 25\nclick Quit 999\n",
         {"[    27] Pieces1                  " + debounce +
          "0 s had passed at the press (the first it takes is at frame 39)"}},
        {"set piecesAllerA 30\nscene Pieces1\nmouse 728 553\nwait 26\nclick Quit 999\n",
         {"[    28] Pieces1                  " + debounce +
          "0.016667 s had passed at the press (the first it takes is at frame 39)"}},
    };
    for (const Case& c : cases) {
        Outcome r = play(c.lines);
        EXPECT_EQ(r.rc, 0) << c.lines << "\n" << r.out;
        EXPECT_EQ(linesOf(r.out), c.said) << c.lines << "\n" << r.out;
    }
}

// show clickables marks the objects the click event does nothing with when
// it takes a press: those of Action 0, locked or not, and the inert ones; a
// locked object with a code gets the refusal sound, a free one its move.
// The bag's row says where it stays open (its centre is left of that).
TEST_F(RunnerClicks, TheListSaysWhichObjectsAPressDoesNothingWith) {
    struct Case {
        std::string lines;
        std::vector<std::string> rows;  // each a line of the output
    };
    const std::vector<Case> cases = {
        {"scene S39-BanqueDePretMiniJeu\nwait 40\nshow clickables\n",
         {"[    40] S39-BanqueDePretMiniJeu  clickable Carte Action 0 centre 495 380 locked does nothing when pressed",
          "[    40] S39-BanqueDePretMiniJeu  clickable Direction Action 30 centre 669.2 569.2"}},
        {"scene S31-AccueilHorloge\nwait 40\nshow clickables\n",
         {"[    40] S31-AccueilHorloge       clickable HorlogeMinute Action 0 centre 545 270 does nothing when pressed",
          "[    40] S31-AccueilHorloge       clickable HorlogeFond Action 31 centre 250 260 inert does nothing when "
          "pressed"}},
        {"set piecesAllerA 30\nscene Pieces1\nwait 40\nmouse 680 520\nwait 30\nshow clickables\n",
         {"[    70] Pieces1                  clickable InterfaceInvBouton Action 5153 centre 740 283 locked",
          "[    70] Pieces1                  clickable InterfaceInvent Action 0 centre 662 522 does nothing when "
          "pressed; the cursor over it opens the bag, which stays open while the mouse is at x 675 or more and y 100 "
          "or more"}},
    };
    for (const Case& c : cases) {
        Outcome r = play(c.lines);
        EXPECT_EQ(r.rc, 0) << c.lines << "\n" << r.out;
        for (const std::string& row : c.rows)
            EXPECT_NE(r.out.find(row + "\n"), std::string::npos) << row << "\n" << r.out;
    }
}

// A target whose centre lies outside the window (the mouse stays inside it)
// is named so when the cursor never reaches it, and marked in the list.
TEST_F(RunnerClicks, ATargetOutsideTheWindowIsNamedSo) {
    Outcome r = play("scene S00-Titre\nwait 5\nshow clickables\nclick Load\n");
    EXPECT_EQ(r.rc, 1) << r.out;
    EXPECT_NE(r.out.find("clickable Load Action 997 centre 952.5 258 outside the window\n"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("clickable Start Action 10 centre 675 490\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("s.xol:4: frame 127: the cursor never reached Load in 122 frames: its centre (952.5 258) "
                         "lies outside the window (800\xc3\x97" "600)\n"),
              std::string::npos)
        << r.out;
    // show clickables says it while the room fades in.
    r = play("set piecesAllerA 30\nscene SceneNoire\nwaituntil var lieuActuel 30\nshow clickables\n");
    EXPECT_NE(r.out.find("Pieces1                  clicks: none taken yet: a transition runs (phaseTransition 1); "
                         "the scene takes a click 0.2 s after it ends\n"),
              std::string::npos)
        << r.out;
}

// Every option with a value takes --name=value too; -- ends the options;
// --quiet and --verbose together are refused.
TEST_F(RunnerClicks, OptionsTakeTheirGnuForms) {
    std::ofstream(script) << "scene Langage\nwait 1\n";
    const std::string s = "'" + script.string() + "'";
    struct Case {
        std::string arguments;
        int rc;
        std::string out;  // the whole output
    };
    const std::vector<Case> cases = {
        {"--quiet --verbose " + s, 2,
         "--quiet and --verbose contradict each other: give one\ntry 'xol-runner --help'\n"},
        {"--verbose " + s + " --quiet", 2,
         "--quiet and --verbose contradict each other: give one\ntry 'xol-runner --help'\n"},
        {"--quiet=1 " + s, 2, "--quiet takes no value\ntry 'xol-runner --help'\n"},
        {"--seed=x " + s, 2, "--seed takes a whole number from 0 to 18446744073709551615\ntry 'xol-runner --help'\n"},
        {"--fps= " + s, 2,
         "--fps takes a number from 1 to 1000 (a decimal, such as 60 or 29.97)\ntry 'xol-runner --help'\n"},
        {"--frobnicate=3 " + s, 2, "unknown option --frobnicate=3\ntry 'xol-runner --help'\n"},
        {"--seed=3 --fps=64 --quiet " + s, 0, ""},
        {"--quiet --workdir=" + (work / "game").string() + " -- " + s, 0, ""},
        {"--quiet -- --x", 2, "cannot read the script --x: No such file or directory\n"},
        {"--quiet -- " + s + " --seed", 2,
         "two scripts given, " + script.string() + " and --seed: the runner plays one\ntry 'xol-runner --help'\n"},
    };
    for (const Case& c : cases) {
        Outcome r = runRunner(c.arguments);
        EXPECT_EQ(r.rc, c.rc) << c.arguments << "\n" << r.out;
        EXPECT_EQ(r.out, c.out) << c.arguments;
    }
    // The two forms play alike.
    std::ofstream(script) << "scene S18-JeunesseCarrelage\nwait 120\n";
    EXPECT_EQ(runRunner("--seed=2 --fps=30 " + s).out, runRunner("--seed 2 --fps 30 " + s).out);
}

// A misspelt name suggests the nearest the project has; a library or data
// folder that is not there says where it was looked for; a refused script
// ends saying that nothing was played.
TEST_F(RunnerClicks, RefusalsSayWhatWasMeant) {
    Outcome r = play("expect scene langage\nset Langue 1\nclick direction\nclick Zzzzzzzz\nwait 1\n", "");
    EXPECT_EQ(r.rc, 2) << r.out;
    const std::string s = script.string();
    const std::vector<std::string> want = {
        s + ":1: unknown scene 'langage': did you mean 'Langage'?",
        s + ":2: unknown game variable 'Langue': did you mean 'langue'?",
        s + ":3: unknown object 'direction': no scene of the project has it; did you mean 'Direction'?",
        s + ":4: unknown object 'Zzzzzzzz': no scene of the project has it",
        s + ": nothing was played",
    };
    EXPECT_EQ(linesOf(r.out), want) << r.out;

    r = play("wait 1\n", "--library nothere/libxol.so");
    EXPECT_EQ(r.rc, 2) << r.out;
    EXPECT_EQ(r.out, "cannot load the game library: nothere/libxol.so: No such file or directory "
                     "(looked for ./nothere/libxol.so)\n");
    const fs::path empty = work / "empty";
    fs::create_directories(empty);
    r = play("wait 1\n", "--data '" + empty.string() + "'");
    EXPECT_EQ(r.rc, 2) << r.out;
    EXPECT_EQ(r.out, empty.string() + " holds no project (" + (empty / "project.json").string() + " missing)\n");
}

// The bounds the help and the page restate are the runner's: each number
// here is pinned by a behaviour above or in the script tests (a click gives
// up after 122 frames, a waituntil after 3600, wait takes up to 1000000,
// mouse up to 100000 either way).
TEST_F(RunnerClicks, TheHelpAndThePageGiveTheRunnersBounds) {
    const std::string help = runRunner("--help").out;
    const std::string readme = fileText(fs::path(XOL_SOURCE_DIR) / "README.md");
    for (const char* part : {"after 122 frames", "at most 3600 frames", "0 to 1000000 frames"})
        for (const std::string* text : {&help, &readme})
            EXPECT_NE(text->find(part), std::string::npos) << part << (text == &help ? " in --help" : " in README.md");
    EXPECT_NE(help.find("within\n  +-100000."), std::string::npos) << help;
    EXPECT_NE(readme.find("within \xc2\xb1" "100000"), std::string::npos);
    Outcome r = play("mouse 100001 0\n");
    EXPECT_NE(r.out.find("(a decimal number from -100000 to 100000)"), std::string::npos) << r.out;
}

// The page's list of the game variables is the game's, in its order.
TEST_F(RunnerClicks, ThePageListsTheGamesVariables) {
    const std::string readme = fileText(fs::path(XOL_SOURCE_DIR) / "README.md");
    const std::size_t start = readme.find("\n### The game variables\n");
    ASSERT_NE(start, std::string::npos);
    const std::size_t end = readme.find("\n#", start + 2);
    std::istringstream section(readme.substr(start, end - start));
    std::vector<std::string> listed;
    for (std::string line; std::getline(section, line);)
        if (line.rfind("| `", 0) == 0) listed.push_back(line.substr(3, line.find('`', 3) - 3));
    std::vector<std::string> game;
    for (const auto& [name, value] : host::loadProject(XOL_DATA_DIR).gameVariables) game.push_back(name);
    EXPECT_EQ(listed, game);
}

}  // namespace
