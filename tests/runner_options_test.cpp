// The runner's options as a user types them: each refusal beside the value
// it takes at the bound, a misspelt option or name answered with the
// nearest one when one is near (and only then), and the usage's options.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/fixture.h"
#include "tests/run_runner.h"

namespace xoltest {
namespace {

const std::string kTryHelp = "\ntry 'xol-runner --help'\n";

class RunnerOptions : public ::testing::Test {
protected:
    void SetUp() override {
        work = freshDir("runner-options");
        fs::create_directory(work / "game");
        std::ofstream(work / "ok.xol") << "scene Langage\nwait 1\n";
    }
    void TearDown() override { fs::remove_all(work); }
    // The runner started in the test's folder.
    Outcome inWork(const std::string& arguments) { return runRunner(arguments, "cd '" + work.string() + "' &&"); }
    fs::path work;
};

// Each refusal (exit 2, what is wrong and where to look) beside its twin
// that plays: --fps at 1 and 1000 and just past them, --seed at 0 and at
// the largest and just past them, every path option
// given an empty value and a real one, -- before a word that looks like
// --name=value.
TEST_F(RunnerOptions, EachRefusalHasItsTwinTaken) {
    const std::string fps = "--fps takes a number from 1 to 1000 (a decimal, such as 60 or 29.97)" + kTryHelp;
    const std::string seed = "--seed takes a whole number from 0 to 18446744073709551615" + kTryHelp;
    struct Case {
        std::string arguments;
        int rc;
        std::string out;  // the whole output
    };
    const std::vector<Case> cases = {
        {"--quiet --fps 1 ok.xol", 0, ""},
        {"--quiet --fps 0.999999 ok.xol", 2, fps},
        {"--quiet --fps=1000 ok.xol", 0, ""},
        {"--quiet --fps=1000.000001 ok.xol", 2, fps},
        {"--quiet --seed 0 ok.xol", 0, ""},
        {"--quiet --seed -1 ok.xol", 2, seed},
        {"--quiet --seed=18446744073709551615 ok.xol", 0, ""},
        {"--quiet --seed=18446744073709551616 ok.xol", 2, seed},
        {"--quiet --library=" XOL_GAME_LIBRARY " ok.xol", 0, ""},
        {"--quiet --library= ok.xol", 2, "--library takes a file, not an empty value" + kTryHelp},
        {"--quiet --library '' ok.xol", 2, "--library takes a file, not an empty value" + kTryHelp},
        {"--quiet --data=" XOL_DATA_DIR " ok.xol", 0, ""},
        {"--quiet --data= ok.xol", 2, "--data takes a folder, not an empty value" + kTryHelp},
        {"--quiet --workdir=game ok.xol", 0, ""},
        {"--quiet --workdir= ok.xol", 2, "--workdir takes a folder, not an empty value" + kTryHelp},
        {"--quiet --assets=" XOL_DATA_DIR "/assets ok.xol", 0, ""},
        {"--quiet --assets= ok.xol", 2, "--assets takes a folder, not an empty value" + kTryHelp},
        {"--quiet -- ok.xol", 0, ""},
        {"--quiet -- --odd=1.xol", 2, "cannot read the script --odd=1.xol: No such file or directory\n"},
        {"--quiet --version=1", 2, "--version takes no value" + kTryHelp},
    };
    for (const Case& c : cases) {
        const Outcome r = inWork(c.arguments);
        EXPECT_EQ(r.rc, c.rc) << c.arguments << "\n" << r.out;
        EXPECT_EQ(r.out, c.out) << c.arguments;
    }
}

// A misspelt option is answered with the nearest option, its dashes and
// value aside, when it is a third of its letters away at most (one for a
// short one): each at that bound, and one letter past it.
TEST_F(RunnerOptions, AMisspeltOptionIsAnsweredWithTheNearest) {
    struct Case {
        std::string arguments;
        std::string said;
    };
    const std::vector<Case> cases = {
        {"--verbos ok.xol", "unknown option --verbos: did you mean '--verbose'?"},
        {"--sed=3 ok.xol", "unknown option --sed=3: did you mean '--seed'?"},
        {"-verbose ok.xol", "unknown option -verbose: did you mean '--verbose'?"},
        {"--Quiet ok.xol", "unknown option --Quiet: did you mean '--quiet'?"},
        {"--fp 60 ok.xol", "unknown option --fp: did you mean '--fps'?"},
        {"--fxx 60 ok.xol", "unknown option --fxx"},
        {"--qiet ok.xol", "unknown option --qiet: did you mean '--quiet'?"},
        {"--qet ok.xol", "unknown option --qet"},
        {"--versoin", "unknown option --versoin: did you mean '--version'?"},
        {"--vesroin", "unknown option --vesroin"},
        {"--workdi=game ok.xol", "unknown option --workdi=game: did you mean '--workdir'?"},
        {"--wrkdi=game ok.xol", "unknown option --wrkdi=game"},
        {"--frobnicate=3 ok.xol", "unknown option --frobnicate=3"},
        {"-h=1", "unknown option -h=1"},
    };
    for (const Case& c : cases) {
        const Outcome r = inWork(c.arguments);
        EXPECT_EQ(r.rc, 2) << c.arguments << "\n" << r.out;
        EXPECT_EQ(r.out, c.said + kTryHelp) << c.arguments;
    }
}

// A misspelt scene, variable or object is answered likewise: the nearest
// name, letter case aside, within a third of the letters typed (one for a
// short name), and none past that.
TEST_F(RunnerOptions, AMisspeltNameIsAnsweredWithTheNearestWithinItsBound) {
    std::ofstream(work / "names.xol") << "scene Q\n"
                                         "scene Lanxxge\n"
                                         "scene Lxnxxge\n"
                                         "scene XXLangage\n"
                                         "scene Pieces\n"
                                         "scene Pices\n"
                                         "scene ceneNoir\n"
                                         "scene cneNoir\n"
                                         "set lanuge 1\n"
                                         "set lang 1\n"
                                         "click Directoin\n"
                                         "click Dircetoin\n"
                                         "wait 1\n";
    const Outcome r = inWork("names.xol");
    EXPECT_EQ(r.rc, 2) << r.out;
    EXPECT_EQ(r.out,
              "names.xol:1: unknown scene 'Q'\n"
              "names.xol:2: unknown scene 'Lanxxge': did you mean 'Langage'?\n"
              "names.xol:3: unknown scene 'Lxnxxge'\n"
              "names.xol:4: unknown scene 'XXLangage': did you mean 'Langage'?\n"
              "names.xol:5: unknown scene 'Pieces': did you mean 'Pieces1'?\n"
              "names.xol:6: unknown scene 'Pices'\n"
              "names.xol:7: unknown scene 'ceneNoir': did you mean 'SceneNoire'?\n"
              "names.xol:8: unknown scene 'cneNoir'\n"
              "names.xol:9: unknown game variable 'lanuge': did you mean 'langue'?\n"
              "names.xol:10: unknown game variable 'lang'\n"
              "names.xol:11: unknown object 'Directoin': no scene of the project has it; did you mean 'Direction'?\n"
              "names.xol:12: unknown object 'Dircetoin': no scene of the project has it\n"
              "names.xol: nothing was played\n");
}

// The nearest name is named for every fault said, the last of the 20 among
// them, whichever comes first of the bad lines and the unknown names.
TEST_F(RunnerOptions, TheLastFaultSaidStillNamesTheNearest) {
    std::string script = "scene langage\n", said = "many.xol:1: unknown scene 'langage': did you mean 'Langage'?\n";
    for (int line = 2; line <= 19; ++line) {
        script += "frob\n";
        said += "many.xol:" + std::to_string(line) + ": unknown command 'frob'\n";
    }
    script += "set Langue 1\nscene langage\nfrob\n";
    said += "many.xol:20: unknown game variable 'Langue': did you mean 'langue'?\n"
            "many.xol: 22 bad lines in all, the first 20 said\n"
            "many.xol: nothing was played\n";
    std::ofstream(work / "many.xol") << script;
    const Outcome r = inWork("many.xol");
    EXPECT_EQ(r.rc, 2) << r.out;
    EXPECT_EQ(r.out, said);
}

// -h is --help; the usage lists every option, -h with it, each help line
// at its column, with the defaults and bounds in force.
TEST_F(RunnerOptions, TheUsageListsEveryOption) {
    const Outcome help = inWork("--help");
    const Outcome h = inWork("-h");
    EXPECT_EQ(help.rc, 0);
    EXPECT_EQ(h.rc, 0);
    EXPECT_EQ(h.out, help.out);
    const std::string options =
        "  --data DIR        project data folder (default: " XOL_DATA_DIR ")\n"
        "  --library FILE    the game library (default: " XOL_GAME_LIBRARY ")\n"
        "                    (an installed runner's defaults are the data, library and\n"
        "                    main.xol installed beside it: PREFIX/share/xol/data,\n"
        "                    PREFIX/lib/libxol.so, PREFIX/share/xol/scripts/main.xol;\n"
        "                    a built one's, the build tree's; a runner elsewhere, or\n"
        "                    one that cannot tell where it is, has none)\n"
        "  --workdir DIR     working directory of the game, an existing folder\n"
        "                    (default: a new temporary folder, removed at the end)\n"
        "  --assets DIR      audio asset folder, an existing folder (default: DATA/assets)\n"
        "  --fps N           frames per second, a decimal from 1 to 1000 (default 60;\n"
        "                    a fraction such as 29.97 is taken: a frame lasts 1/N s,\n"
        "                    rounded to the microsecond); the shipped scripts count\n"
        "                    frames and are written for 60: at other rates some fail\n"
        "  --seed N          seed of the random generator, a whole number (default 1);\n"
        "                    main.xol and title.xol pass only at some seeds\n"
        "  --quiet           print only failures (and what show asks for, and presses\n"
        "                    the scene did not take)\n"
        "  --verbose         also print frequent changes (volumes, zoom); not with --quiet\n"
        "  --version         print the game's version, the runtime interface's and the\n"
        "                    source revision of the build\n"
        "  -h, --help        print this\n"
        "  An option's value follows it or an = (--seed=3); -- ends the options.\n"
        "Script lines:";
    EXPECT_NE(help.out.find("\nand prints the trace.\n" + options), std::string::npos) << help.out;
}

}  // namespace
}  // namespace xoltest
