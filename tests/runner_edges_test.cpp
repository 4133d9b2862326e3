// The built runner at the edges of its environment, as a user meets them: a
// temporary folder that cannot be used, a script whose read fails or whose
// line is too long, a standard output that is full or whose reader went
// away, the order of the trace and what is said on the standard error, and
// a stop signal at the start, during the check or during a refusal. What
// the system cannot be made to do on demand, a preloaded shim does
// (tests/probe/runner_faults.cpp).
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/fixture.h"

namespace xoltest {
namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

struct How {
    Env env;            // set in the runner's environment
    bool faults = false;  // the shim preloaded
    std::string out;    // its standard output: a file to write ("" the folder's "stdout")
    bool together = false;  // its standard error the same as its output
    int outFd = -1;     // or this descriptor (a pipe's end)
    bool nobody = false;  // run as the user nobody (when the test is root)
};

// The runner's wait status, and what it wrote.
struct Ran {
    int status = -1;
    std::string out, err;
};

// The runner as a child in the folder `base`, with the stop signals and
// SIGPIPE at their default, as a shell starts it. Returns its pid.
pid_t start(const fs::path& base, const std::vector<std::string>& args, const How& how) {
    const std::string out = how.out.empty() ? (base / "stdout").string() : how.out;
    const std::string err = (base / "stderr").string();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int o = how.outFd >= 0 ? how.outFd : ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = how.together ? o : ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (o < 0 || e < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0 || ::chdir(base.c_str()) != 0) ::_exit(126);
        for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) ::signal(s, SIG_DFL);
        for (const auto& [name, value] : how.env) ::setenv(name.c_str(), value.c_str(), 1);
        if (how.faults) {
            ::setenv("LD_PRELOAD", XOL_RUNNER_FAULTS, 1);
            ::setenv("XOL_FAULT_PID", std::to_string(::getpid()).c_str(), 1);
            // A preloaded shim comes before the sanitizer's runtime, which must be told.
            const char* asan = std::getenv("ASAN_OPTIONS");
            ::setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + (asan ? ":" : "") + "verify_asan_link_order=0").c_str(), 1);
        }
        if (how.nobody && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(125);
        std::vector<char*> argv{const_cast<char*>(XOL_RUNNER)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(XOL_RUNNER, argv.data());
        ::_exit(127);
    }
    return pid;
}

Ran run(const fs::path& base, const std::vector<std::string>& args, const How& how = {}) {
    const pid_t pid = start(base, args, how);
    Ran r;
    ::waitpid(pid, &r.status, 0);
    if (how.out.empty() && how.outFd < 0) r.out = bytesOf(base / "stdout");
    if (!how.together) r.err = bytesOf(base / "stderr");
    return r;
}

bool exited(int status, int code) { return WIFEXITED(status) && WEXITSTATUS(status) == code; }
bool endedBy(int status, int sig) { return WIFSIGNALED(status) && WTERMSIG(status) == sig; }

std::string scriptIn(const fs::path& dir, const std::string& text) {
    std::ofstream(dir / "script.xol", std::ios::binary) << text;
    return "script.xol";
}

// A script of many frames and many lines of trace: the language screen and
// the title in turn, the scene changed every 2 frames (about 300 bytes of
// trace a turn), after the room 30 and its save at frame 26.
std::string longPlay(int turns) {
    std::string s = "set piecesAllerA 30\nscene Pieces1\nwait 60\n";
    for (int i = 0; i < turns; ++i) s += "scene Langage\nwait 2\nscene S00-Titre\nwait 2\n";
    return s;
}

double savedPlace(const fs::path& save) {
    std::ifstream in(save);
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    return doc.is_object() ? doc["Root"]["IdJoueur"]["Action"]["@value"].get<double>() : -1;
}

