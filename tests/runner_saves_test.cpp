// The built runner and the saves: a signal finishes a pending save before the
// runner ends by it, with or without --workdir, and the exit status follows
// the saves as they are at the end. The runner plays on a terminal (a pty),
// so that its lines come as they are printed and the test acts between them.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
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

// The runner on a terminal of its own; `out` collects what it printed.
struct Played {
    pid_t pid = -1;
    int terminal = -1;
    std::string out;
};

Played play(const std::vector<std::string>& args) {
    Played p;
    p.terminal = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (p.terminal < 0 || ::grantpt(p.terminal) != 0 || ::unlockpt(p.terminal) != 0) return p;
    const std::string side = ::ptsname(p.terminal);
    p.pid = ::fork();
    if (p.pid == 0) {
        const int fd = ::open(side.c_str(), O_RDWR | O_NOCTTY);
        if (fd < 0 || ::dup2(fd, 1) < 0 || ::dup2(fd, 2) < 0) ::_exit(126);
        // Stop signals the test's own parent ignores are not ignored here.
        for (const int s : {SIGINT, SIGTERM, SIGHUP}) ::signal(s, SIG_DFL);
        std::vector<char*> argv{const_cast<char*>(XOL_RUNNER)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(XOL_RUNNER, argv.data());
        ::_exit(127);
    }
    return p;
}

// Reads what the runner prints until `text` is there (true), its end, or a
// minute (false); empty: until its end.
bool readUntil(Played& p, const std::string& text = "") {
    const auto limit = Clock::now() + std::chrono::minutes(1);
    while (Clock::now() < limit) {
        if (!text.empty() && p.out.find(text) != std::string::npos) return true;
        pollfd fd{p.terminal, POLLIN, 0};
        if (::poll(&fd, 1, 100) <= 0) continue;
        char buf[4096];
        const ssize_t n = ::read(p.terminal, buf, sizeof buf);
        if (n <= 0) return text.empty();  // the runner closed its terminal (EIO)
        for (ssize_t i = 0; i < n; ++i)
            if (buf[i] != '\r') p.out += buf[i];
    }
    return false;
}

// The runner's wait status, once it ended (killed after a minute).
int finish(Played& p) {
    readUntil(p);
    int status = 0;
    for (int i = 0; i < 600 && ::waitpid(p.pid, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (::waitpid(p.pid, &status, WNOHANG) == 0) {
        ::kill(p.pid, SIGKILL);
        ::waitpid(p.pid, &status, 0);
    }
    ::close(p.terminal);
    return status;
}

fs::path scriptIn(const fs::path& dir, const std::string& text) {
    const fs::path script = dir / "script.xol";
    std::ofstream(script) << text;
    return script;
}

double savedPlace(const fs::path& save) {
    std::ifstream in(save);
    const json doc = json::parse(in, nullptr, false);
    return doc.is_object() ? doc["Root"]["IdJoueur"]["Action"]["@value"].get<double>() : -1;
}

// A save the folder's lock keeps back when the signal comes is written once
// the lock goes, before the runner ends by the signal.
TEST(RunnerSaves, ASignalWithAWorkingFolderFinishesThePendingSaveFirst) {
    for (const int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        const fs::path base = freshDir("runner-signal"), work = base / "work";
        fs::create_directory(work);
        const fs::path script = scriptIn(base, "set piecesAllerA 30\nscene Pieces1\nwait 60\nscene Langage\nwait 1000000\n");
        Holder holder = holdLock(work);
        Played p = play({"--workdir", work.string(), script.string()});
        ASSERT_GT(p.pid, 0) << "no terminal";
        // The room's save was tried (and kept back) before the next scene began.
        EXPECT_TRUE(readUntil(p, "scene Langage")) << p.out;
        ::kill(p.pid, sig);
        // It took the signal, and waits for the lock.
        EXPECT_TRUE(readUntil(p, "(another signal gives them up)\n")) << p.out;
        EXPECT_FALSE(fs::exists(work / "Sauvegarde.cfg"));
        letGo(holder);
        const int status = finish(p);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status << "\n" << p.out;
        EXPECT_NE(p.out.find(saveLine()), std::string::npos) << p.out;
        EXPECT_EQ(savedPlace(work / "Sauvegarde.cfg"), 30);
        fs::remove_all(base);
    }
}

// A save that failed, followed by one of the same file that is written: the
// runner ends with 0, as the file holds the latest progress. The runner
// prints into a pipe of one page, and the scenes it goes through between the
// two saves print far more than that: once the test stops reading, the
// runner waits in its write before the second save, however slow the test.
TEST(RunnerSaves, ASaveWrittenAfterAFailedOneEndsTheRunWithStatus0) {
    const fs::path base = freshDir("runner-recovered"), work = base / "work";
    fs::create_directory(work);
    // A folder in the save's place: the first save leaves it as it is.
    fs::create_directory(work / "Sauvegarde.cfg");
    std::string script = "set piecesAllerA 30\nscene Pieces1\nwait 60\n";
    for (int i = 0; i < 3000; ++i) script += "scene Langage\nwait 2\nscene S00-Titre\nwait 2\n";
    script += "set piecesAllerA 40\nscene Pieces1\nwait 60\n";
    const fs::path file = scriptIn(base, script);
    int out[2];
    ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
    ASSERT_GT(::fcntl(out[1], F_SETPIPE_SZ, 4096), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::dup2(out[1], 1) < 0 || ::dup2(out[1], 2) < 0) ::_exit(126);
        ::execl(XOL_RUNNER, XOL_RUNNER, "--workdir", work.c_str(), file.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    std::string printed;
    char buf[4096];
    const std::string failed =
        "error: cannot write Sauvegarde.cfg: the path holds a folder, not a file; it is left as it is\n";
    for (ssize_t n; printed.find(failed) == std::string::npos && (n = ::read(out[0], buf, sizeof buf)) > 0;)
        printed.append(buf, static_cast<std::size_t>(n));
    ASSERT_NE(printed.find(failed), std::string::npos) << printed.substr(0, 2000);
    fs::remove(work / "Sauvegarde.cfg");
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) printed.append(buf, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << printed.substr(0, 2000);
    EXPECT_NE(printed.find(saveLine() + ", written after all\n"), std::string::npos)
        << printed.substr(printed.size() > 2000 ? printed.size() - 2000 : 0);
    EXPECT_EQ(savedPlace(work / "Sauvegarde.cfg"), 40);
    fs::remove_all(base);
}

}  // namespace
}  // namespace xoltest
