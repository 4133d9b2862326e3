// Games and other processes in one working folder: each save goes through
// its own temporary file under the folder's lock, so no save fails, every
// rename installs a whole file, a reader never sees a partial save, a writer
// that takes the lock loses no key, and no frame waits on another process.
// XOL_TWO_GAMES_SAVES sets the saves per game (tools/two-games.sh runs long
// ones).
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/fixture.h"
#include "tests/lock_holder.h"
#include "tests/wall_clock.h"

// Seams: flock and the sync of a folder fail on demand with that error (0:
// the system's own call), as on file systems without them, the sync of a
// file runs what a test sets (once), as another program would at that moment,
// and the folder synced last is kept. Forked children inherit them.
// `g_saveSteps`, when set, counts the syncs of temporary files ('S') and the
// renames ('R') of this process, the kind of each kept in `g_saveStepKinds`
// (index: the count after it): a save's last stretch, its last look at the
// file and the rename, lies between an 'S' and the 'R' right after it.
namespace {
std::atomic<long>* g_saveSteps = nullptr;
std::vector<char> g_saveStepKinds;
void saveStep(char kind) {
    if (!g_saveSteps) return;
    g_saveStepKinds.push_back(kind);
    ++*g_saveSteps;
}
std::atomic<int> g_flockError{0};
std::atomic<int> g_folderSyncError{0};
std::function<void()> g_onFileSync;
std::atomic<ino_t> g_folderSynced{0};  // the inode of the folder synced last
}  // namespace

extern "C" int flock(int fd, int operation) {
    if (const int e = g_flockError.load()) {
        errno = e;
        return -1;
    }
    using Fn = int (*)(int, int);
    static const Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "flock"));
    return real(fd, operation);
}

extern "C" int fsync(int fd) {
    struct stat st;
    const bool folder = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
    if (folder) g_folderSynced = st.st_ino;
    if (const int e = g_folderSyncError.load(); e && folder) {
        errno = e;
        return -1;
    }
    if (!folder) saveStep('S');
    if (g_onFileSync && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        const std::function<void()> now = std::move(g_onFileSync);
        g_onFileSync = nullptr;
        now();
    }
    using Fn = int (*)(int);
    static const Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "fsync"));
    return real(fd);
}

extern "C" int renameat(int from, const char* old, int to, const char* name) noexcept {
    using Fn = int (*)(int, const char*, int, const char*);
    static const Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "renameat"));
    const int r = real(from, old, to, name);
    saveStep('R');
    return r;
}

namespace xoltest {
namespace {

using nlohmann::json;

constexpr const char* kSave = "Sauvegarde.cfg";
constexpr int kKeys = 50;

long savesPerGame() {
    const char* v = std::getenv("XOL_TWO_GAMES_SAVES");
    return v && *v ? std::strtol(v, nullptr, 10) : 300;
}

host::Settings gameIn(const fs::path& work) {
    host::Settings s;
    s.dataDir = XOL_DATA_DIR;
    s.workDir = work.string();
    s.frameMicros = 15625;
    s.traceWindow = 0;
    return s;
}

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The clock a game's saves measure their bounds by, as the test moves it:
// each read gives `at`, then moves it on by `tick` (0: only the test moves
// it), and runs `onRead` if set. However slow the machine, a save waits as
// long as the test says.
struct SaveClock {
    struct State {
        Clock::time_point at{};
        Clock::duration tick{0};
        std::function<void(Clock::duration)> onRead;  // given the time since the start
    };
    std::shared_ptr<State> state = std::make_shared<State>();

