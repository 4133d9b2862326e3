// The built runner against a hostile working folder and hostile scripts: file
// commands never follow a link out of the folder, never touch anything but
// regular files and never block; messages show every byte and stay short; a
// signal leaves no temporary folder behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/run_runner.h"

namespace {

namespace fs = std::filesystem;

using xoltest::Outcome;

std::string bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class RunnerFiles : public ::testing::Test {
protected:
    void SetUp() override {
        base = fs::temp_directory_path() /
               ("xol-runner-files-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(base);
        work = base / "work";
        outside = base / "outside";
        fs::create_directories(work);
        fs::create_directories(outside);
    }
    void TearDown() override { fs::remove_all(base); }

    // Runs the script (its bytes as given) in the working folder, within a
    // time limit: a hang fails with rc 124.
    // `limits`: shell commands run before it (ulimit).
    Outcome run(const std::string& text, const std::string& options = "", bool withWorkDir = true,
                const std::string& limits = "") {
        const fs::path script = base / "script.xol";
        std::ofstream(script, std::ios::binary) << text;
        return xoltest::runRunner(options + (withWorkDir ? " --workdir '" + work.string() + "'" : std::string()) +
                                      " '" + script.string() + "'",
                                  limits + "timeout 60");
    }

    fs::path base, work, outside;
};

TEST_F(RunnerFiles, FileCommandsFollowNoLinkTouchOnlyRegularFilesAndNeverBlock) {
    std::ofstream(outside / "victim.txt") << "keep me";
    std::ofstream(outside / "target.cfg") << "the file the link points at";
    fs::create_directory_symlink(outside, work / "link");
    fs::create_symlink(outside / "target.cfg", work / "Sauvegarde.cfg");
    ASSERT_EQ(::mkfifo((work / "fifo").c_str(), 0644), 0);
    fs::create_directory(work / "sub");
    struct Case {
        const char* line;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"remove link/victim.txt", "cannot remove the file link/victim.txt: link is a symbolic link, which is not followed"},
        {"write link/victim.txt x", "cannot write the file link/victim.txt: link is a symbolic link"},
        {"touch link/new.txt", "cannot write the file link/new.txt: link is a symbolic link"},
        {"expect file link/victim.txt", "cannot look for link/victim.txt: link is a symbolic link"},
        {"expect nofile link/none", "cannot look for link/none: link is a symbolic link"},
        {"write Sauvegarde.cfg x", "cannot write the file Sauvegarde.cfg: it is a symbolic link, which is not followed"},
        {"touch Sauvegarde.cfg", "cannot write the file Sauvegarde.cfg: it is a symbolic link"},
        {"remove Sauvegarde.cfg", "cannot remove Sauvegarde.cfg: it is a symbolic link"},
        {"touch fifo", "cannot write the file fifo: it is a FIFO, not a regular file"},
        {"write fifo text", "cannot write the file fifo: it is a FIFO"},
        {"remove fifo", "cannot remove fifo: it is a FIFO, not a regular file"},
        {"write sub text", "cannot write the file sub: it is a folder"},
        {"touch fifo/x", "cannot write the file fifo/x: fifo: Not a directory"},
        {"touch missing/x", "cannot write the file missing/x: missing: No such file or directory"},
    };
    for (const Case& c : cases) {
        Outcome r = run(std::string("scene Langage\nwait 1\n") + c.line + "\nwait 1\n");
        EXPECT_EQ(r.rc, 1) << c.line << "\n" << r.out;
        EXPECT_NE(r.out.find(std::string(".xol:3: frame 1: ") + c.message), std::string::npos) << c.line << "\n" << r.out;
    }
    // Nothing outside moved, and the links are still links.
    EXPECT_EQ(bytes(outside / "victim.txt"), "keep me");
    EXPECT_EQ(bytes(outside / "target.cfg"), "the file the link points at");
    EXPECT_FALSE(fs::exists(outside / "new.txt"));
    EXPECT_TRUE(fs::is_symlink(work / "Sauvegarde.cfg"));
    EXPECT_TRUE(fs::is_fifo(work / "fifo"));
    // A link is a file of its own for expect, and what it points at is never looked at.
    fs::create_symlink(base / "nowhere", work / "dangling");
    Outcome ok = run("scene Langage\nwait 1\nexpect file dangling\nexpect file Sauvegarde.cfg\nexpect file fifo\n"
                     "write sub/f \"a b\"\nexpect file sub/f\nwrite sub/f c\nremove sub/f\nexpect nofile sub/f\n"
                     "expect nofile sub/none\nexpect nofile missing/none\n");
    EXPECT_EQ(ok.rc, 0) << ok.out;
}

TEST_F(RunnerFiles, AWriteReplacesTheFilesWholeText) {
    Outcome r = run("scene Langage\nwait 1\nwrite f \"a long first text\"\nwrite f short\n");
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_EQ(bytes(work / "f"), "short");
}

// A write cut short by the file size limit fails with its cause, and the
// paths that lead nowhere, looked at again and again, leave no folder open.
TEST_F(RunnerFiles, AWriteCutShortFailsAndPathsLookedAtLeaveNothingOpen) {
    const std::string text(3000, 'a');
    // The limit in blocks of 512 bytes; the signal past it ignored, so the
    // write returns what it wrote and then the error.
    Outcome r = run("scene Langage\nwait 1\nwrite f \"" + text + "\"\n", "", true, "ulimit -f 2; trap '' XFSZ; ");
    EXPECT_EQ(r.rc, 1) << r.out;
    EXPECT_NE(r.out.find(".xol:3: frame 1: cannot write the file f: File too large"), std::string::npos) << r.out;

    std::string looks;
    for (int i = 0; i < 300; ++i) looks += "expect nofile missing/none\nexpect nofile sub/none\n";
    fs::create_directory(work / "sub");
    Outcome many = run("scene Langage\nwait 1\n" + looks + "write g x\nexpect file g\nwait 1\n", "", true,
                       "ulimit -n 64; ");
    EXPECT_EQ(many.rc, 0) << many.out;
    EXPECT_EQ(bytes(work / "g"), "x");
}

// Under a file size limit below the save's size, the save fails with "File
// too large" and leaves no temporary file; the game plays on, and the
// runner's own write past the limit fails the same way (SIGXFSZ ends
// neither: the runner ignores it).
TEST_F(RunnerFiles, ASavePastTheFileSizeLimitFailsAndTheGamePlaysOn) {
    const std::string text(3000, 'a');
    Outcome r = run("set piecesAllerA 30\nscene Pieces1\nwait 60\nscene Langage\nwait 5\nexpect nofile Sauvegarde.cfg\n"
                    "write f \"" + text + "\"\n",
                    "", true, "ulimit -f 2; ");
    EXPECT_EQ(r.rc, 1) << r.out;
    const auto error = r.out.find("Pieces1                  error: cannot write Sauvegarde.cfg: File too large\n");
    ASSERT_NE(error, std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Langage                  scene Langage\n", error), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(".xol:7: frame 65: cannot write the file f: File too large"), std::string::npos) << r.out;
    // Nothing of the save is left (the write's own file aside).
    for (const auto& e : fs::directory_iterator(work))
        EXPECT_EQ(e.path().filename().string().find("Sauvegarde"), std::string::npos) << e.path();
}

// A hard link's other name may lie outside the working folder: write and
// touch refuse a file with more than one name. Touch keeps what a file holds.
TEST_F(RunnerFiles, WriteAndTouchRefuseAHardLinkAndTouchKeepsTheContent) {
    std::ofstream(outside / "secret.txt") << "keep me";
    fs::create_hard_link(outside / "secret.txt", work / "hard.txt");
    for (const char* line : {"write hard.txt x", "touch hard.txt"}) {
        Outcome r = run(std::string("scene Langage\nwait 1\n") + line + "\nwait 1\n");
        EXPECT_EQ(r.rc, 1) << line << "\n" << r.out;
        EXPECT_NE(r.out.find(".xol:3: frame 1: cannot write the file hard.txt: it has 2 names (hard links)"),
                  std::string::npos)
            << line << "\n" << r.out;
    }
    EXPECT_EQ(bytes(outside / "secret.txt"), "keep me");
    std::ofstream(work / "kept.txt") << "the content";
    Outcome r = run("scene Langage\nwait 1\ntouch kept.txt\ntouch new.txt\nexpect file new.txt\n");
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_EQ(bytes(work / "kept.txt"), "the content");
    EXPECT_EQ(bytes(work / "new.txt"), "");
}

TEST_F(RunnerFiles, ALibraryThatIsAFifoIsRefusedWithoutBlocking) {
    ASSERT_EQ(::mkfifo((base / "lib.so").c_str(), 0644), 0);
    Outcome r = run("scene Langage\nwait 1\n", "--library '" + (base / "lib.so").string() + "'");
    EXPECT_EQ(r.rc, 2) << r.out;
    EXPECT_NE(r.out.find("cannot load the game library: " + (base / "lib.so").string() + ": not a regular file"),
              std::string::npos)
        << r.out;
}

TEST_F(RunnerFiles, AScriptThatIsAFifoIsRefusedWithoutBlocking) {
    const fs::path fifo = base / "script.xol";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string cmd = "timeout 60 '" + std::string(XOL_RUNNER) + "' '" + fifo.string() + "' 2>&1";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    const int status = pclose(p);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2) << out;
    EXPECT_NE(out.find("the script " + fifo.string() + " is not a regular file"), std::string::npos) << out;
}

TEST_F(RunnerFiles, MessagesShowControlBytesEscapedAndCutLongWords) {
    struct Case {
        std::string script;
        std::string message;  // in the output
        int rc;
    };
    const std::vector<Case> cases = {
        {std::string("scene S00-Titre\0\n", 17), "script.xol:1: unknown scene 'S00-Titre\\x00'", 2},
        {"scene \"S00\tTitre\x1b[2J\"\n", "unknown scene 'S00\\x09Titre\\x1b[2J'", 2},
        // (The longest line a script may have: 1 MiB.)
        {"wait 1\nwait " + std::string((1 << 20) - 6, '7') + "x\n", "script.xol:2: '" + std::string(80, '7') + "... (1048571 bytes)' is not a number of frames", 2},
        {"frob\x7f\n", "unknown command 'frob\\x7f'", 2},
        // A long word of bytes that start no character is cut before them all.
        {"wait " + std::string(100, '\x80') + "\n", "script.xol:1: '... (100 bytes)' is not a number of frames", 2},
        {"wait 1\n\xEF\xBB\xBFwait 1\n", "script.xol:2: a byte-order mark (U+FEFF) at the start of a line after the first", 2},
        {"scene Langage\nwait 1\nexpect title \"a\\nb\"\n", "expected \"a\\x0ab\"", 1},
        // A script in another form than UTF-8 with LF or CR LF line ends.
        {std::string("\xFF\xFEw\0a\0i\0t\0 \0" "1\0\n\0", 16),
         "script.xol:1: the script is UTF-16 (it starts with a UTF-16 byte-order mark): a script is UTF-8\n" +
             (base / "script.xol").string() + ": nothing was played\n", 2},
        {std::string("\xFE\xFF\0w\0a\0i\0t\0 \0" "1\0\n", 16), "script.xol:1: the script is UTF-16", 2},
        {std::string("w\0a\0i\0t\0 \0" "1\0\n\0", 14),
         "script.xol:1: unknown command 'w\\x00a\\x00i\\x00t\\x00' (the line holds NUL bytes: is the script "
         "UTF-16? a script is UTF-8)", 2},
        {"scene Langage\rwait 1\r",
         "script.xol:1: extra argument 'wait': scene NAME (a CR inside the line: are its lines ended by CR alone? "
         "lines end with LF or CR LF)", 2},
    };
    for (const Case& c : cases) {
        Outcome r = run(c.script);
        EXPECT_EQ(r.rc, c.rc) << c.message << "\n" << r.out.substr(0, 2000);
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out.substr(0, 2000);
        EXPECT_LT(r.out.size(), 2000u);
        EXPECT_EQ(r.out.find('\0'), std::string::npos);
    }
    // A byte-order mark at the start of the script is skipped, CR LF line
    // ends are taken, and a CR inside a quoted word is no fault.
    for (const char* good : {"\xEF\xBB\xBFscene Langage\nwait 1\nexpect scene Langage\n",
                             "scene Langage\r\nwait 1\r\nexpect scene Langage\r\n",
                             "scene Langage\nwrite f \"a\rb\"\nexpect file f\n"}) {
        Outcome r = run(good);
        EXPECT_EQ(r.rc, 0) << good << "\n" << r.out;
    }
}

// A checked line takes a few dozen bytes: a million lines play within 150 MB
// of address space, and a script too large for the memory left is refused
// with a text before the first frame (exit 2), never an abort.
TEST_F(RunnerFiles, AScriptTooLargeForTheMemoryLeftIsRefusedWithAText) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit";
#endif
    const std::string limit = "ulimit -v 150000;";  // KiB
    std::string lines = "scene Langage\n";
    for (int i = 0; i < 1000000; ++i) lines += "wait 0\n";
    Outcome r = run(lines + "wait 1\nexpect scene Langage\n", "--quiet", true, limit);
    EXPECT_EQ(r.rc, 0) << r.out.substr(0, 2000);
    EXPECT_EQ(r.out, "");
    for (int i = 0; i < 3000000; ++i) lines += "wait 0\n";
    r = run(lines + "touch made\n", "", true, limit);
    EXPECT_EQ(r.rc, 2) << r.out.substr(0, 2000);
    const std::string said = "cannot read the script " + (base / "script.xol").string() +
                             ": not enough memory to hold its lines (after line ";
    EXPECT_EQ(r.out.rfind(said, 0), 0u) << r.out.substr(0, 2000);
    EXPECT_TRUE(r.out.ends_with(")\n")) << r.out.substr(0, 2000);
    EXPECT_EQ(r.out.find("Langage"), std::string::npos) << r.out.substr(0, 2000);
    EXPECT_FALSE(fs::exists(work / "made"));
}

