// The trial load of the game library, as a user meets it: the runner playing
// a game of one scene whose library says which process loads it, or holds
// its load (tests/probe/holding_probe.cpp); a stop, or a kill, while it
// loads; the checker program's exit statuses and what the host says for
// each; the checker run as the host runs it; what a library needs and the
// descriptors the trial load needs.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "host/library_file.h"
#include "tests/fixture.h"
#include "tests/run_runner.h"

namespace xoltest {
namespace {

// A project of the one scene "Langage", which the probe libraries play.
fs::path langageData() { return smallData("trial-data", "Langage"); }

// The lines of a file.
std::vector<std::string> linesOf(const fs::path& file) {
    std::vector<std::string> out;
    std::istringstream in(bytesOf(file));
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

std::string signalName(int signal) { return std::string("SIG") + sigabbrev_np(signal); }

// A folder with the one-scene data, a one-frame script and a temporary
// folder for the runner's own working folder.
struct Place {
    fs::path base = freshDir("trial");
    fs::path data = langageData();
    fs::path tmp = base / "tmp";
    Place() {
        fs::create_directory(tmp);
        std::ofstream(base / "script.xol") << "wait 1\n";
    }
    ~Place() {
        fs::remove_all(base);
        fs::remove_all(data);
    }
};

// The runner playing script.xol in `at` on its data with the library, its
// output and errors in files there, the stop signals at their default and
// `env` added to its environment.
pid_t startRunner(const Place& at, const std::string& library, const std::vector<std::string>& env) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open((at.base / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open((at.base / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 || ::chdir(at.base.c_str()) != 0)
            ::_exit(126);
        for (const int s : {SIGINT, SIGTERM, SIGHUP}) ::signal(s, SIG_DFL);
        ::setenv("TMPDIR", at.tmp.c_str(), 1);
        for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
        const std::string data = at.data.string();
        const char* argv[] = {XOL_RUNNER, "--data", data.c_str(), "--library", library.c_str(), "script.xol", nullptr};
        ::execv(XOL_RUNNER, const_cast<char**>(argv));
        ::_exit(127);
    }
    return pid;
}

// The FIFO the holding library writes its process id to, open for reading
// without waiting for it.
struct Hold {
    fs::path path;
    int fd = -1;
    explicit Hold(const fs::path& dir) : path(dir / "hold") {
        if (::mkfifo(path.c_str(), 0600) == 0) fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    }
    ~Hold() {
        if (fd >= 0) ::close(fd);
    }
    std::string variable() const { return "XOL_PROBE_HOLD=" + path.string(); }
    // The process holding the load (a minute at most, then -1).
    pid_t holder() const {
        std::string said;
        while (said.find('\n') == std::string::npos) {
            struct pollfd p = {fd, POLLIN, 0};
            if (::poll(&p, 1, 60000) <= 0) return -1;
            char buffer[64];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0) return -1;
            said.append(buffer, static_cast<std::size_t>(n));
        }
        return static_cast<pid_t>(std::stol(said));
    }
    // Whether its writer has closed it (process ended), within `millis`.
    bool ended(int millis) const {
        struct pollfd p = {fd, POLLIN, 0};
        if (::poll(&p, 1, millis) <= 0) return false;
        char buffer[64];
        return ::read(fd, buffer, sizeof buffer) == 0;
    }
};

// The runner started on the holding library (with `env` added), and the
// checker holding its load.
struct Holding {
    Place at;
    Hold hold{at.base};
    pid_t runner = -1, checker = -1;
    explicit Holding(std::vector<std::string> env = {}) {
        env.push_back(hold.variable());
        runner = startRunner(at, XOL_PROBE_HOLDING, env);
        checker = hold.holder();
    }
    ~Holding() {
        if (checker > 0 && !hold.ended(0)) ::kill(checker, SIGKILL);
    }
    // The runner's wait status once it has ended.
    int status() const {
        int status = 0;
        ::waitpid(runner, &status, 0);
        return status;
    }
};

// A stop while the checker holds the load ends the trial load at once: its
// process killed, no load after it, the stop said and the runner ended by
// the signal, its working folder removed.
TEST(TrialLoad, AStopEndsTheTrialLoadAtOnceAndNoLoadFollows) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signalName(signal));
        const fs::path marks = freshDir("trial-mark");
        const Holding held({"XOL_PROBE_MARK=" + (marks / "mark").string()});
        ASSERT_GT(held.checker, 0);
        ::kill(held.runner, signal);
        const int status = held.status();
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_EQ(bytesOf(held.at.base / "stderr"), "script.xol: stopped by " + signalName(signal) +
                                                        " while the game library was loaded, before the first frame\n");
        EXPECT_EQ(bytesOf(held.at.base / "stdout"), "");
        // The checker was gone when the runner ended, and only it had loaded the library.
        EXPECT_TRUE(held.hold.ended(0));
        EXPECT_EQ(linesOf(marks / "mark"), std::vector<std::string>{std::to_string(held.checker)});
        EXPECT_TRUE(fs::is_empty(held.at.tmp));
        fs::remove_all(marks);
    }
}

