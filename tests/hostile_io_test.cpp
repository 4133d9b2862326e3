// The host against a hostile or unlucky file system: every failed save says
// why, the errors and the trace window stay bounded, and the data files it
// reads (durations.json included) are refused with the file and the place.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/fixture.h"
#include "tests/monkey.h"

namespace xoltest {
namespace {

void saveOnce(host::Game& game, const std::string& file = "Sauvegarde.cfg") {
    game.step([&](RuntimeContext& ctx) { WriteValueInFile(file, "Root/IdJoueur", 5, *ctx.scene); });
}

TEST(HostileIo, AFailedSaveNamesItsCauseInTheTraceAndTheErrors) {
    struct Case {
        const char* what;
        void (*spoil)(const fs::path& work, host::Settings& s, std::string& file);
        const char* line;   // the trace's error line
        const char* error;  // the host's error
    };
    const Case cases[] = {
        {"a missing working folder", [](const fs::path& work, host::Settings& s, std::string&) {
             s.workDir = (work / "gone").string();
         }, "error: cannot write Sauvegarde.cfg: No such file or directory",
         "cannot write Sauvegarde.cfg: No such file or directory"},
        {"a working folder that is a file", [](const fs::path& work, host::Settings& s, std::string&) {
             std::ofstream(work / "file") << "x";
             s.workDir = (work / "file").string();
         }, "error: cannot write Sauvegarde.cfg: Not a directory", "cannot write Sauvegarde.cfg: Not a directory"},
        {"a name too long", [](const fs::path&, host::Settings&, std::string& file) { file = std::string(300, 'n'); },
         "error: cannot write nnnnnnnnnn", ": File name too long"},
        {"a full disk", [](const fs::path&, host::Settings& s, std::string&) { s.failSaveAfter = 10; },
         "error: cannot write Sauvegarde.cfg: No space left on device",
         "cannot write Sauvegarde.cfg: No space left on device"},
        {"a folder in place of the save", [](const fs::path& work, host::Settings&, std::string&) {
             fs::create_directory(work / "Sauvegarde.cfg");
         }, "error: cannot write Sauvegarde.cfg: the path holds a folder, not a file; it is left as it is",
         "cannot write Sauvegarde.cfg: the path holds a folder, not a file; it is left as it is"},
        {"a read-only folder", [](const fs::path& work, host::Settings& s, std::string&) {
             fs::create_directory(work / "ro");
             fs::permissions(work / "ro", fs::perms::owner_read | fs::perms::owner_exec);
             s.workDir = (work / "ro").string();
         }, "error: cannot write Sauvegarde.cfg: Permission denied", "cannot write Sauvegarde.cfg: Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (std::string(c.what) == "a read-only folder" && ::geteuid() == 0) continue;  // root writes anyway
        const fs::path work = freshDir("save-cause");
        host::Settings s = bare(work);
        std::string file = "Sauvegarde.cfg";
        c.spoil(work, s, file);
        host::Game game(s);
        game.start("SceneNoire");
        saveOnce(game, file);
        bool found = false;
        for (const auto& l : game.trace()) found = found || l.text.find(c.line) == 0;
        EXPECT_TRUE(found) << game.trace().back().text;
        ASSERT_EQ(game.errors.size(), 1u);
        EXPECT_NE(game.errors[0].find(c.error), std::string::npos) << game.errors[0];
        // The game goes on, and nothing is left beside what was there; the
        // same cause again is no new error, but the save leaves its line.
        const std::string first = game.trace().back().text;
        saveOnce(game, file);
        EXPECT_EQ(game.errors.size(), 1u);
        EXPECT_EQ(game.trace().back().text, first + " (again)");
        EXPECT_EQ(game.trace().back().frame, 2);
        fs::permissions(work, fs::perms::all, fs::perm_options::add);
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(work, ec)) {
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
            EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
        }
        fs::remove_all(work);
    }
}

// In a forked child: a frame whose read of the save finds nothing, or the
// child ends with status 4.
void readNothingInAChild(host::Game& game) {
    game.step([](RuntimeContext& ctx) {
        gd::Variable v;
        v.SetString("none");
        ReadStringFromFile("Sauvegarde.cfg", "Root/Langue", *ctx.scene, v);
        if (v.GetString() != "none") ::_exit(4);
    });
}

// The errors of a read, then a save, of a save file that cannot be read.
std::vector<std::string> unreadableErrors(const std::string& cause) {
    return {"cannot read Sauvegarde.cfg: the file cannot be read (" + cause + "); it reads as empty",
            "cannot write Sauvegarde.cfg: the file cannot be read (" + cause +
                "), and a save would lose what it holds; it is left as it is"};
}

// A save that cannot read the file it would replace (mode 0200, in a folder
// open to all) leaves it as it is and says why.
TEST(HostileIo, ASaveOverAFileItCannotReadLeavesItAndNamesTheCause) {
    const fs::path work = freshDir("write-only-file");
    fs::permissions(work, fs::perms::all);
    const fs::path save = work / "Sauvegarde.cfg";
    const std::string old = "{\"Root\": {\"Langue\": {\"@text\": \"fr\"}}}\n";
    std::ofstream(save) << old;
    // Root reads any file: the game plays as nobody, whose file it is.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(save.c_str(), 65534, 65534), 0);
    }
    fs::permissions(save, fs::perms::owner_write);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0 && ::setuid(65534) != 0) ::_exit(5);
        host::Game game(bare(work));
        game.start("SceneNoire");
        // A read finds nothing, and says why once.
        for (int i = 0; i < 2; ++i) readNothingInAChild(game);
        saveOnce(game);
        const std::vector<std::string> errors = unreadableErrors("Permission denied");
        std::vector<std::string> lines;
        for (const auto& l : game.trace())
            if (l.text.rfind("error: ", 0) == 0) lines.push_back(l.text.substr(7));
        ::_exit(game.errors == errors ? (lines == errors ? 0 : 2) : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    fs::permissions(save, fs::perms::owner_read | fs::perms::owner_write);
    std::ifstream in(save);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), old);
    for (const auto& e : fs::directory_iterator(work)) EXPECT_EQ(e.path(), save);
    fs::remove_all(work);
}

