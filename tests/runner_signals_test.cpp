// The built runner and the stop signals, as a user meets them: SIGINT,
// SIGTERM and SIGHUP (a closed terminal) stop it before the next frame; it
// finishes the saves, says on the standard error where it stopped and what
// it gives up, flushes the trace and ends by the signal; a second one ends
// the wait for a save another process's lock keeps back.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/fixture.h"
#include "tests/lock_holder.h"

namespace xoltest {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr int kStops[] = {SIGINT, SIGTERM, SIGHUP};

// The runner as a child in the folder `base`, its standard output and error
// sent to files there. The signals in `ignored` are ignored when it starts
// (as nohup does), the other stop signals have their default. With a
// terminal (a pty's side), the runner leads a session of its own, that
// terminal its controlling one and, unless errors go to the file, its
// standard error; with an output (a pipe's end), that is its standard output.
struct Child {
    pid_t pid = -1;
    fs::path out, err;
};

struct Start {
    std::vector<int> ignored;
    std::string terminal;
    bool errorsToFile = false;  // with a terminal: the standard error stays the file
    int output = -1;
};

Child start(const fs::path& base, const std::vector<std::string>& args, const Start& how = {}) {
    Child c{-1, base / "stdout", base / "stderr"};
    c.pid = ::fork();
    if (c.pid == 0) {
        const int out = how.output >= 0 ? how.output : ::open(c.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = ::open(c.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (!how.terminal.empty()) {
            // Opened by the session's leader, the terminal becomes its controlling one.
            const int tty = ::setsid() < 0 ? -1 : ::open(how.terminal.c_str(), O_RDWR);
            if (tty < 0) ::_exit(125);
            if (!how.errorsToFile) err = tty;
        }
        if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 || ::chdir(base.c_str()) != 0) ::_exit(126);
        for (const int s : kStops) ::signal(s, SIG_DFL);
        for (const int s : how.ignored) ::signal(s, SIG_IGN);
        const rlimit noCore{0, 0};  // SIGQUIT dumps no core
        ::setrlimit(RLIMIT_CORE, &noCore);
        std::vector<char*> argv{const_cast<char*>(XOL_RUNNER)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(XOL_RUNNER, argv.data());
        ::_exit(127);
    }
    return c;
}

// Waits for the file to be there, or to hold the text (a minute at most).
bool waitFor(const fs::path& file, const std::string& text = "") {
    const auto limit = Clock::now() + std::chrono::minutes(1);
    while (Clock::now() < limit) {
        if (fs::exists(file) && (text.empty() || bytesOf(file).find(text) != std::string::npos)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The runner's wait status, once it ended (killed after a minute).
int finish(const Child& c) {
    int status = 0;
    for (int i = 0; i < 600 && ::waitpid(c.pid, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (::waitpid(c.pid, &status, WNOHANG) == 0) {
        ::kill(c.pid, SIGKILL);
        ::waitpid(c.pid, &status, 0);
    }
    return status;
}

bool endedBy(int status, int sig) { return WIFSIGNALED(status) && WTERMSIG(status) == sig; }

// The script, written in the folder, as the runner there names it.
std::string scriptIn(const fs::path& dir, const std::string& text) {
    std::ofstream(dir / "script.xol") << text;
    return "script.xol";
}

double savedPlace(const fs::path& save) {
    std::ifstream in(save);
    const json doc = json::parse(in, nullptr, false);
    return doc.is_object() ? doc["Root"]["IdJoueur"]["Action"]["@value"].get<double>() : -1;
}

// A room saved (frame 26), then the language screen until the marker file is
// there, then frames until a signal.
const char* kSaveThenPlay =
    "set piecesAllerA 30\nscene Pieces1\nwait 60\nscene Langage\nwait 1\nwrite started yes\n"
    "wait 1000000\nwait 1000000\n";

// The terminal closes while another process's lock keeps the room's save
// back: the runner finishes the save once the lock goes, the trace sent to
// a file is there whole, and it ends by SIGHUP; its standard error on the
// closed terminal, or in a file, where the stop line, said once the runner
// has stopped with the save still kept back, orders the check that the
// hangup did not write it past the lock.
TEST(RunnerSignals, AClosedTerminalFinishesTheSaveKeptBackAndKeepsTheWholeTrace) {
    for (const bool errorsToFile : {false, true}) {
        SCOPED_TRACE(errorsToFile ? "errors in a file" : "errors on the terminal");
        const fs::path base = freshDir("runner-hangup"), work = base / "work";
        fs::create_directory(work);
        Holder holder = holdLock(work);
        // Opened after the holder's fork: a copy of it there would keep the
        // terminal open until the lock goes.
        const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_TRUE(terminal >= 0 && ::grantpt(terminal) == 0 && ::unlockpt(terminal) == 0);
        Start how;
        how.terminal = ::ptsname(terminal);
        how.errorsToFile = errorsToFile;
        const Child c = start(base, {"--workdir", work.string(), scriptIn(base, kSaveThenPlay)}, how);
        EXPECT_TRUE(waitFor(work / "started"));
        ::close(terminal);  // the hangup
        if (errorsToFile) {
            EXPECT_TRUE(waitFor(c.err, "stopped by SIGHUP"));
            EXPECT_FALSE(fs::exists(work / "Sauvegarde.cfg"));
        }
        letGo(holder);
        const int status = finish(c);
        const std::string out = bytesOf(c.out);
        EXPECT_TRUE(endedBy(status, SIGHUP)) << status;
        EXPECT_EQ(savedPlace(work / "Sauvegarde.cfg"), 30);
        EXPECT_EQ(out.rfind("[     1] Pieces1                  scene Pieces1\n", 0), 0u) << out.substr(0, 200);
        EXPECT_NE(out.find("[    61] Langage                  scene Langage\n"), std::string::npos);
        // The save kept back landed at the end, after the frames, its line the last.
        const std::string landed = "] Langage                  " + saveLine() + "\n";
        EXPECT_TRUE(out.size() > landed.size() && out.compare(out.size() - landed.size(), landed.size(), landed) == 0)
            << out.substr(out.size() > 300 ? out.size() - 300 : 0);
        if (errorsToFile) {
            const std::string err = bytesOf(c.err);
            EXPECT_TRUE(std::regex_match(err, std::regex("script\\.xol:7: frame [0-9]+: stopped by SIGHUP; waiting up to "
                                                         "5 s for the saves kept back \\(another signal gives them up\\)\n")))
                << err;
        }
        fs::remove_all(base);
    }
}

// A long --quiet play stopped by each signal says where it stopped, one
// line, and nothing else; SIGQUIT stays the hard stop, saying nothing.
TEST(RunnerSignals, AStopSaysTheScriptLineAndTheFrameOnTheStandardError) {
    struct Case {
        int sig;
        const char* said;  // the line, the frame's digits left out
    };
    const Case cases[] = {
        {SIGINT, "script.xol:7: frame #: stopped by SIGINT\n"},
        {SIGTERM, "script.xol:7: frame #: stopped by SIGTERM\n"},
        {SIGHUP, "script.xol:7: frame #: stopped by SIGHUP\n"},
        {SIGQUIT, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.sig);
        const fs::path base = freshDir("runner-stop"), work = base / "work";
        fs::create_directory(work);
        const Child c = start(base, {"--quiet", "--workdir", work.string(), scriptIn(base, kSaveThenPlay)});
        EXPECT_TRUE(waitFor(work / "started"));
        ::kill(c.pid, k.sig);
        const int status = finish(c);
        EXPECT_TRUE(endedBy(status, k.sig)) << status;
        EXPECT_EQ(bytesOf(c.out), "");
        const std::string err = bytesOf(c.err);
        EXPECT_EQ(std::regex_replace(err, std::regex("frame [0-9]+:"), "frame #:"), k.said);
        if (*k.said) {
            // The frames before the marker were played.
            std::smatch m;
            ASSERT_TRUE(std::regex_search(err, m, std::regex("frame ([0-9]+):"))) << err;
            EXPECT_GE(std::stol(m[1]), 61);
        }
        EXPECT_EQ(savedPlace(work / "Sauvegarde.cfg"), 30);
        fs::remove_all(base);
    }
}

// Another process holds the lock to the end: a stop waits for the room's
// save up to 5 s; a second stop signal gives it up at once. Either way the
// save given up is said on the standard error under --quiet, whether the
// script was still playing, had failed or had played through.
TEST(RunnerSignals, ASecondSignalEndsTheWaitForTheSaveAndSaysWhatIsGivenUp) {
    const std::string stopped =
        ": stopped by SIGTERM; waiting up to 5 s for the saves kept back (another signal gives them up)\n";
    const std::string atTheEnd =
        "script.xol: frame 61: stopped by SIGTERM at the end of the run; waiting up to 5 s for the saves kept back "
        "(another signal gives them up)\n";
    // (The frame a save is given up in written #, the working folder WORK.)
    const std::string lost = "script.xol: frame #: cannot write Sauvegarde.cfg: the folder is locked by another process; ";
    const std::string folder = " (in the working folder WORK)\n";
    const std::string cut = lost + "given up at the end, the wait cut short: 53 writes since frame 26 are not saved" + folder;
    struct Case {
        const char* what;
        std::string script;
        int second;  // 0: none
        std::string said;  // the frame of a stop in the middle written #
    };
    const std::string played = "set piecesAllerA 30\nscene Pieces1\nwait 60\nscene Langage\nwait 1\n";
    const Case cases[] = {
        {"while playing", kSaveThenPlay, SIGTERM, "script.xol:7: frame #" + stopped + cut},
        {"while playing, a SIGINT after", kSaveThenPlay, SIGINT, "script.xol:7: frame #" + stopped + cut},
        {"after a failure", played + "write started yes\nexpect scene S00-Titre\n", SIGHUP,
         "script.xol:7: frame 61: the scene is Langage, expected S00-Titre\n" + atTheEnd + cut},
        {"after the last line", played + "write started yes\n", SIGTERM, atTheEnd + cut},
        {"while playing, no second signal", kSaveThenPlay, 0,
         "script.xol:7: frame #" + stopped + lost +
             "given up at the end: 53 writes since frame 26 are not saved" + folder},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const fs::path base = freshDir("runner-second"), work = base / "work";
        fs::create_directory(work);
        Holder holder = holdLock(work);
        const Child c = start(base, {"--quiet", "--workdir", work.string(), scriptIn(base, k.script)});
        EXPECT_TRUE(waitFor(work / "started"));
        ::kill(c.pid, SIGTERM);
        EXPECT_TRUE(waitFor(c.err, "(another signal gives them up)\n")) << bytesOf(c.err);
        if (k.second) ::kill(c.pid, k.second);
        const int status = finish(c);
        EXPECT_TRUE(endedBy(status, SIGTERM)) << status;
        EXPECT_EQ(bytesOf(c.out), "");
        std::string err = std::regex_replace(bytesOf(c.err), std::regex("^script\\.xol:7: frame [0-9]+: stopped"),
                                             "script.xol:7: frame #: stopped");
        err = std::regex_replace(err, std::regex("script\\.xol: frame [0-9]+: cannot write"),
                                 "script.xol: frame #: cannot write");
        for (std::size_t at; (at = err.find(work.string())) != std::string::npos;) err.replace(at, work.string().size(), "WORK");
        EXPECT_EQ(err, k.said);
        EXPECT_FALSE(fs::exists(work / "Sauvegarde.cfg"));
        letGo(holder);
        fs::remove_all(base);
    }
}

// The trace goes into a pipe that is full when the signal comes: the
// write under way goes on once the pipe is read, and no line is lost. The
// script goes between two scenes, the language screen entered at frames
// 1, 5, 9 ... and the title at 3, 7, 11 ...
TEST(RunnerSignals, AStopWhileTheTraceWaitsForAFullPipeLosesNoLine) {
    const fs::path base = freshDir("runner-pipe");
    std::string script;
    for (int i = 0; i < 3000; ++i) script += "scene Langage\nwait 2\nscene S00-Titre\nwait 2\n";
    int pipe[2];
    ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
    ASSERT_GT(::fcntl(pipe[1], F_SETPIPE_SZ, 4096), 0);
    const int size = ::fcntl(pipe[1], F_GETPIPE_SZ);
    Start how;
    how.output = pipe[1];
    const Child c = start(base, {scriptIn(base, script)}, how);
    ::close(pipe[1]);
    // Until the pipe is full: the runner waits in its write.
    int queued = 0;
    for (int i = 0; i < 6000 && queued < size; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(::ioctl(pipe[0], FIONREAD, &queued), 0);
    }
    EXPECT_EQ(queued, size);
    ::kill(c.pid, SIGTERM);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = ::read(pipe[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    ::close(pipe[0]);
    EXPECT_TRUE(endedBy(finish(c), SIGTERM));
    std::smatch m;
    const std::string err = bytesOf(c.err);
    ASSERT_TRUE(std::regex_match(err, m, std::regex("script\\.xol:[0-9]+: frame ([0-9]+): stopped by SIGTERM\n"))) << err;
    const long stopped = std::stol(m[1]);
    EXPECT_GT(static_cast<long>(out.size()), size);
    EXPECT_EQ(out.back(), '\n');
    for (long frame = 1; frame <= stopped; frame += 2) {
        char line[80];
        std::snprintf(line, sizeof line, "[%6ld] %-24s scene %s\n", frame, frame % 4 == 1 ? "Langage" : "S00-Titre",
                      frame % 4 == 1 ? "Langage" : "S00-Titre");
        ASSERT_NE(out.find(line), std::string::npos) << line << "(stopped at frame " << stopped << ")";
    }
    fs::remove_all(base);
}

// A stop signal ignored when the runner starts (nohup, a background job of a
// shell) stays ignored: SIGTERM after it is the one that stops the run.
TEST(RunnerSignals, AStopSignalIgnoredAtTheStartStaysIgnored) {
    for (const int sig : {SIGHUP, SIGINT}) {
        SCOPED_TRACE(sig);
        const fs::path base = freshDir("runner-ignored"), work = base / "work";
        fs::create_directory(work);
        Start how;
        how.ignored = {sig};
        const Child c = start(base, {"--quiet", "--workdir", work.string(), scriptIn(base, kSaveThenPlay)}, how);
        EXPECT_TRUE(waitFor(work / "started"));
        ::kill(c.pid, sig);
        ::kill(c.pid, SIGTERM);
        const int status = finish(c);
        EXPECT_TRUE(endedBy(status, SIGTERM)) << status;
        const std::string err = bytesOf(c.err);
        EXPECT_NE(err.find(": stopped by SIGTERM\n"), std::string::npos) << err;
        fs::remove_all(base);
    }
}

}  // namespace
}  // namespace xoltest