// The runner killed (what a service manager sends after its grace time):
// the checker dies with it. The checker killed from outside (the system
// short of memory): the library is refused, saying so, not blamed for a
// crash.
TEST(TrialLoad, TheCheckerDiesWithTheRunnerAndAKillFromOutsideIsSaid) {
    {
        SCOPED_TRACE("the runner killed");
        const Holding held;
        ASSERT_GT(held.checker, 0);
        ::kill(held.runner, SIGKILL);
        const int status = held.status();
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        EXPECT_TRUE(held.hold.ended(60000));
    }
    {
        SCOPED_TRACE("the checker killed");
        const Holding held;
        ASSERT_GT(held.checker, 0);
        ::kill(held.checker, SIGKILL);
        const int status = held.status();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
        EXPECT_EQ(bytesOf(held.at.base / "stderr"),
                  "cannot load the game library " XOL_PROBE_HOLDING
                  ": its trial load, in a separate process, was killed by SIGKILL, which no crash of the loader "
                  "sends: it came from outside (the system short of memory, another process) or from the "
                  "library's own code\n");
    }
}

// The library's constructors run twice, in the checker, then in the host;
// a stop asked for before the load loads nothing, and a stop descriptor not
// yet readable stops nothing.
TEST(TrialLoad, TheConstructorsRunInTheCheckerThenInTheHostUnlessAStopCameFirst) {
    const fs::path data = langageData(), work = freshDir("trial-work");
    const fs::path mark = work / "mark";
    ::setenv("XOL_PROBE_MARK", mark.c_str(), 1);
    for (const bool stopFirst : {false, true}) {
        SCOPED_TRACE(stopFirst ? "a stop first" : "no stop");
        fs::remove(mark);
        const int stop = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        ASSERT_GE(stop, 0);
        if (stopFirst) {
            ASSERT_EQ(::eventfd_write(stop, 1), 0);
        }
        host::Settings s = bare(work);
        s.dataDir = data.string();
        s.library = XOL_PROBE_HOLDING;
        s.stopDescriptor = stop;
        if (stopFirst) {
            EXPECT_THROW(host::Game game(s), host::LoadStopped);
            EXPECT_FALSE(fs::exists(mark));
        } else {
            EXPECT_NO_THROW(host::Game game(s));
            const std::vector<std::string> loaded = linesOf(mark);
            ASSERT_EQ(loaded.size(), 2u);
            EXPECT_NE(loaded[0], std::to_string(::getpid()));
            EXPECT_EQ(loaded[1], std::to_string(::getpid()));
        }
        ::close(stop);
    }
    ::unsetenv("XOL_PROBE_MARK");
    fs::remove_all(work);
    fs::remove_all(data);
}