// A file that opens but fails at its read (here a link to the process's own
// memory, whose first page is never mapped) reads as empty and says why, and
// a save leaves it as it is: neither waits on the read.
TEST(HostileIo, AFileWhoseReadFailsReadsAsEmptyAndIsLeftAsItIs) {
    const fs::path work = freshDir("read-fails");
    fs::create_symlink("/proc/self/mem", work / "Sauvegarde.cfg");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(30);
        host::Game game(bare(work));
        game.start("SceneNoire");
        readNothingInAChild(game);
        saveOnce(game);
        ::_exit(game.errors == unreadableErrors("Input/output error") ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(fs::read_symlink(work / "Sauvegarde.cfg"), "/proc/self/mem");
    fs::remove_all(work);
}

// The errors of a game in a forked child, the limit set there: each its
// trace line, or the child ends with status 2.
std::vector<std::string> errorsSaid(const host::Game& game) {
    std::vector<std::string> lines;
    for (const auto& l : game.trace()) {
        if (l.text.rfind("error: ", 0) != 0) continue;
        std::string text = l.text.substr(7);
        // A save failing as the one before says so again.
        if (text.ends_with(" (again)")) {
            text.resize(text.size() - 8);
            if (std::find(lines.begin(), lines.end(), text) == lines.end()) ::_exit(7);
            continue;
        }
        lines.push_back(text);
    }
    if (lines != game.errors) ::_exit(2);
    return lines;
}

// A save past the process's file size limit fails with "File too large" and
// does not end the process (SIGXFSZ at its default, as an embedder may
// leave it), leaving no temporary file; once the limit allows it, the save
// lands.
TEST(HostileIo, ASavePastTheFileSizeLimitFailsWithoutEndingTheProcess) {
    const fs::path work = freshDir("size-limit");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(30);
        ::signal(SIGXFSZ, SIG_DFL);
        host::Game game(bare(work));
        game.start("SceneNoire");
        struct rlimit limit;
        ::getrlimit(RLIMIT_FSIZE, &limit);
        const rlim_t before = limit.rlim_cur;
        limit.rlim_cur = 16;  // bytes: the save is longer
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(5);
        saveOnce(game);
        saveOnce(game);
        if (errorsSaid(game) != std::vector<std::string>{"cannot write Sauvegarde.cfg: File too large"}) ::_exit(3);
        if (!fs::is_empty(work)) ::_exit(4);
        limit.rlim_cur = before;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        saveOnce(game);
        ::_exit(game.trace().back().text == "save Sauvegarde.cfg: 1 keys, written after all" ? 0 : 6);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << (WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status))
                                : "status " + std::to_string(status));
    fs::remove_all(work);
}