// A TMPDIR that is no folder or one the runner cannot write in: the runner
// says which folder it could not use and that --workdir gives another, exit
// 2, before the first frame; --version gives the reason in its version
// line, exit 2. Never an abort. An empty one counts as unset.
TEST(RunnerEdges, ATemporaryFolderThatCannotBeUsedIsSaidWithExitStatus2) {
    const fs::path base = freshDir("edges-tmpdir");
    fs::permissions(base, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    std::ofstream(base / "a-file") << "x";
    fs::create_directory(base / "read-only");
    fs::permissions(base / "read-only", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                            fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    fs::create_symlink(base / "gone", base / "dangling");
    const std::string script = scriptIn(base, "scene Langage\nwait 1\n");
    struct Case {
        std::string tmpdir;
        std::string said;  // after "cannot make a working folder"
        bool nobody;
    };
    const std::string in = " in the temporary folder ";
    const std::vector<Case> cases = {
        {"/nonexistent", in + "/nonexistent (TMPDIR): no such folder", false},
        {(base / "a-file").string(), in + (base / "a-file").string() + " (TMPDIR): not a folder", false},
        {(base / "dangling").string(),
         in + (base / "dangling").string() + " (TMPDIR): a symbolic link to " + (base / "gone").string() +
             ", which cannot be followed: No such file or directory",
         false},
        {(base / "read-only").string(), in + (base / "read-only").string() + " (TMPDIR): Permission denied", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tmpdir);
        How how;
        how.env = {{"TMPDIR", c.tmpdir}};
        how.nobody = c.nobody;
        const std::string said = "cannot make a working folder" + c.said;
        const Ran played = run(base, {script}, how);
        EXPECT_TRUE(exited(played.status, 2)) << played.status;
        EXPECT_EQ(played.err, said + "; --workdir DIR gives the game another\n");
        EXPECT_EQ(played.out, "");
        const Ran version = run(base, {"--version"}, how);
        EXPECT_TRUE(exited(version.status, 2)) << version.status;
        EXPECT_EQ(version.err, "");
        EXPECT_EQ(version.out.rfind("game version unknown (" + said + "), from ", 0), 0u) << version.out;
        // --workdir plays without it.
        fs::create_directory(base / "work");
        const Ran given = run(base, {"--quiet", "--workdir", "work", script}, how);
        EXPECT_TRUE(exited(given.status, 0)) << given.status << given.err;
        fs::remove_all(base / "work");
    }
    // TMP is taken when TMPDIR is not set, as the standard library does, and
    // an empty value counts as unset, as the C library and mktemp take it:
    // the next one set is taken, else /tmp.
    struct Unset {
        Env env;
        std::string said;  // "": it plays
    };
    const std::string cannot = "cannot make a working folder in the temporary folder /nonexistent ";
    const std::vector<Unset> unset = {
        {{{"TMP", "/nonexistent"}}, cannot + "(TMP): no such folder"},
        {{{"TMPDIR", ""}, {"TMP", "/nonexistent"}}, cannot + "(TMP): no such folder"},
        {{{"TMPDIR", ""}, {"TMP", ""}, {"TEMP", ""}, {"TEMPDIR", "/nonexistent"}}, cannot + "(TEMPDIR): no such folder"},
        {{{"TMPDIR", ""}, {"TMP", ""}, {"TEMP", ""}, {"TEMPDIR", ""}}, ""},
    };
    for (const Unset& u : unset) {
        SCOPED_TRACE(u.said);
        How how;
        how.env = u.env;
        const Ran r = run(base, {"--quiet", script}, how);
        EXPECT_TRUE(exited(r.status, u.said.empty() ? 0 : 2)) << r.status;
        EXPECT_EQ(r.err, u.said.empty() ? "" : u.said + "; --workdir DIR gives the game another\n");
    }
    fs::remove_all(base);
}

// A read of the script that fails part-way stops the runner before the
// first frame, naming the script and the error: exit 2, nothing played.
TEST(RunnerEdges, AScriptWhoseReadFailsIsNotPlayed) {
    const fs::path base = freshDir("edges-read");
    // Over 8 KiB, so that its lines take more than one read; the last fails.
    std::string text;
    for (int i = 0; i < 2000; ++i) text += "wait 1\n";
    text += "expect scene S00-Titre\n";
    const std::string script = scriptIn(base, text);
    How how;
    how.faults = true;
    how.env = {{"XOL_FAULT_SCRIPT", (base / script).string()}, {"XOL_FAULT_READ_EIO", "2"}};
    const Ran r = run(base, {script}, how);
    EXPECT_TRUE(exited(r.status, 2)) << r.status;
    EXPECT_EQ(r.out, "");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(r.err, m,
                                 std::regex("cannot read the script script\\.xol: Input/output error "
                                            "\\(after line ([0-9]+)\\)\n")))
        << r.err;
    EXPECT_GT(std::stoi(m[1]), 0);
    EXPECT_LT(std::stoi(m[1]), 2000);
    // Without the fault the same script plays and fails at its last line.
    how.env.pop_back();
    const Ran whole = run(base, {"--quiet", script}, how);
    EXPECT_TRUE(exited(whole.status, 1)) << whole.status;
    EXPECT_EQ(whole.err, "script.xol:2001: frame 2000: the scene is Langage, expected S00-Titre\n");
    fs::remove_all(base);
}

// A line of more than 1 MiB is a bad line, said in line order with the
// others; one of 1 MiB exactly is read as any other.
TEST(RunnerEdges, ALineLongerThanAMebibyteIsABadLine) {
    const fs::path base = freshDir("edges-line");
    const std::size_t mib = 1 << 20;
    const std::string fits = "# " + std::string(mib - 2, 'x') + "\n";  // 1 MiB and its line break
    const std::string over = "# " + std::string(mib - 1, 'x') + "\n";
    const std::string huge = "wait " + std::string(20 * mib, '7') + "\n";
    const std::string tooLong = ": a line longer than 1048576 bytes (1 MiB)\n";
    const std::string refused = "script.xol: nothing was played\n";
    struct Case {
        std::string script;
        int rc;
        std::string err;
    };
    const std::vector<Case> cases = {
        {"scene Langage\n" + fits + "wait 1\nexpect scene Langage\n", 0, ""},
        {"scene Langage\nfrob\n" + fits + over + "wait 1\n" + huge + "waitx\n", 2,
         "script.xol:2: unknown command 'frob'\nscript.xol:4" + tooLong + "script.xol:6" + tooLong +
             "script.xol:7: unknown command 'waitx'\n" + refused},
        // The line after a long one is read from its start.
        {over + "wait 1\nexpect scene Langage\n", 2, "script.xol:1" + tooLong + refused},
    };
    for (const Case& c : cases) {
        const Ran r = run(base, {"--quiet", scriptIn(base, c.script)});
        EXPECT_TRUE(exited(r.status, c.rc)) << r.status;
        EXPECT_EQ(r.err, c.err);
    }
    fs::remove_all(base);
}

// A trace that cannot be written is said once on the standard error and
// the run exits 1: a full device, or one that fills up mid-line. What can
// be written is the trace's start, byte for byte.
TEST(RunnerEdges, ATraceThatCannotBeWrittenIsSaidOnceAndExits1) {
    const fs::path base = freshDir("edges-full");
    const std::string script = scriptIn(base, longPlay(400));
    const Ran whole = run(base, {script});
    ASSERT_TRUE(exited(whole.status, 0)) << whole.err;
    ASSERT_GT(whole.out.size(), 100000u);
    const std::string lost = "cannot write the trace to the standard output: No space left on device\n";

    How full;
    full.out = "/dev/full";
    const Ran none = run(base, {script}, full);
    EXPECT_TRUE(exited(none.status, 1)) << none.status;
    EXPECT_EQ(none.err, lost);

    // The device fills up after 1000 bytes, in a line's middle; the script
    // plays on, and a failure after is said too.
    How filling;
    filling.faults = true;
    filling.env = {{"XOL_FAULT_OUT_BYTES", "1000"}};
    const Ran cut = run(base, {script}, filling);
    EXPECT_TRUE(exited(cut.status, 1)) << cut.status;
    EXPECT_EQ(cut.err, lost);
    EXPECT_EQ(cut.out, whole.out.substr(0, 1000));
    const Ran failed = run(base, {scriptIn(base, longPlay(400) + "expect scene Pieces1\n")}, filling);
    EXPECT_TRUE(exited(failed.status, 1)) << failed.status;
    EXPECT_EQ(failed.err, lost + "script.xol:1604: frame 1660: the scene is S00-Titre, expected Pieces1\n");
    fs::remove_all(base);
}

// The trace's reader goes away (| head -1): the runner stops before the
// next frame, finishes the saves, removes its own temporary folder and ends
// by SIGPIPE, saying nothing, as tools whose reader went away end.
TEST(RunnerEdges, AClosedOutputIsAQuietStop) {
    const fs::path base = freshDir("edges-pipe");
    fs::create_directory(base / "tmp");
    fs::create_directory(base / "work");
    const std::string script = scriptIn(base, longPlay(3000));
    for (const bool workdir : {false, true}) {
        SCOPED_TRACE(workdir);
        int pipe[2];
        ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
        How how;
        how.env = {{"TMPDIR", (base / "tmp").string()}};
        how.outFd = pipe[1];
        std::vector<std::string> args = {script};
        if (workdir) args = {"--workdir", "work", script};
        const pid_t pid = start(base, args, how);
        ::close(pipe[1]);
        // The first line, then the pipe closed.
        std::string first;
        char c = 0;
        while (::read(pipe[0], &c, 1) == 1 && c != '\n') first += c;
        ::close(pipe[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_EQ(first, "[     1] Pieces1                  scene Pieces1");
        EXPECT_TRUE(endedBy(status, SIGPIPE)) << status;
        EXPECT_EQ(bytesOf(base / "stderr"), "");
        EXPECT_TRUE(fs::is_empty(base / "tmp"));
        if (workdir) {
            EXPECT_EQ(savedPlace(base / "work" / "Sauvegarde.cfg"), 30);
        }
    }
    fs::remove_all(base);
}

// A working folder given that the game cannot write in is said before the
// first frame, as a warning: the script plays, every save the game asks for
// leaves its line (the same failure again says so), and the error stands at
// the end (exit 1). A folder it can write in says nothing.
TEST(RunnerEdges, AWorkingFolderThatCannotBeWrittenInIsSaidAtTheStart) {
    const fs::path base = freshDir("edges-readonly");
    fs::permissions(base, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    for (const char* folder : {"read-only", "writable"}) fs::create_directory(base / folder);
    fs::permissions(base / "read-only", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                            fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(base / "writable", fs::perms::all);
    // Two rooms, two saves.
    const std::string script = scriptIn(base, "set piecesAllerA 30\nscene Pieces1\nwait 60\nclick Direction 20\n"
                                              "waituntil var lieuActuel 20\nwait 30\n");
    How how;
    how.nobody = true;
    const Ran r = run(base, {"--workdir", "read-only", script}, how);
    EXPECT_TRUE(exited(r.status, 1)) << r.status;
    EXPECT_EQ(r.err,
              "warning: the working folder read-only cannot be written in (Permission denied): the game's saves will "
              "fail\n"
              "script.xol: frame 26: cannot write Sauvegarde.cfg: Permission denied (in the working folder read-only)\n");
    EXPECT_NE(r.out.find("[    26] Pieces1                  error: cannot write Sauvegarde.cfg: Permission denied\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("[   115] Pieces1                  error: cannot write Sauvegarde.cfg: Permission denied "
                         "(again)\n"),
              std::string::npos)
        << r.out;
    const Ran ok = run(base, {"--workdir", "writable", script}, how);
    EXPECT_TRUE(exited(ok.status, 0)) << ok.status;
    EXPECT_EQ(ok.err, "");
    fs::remove_all(base);
}

// With the standard error sent where the trace goes (2>&1), what the runner
// says comes after every line of the trace written before it: a failure
// last, then the errors that stand (a save refused), which a failed script
// says too, with --quiet as without.
TEST(RunnerEdges, WhatIsSaidComesAfterTheTraceAndAFailureKeepsTheErrorsThatStand) {
    const fs::path base = freshDir("edges-order");
    fs::create_directories(base / "work" / "Sauvegarde.cfg");  // a folder where the save goes
    const std::string script = scriptIn(base, "set piecesAllerA 30\nscene Pieces1\nwait 60\nexpect scene S00-Titre\n");
    const std::string failure = "script.xol:4: frame 60: the scene is Pieces1, expected S00-Titre\n";
    const std::string error =
        "script.xol: frame 26: cannot write Sauvegarde.cfg: the path holds a folder, not a file; it is left as it "
        "is (in the working folder work)\n";
    How together;
    together.together = true;
    const Ran r = run(base, {"--workdir", "work", script}, together);
    EXPECT_TRUE(exited(r.status, 1)) << r.status;
    const std::string out = bytesOf(base / "stdout");
    const std::string end = failure + error;
    ASSERT_GT(out.size(), end.size());
    EXPECT_EQ(out.substr(out.size() - end.size()), end) << out;
    EXPECT_EQ(out.rfind("[     1] Pieces1                  scene Pieces1\n", 0), 0u) << out.substr(0, 200);
    EXPECT_NE(out.find("[    26] Pieces1                  error: cannot write Sauvegarde.cfg"), std::string::npos);

    const Ran quiet = run(base, {"--quiet", "--workdir", "work", script});
    EXPECT_TRUE(exited(quiet.status, 1)) << quiet.status;
    EXPECT_EQ(quiet.out, "");
    EXPECT_EQ(quiet.err, end);
    fs::remove_all(base);
}

// A stop signal at the start: during --version's load of the library, it
// leaves no temporary folder; during the check of a script, it says the
// line it stopped at. Both end by the signal. During the print of a
// refused script's bad lines, the refusal stands: exit 2, its words alone.
TEST(RunnerEdges, AStopAtTheStartSaysWhereAndARefusalStands) {
    const fs::path base = freshDir("edges-stop");
    fs::create_directory(base / "tmp");
    const std::pair<std::string, std::string> tmp{"TMPDIR", (base / "tmp").string()};

    How version;
    version.faults = true;
    version.env = {tmp, {"XOL_FAULT_DLOPEN_SIGNAL", std::to_string(SIGTERM)}};
    const Ran v = run(base, {"--version"}, version);
    EXPECT_TRUE(endedBy(v.status, SIGTERM)) << v.status;
    EXPECT_EQ(v.err, "--version: stopped by SIGTERM\n");
    EXPECT_EQ(v.out, "");
    EXPECT_TRUE(fs::is_empty(base / "tmp"));

    // 100000 lines, the signal at the script's second read.
    std::string text;
    for (int i = 0; i < 100000; ++i) text += "wait 1\n";
    const std::string script = scriptIn(base, text);
    How check;
    check.faults = true;
    check.env = {tmp, {"XOL_FAULT_SCRIPT", (base / script).string()},
                 {"XOL_FAULT_READ_SIGNAL", "2:" + std::to_string(SIGINT)}};
    const Ran c = run(base, {script}, check);
    EXPECT_TRUE(endedBy(c.status, SIGINT)) << c.status;
    EXPECT_EQ(c.out, "");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(
        c.err, m, std::regex("script\\.xol:([0-9]+): stopped by SIGINT while the script was checked, before the "
                             "first frame\n")))
        << c.err;
    EXPECT_GT(std::stoi(m[1]), 1);
    EXPECT_LT(std::stoi(m[1]), 100000);
    EXPECT_TRUE(fs::is_empty(base / "tmp"));

    How refused;
    refused.faults = true;
    refused.env = {tmp, {"XOL_FAULT_ERR_SIGNAL", std::to_string(SIGTERM)}};
    const Ran r = run(base, {scriptIn(base, "wait 1\nfrob\nscene Nowhere\n")}, refused);
    EXPECT_TRUE(exited(r.status, 2)) << r.status;
    EXPECT_EQ(r.err,
              "script.xol:2: unknown command 'frob'\nscript.xol:3: unknown scene 'Nowhere'\n"
              "script.xol: nothing was played\n");
    EXPECT_TRUE(fs::is_empty(base / "tmp"));
    fs::remove_all(base);
}

// A stop while the script's names are checked against the project is heard
// at the next line: said, nothing else said (no bad line), no temporary
// folder left, ended by the signal. Without it the check goes through and
// says the bad lines, the first 20.
TEST(RunnerEdges, AStopDuringTheNameCheckIsHeardAtTheNextLine) {
    const fs::path base = freshDir("edges-names-stop");
    fs::create_directory(base / "tmp");
    const std::pair<std::string, std::string> tmp{"TMPDIR", (base / "tmp").string()};
    std::string text;
    for (int i = 1; i <= 3000; ++i) text += "scene Nowhere" + std::to_string(i) + "\n";
    const std::string script = scriptIn(base, text + "wait 1\n");

    How stop;
    stop.faults = true;
    stop.env = {tmp, {"XOL_FAULT_NAME_SIGNAL", "Nowhere1500:" + std::to_string(SIGTERM)}};
    const Ran s = run(base, {script}, stop);
    EXPECT_TRUE(endedBy(s.status, SIGTERM)) << s.status;
    EXPECT_EQ(s.out, "");
    EXPECT_EQ(s.err, "script.xol:1501: stopped by SIGTERM while the script's names were checked, before the first "
                     "frame\n");
    EXPECT_TRUE(fs::is_empty(base / "tmp"));

    How through;
    through.faults = true;
    through.env = {tmp};
    const Ran t = run(base, {script}, through);
    EXPECT_TRUE(exited(t.status, 2)) << t.status;
    std::string said;
    for (int i = 1; i <= 20; ++i)
        said += "script.xol:" + std::to_string(i) + ": unknown scene 'Nowhere" + std::to_string(i) + "'\n";
    EXPECT_EQ(t.err, said + "script.xol: 3000 bad lines in all, the first 20 said\nscript.xol: nothing was played\n");
    EXPECT_TRUE(fs::is_empty(base / "tmp"));
    fs::remove_all(base);
}

}  // namespace
}  // namespace xoltest