// The host's library in a folder of its own (the runner finds it there
// through LD_LIBRARY_PATH), with `checker` beside it as the checker (none
// when empty), the runner playing the holding library on the one-scene
// data: what it says (its output and errors) and its exit status. `loaded`
// gets the processes that loaded the library.
Outcome withChecker(const std::string& checker, mode_t mode, std::vector<std::string>& loaded) {
    const Place at;
    const fs::path lib = at.base / "lib";
    fs::create_directory(lib);
    fs::copy_file(XOL_HOST_LIBRARY, lib / "libxolhost.so");
    if (!checker.empty()) {
        std::ofstream(lib / host::LibraryFile::kCheckerName, std::ios::binary) << checker;
        fs::permissions(lib / host::LibraryFile::kCheckerName, static_cast<fs::perms>(mode));
    }
    const Outcome o = shellOutput("cd '" + at.base.string() + "' && LD_LIBRARY_PATH='" + lib.string() +
                                  "' XOL_PROBE_MARK=mark '" + XOL_RUNNER + "' --quiet --data '" + at.data.string() +
                                  "' --library '" XOL_PROBE_HOLDING "' script.xol 2>&1");
    loaded = linesOf(at.base / "mark");
    return o;
}

// Each way the checker ends, and what the host says for it: only a checker
// that says it loaded the library, and ends with status 0, lets the host
// load it; a refusal is said in the checker's words; what failed is named:
// the checker (absent, not executable, its interpreter missing, its
// arguments not taken, ended before the load), a signal from outside, or
// the loader.
TEST(TrialLoad, EachEndOfTheCheckerIsSaidForWhatItIs) {
    const std::string refused = "cannot load the game library " XOL_PROBE_HOLDING;
    const std::string loading = std::string("echo '") + host::LibraryFile::kCheckerLoading + "'\n";
    const std::string said = std::string("echo '") + host::LibraryFile::kCheckerLoaded + "'\n";
    struct Case {
        const char* what;
        std::string checker;  // "": none
        mode_t mode;
        int rc;
        std::string said;     // after "cannot load the game library LIBRARY: " (empty: nothing said)
        std::size_t loads;    // the processes that loaded the library
    };
    const std::string built = bytesOf(XOL_LIBRARY_CHECK);
    ASSERT_FALSE(built.empty());
    const std::string named = "the program that loads it first, apart, ";
    const std::vector<Case> cases = {
        {"the built checker", built, 0755, 0, "", 2},
        {"a checker that says both lines", "#!/bin/sh\n" + loading + said, 0755, 0, "", 1},
        {"a refusal", "#!/bin/sh\n" + loading + "echo '" + refused + ": its fault'\nexit 3\n", 0755, 2,
         "its fault", 0},
        {"a refusal that ends with status 0", "#!/bin/sh\n" + loading + "echo '" + refused + ": its fault'\n",
         0755, 2,
         "its trial load did not finish: " + named + "@/xol-library-check, ended with status 0 without saying "
         "that the library loaded: " + refused + ": its fault", 0},
        {"status 0 before it loads", "#!/bin/sh\n", 0755, 2,
         "its trial load cannot start: " + named + "@/xol-library-check, ended before it loaded the library "
         "(exit status 0)", 0},
        {"a usage error", "#!/bin/sh\necho 'usage: xol-library-check FD LIBRARY' >&2\nexit 2\n", 0755, 2,
         "its trial load cannot start: " + named + "@/xol-library-check, does not take the host's arguments "
         "(exit status 2): usage: xol-library-check FD LIBRARY", 0},
        {"a refusal's status before it loads",
         "#!/bin/sh\necho 'xol-library-check: error while loading shared libraries: libxolhost.so'\nexit 3\n",
         0755, 2,
         "its trial load cannot start: " + named + "@/xol-library-check, ended before it loaded the library "
         "(exit status 3): xol-library-check: error while loading shared libraries: libxolhost.so", 0},
        {"killed from outside", "#!/bin/sh\n" + loading + "kill -KILL $$\n", 0755, 2,
         "its trial load, in a separate process, was killed by SIGKILL, which no crash of the loader sends: it "
         "came from outside (the system short of memory, another process) or from the library's own code", 0},
        {"a crash", "#!/bin/sh\n" + loading + "ulimit -c 0\nkill -SEGV $$\n", 0755, 2,
         "the loader crashed on it (SIGSEGV) in its trial load, in a separate process", 0},
        {"the loader's assertion", "#!/bin/sh\n" + loading +
         "echo 'Inconsistency detected by ld.so: dl-lookup.c: 105: check_match: Assertion failed!'\nexit 127\n",
         0755, 2,
         "the loader stopped on it (exit status 127) in its trial load, in a separate process: Inconsistency "
         "detected by ld.so: dl-lookup.c: 105: check_match: Assertion failed!", 0},
        {"not executable", "#!/bin/sh\n" + loading + said, 0644, 2,
         "its trial load cannot start: " + named + "@/xol-library-check, cannot be run: Permission denied", 0},
        {"its interpreter missing", "#!/nonexistent/xol-sh\n", 0755, 2,
         "its trial load cannot start: " + named + "@/xol-library-check, cannot be run: its interpreter "
         "/nonexistent/xol-sh is missing", 0},
        {"none", "", 0, 2,
         "the program that loads it first, apart (xol-library-check), is neither beside the host's library "
         "nor in ../libexec from it", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> loaded;
        const Outcome o = withChecker(c.checker, c.mode, loaded);
        EXPECT_EQ(o.rc, c.rc);
        // (The checker's folder, which the case writes as '@', is a fresh one.)
        const std::string out = std::regex_replace(o.out, std::regex("apart, /[^,]*/lib/xol-library-check"),
                                                   "apart, @/xol-library-check");
        EXPECT_EQ(out, c.said.empty() ? "" : refused + ": " + c.said + "\n");
        EXPECT_EQ(loaded.size(), c.loads);
    }
}

// The checker as the host runs it (the library open at descriptor 3, its
// name, the host's process id): what it writes and its exit status, for a
// library it loads, one its check refuses, arguments it does not take, and
// a parent that is not the one it was given.
TEST(TrialLoad, TheCheckerSaysItsLoadAndEndsWithItsStatus) {
    const fs::path dir = freshDir("checker");
    const std::string game = bytesOf(XOL_GAME_LIBRARY);
    ASSERT_GT(game.size(), 4096u);
    const fs::path cut = dir / "libxol.so";
    std::ofstream(cut, std::ios::binary) << game.substr(0, game.size() - 1);
    const std::string me = std::to_string(::getpid());
    const std::string loading = std::string(host::LibraryFile::kCheckerLoading) + "\n";
    const std::string loaded = std::string(host::LibraryFile::kCheckerLoaded) + "\n";
    struct Case {
        const char* what;
        std::string library;  // open at descriptor 3
        std::vector<std::string> args;
        int rc;
        std::string out;  // its standard output, or its start when `whole` is false
        bool whole;
        std::string err;  // the start of its standard error
    };
    const std::vector<Case> cases = {
        {"a library it loads", XOL_GAME_LIBRARY, {"3", "libxol.so", me}, 0, loading + loaded, true, ""},
        {"without its parent", XOL_GAME_LIBRARY, {"3", "libxol.so"}, 0, loading + loaded, true, ""},
        {"a library its check refuses", cut.string(), {"3", "cut.so", me}, 3,
         loading + "cannot load the game library cut.so: the file (" + std::to_string(game.size() - 1) +
             " bytes) does not hold its section headers (",
         false, ""},
        {"no arguments", XOL_GAME_LIBRARY, {}, 2, "", true, "usage: "},
        {"no library", XOL_GAME_LIBRARY, {"3"}, 2, "", true, "usage: "},
        {"a descriptor that is no number", XOL_GAME_LIBRARY, {"three", "libxol.so", me}, 2, "", true, "usage: "},
        {"a negative descriptor", XOL_GAME_LIBRARY, {"-3", "libxol.so", me}, 2, "", true, "usage: "},
        {"parent 0", XOL_GAME_LIBRARY, {"3", "libxol.so", "0"}, 2, "", true, "usage: "},
        {"one argument too many", XOL_GAME_LIBRARY, {"3", "libxol.so", me, "4"}, 2, "", true, "usage: "},
        {"another parent", XOL_GAME_LIBRARY, {"3", "libxol.so", std::to_string(::getpid() + 1)}, 1, "", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int library = ::open(c.library.c_str(), O_RDONLY);
            const int out = ::open((dir / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = ::open((dir / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (library < 0 || out < 0 || err < 0 || ::dup2(library, 3) < 0 || ::dup2(out, 1) < 0 ||
                ::dup2(err, 2) < 0)
                ::_exit(126);
            std::vector<char*> argv{const_cast<char*>(XOL_LIBRARY_CHECK)};
            for (const std::string& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(XOL_LIBRARY_CHECK, argv.data());
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.rc) << status;
        const std::string out = bytesOf(dir / "out"), err = bytesOf(dir / "err");
        if (c.whole) {
            EXPECT_EQ(out, c.out);
        } else {
            EXPECT_EQ(out.rfind(c.out, 0), 0u) << out;
        }
        if (c.err.empty()) {
            EXPECT_EQ(err, "");
        } else {
            EXPECT_EQ(err.rfind(c.err, 0), 0u) << err;
        }
    }
    fs::remove_all(dir);
}

// A library that needs another the loader cannot find names that one, not
// itself as the one missing; found, it plays.
TEST(TrialLoad, AMissingDependencyIsNamedAsTheLibraryNeeded) {
    const Place at;
    const std::string play = "'" + std::string(XOL_RUNNER) + "' --quiet --data '" + at.data.string() +
                             "' --library '" XOL_PROBE_NEEDS_NOTHERE "' '" + (at.base / "script.xol").string() +
                             "' 2>&1";
    const Outcome missing = shellOutput(play);
    EXPECT_EQ(missing.rc, 2);
    EXPECT_EQ(missing.out, "cannot load the game library " XOL_PROBE_NEEDS_NOTHERE
                           ": it needs libxolnothere.so.1, which the loader cannot load: cannot open shared "
                           "object file: No such file or directory\n");
    const fs::path folder = fs::path(XOL_PROBE_NEEDS_NOTHERE).parent_path() / "nothere";
    const Outcome found = shellOutput("LD_LIBRARY_PATH='" + folder.string() + "' " + play);
    EXPECT_EQ(found.rc, 0);
    EXPECT_EQ(found.out, "");
}

// The trial load takes the lowest free descriptors: the game plays with 10
// (ulimit -n). Below what it needs, it says the limit and how many it
// needs, and that many are enough: the limit that plays is one above the
// highest that says so.
TEST(TrialLoad, TheDescriptorsItNeedsAreSaidAndEnough) {
    const Place at;
    const auto under = [&](int limit) {
        // (The shell's redirections first: it keeps copies of descriptors at 10 and above.)
        return shellOutput("exec 2>&1; ulimit -n " + std::to_string(limit) + " && exec '" +
                           std::string(XOL_RUNNER) + "' --quiet --data '" + at.data.string() +
                           "' --library '" XOL_PROBE_HOLDING "' '" + (at.base / "script.xol").string() + "'");
    };
    const Outcome ten = under(10);
    EXPECT_EQ(ten.rc, 0);
    EXPECT_EQ(ten.out, "");
#if !defined(__SANITIZE_ADDRESS__)
    // (The sanitizers' runtime opens descriptors of its own to check memory:
    // short of them, it stops the runner before the trial load.)
    const std::regex said("cannot load the game library " XOL_PROBE_HOLDING
                          ": its trial load cannot start: the process may have (\\d+) descriptors open "
                          "\\(ulimit -n\\), and it needs (\\d+): the (\\d+) open and (\\d+) for the trial load\n");
    // The highest limit the trial load cannot start under (what else the
    // runner opens before it, and what it inherits, moves it).
    int below = 0;
    std::smatch m;
    for (int limit = 4; limit <= 64 && !below; ++limit) {
        const Outcome o = under(limit);
        if (o.rc == 0) {
            below = limit - 1;
        } else if (std::regex_match(o.out, m, said)) {
            EXPECT_EQ(m[1], std::to_string(limit)) << o.out;
        }
    }
    ASSERT_GT(below, 0);
    // One below the bound, what it says; at the bound, it plays.
    const Outcome short_ = under(below);
    ASSERT_TRUE(std::regex_match(short_.out, m, said)) << short_.out;
    EXPECT_EQ(short_.rc, 2);
    EXPECT_EQ(m[1], std::to_string(below));
    EXPECT_EQ(m[2], std::to_string(below + 1));
    EXPECT_EQ(m[4], "2");
    EXPECT_EQ(std::stoi(m[2]), std::stoi(m[3]) + 2);
#endif
}

}  // namespace
}  // namespace xoltest