// Out of file descriptors, a read and a save say so, not that the file
// cannot be read: it is left as it is, and saved once descriptors are free.
TEST(HostileIo, OutOfDescriptorsAReadAndASaveSaySoAndLeaveTheFile) {
    const fs::path work = freshDir("descriptors");
    const std::string old = "{\"Root\": {\"Langue\": {\"@text\": \"fr\"}}}\n";
    std::ofstream(work / "Sauvegarde.cfg") << old;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(30);
        host::Game game(bare(work));
        game.start("SceneNoire");
        // A save of another file first: what the game reports through is
        // known to the sanitizers' checks, which need descriptors of their own.
        saveOnce(game, "Other.cfg");
        // Every descriptor taken, within a low limit.
        struct rlimit limit;
        ::getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = std::min<rlim_t>(limit.rlim_cur, 256);
        ::setrlimit(RLIMIT_NOFILE, &limit);
        std::vector<int> taken;
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) taken.push_back(fd);
        if (errno != EMFILE) ::_exit(5);
        readNothingInAChild(game);
        saveOnce(game);
        const std::string cause = "the process is out of file descriptors (Too many open files)";
        if (errorsSaid(game) != std::vector<std::string>{"cannot read Sauvegarde.cfg: " + cause + "; it reads as empty",
                                                         "cannot write Sauvegarde.cfg: " + cause +
                                                             ", so the file cannot be read, and a save would lose "
                                                             "what it holds; it is left as it is"})
            ::_exit(3);
        for (const int fd : taken) ::close(fd);
        saveOnce(game);
        ::_exit(game.trace().back().text == "save Sauvegarde.cfg: 1 keys, written after all" ? 0 : 6);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const std::string saved = bytesOf(work / "Sauvegarde.cfg");
    EXPECT_NE(saved.find("\"fr\""), std::string::npos) << saved;
    fs::remove_all(work);
}

// The same failure at every save is one error, and each save after the
// first leaves a line "(again)"; once a save of the file is written the
// error is made good, and it is a new one when it comes back.
TEST(HostileIo, ASaveErrorIsSaidOncePerCauseAndAgainAfterASaveThatLanded) {
    const fs::path work = freshDir("once");
    host::Game game(bare(work / "gone"));
    game.start("SceneNoire");
    long lines = 0, again = 0;
    game.onTrace = [&](const host::TraceLine& l) {
        if (l.text.rfind("error: ", 0) != 0) return;
        if (l.text.ends_with(" (again)")) ++again;
        else ++lines;
    };
    for (int i = 0; i < 3001; ++i) saveOnce(game);
    std::printf("3001 saves into a missing folder: %ld error lines, %ld again\n", lines, again);
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(again, 3000);
    const std::string error = "cannot write Sauvegarde.cfg: No such file or directory";
    EXPECT_EQ(game.errors, std::vector<std::string>{error});
    EXPECT_FALSE(game.madeGood(0));
    fs::create_directory(work / "gone");
    saveOnce(game);
    EXPECT_EQ(game.trace().back().text, "save Sauvegarde.cfg: 1 keys, written after all");
    EXPECT_TRUE(game.madeGood(0));
    saveOnce(game);
    EXPECT_EQ(game.trace().back().text, "save Sauvegarde.cfg: 1 keys");
    fs::remove_all(work / "gone");
    saveOnce(game);
    saveOnce(game);
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(again, 3001);
    EXPECT_EQ(game.errors, (std::vector<std::string>{error, error}));
    EXPECT_TRUE(game.madeGood(0));
    EXPECT_FALSE(game.madeGood(1));
    fs::remove_all(work);
}