// A file name holding a NUL byte names no file: the script stops before its
// first frame, and the file the name's start would cut to is never touched.
TEST_F(RunnerFiles, AFileNameWithANulByteIsRefusedAndActsOnNothing) {
    std::ofstream(work / "keep") << "keep me";
    const std::string nul("\0", 1);
    struct Case {
        std::string line;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"remove keep" + nul + "x", "'keep\\x00x'"},
        {"remove keep" + nul, "'keep\\x00'"},
        {"touch made" + nul + "x", "'made\\x00x'"},
        {"write made" + nul + "x text", "'made\\x00x'"},
        {"write keep" + nul + " text", "'keep\\x00'"},
        {"expect file keep" + nul + "x", "'keep\\x00x'"},
        {"expect nofile keep" + nul + "x", "'keep\\x00x'"},
        {"remove sub/" + nul + "/keep", "'sub/\\x00/keep'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        Outcome r = run("scene Langage\nwait 1\n" + c.line + "\nwait 1\n");
        EXPECT_EQ(r.rc, 2) << r.out;
        EXPECT_NE(r.out.find("script.xol:3: " + c.shown + " is not a file name inside the working directory"),
                  std::string::npos)
            << r.out;
        EXPECT_EQ(bytes(work / "keep"), "keep me");
        EXPECT_FALSE(fs::exists(work / "made"));
    }
}

// The runner's own temporary folder goes on SIGINT and SIGTERM too.
TEST_F(RunnerFiles, ASignalLeavesNoTemporaryFolderBehind) {
    const fs::path script = base / "long.xol";
    std::ofstream(script) << "scene Langage\nwait 1000000\n";
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        const fs::path tmp = base / ("tmp-" + std::to_string(sig));
        fs::create_directories(tmp);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::setenv("TMPDIR", tmp.c_str(), 1);
            ::signal(sig, SIG_DFL);  // even where the test's own parent ignores it
            ::execl(XOL_RUNNER, XOL_RUNNER, "--quiet", script.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Until its folder is there and the frames run.
        bool started = false;
        for (int i = 0; i < 3000 && !started; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            started = !fs::is_empty(tmp);
        }
        ASSERT_TRUE(started);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ::kill(pid, sig);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
        EXPECT_TRUE(fs::is_empty(tmp));
    }
}

}  // namespace