    std::function<Clock::time_point()> reader() const {
        return [s = state] {
            const Clock::time_point t = s->at;
            s->at += s->tick;
            if (s->onRead) s->onRead(t - Clock::time_point{});
            return t;
        };
    }
    void advance(Clock::duration d) const { state->at += d; }
    Clock::duration elapsed() const { return state->at - Clock::time_point{}; }
};

// What a game saw of its saves, counted from its trace, and its slowest
// frame (microseconds).
struct Counts {
    long saves = 0, failed = 0, slowest = 0;
};

void count(host::Game& game, Counts& c) {
    game.onTrace = [&c](const host::TraceLine& l) {
        if (l.text.rfind("save ", 0) == 0) ++c.saves;
        if (l.text.rfind("error: ", 0) == 0) ++c.failed;
    };
}

// A game that saves in every frame: its id and kKeys keys holding the frame.
// A save the folder's lock kept back goes with the next frame's, the last
// one at the game's end.
Counts saveEveryFrame(const fs::path& work, int id, long frames) {
    Counts c;
    {
        host::Game game(gameIn(work));
        count(game, c);
        game.start("SceneNoire");
        for (long i = 0; i < frames; ++i) {
            const auto start = Clock::now();
            game.step([&](RuntimeContext& ctx) {
                RuntimeScene& s = *ctx.scene;
                WriteValueInFile(kSave, "Root/IdJoueur", id, s);
                for (int k = 0; k < kKeys; ++k)
                    WriteValueInFile(kSave, "Root/IdJoueur/K" + std::to_string(k), double(i), s);
            });
            const auto took = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
            c.slowest = std::max<long>(c.slowest, took);
        }
    }
    return c;
}

// Games started anew one after the other, each opening the save once (a
// title's save check): every first opening looks for leftovers. Each game
// reads the wall clock by `wall` (empty: the system's).
Counts openInNewGames(const fs::path& work, long games, const std::function<struct timespec()>& wall = {}) {
    Counts c;
    for (long i = 0; i < games; ++i) {
        host::Settings settings = gameIn(work);
        settings.clock.wall = wall;
        host::Game game(settings);
        count(game, c);
        game.start("SceneNoire");
        game.step([](RuntimeContext& ctx) {
            gd::Variable v;
            ReadValueFromFile(kSave, "Root/IdJoueur", *ctx.scene, v);
        });
    }
    return c;
}

// Runs `play` in a child process; its counts come back through a pipe.
struct Child {
    pid_t pid = -1;
    int fd = -1;
};

template <class F>
Child spawn(F play) {
    int p[2];
    if (::pipe(p) != 0) std::abort();
    Child child;
    child.pid = ::fork();
    if (child.pid == 0) {
        ::close(p[0]);
        Counts c = play();
        char buf[96];
        int n = std::snprintf(buf, sizeof buf, "%ld %ld %ld\n", c.saves, c.failed, c.slowest);
        if (::write(p[1], buf, static_cast<std::size_t>(n)) != n) ::_exit(3);
        ::_exit(0);
    }
    ::close(p[1]);
    child.fd = p[0];
    return child;
}

bool finished(Child& child, Counts& out) {
    int status = 0;
    if (::waitpid(child.pid, &status, WNOHANG) != child.pid) return false;
    char buf[96] = {};
    ssize_t n = ::read(child.fd, buf, sizeof buf - 1);
    ::close(child.fd);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_GT(n, 0);
    EXPECT_EQ(std::sscanf(buf, "%ld %ld %ld", &out.saves, &out.failed, &out.slowest), 3) << buf;
    child.pid = -1;
    return true;
}

// A whole save of saveEveryFrame: an id and every key, all of one frame.
bool whole(const std::string& bytes) {
    json doc = json::parse(bytes, nullptr, false);
    if (!doc.is_object()) return false;
    try {
        const json& id = doc.at("Root").at("IdJoueur");
        if (id.size() != kKeys + 1) return false;
        const double v = id.at("@value").get<double>();
        if (v != 1 && v != 2) return false;
        const double frame = id.at("K0").at("@value").get<double>();
        for (int k = 1; k < kKeys; ++k)
            if (id.at("K" + std::to_string(k)).at("@value").get<double>() != frame) return false;
    } catch (const json::exception&) {
        return false;
    }
    return true;
}

std::string bytesOf(const fs::path& file, bool& there) {
    std::ifstream in(file, std::ios::binary);
    there = static_cast<bool>(in);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Plays the children to their end, reading the save as they go.
struct Observed {
    long reads = 0, bad = 0, missing = 0;
    Counts a, b, c;
};

Observed watch(const fs::path& work, Child a, Child b, bool openerOnly, Child c = {}) {
    Observed o;
    bool doneA = false, doneB = false, doneC = c.pid < 0, seen = false;
    while (!doneA || !doneB || !doneC) {
        if (!doneA) doneA = finished(a, o.a);
        if (!doneB) doneB = finished(b, o.b);
        if (!doneC) doneC = finished(c, o.c);
        bool there = false;
        const std::string bytes = bytesOf(work / kSave, there);
        if (!there) {
            // Once a save is there, a save only ever replaces it.
            if (seen && !openerOnly) ++o.missing;
            continue;
        }
        seen = true;
        ++o.reads;
        if (!whole(bytes)) ++o.bad;
    }
    return o;
}

// The save holds the last frame of the game that saved last: none was lost.
void expectLastFrameSaved(const fs::path& work, long frames) {
    bool there = false;
    const std::string bytes = bytesOf(work / kSave, there);
    ASSERT_TRUE(whole(bytes));
    EXPECT_EQ(json::parse(bytes)["Root"]["IdJoueur"]["K0"]["@value"], frames - 1);
}

void expectOnlyTheSave(const fs::path& work) {
    // A new game's first opening finds nothing to clear: no temporary file is left.
    for (const auto& e : fs::directory_iterator(work)) EXPECT_EQ(e.path().filename(), kSave) << e.path();
}

TEST(TwoGames, SavingInEveryFrameInOneFolderLosesNoSave) {
    const fs::path work = freshDir("two-games");
    const long saves = savesPerGame();
    Observed o = watch(work, spawn([&] { return saveEveryFrame(work, 1, saves); }),
                       spawn([&] { return saveEveryFrame(work, 2, saves); }), false);
    std::printf("two games saving: %ld frames each, %ld + %ld saves, %ld + %ld failed, slowest frames %ld + %ld us;"
                " %ld reads, %ld partial, %ld missing\n",
                saves, o.a.saves, o.b.saves, o.a.failed, o.b.failed, o.a.slowest, o.b.slowest, o.reads, o.bad,
                o.missing);
    EXPECT_EQ(o.a.failed + o.b.failed, 0);
    // A save kept back by the other's lock went with a later one.
    EXPECT_GE(o.a.saves, 1);
    EXPECT_LE(o.a.saves, saves);
    EXPECT_GE(o.b.saves, 1);
    EXPECT_LE(o.b.saves, saves);
    EXPECT_EQ(o.bad, 0);
    EXPECT_EQ(o.missing, 0);
    expectLastFrameSaved(work, saves);
    expectOnlyTheSave(work);
    fs::remove_all(work);
}

TEST(TwoGames, ASecondGameStartingOverAndOverNeverRemovesTheFirstsSave) {
    const fs::path work = freshDir("two-games-open");
    const long saves = savesPerGame();
    const long openings = std::max(1L, saves / 10);
    Observed o = watch(work, spawn([&] { return saveEveryFrame(work, 1, saves); }),
                       spawn([&] { return openInNewGames(work, openings); }), true);
    std::printf("a game saving, another starting over: %ld frames, %ld saves, %ld failed; %ld openings; %ld reads, "
                "%ld partial\n",
                saves, o.a.saves, o.a.failed + o.b.failed, openings, o.reads, o.bad);
    EXPECT_EQ(o.a.failed + o.b.failed, 0);
    EXPECT_GE(o.a.saves, 1);
    EXPECT_EQ(o.bad, 0);
    expectLastFrameSaved(work, saves);
    expectOnlyTheSave(work);
    fs::remove_all(work);
}

TEST(TwoGames, ALeftoverIsRemovedOnlyWhenNoGameHoldsTheFolder) {
    const fs::path work = freshDir("two-games-lock");
    const fs::path leftover = work / "Sauvegarde.cfg.tmp.4242.7";
    std::ofstream(leftover) << "{\"Root\": ";
    // Another game in the middle of its save: it holds the folder's lock.
    int other = ::open(work.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    EXPECT_EQ(openInNewGames(work, 1).failed, 0);
    EXPECT_TRUE(fs::exists(leftover));  // it may be the other game's file
    ::close(other);  // that game ended
    openInNewGames(work, 1);
    EXPECT_FALSE(fs::exists(leftover));
    // A file that only shares the start of the name stays.
    std::ofstream(work / "Sauvegarde.cfg.tmpx") << "mine";
    std::ofstream(work / "Sauvegarde.cfg.tmp") << "left by an older build";
    openInNewGames(work, 1);
    EXPECT_TRUE(fs::exists(work / "Sauvegarde.cfg.tmpx"));
    EXPECT_FALSE(fs::exists(work / "Sauvegarde.cfg.tmp"));
    fs::remove_all(work);
}

// Another program adding one key "Foreign/k<n>" to the save at a time, as a
// polite writer does: under the folder's lock, the file read, then replaced
// whole. It starts once the game's first save is there.
Counts addForeignKeys(const fs::path& work, long keys) {
    Counts c;
    while (!fs::exists(work / kSave)) ::usleep(100);
    const int folder = ::open(work.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (long i = 0; i < keys; ++i) {
        if (::flock(folder, LOCK_EX) != 0) std::abort();
        bool there = false;
        json doc = json::parse(bytesOf(work / kSave, there), nullptr, false);
        if (!doc.is_object()) std::abort();
        doc["Foreign"]["k" + std::to_string(i)]["@value"] = i;
        std::ofstream(work / "third.part") << doc.dump(1);
        if (::rename((work / "third.part").c_str(), (work / kSave).c_str()) == 0) ++c.saves;
        else ++c.failed;
        ::flock(folder, LOCK_UN);
    }
    ::close(folder);
    return c;
}

TEST(TwoGames, AThirdPartyAddingKeysUnderTheLockWhileTwoGamesSaveLosesNone) {
    const fs::path work = freshDir("two-games-third");
    const long saves = savesPerGame();
    const long keys = std::max(50L, saves / 2);
    Observed o = watch(work, spawn([&] { return saveEveryFrame(work, 1, saves); }),
                       spawn([&] { return saveEveryFrame(work, 2, saves); }), false,
                       spawn([&] { return addForeignKeys(work, keys); }));
    bool there = false;
    const json doc = json::parse(bytesOf(work / kSave, there), nullptr, false);
    long lost = 0;
    for (long i = 0; i < keys; ++i)
        if (!doc.contains("Foreign") || !doc["Foreign"].contains("k" + std::to_string(i))) ++lost;
    std::printf("two games saving, a third party adding keys: %ld + %ld saves, %ld + %ld failed; %ld keys added, "
                "%ld lost; %ld reads, %ld partial\n",
                o.a.saves, o.b.saves, o.a.failed, o.b.failed, o.c.saves, lost, o.reads, o.bad);
    EXPECT_EQ(o.a.failed + o.b.failed + o.c.failed, 0);
    EXPECT_EQ(o.c.saves, keys);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(o.bad, 0);
    EXPECT_EQ(o.missing, 0);
    expectLastFrameSaved(work, saves);
    expectOnlyTheSave(work);
    fs::remove_all(work);
}

// Another program rewriting the save in place without the lock (the file
// truncated, then written, as most editors do), adding one key "Foreign/k<n>"
// at a time. It starts once the game's first save is there. Around each
// rewrite it notes the game's count of save steps (g_saveSteps).
struct Rewrite {
    std::atomic<long> before{0}, after{0};
};

Counts rewriteInPlace(const fs::path& work, long keys, const std::atomic<long>& steps, Rewrite* rewrites) {
    Counts c;
    while (!fs::exists(work / kSave)) ::usleep(100);
    for (long i = 0; i < keys; ++i) {
        // Only its own writes are ever seen unfinished, and it reads after them.
        bool there = false;
        json doc = json::parse(bytesOf(work / kSave, there), nullptr, false);
        if (!doc.is_object()) std::abort();
        doc["Foreign"]["k" + std::to_string(i)]["@value"] = i;
        rewrites[i].before = steps.load();
        std::ofstream(work / kSave, std::ios::trunc) << doc.dump(1);
        rewrites[i].after = steps.load();
        ++c.saves;
        ::usleep(200);
    }
    return c;
}

// Whether a save's last stretch (an 'S' and the 'R' right after it) may have
// overlapped a rewrite: one that began at step `j` in [before, after].
bool duringALastStretch(const Rewrite& r) {
    for (long j = std::max(1L, r.before.load()); j <= r.after.load(); ++j)
        if (j + 1 < static_cast<long>(g_saveStepKinds.size()) && g_saveStepKinds[j] == 'S' &&
            g_saveStepKinds[j + 1] == 'R')
            return true;
    return false;
}

TEST(TwoGames, AProgramRewritingTheSaveInPlaceBesideASavingGameLosesOnlyWritesMadeDuringASavesLastStretch) {
    const fs::path work = freshDir("in-place");
    const long keys = std::max(100L, savesPerGame());
    // Shared with the writer: the count of save steps, and where each rewrite fell.
    const std::size_t shared = sizeof(std::atomic<long>) + std::size_t(keys) * sizeof(Rewrite);
    void* memory = ::mmap(nullptr, shared, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(memory, MAP_FAILED);
    auto* steps = new (memory) std::atomic<long>(0);
    auto* rewrites = reinterpret_cast<Rewrite*>(static_cast<char*>(memory) + sizeof(std::atomic<long>));
    for (long i = 0; i < keys; ++i) new (&rewrites[i]) Rewrite;
    // The saves' clock stands still: a file caught half written is never
    // taken as it is, and no save is reported kept back, however long the
    // writer is kept off the processor in the middle of its rewrite.
    SaveClock clock;
    host::Settings settings = gameIn(work);
    settings.clock.steady = clock.reader();
    Counts game;
    long frames = 0;
    {
        host::Game g(settings);
        count(g, game);
        g.start("SceneNoire");
        g_saveStepKinds.assign(1, '-');  // index 0: before any step
        g_saveSteps = steps;
        Child writer = spawn([&] { return rewriteInPlace(work, keys, *steps, rewrites); });
        Counts written;
        do {
            g.step([&](RuntimeContext& ctx) {
                WriteValueInFile(kSave, "Root/IdJoueur", 1, *ctx.scene);
                for (int k = 0; k < kKeys; ++k)
                    WriteValueInFile(kSave, "Root/IdJoueur/K" + std::to_string(k), double(frames), *ctx.scene);
            });
            ++frames;
        } while (!finished(writer, written));
        EXPECT_EQ(written.saves, keys);
        g.step([](RuntimeContext& ctx) { WriteValueInFile(kSave, "Root/IdJoueur", 1, *ctx.scene); });
        g_saveSteps = nullptr;
        EXPECT_FALSE(g.savePending());
        clock.state->tick = std::chrono::hours(1);  // whatever is left is given up at once
    }
    bool there = false;
    const json doc = json::parse(bytesOf(work / kSave, there), nullptr, false);
    ASSERT_TRUE(doc.is_object());
    long lost = 0, exposed = 0;
    std::vector<long> lostOutside;
    for (long i = 0; i < keys; ++i) {
        const bool during = duringALastStretch(rewrites[i]);
        exposed += during;
        if (doc.contains("Foreign") && doc["Foreign"].contains("k" + std::to_string(i))) continue;
        ++lost;
        if (!during) lostOutside.push_back(i);
    }
    std::printf("a program rewriting the save in place, a game saving in every frame: %ld keys written, %ld lost, "
                "%ld written during a save's last stretch; %ld frames, %ld saves, %ld failed\n",
                keys, lost, exposed, frames, game.saves, game.failed);
    // A half-written file is read again, one that changes through three
    // merges keeps the save pending: the only writes the program can lose are
    // those whose truncation falls between a save's last look and its rename
    // (two system calls; on a loaded machine the writer may fit more than one
    // rewrite there).
    EXPECT_EQ(lostOutside, std::vector<long>{});
    EXPECT_EQ(game.failed, 0);
    EXPECT_EQ(doc["Root"]["IdJoueur"]["K0"]["@value"], frames - 1);
    expectOnlyTheSave(work);
    ::munmap(memory, shared);
    fs::remove_all(work);
}

// A pid no process has: a child's, once it ended.
pid_t deadPid() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

TEST(TwoGames, WithoutWorkingLocksAGameStartingOverRemovesNoSaveInFlight) {
    for (const int error : {ENOLCK, EOPNOTSUPP}) {
        SCOPED_TRACE(error);
        g_flockError = error;
        const fs::path work = freshDir("two-games-nolock");
        const long saves = savesPerGame();
        const long openings = std::max(1L, saves / 10);
        Observed o = watch(work, spawn([&] { return saveEveryFrame(work, 1, saves); }),
                           spawn([&] { return openInNewGames(work, openings); }), true);
        std::printf("without locks (%s), a game saving, another starting over: %ld saves, %ld failed; %ld openings\n",
                    std::strerror(error), o.a.saves, o.a.failed + o.b.failed, openings);
        EXPECT_EQ(o.a.failed + o.b.failed, 0);
        EXPECT_EQ(o.a.saves, saves);  // never kept back: there is no lock to wait for
        EXPECT_EQ(o.bad, 0);
        expectOnlyTheSave(work);
        // Leftovers: only those whose writer is not running and that are a
        // minute old go. The clock is held: one just made stays recent
        // however long the machine takes to reach the clean-up.
        const std::time_t now = std::time(nullptr);
        const auto held = heldWallClock(now);
        const struct timespec old[2] = {{now - 120, 0}, {now - 120, 0}};
        const std::string dead = std::to_string(deadPid()), mine = std::to_string(::getpid());
        struct Leftover {
            std::string name;
            bool aged, removed;
        };
        const Leftover leftovers[] = {
            {"Sauvegarde.cfg.tmp." + dead + ".1f", true, true},
            {"Sauvegarde.cfg.tmp." + dead + ".2f", false, false},
            {"Sauvegarde.cfg.tmp." + mine + ".3f", true, false},
            {"Sauvegarde.cfg.tmp", true, true},
            {"Sauvegarde.cfg.tmp", false, false},
        };
        for (const Leftover& l : leftovers) {
            SCOPED_TRACE(l.name + (l.aged ? " aged" : " recent"));
            std::ofstream(work / l.name) << "{\"Root\": ";
            if (l.aged) {
                EXPECT_EQ(::utimensat(AT_FDCWD, (work / l.name).c_str(), old, 0), 0);
            }
            openInNewGames(work, 1, held);
            EXPECT_EQ(fs::exists(work / l.name), !l.removed);
            fs::remove(work / l.name);
        }
        g_flockError = 0;
        fs::remove_all(work);
    }
}

host::Settings tracedGameIn(const fs::path& work) {
    host::Settings s = gameIn(work);
    s.traceWindow = 1 << 16;
    return s;
}

bool savedIn(const host::Game& game, long frame) {
    for (const auto& l : game.trace())
        if (l.frame == frame && l.text.rfind("save Sauvegarde.cfg: ", 0) == 0) return true;
    return false;
}

// The save's line at a frame, or "".
std::string saveLineIn(const host::Game& game, long frame) {
    for (const auto& l : game.trace())
        if (l.frame == frame && l.text.rfind("save Sauvegarde.cfg: ", 0) == 0) return l.text;
    return "";
}

double savedId(const fs::path& work) {
    bool there = false;
    const json doc = json::parse(bytesOf(work / kSave, there), nullptr, false);
    return doc.is_object() ? doc["Root"]["IdJoueur"]["@value"].get<double>() : -1;
}

void writeId(host::Game& game, double id) {
    game.step([&](RuntimeContext& ctx) { WriteValueInFile(kSave, "Root/IdJoueur", id, *ctx.scene); });
}

TEST(SharedFolder, AFolderLockedByAStoppedProcessStallsNoFrameAndTheSaveFollowsWithTheNewestValues) {
    const fs::path work = freshDir("locked");
    Holder holder = holdLock(work);
    ::kill(holder.pid, SIGSTOP);
    host::Settings s = tracedGameIn(work);
    s.saveLockMillis = 3600 * 1000;  // reported only after an hour
    host::Game game(s);
    game.start("SceneNoire");
    long slowest = 0;
    for (int i = 1; i <= 300; ++i) {
        const auto start = Clock::now();
        writeId(game, i);
        slowest = std::max<long>(slowest, std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count());
    }
    std::printf("a folder locked by a stopped process: 300 frames saving, the slowest %ld us\n", slowest);
    EXPECT_FALSE(fs::exists(work / kSave));
    EXPECT_TRUE(game.savePending());
    EXPECT_TRUE(game.errors.empty());
    for (const auto& l : game.trace()) EXPECT_EQ(l.text.find("Sauvegarde.cfg"), std::string::npos) << l.text;
    // The game reads what it wrote.
    game.step([](RuntimeContext& ctx) {
        gd::Variable v;
        ReadValueFromFile(kSave, "Root/IdJoueur", *ctx.scene, v);
        EXPECT_EQ(v.GetValue(), 300);
    });
    letGo(holder);
    // The next frame writes it, though it opens no file.
    game.step([](RuntimeContext&) {});
    EXPECT_TRUE(savedIn(game, game.frame()));
    EXPECT_FALSE(game.savePending());
    EXPECT_EQ(savedId(work), 300);
    EXPECT_TRUE(game.errors.empty());
    expectOnlyTheSave(work);
    fs::remove_all(work);
}

// A save kept pending over frames that write the same keys again (and twice
// in a frame) counts, once it lands, the keys it wrote, as the file holds them.
TEST(SharedFolder, APendingSaveThatLandsCountsTheKeysItWroteOnce) {
    const fs::path work = freshDir("pending-count");
    Holder holder = holdLock(work);
    host::Settings s = tracedGameIn(work);
    s.saveLockMillis = 3600 * 1000;
    host::Game game(s);
    game.start("SceneNoire");
    for (int i = 1; i <= 5; ++i)
        game.step([&](RuntimeContext& ctx) {
            RuntimeScene& scene = *ctx.scene;
            WriteValueInFile(kSave, "Root/IdJoueur", 0, scene);
            WriteValueInFile(kSave, "Root/IdJoueur", i, scene);  // twice in a frame
            WriteValueInFile(kSave, "Root/IdJoueur/Stylo", 10 * i, scene);
            WriteStringInFile(kSave, "Root/IdJoueur/Stylo", "bleu", scene);
            if (i == 4) WriteValueInFile(kSave, "Root/Once", 1, scene);
        });
    EXPECT_TRUE(game.savePending());
    letGo(holder);
    game.step([](RuntimeContext&) {});
    EXPECT_EQ(saveLineIn(game, game.frame()), "save Sauvegarde.cfg: 4 keys");
    bool there = false;
    const json doc = json::parse(bytesOf(work / kSave, there));
    EXPECT_EQ(doc, json::parse(R"({"Root": {"IdJoueur": {"@value": 5, "Stylo": {"@value": 50, "@text": "bleu"}},
                                            "Once": {"@value": 1}}})"));
    // The next save counts its own frame's keys.
    writeId(game, 6);
    EXPECT_EQ(saveLineIn(game, game.frame()), "save Sauvegarde.cfg: 1 keys");
    fs::remove_all(work);
}

// A game in the folder whose first save is written, and whose saves kept
// back are said after 40 ms of the clock.
std::unique_ptr<host::Game> savedOnceIn(const fs::path& work, const SaveClock& clock) {
    host::Settings s = tracedGameIn(work);
    s.saveLockMillis = 40;
    s.clock.steady = clock.reader();
    auto game = std::make_unique<host::Game>(s);
    game->start("SceneNoire");
    writeId(*game, 1);
    return game;
}

TEST(SharedFolder, ASaveLockedOutPastItsBoundIsReportedOnceAndWrittenOnceTheLockGoes) {
    const fs::path work = freshDir("locked-long");
    const SaveClock clock;
    const std::unique_ptr<host::Game> game = savedOnceIn(work, clock);
    Holder holder = holdLock(work);
    // Kept back from 0 ms, a frame every 2 ms: said at the frame of 40 ms, once.
    const std::string error = "cannot write Sauvegarde.cfg: the folder is locked by another process";
    for (int i = 2; clock.elapsed() <= milliseconds(150); ++i, clock.advance(milliseconds(2))) {
        writeId(*game, i);
        EXPECT_EQ(game->errors.size(), clock.elapsed() < milliseconds(40) ? 0u : 1u) << i;
    }
    EXPECT_EQ(game->errors, std::vector<std::string>{error});
    int lines = 0;
    for (const auto& l : game->trace()) lines += l.text == "error: " + error;
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(savedId(work), 1);
    letGo(holder);
    writeId(*game, 7);
    EXPECT_TRUE(savedIn(*game, game->frame()));
    EXPECT_TRUE(game->trace().back().text.ends_with(" keys, written after all")) << game->trace().back().text;
    EXPECT_TRUE(game->madeGood(0));
    EXPECT_EQ(savedId(work), 7);
    // At the game's end a pending save waits for the lock up to its bound,
    // then it is reported and given up: tried while the clock, a millisecond
    // a try, goes to 40 ms.
    holder = holdLock(work);
    writeId(*game, 8);
    EXPECT_TRUE(game->savePending());
    clock.state->tick = milliseconds(1);
    const Clock::duration finishing = clock.elapsed();
    game->finishSaves();
    EXPECT_GE(clock.elapsed() - finishing, milliseconds(40));
    EXPECT_FALSE(game->savePending());
    EXPECT_EQ(game->errors, (std::vector<std::string>{error, error + "; given up at the end: 1 writes since frame " +
                                                                 std::to_string(game->frame()) + " are not saved"}));
    EXPECT_FALSE(game->madeGood(1));
    EXPECT_EQ(savedId(work), 7);
    letGo(holder);
    // A lock that goes within that wait: the save lands then, nothing said.
    holder = holdLock(work);
    writeId(*game, 9);
    EXPECT_TRUE(game->savePending());
    const Clock::duration waiting = clock.elapsed();
    clock.state->onRead = [&](Clock::duration at) {
        if (at - waiting >= milliseconds(30) && holder.pid > 0) {
            letGo(holder);
            holder.pid = -1;
        }
    };
    game->finishSaves();
    clock.state->onRead = nullptr;
    EXPECT_EQ(holder.pid, -1);
    EXPECT_FALSE(game->savePending());
    EXPECT_EQ(savedId(work), 9);
    EXPECT_EQ(game->errors.size(), 2u);
    fs::remove_all(work);
}

// A save kept back past its report, with writes after it: at the end it
// waits for the lock up to its bound again, then is given up, saying so with
// what is not saved, to a listener too.
TEST(SharedFolder, APendingSaveGivenUpAtTheEndSaysThenWhatIsNotSaved) {
    const fs::path work = freshDir("given-up");
    const SaveClock clock;
    const std::unique_ptr<host::Game> game = savedOnceIn(work, clock);
    Holder holder = holdLock(work);
    const long first = game->frame() + 1;
    long writes = 0;
    for (; clock.elapsed() < milliseconds(100); clock.advance(milliseconds(2))) {
        writeId(*game, 2);
        ++writes;
    }
    const std::string locked = "cannot write Sauvegarde.cfg: the folder is locked by another process";
    EXPECT_EQ(game->errors, std::vector<std::string>{locked});
    for (int i = 0; i < 50; ++i, ++writes) writeId(*game, 3);
    std::vector<std::string> atEnd;
    game->onTrace = [&](const host::TraceLine& l) { atEnd.push_back(l.text); };
    clock.state->tick = milliseconds(1);
    const Clock::duration finishing = clock.elapsed();
    game->finishSaves();
    EXPECT_GE(clock.elapsed() - finishing, milliseconds(40));
    const std::string report = locked + "; given up at the end: " + std::to_string(writes) + " writes since frame " +
                               std::to_string(first) + " are not saved";
    EXPECT_EQ(atEnd, std::vector<std::string>{"error: " + report});
    EXPECT_EQ(game->errors, (std::vector<std::string>{locked, report}));
    EXPECT_FALSE(game->savePending());
    EXPECT_EQ(savedId(work), 1);
    letGo(holder);
    fs::remove_all(work);
}

// A file that is no valid document may be another program's write in place,
// half done: the save stays pending and reads it again at the next frames,
// for about 100 ms, before it keeps it aside; no frame waits for it.
TEST(SharedFolder, AnInvalidFileIsReadAgainAtTheNextFramesBeforeItIsKeptAside) {
    const fs::path work = freshDir("half-written");
    host::Settings patient = tracedGameIn(work);
    const SaveClock still;  // first, the saves' clock stands: the file is never taken as it is
    patient.clock.steady = still.reader();
    auto game = std::make_unique<host::Game>(patient);
    game->start("SceneNoire");
    const std::string whole = R"({"Other": {"@value": 1}, "Root": {"IdJoueur": {"@value": 1}}})";
    auto expectMerged = [&](double id) {
        bool there = false;
        const json doc = json::parse(bytesOf(work / kSave, there));
        EXPECT_EQ(doc["Root"]["IdJoueur"]["@value"], id);
        EXPECT_EQ(doc["Other"]["@value"], 1);
    };
    // Half written when the save reads it, whole three frames later.
    std::ofstream(work / kSave) << whole.substr(0, 20);
    long slowest = 0;
    for (int i = 2; i <= 4; ++i) {
        const auto start = Clock::now();
        writeId(*game, i);
        slowest = std::max<long>(slowest, std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count());
        EXPECT_FALSE(savedIn(*game, game->frame()));
        EXPECT_TRUE(game->savePending());
    }
    std::printf("a half-written file: 3 frames keeping the save pending, the slowest %ld us\n", slowest);
    std::ofstream(work / kSave) << whole;
    writeId(*game, 5);
    EXPECT_TRUE(savedIn(*game, game->frame()));
    expectMerged(5);
    // Rewritten in place just as the save looks at it a last time, before its
    // rename: it reads it again, waits, and merges the finished file.
    g_onFileSync = [&] { std::ofstream(work / kSave) << ""; };
    writeId(*game, 6);
    EXPECT_FALSE(g_onFileSync);
    EXPECT_FALSE(savedIn(*game, game->frame()));
    std::ofstream(work / kSave) << whole;
    writeId(*game, 7);
    EXPECT_TRUE(savedIn(*game, game->frame()));
    expectMerged(7);
    EXPECT_TRUE(game->errors.empty());
    expectOnlyTheSave(work);
    // An empty file that stays empty holds nothing to keep: it is replaced
    // once it has stayed so for 100 ms of the saves' clock, not before.
    const SaveClock clock;
    host::Settings timed = tracedGameIn(work);
    timed.clock.steady = clock.reader();
    game = std::make_unique<host::Game>(timed);
    game->start("SceneNoire");
    auto savedAt = [&](double id) {
        const Clock::duration start = clock.elapsed();
        for (;; clock.advance(milliseconds(1))) {
            writeId(*game, id);
            if (savedIn(*game, game->frame()) || clock.elapsed() - start > milliseconds(1000)) break;
        }
        return clock.elapsed() - start;
    };
    std::ofstream(work / kSave) << "";
    EXPECT_EQ(savedAt(8), milliseconds(100));
    EXPECT_EQ(savedId(work), 8);
    EXPECT_TRUE(game->errors.empty());
    expectOnlyTheSave(work);
    // One that stays invalid is kept whole aside, and said so once.
    std::ofstream(work / kSave) << "{\"Root\": ";
    EXPECT_EQ(savedAt(9), milliseconds(100));
    EXPECT_EQ(savedId(work), 9);
    std::vector<fs::path> aside;
    for (const auto& e : fs::directory_iterator(work))
        if (e.path().filename() != kSave) aside.push_back(e.path());
    ASSERT_EQ(aside.size(), 1u);
    bool there = false;
    EXPECT_EQ(bytesOf(aside[0], there), "{\"Root\": ");
    EXPECT_EQ(game->errors, std::vector<std::string>{"cannot merge Sauvegarde.cfg: the file is not a valid JSON object; "
                                                     "it is kept whole as " +
                                                     aside[0].filename().string() + " and the save is written without it"});
    fs::remove_all(work);
}

// A writer without the lock that changes the file during each of a save's
// three merges keeps the save pending, not renamed over its last change; past
// the bound that is said once, and the save that lands says so.
TEST(SharedFolder, AFileChangingThroughThreeMergesKeepsTheSavePendingUntilItIsStill) {
    const fs::path work = freshDir("changing");
    const SaveClock clock;
    const std::unique_ptr<host::Game> game = savedOnceIn(work, clock);
    // At every sync of a temporary file, one key more, the file replaced whole.
    int changes = 0;
    bool changing = true;
    std::function<void()> change = [&] {
        bool there = false;
        json doc = json::parse(bytesOf(work / kSave, there));
        doc["Writer"]["w" + std::to_string(++changes)]["@value"] = changes;
        std::ofstream(work / "writer.part") << doc.dump();
        fs::rename(work / "writer.part", work / kSave);
        if (changing) g_onFileSync = change;
    };
    g_onFileSync = change;
    writeId(*game, 2);
    EXPECT_EQ(changes, 3);
    EXPECT_FALSE(savedIn(*game, game->frame()));
    EXPECT_TRUE(game->savePending());
    // Still changing at every try, a frame every 2 ms: said at 40 ms, once.
    for (; clock.elapsed() < milliseconds(100); clock.advance(milliseconds(2))) {
        writeId(*game, 3);
        EXPECT_EQ(game->errors.size(), clock.elapsed() < milliseconds(40) ? 0u : 1u);
    }
    const std::string error = "cannot write Sauvegarde.cfg: the file keeps changing as the save reads it";
    EXPECT_EQ(game->errors, std::vector<std::string>{error});
    changing = false;
    writeId(*game, 4);  // the change made at this save's first sync is merged again
    g_onFileSync = nullptr;
    EXPECT_TRUE(savedIn(*game, game->frame()));
    EXPECT_TRUE(game->trace().back().text.ends_with(" keys, written after all")) << game->trace().back().text;
    EXPECT_TRUE(game->madeGood(0));
    bool there = false;
    const json doc = json::parse(bytesOf(work / kSave, there));
    EXPECT_EQ(doc["Root"]["IdJoueur"]["@value"], 4);
    ASSERT_TRUE(doc.contains("Writer"));
    EXPECT_EQ(doc["Writer"].size(), static_cast<std::size_t>(changes));  // every change kept
    expectOnlyTheSave(work);
    fs::remove_all(work);
}

// The working folder replaced under its name (the old one renamed away, a
// new one made in its place): the saves lock and sync the new folder.
TEST(SharedFolder, AWorkingFolderReplacedUnderItsNameIsTheOneLockedAndSynced) {
    const fs::path work = freshDir("replaced");
    const fs::path old = work.string() + ".old";
    host::Settings s = tracedGameIn(work);
    s.saveLockMillis = 3600 * 1000;
    host::Game game(s);
    game.start("SceneNoire");
    writeId(game, 1);  // the folder is open from here on
    fs::rename(work, old);
    fs::create_directory(work);
    Holder holder = holdLock(work);
    writeId(game, 2);
    EXPECT_TRUE(game.savePending());
    EXPECT_FALSE(fs::exists(work / kSave));
    letGo(holder);
    writeId(game, 3);
    EXPECT_TRUE(savedIn(game, game.frame()));
    EXPECT_EQ(savedId(work), 3);
    struct stat st;
    ASSERT_EQ(::stat(work.c_str(), &st), 0);
    EXPECT_EQ(g_folderSynced.load(), st.st_ino);
    EXPECT_TRUE(game.errors.empty());
    fs::remove_all(old);
    fs::remove_all(work);
}

// The lines "read FILE: N keys" of frames whose save is kept back: N counts
// the keys read in that frame only.
TEST(SharedFolder, AFileOpenedAgainWhileItsSaveIsKeptBackCountsOnlyTheFramesReads) {
    const fs::path work = freshDir("locked-reads");
    Holder holder = holdLock(work);
    host::Settings s = tracedGameIn(work);
    s.saveLockMillis = 3600 * 1000;
    host::Game game(s);
    game.start("SceneNoire");
    for (int i = 1; i <= 3; ++i) {
        game.step([&](RuntimeContext& ctx) {
            WriteValueInFile(kSave, "Root/IdJoueur", i, *ctx.scene);
            gd::Variable v;
            ReadValueFromFile(kSave, "Root/IdJoueur", *ctx.scene, v);
        });
        EXPECT_TRUE(game.savePending());
    }
    std::vector<std::string> reads;
    for (const auto& l : game.trace())
        if (l.text.rfind("read Sauvegarde.cfg", 0) == 0) reads.push_back(l.text);
    EXPECT_EQ(reads, std::vector<std::string>(3, "read Sauvegarde.cfg: 1 keys"));
    letGo(holder);
    game.step([](RuntimeContext&) {});
    EXPECT_EQ(savedId(work), 3);
    fs::remove_all(work);
}

TEST(SharedFolder, AFolderThatCannotBeOpenedForItsLockSavesUnlocked) {
    // A write-only folder (mode 0333): files can be made in it, it cannot be read.
    const fs::path work = freshDir("write-only");
    fs::permissions(work, fs::perms::owner_write | fs::perms::owner_exec | fs::perms::group_write |
                              fs::perms::group_exec | fs::perms::others_write | fs::perms::others_exec);
    Child child = spawn([&] {
        // Root opens any folder: the game plays as nobody.
        if (::geteuid() == 0 && ::setuid(65534) != 0) ::_exit(5);
        return saveEveryFrame(work, 1, 20);
    });
    Counts c;
    while (!finished(child, c)) ::usleep(1000);
    EXPECT_EQ(c.saves, 20);
    EXPECT_EQ(c.failed, 0);
    fs::permissions(work, fs::perms::owner_all);
    expectLastFrameSaved(work, 20);
    expectOnlyTheSave(work);
    fs::remove_all(work);
}

// A save writes "<file>.tmp.<pid>.<16 hex digits>": the writer's process id,
// which a clean-up without locks reads to leave a running writer's file be,
// and a suffix of its own for each save.
TEST(SharedFolder, TheTemporaryFileOfASaveNamesItsProcess) {
    const fs::path work = freshDir("temporary-names");
    host::Game game(tracedGameIn(work));
    game.start("SceneNoire");
    const std::string prefix = "Sauvegarde.cfg.tmp." + std::to_string(::getpid()) + ".";
    std::vector<std::string> seen;
    for (int i = 1; i <= 2; ++i) {
        g_onFileSync = [&] {
            for (const auto& e : fs::directory_iterator(work)) {
                const std::string name = e.path().filename().string();
                if (name != kSave) seen.push_back(name);
            }
        };
        writeId(game, i);
        EXPECT_FALSE(g_onFileSync);
    }
    ASSERT_EQ(seen.size(), 2u);
    for (const std::string& name : seen) {
        SCOPED_TRACE(name);
        ASSERT_EQ(name.rfind(prefix, 0), 0u);
        const std::string tail = name.substr(prefix.size());
        EXPECT_EQ(tail.size(), 16u);
        EXPECT_EQ(tail.find_first_not_of("0123456789abcdef"), std::string::npos);
    }
    EXPECT_NE(seen[0], seen[1]);
    EXPECT_EQ(savedId(work), 2);
    expectOnlyTheSave(work);
    fs::remove_all(work);
}

TEST(SharedFolder, NamesPlantedWhereTheTemporaryFilesWouldGoFailNoSave) {
    const fs::path work = freshDir("planted");
    host::Game game(tracedGameIn(work));
    game.start("SceneNoire");
    writeId(game, 1);
    // Links at the names of this process's next saves, as a numbered scheme
    // would give them, to a file of someone else's.
    std::ofstream(work / "theirs") << "theirs";
    const std::string pid = std::to_string(::getpid());
    for (int n = 0; n < 300; ++n) {
        fs::create_symlink(work / "theirs", work / ("Sauvegarde.cfg.tmp." + pid + "." + std::to_string(n)));
    }
    for (int i = 2; i <= 300; ++i) {
        writeId(game, i);
        EXPECT_TRUE(savedIn(game, game.frame())) << i;
    }
    EXPECT_TRUE(game.errors.empty());
    EXPECT_EQ(savedId(work), 300);
    bool there = false;
    EXPECT_EQ(bytesOf(work / "theirs", there), "theirs");
    fs::remove_all(work);
}

TEST(SharedFolder, AFailingSyncOfTheFolderIsReported) {
    const fs::path work = freshDir("sync");
    host::Game game(tracedGameIn(work));
    game.start("SceneNoire");
    g_folderSyncError = EIO;
    writeId(game, 3);
    EXPECT_TRUE(savedIn(game, game.frame()));  // the file is replaced, its rename may not last
    EXPECT_EQ(game.trace().back().text, "error: cannot sync the folder of Sauvegarde.cfg: Input/output error");
    EXPECT_EQ(game.errors, std::vector<std::string>{"cannot sync the folder of Sauvegarde.cfg: Input/output error"});
    // A file system that cannot sync a folder says so with EINVAL: nothing to report.
    g_folderSyncError = EINVAL;
    writeId(game, 4);
    EXPECT_TRUE(savedIn(game, game.frame()));
    EXPECT_EQ(game.errors.size(), 1u);
    g_folderSyncError = 0;
    EXPECT_EQ(savedId(work), 4);
    fs::remove_all(work);
}

// The save that lands after a failed one says "written after all"; after a
// failed sync of the folder (the file was replaced) it does not, and the
// error is made good all the same.
TEST(SharedFolder, OnlyASaveThatFailedMakesTheNextOneSayWrittenAfterAll) {
    struct Case {
        const char* what;
        void (*spoil)(const fs::path& work);
        void (*mend)(const fs::path& work);
        const char* error;
        const char* landed;  // the save's line once mended
    };
    const Case cases[] = {
        {"the folder's sync fails", [](const fs::path&) { g_folderSyncError = EIO; },
         [](const fs::path&) { g_folderSyncError = 0; },
         "cannot sync the folder of Sauvegarde.cfg: Input/output error", "save Sauvegarde.cfg: 1 keys"},
        {"a folder in place of the save", [](const fs::path& work) { fs::create_directory(work / kSave); },
         [](const fs::path& work) { fs::remove(work / kSave); },
         "cannot write Sauvegarde.cfg: the path holds a folder, not a file; it is left as it is", "save Sauvegarde.cfg: 1 keys, written after all"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path work = freshDir("after-all");
        host::Game game(tracedGameIn(work));
        game.start("SceneNoire");
        c.spoil(work);
        writeId(game, 2);
        writeId(game, 3);  // the same cause, not said again
        c.mend(work);
        EXPECT_EQ(game.errors, std::vector<std::string>{c.error});
        EXPECT_FALSE(game.madeGood(0));
        writeId(game, 4);
        EXPECT_EQ(saveLineIn(game, game.frame()), c.landed);
        EXPECT_TRUE(game.madeGood(0));
        EXPECT_EQ(savedId(work), 4);
        // The next save says nothing of it either.
        writeId(game, 5);
        EXPECT_EQ(saveLineIn(game, game.frame()), "save Sauvegarde.cfg: 1 keys");
        EXPECT_EQ(game.errors.size(), 1u);
        fs::remove_all(work);
    }
}

TEST(SharedFolder, AWriterWithoutTheLockChangingTheFileWhileTheGameSavesIsMergedAgain) {
    const fs::path work = freshDir("lockless");
    host::Game game(tracedGameIn(work));
    game.start("SceneNoire");
    writeId(game, 1);
    // While the save's temporary file is written: replaced whole, then
    // rewritten in place (the same inode, another size).
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "in place" : "replaced");
        const std::string key = inPlace ? "InPlace" : "Replaced";
        g_onFileSync = [&] {
            bool there = false;
            json doc = json::parse(bytesOf(work / kSave, there));
            doc[key]["@value"] = 9;
            if (inPlace) {
                std::ofstream(work / kSave) << doc.dump();
            } else {
                std::ofstream(work / "other.part") << doc.dump();
                fs::rename(work / "other.part", work / kSave);
            }
        };
        writeId(game, inPlace ? 3 : 2);
        EXPECT_FALSE(g_onFileSync);  // it ran
        EXPECT_TRUE(savedIn(game, game.frame()));
        bool there = false;
        const json doc = json::parse(bytesOf(work / kSave, there));
        EXPECT_EQ(doc["Root"]["IdJoueur"]["@value"], inPlace ? 3 : 2);
        EXPECT_EQ(doc[key]["@value"], 9);
    }
    EXPECT_TRUE(game.errors.empty());
    expectOnlyTheSave(work);
    fs::remove_all(work);
}

// The file shortened by a writer without the lock while the save's first
// document is written: the merged document, shorter, replaces all of it.
TEST(SharedFolder, AFileShortenedWhileTheGameSavesLeavesAWholeSave) {
    const fs::path work = freshDir("shortened");
    std::ofstream(work / kSave) << json{{"Long", {{"@text", std::string(20000, 'x')}}}}.dump();
    host::Game game(tracedGameIn(work));
    game.start("SceneNoire");
    g_onFileSync = [&] { std::ofstream(work / kSave) << R"({"Short": {"@value": 9}})"; };
    writeId(game, 4);
    EXPECT_FALSE(g_onFileSync);  // it ran
    EXPECT_TRUE(savedIn(game, game.frame()));
    bool there = false;
    const json doc = json::parse(bytesOf(work / kSave, there), nullptr, false);
    ASSERT_TRUE(doc.is_object());
    EXPECT_EQ(doc["Root"]["IdJoueur"]["@value"], 4);
    EXPECT_EQ(doc["Short"]["@value"], 9);
    EXPECT_FALSE(doc.contains("Long"));
    EXPECT_TRUE(game.errors.empty());
    expectOnlyTheSave(work);
    fs::remove_all(work);
}

// On a file system that keeps whole seconds, a rewrite in place within the
// second that keeps the size shows in the file's content only: the save's
// last look reads it, and merges again.
TEST(SharedFolder, ARewriteWithinTheSecondThatKeepsTheSizeIsMergedAgain) {
    const fs::path work = freshDir("same-second");
    const fs::path file = work / kSave;
    const struct timespec second[2] = {{std::time(nullptr) - 100, 0}, {std::time(nullptr) - 100, 0}};
    std::ofstream(file) << R"({"Autre": {"@value": 1}})";
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), second, 0), 0);
    host::Game game(tracedGameIn(work));
    game.start("SceneNoire");
    g_onFileSync = [&] {
        std::ofstream(file, std::ios::trunc) << R"({"Autre": {"@value": 7}})";
        ::utimensat(AT_FDCWD, file.c_str(), second, 0);
    };
    writeId(game, 5);
    EXPECT_FALSE(g_onFileSync);
    EXPECT_TRUE(savedIn(game, game.frame()));
    bool there = false;
    const json doc = json::parse(bytesOf(file, there));
    EXPECT_EQ(doc["Root"]["IdJoueur"]["@value"], 5);
    EXPECT_EQ(doc["Autre"]["@value"], 7);
    EXPECT_TRUE(game.errors.empty());
    fs::remove_all(work);
}

}  // namespace
}  // namespace xoltest