TEST(HostileIo, TheErrorsStayBounded) {
    const fs::path work = freshDir("errors");
    host::Settings s = bare(work / "gone");
    host::Game game(s);
    game.start("SceneNoire");
    // A cause of its own for each: every file's failure is said.
    for (std::size_t i = 0; i < host::Game::kMaxErrors + 50; ++i) saveOnce(game, "f" + std::to_string(i));
    ASSERT_EQ(game.errors.size(), host::Game::kMaxErrors + 1);
    EXPECT_EQ(game.errors.front(), "cannot write f0: No such file or directory");
    EXPECT_EQ(game.errors.back(), "more errors, not kept");
    // A save that lands makes good its own error, kept or not, and no other.
    fs::create_directories(work / "gone");
    saveOnce(game, "f5");
    saveOnce(game, "f" + std::to_string(host::Game::kMaxErrors + 20));
    EXPECT_EQ(game.trace().back().text, "save f" + std::to_string(host::Game::kMaxErrors + 20) + ": 1 keys, written after all");
    for (std::size_t i = 0; i < game.errors.size(); ++i) EXPECT_EQ(game.madeGood(i), i == 5) << i;
    // A long error is cut.
    host::Game other(s);
    other.start("SceneNoire");
    other.step([](RuntimeContext& ctx) { ChangeScene(*ctx.scene, std::string(100000, 'x')); });
    ASSERT_EQ(other.errors.size(), 1u);
    EXPECT_EQ(other.errors[0].size(), 1003u);
    // ... and so is its trace line, where control bytes show escaped.
    EXPECT_EQ(other.trace().back().text,
              "error: change to an unknown scene \"" + std::string(200, 'x') + "\"... (100000 bytes) ignored");
    other.step([](RuntimeContext& ctx) { ChangeScene(*ctx.scene, std::string("S00-Titre\0", 10)); });
    EXPECT_EQ(other.trace().back().text, "error: change to an unknown scene \"S00-Titre\\x00\" ignored");
    fs::remove_all(work);
}

// --- data files ---

std::string dataError(const host::Settings& s) {
    try {
        host::Game game(s);
    } catch (const host::DataError& e) {
        return e.what();
    }
    return "";
}

TEST(HostileIo, ADataFileWithANulByteOrPastItsSizeIsRefusedWithThePlace) {
    struct Case {
        const char* what;
        void (*spoil)(const fs::path&);
        const char* expected;
    };
    const Case cases[] = {
        {"a NUL and junk after project.json", [](const fs::path& d) {
             std::ofstream(d / "project.json", std::ios::app | std::ios::binary) << std::string("\0junk", 5);
         }, "project.json: line "},
        {"a NUL inside a scene file", [](const fs::path& d) {
             std::ofstream(d / "objects" / "zz.json", std::ios::binary) << std::string("{\n  \"objects\": {\0}}", 19);
         }, "zz.json: line 2, column 15: a NUL byte"},
        {"a key with control bytes", [](const fs::path& d) {
             std::ofstream(d / "objects" / "zz.json") << R"({"objects": {"Zz": {"sc\u0000a\u001ble": 1}}})";
         }, "zz.json: objects.Zz: unknown key \"sc\\x00a\\x1ble\""},
        {"a huge key", [](const fs::path& d) {
             std::ofstream(d / "objects" / "zz.json") << "{\"objects\": {\"Zz\": {\"" + std::string(1 << 20, 'k') + "\": 1}}}";
         }, "... (1048576 bytes)\""},
        {"a data file past 32 MiB", [](const fs::path& d) {
             std::ofstream(d / "objects" / "zz.json") << "{}";
             fs::resize_file(d / "objects" / "zz.json", (32u << 20) + 1);
         }, "zz.json: larger than 32 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path dir = copyOfData("io-data");
        c.spoil(dir);
        host::Settings s;
        s.dataDir = dir.string();
        const std::string message = dataError(s);
        EXPECT_NE(message.find(c.expected), std::string::npos) << message.substr(0, 500);
        EXPECT_LT(message.size(), 1000u);
        EXPECT_EQ(message.find('\0'), std::string::npos);
        fs::remove_all(dir);
    }
}

TEST(HostileIo, AMalformedDurationsFileStopsTheStartWithTheFileAndThePlace) {
    struct Case {
        const char* what;
        std::string content;
        const char* expected;
    };
    const std::string bigKey(5000, 'd');
    const Case cases[] = {
        {"invalid JSON", "{\"a.wav\": }", "durations.json: not valid JSON"},
        {"truncated", "{\"a.wav\": 1.5", "durations.json: not valid JSON"},
        {"a number past a double's range", "{\"a.wav\": 1e400}", "durations.json: a.wav: number out of range"},
        {"an array", "[1, 2]", "durations.json: top: expected an object of durations in seconds"},
        {"a text", "{\"a.wav\": \"long\"}", "durations.json: a.wav: expected a duration in seconds"},
        {"a negative duration", "{\"a.wav\": -1}", "durations.json: a.wav: expected a duration in seconds, from 0 to 1e9"},
        {"a key given twice", "{\"a.wav\": 1, \"a.wav\": 2}", "durations.json: a.wav: key \"a.wav\" given twice"},
        {"a NUL", std::string("{}\0", 3), "durations.json: line 1, column 3: a NUL byte"},
        {"nested deep", "{\"a\": " + std::string(100, '[') + std::string(100, ']') + "}", "nested deeper than 64 levels"},
        {"a long key", "{\"" + bigKey + "\": \"x\"}", "... (5000 bytes): expected a duration"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path assets = freshDir("io-assets");
        std::ofstream(assets / "durations.json", std::ios::binary) << c.content;
        host::Settings s;
        s.dataDir = XOL_DATA_DIR;
        s.assetDir = assets.string();
        const std::string message = dataError(s);
        EXPECT_NE(message.find(c.expected), std::string::npos) << message.substr(0, 500);
        EXPECT_NE(message.find((assets / "durations.json").string()), std::string::npos) << message.substr(0, 500);
        fs::remove_all(assets);
    }
    // A good one gives its durations.
    const fs::path assets = freshDir("io-assets");
    std::ofstream(assets / "durations.json") << R"({"a.wav": 0.25, "b.ogg": 0})";
    std::ofstream(assets / "a.wav");
    host::Settings s;
    s.dataDir = XOL_DATA_DIR;
    s.assetDir = assets.string();
    s.frameMicros = 62500;
    host::Game game(s);
    game.start("SceneNoire");
    game.step([](RuntimeContext& ctx) { PlaySoundOnChannel(*ctx.scene, "a.wav", 1, false, 100, 1); });
    EXPECT_TRUE(game.sound(1).playing);
    game.run(4);
    EXPECT_FALSE(game.sound(1).playing);
    fs::remove_all(assets);
}

// --- the trace window ---

TEST(HostileIo, TheTraceWindowStaysWithinItsBytesAndKeepsTheLatestLines) {
    const fs::path work = freshDir("trace-bytes");
    host::Settings s = bare(work);
    s.traceBytes = 256 << 10;
    host::Game game(s);
    game.start("SceneNoire");
    // Lines of every length up to 20 kB, longer ones now and then, far more
    // of them than the bytes hold.
    std::uint32_t r = 7;
    std::size_t most = 0, capacity = 0;
    for (int frame = 0; frame < 420; ++frame) {
        game.step([&](RuntimeContext& ctx) {
            for (int i = 0; i < 50; ++i) {
                r = r * 1103515245u + 12345u;
                std::size_t n = (r >> 8) % (frame % 50 == 49 ? 20000 : 300);
                SetWindowTitle(*ctx.scene, std::to_string(frame * 50 + i) + std::string(n, 'a'));
            }
        });
        most = std::max(most, game.trace().bytes());
        if (frame == 200) capacity = game.trace().capacity();
    }
    EXPECT_LE(most, s.traceBytes + 20100);  // the bytes, and at most the one line past them
    EXPECT_EQ(game.trace().capacity(), capacity);  // full: lines are reused, the ring grows no more
    ASSERT_GT(game.trace().size(), 100u);
    EXPECT_EQ(game.trace().back().text.rfind("window title \"20999a", 0), 0u);
    // The lines kept are the latest, in order.
    for (std::size_t i = 1; i < game.trace().size(); ++i) {
        auto number = [](const std::string& t) { return std::stol(t.substr(std::string("window title \"").size())); };
        ASSERT_EQ(number(game.trace()[i].text), number(game.trace()[i - 1].text) + 1);
    }
    // One line alone larger than the bytes is kept, and keeps only its own storage.
    game.step([](RuntimeContext& ctx) { SetWindowTitle(*ctx.scene, std::string(1 << 20, 'b')); });
    ASSERT_EQ(game.trace().size(), 1u);
    game.step([](RuntimeContext& ctx) { SetWindowTitle(*ctx.scene, "short"); });
    EXPECT_LE(game.trace().bytes(), s.traceBytes);
    EXPECT_EQ(game.trace().back().text, "window title \"short\"");
    fs::remove_all(work);
}

long envFrames(const char* name, long fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

long maxRssKb() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// A long game: random play through every scene in one game, every line it
// traces also kept in a window of the default bounds (the monkey clears the
// game's own window each frame), whose bytes stay within their bound.
// tools/memory.sh plays a million frames and prints the memory
// (XOL_TRACE_BYTES=0 there lifts the byte bound, for comparison).
TEST(HostileIo, ALongGameKeepsTheTraceWindowWithinItsBytes) {
    const fs::path work = freshDir("long-game");
    host::Settings s;
    s.dataDir = XOL_DATA_DIR;
    s.library = XOL_GAME_LIBRARY;
    s.workDir = work.string();
    if (const char* b = std::getenv("XOL_TRACE_BYTES"); b && *b) {
        const auto bytes = std::strtoul(b, nullptr, 10);
        s.traceBytes = bytes ? bytes : SIZE_MAX;
    }
    host::Game game(s);
    host::TraceWindow window;
    long lines = 0;
    game.onTrace = [&](const host::TraceLine& l) {
        host::TraceLine& kept = window.next(s.traceWindow, s.traceBytes);
        kept = l;
        window.filled(s.traceBytes);
        ++lines;
    };
    const long frames = envFrames("XOL_MEMORY_FRAMES", XOL_MONKEY_FRAMES);
    const auto entries = monkeyEntries();
    const long per = std::max(1L, frames / static_cast<long>(entries.size()));
    long played = 0;
    std::size_t most = 0;
    std::uint64_t seed = 11;
    for (const MonkeyEntry& e : entries) {
        Monkey monkey(game, seed++);
        if (monkey.enter(e)) monkey.play(per);
        played += monkey.frames();
        most = std::max(most, window.bytes());
    }
    std::printf("long game: %ld frames, %ld lines traced, %zu kept in %zu bytes (at most %zu), max RSS %ld kB\n",
                played, lines, window.size(), window.bytes(), most, maxRssKb());
    if (s.traceBytes != SIZE_MAX) {
        EXPECT_LE(most, s.traceBytes + 4096);
    }
    EXPECT_LE(window.size(), s.traceWindow);
    EXPECT_GE(window.size(), static_cast<std::size_t>(std::min(lines, 1000L)));  // the bound keeps many lines
    fs::remove_all(work);
}

}  // namespace
}  // namespace xoltest
