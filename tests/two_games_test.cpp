// Two games in one working folder: each saves through its own temporary file
// under the folder's lock, so no save fails, every rename installs a whole
// file and a reader never sees a partial save. XOL_TWO_GAMES_SAVES sets the
// saves per game (tools/two-games.sh runs long ones).
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/fixture.h"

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

// What a game saw of its saves, counted from its trace.
struct Counts {
    long saves = 0, failed = 0;
};

void count(host::Game& game, Counts& c) {
    game.onTrace = [&c](const host::TraceLine& l) {
        if (l.text.rfind("save ", 0) == 0) ++c.saves;
        if (l.text.rfind("error: ", 0) == 0) ++c.failed;
    };
}

// A game that saves in every frame: its id and kKeys keys holding the frame.
Counts saveEveryFrame(const fs::path& work, int id, long frames) {
    Counts c;
    host::Game game(gameIn(work));
    count(game, c);
    game.start("SceneNoire");
    for (long i = 0; i < frames; ++i) {
        game.step([&](RuntimeContext& ctx) {
            RuntimeScene& s = *ctx.scene;
            WriteValueInFile(kSave, "Root/IdJoueur", id, s);
            for (int k = 0; k < kKeys; ++k) WriteValueInFile(kSave, "Root/IdJoueur/K" + std::to_string(k), double(i), s);
        });
    }
    return c;
}

// Games started anew one after the other, each opening the save once (a
// title's save check): every first opening looks for leftovers.
Counts openInNewGames(const fs::path& work, long games) {
    Counts c;
    for (long i = 0; i < games; ++i) {
        host::Game game(gameIn(work));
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
        char buf[64];
        int n = std::snprintf(buf, sizeof buf, "%ld %ld\n", c.saves, c.failed);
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
    char buf[64] = {};
    ssize_t n = ::read(child.fd, buf, sizeof buf - 1);
    ::close(child.fd);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_GT(n, 0);
    EXPECT_EQ(std::sscanf(buf, "%ld %ld", &out.saves, &out.failed), 2) << buf;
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

// Plays both children to their end, reading the save as they go.
struct Observed {
    long reads = 0, bad = 0, missing = 0;
    Counts a, b;
};

Observed watch(const fs::path& work, Child a, Child b, bool openerOnly) {
    Observed o;
    bool doneA = false, doneB = false, seen = false;
    while (!doneA || !doneB) {
        if (!doneA) doneA = finished(a, o.a);
        if (!doneB) doneB = finished(b, o.b);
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

void expectOnlyTheSave(const fs::path& work) {
    // A new game's first opening finds nothing to clear: no temporary file is left.
    for (const auto& e : fs::directory_iterator(work)) EXPECT_EQ(e.path().filename(), kSave) << e.path();
}

TEST(TwoGames, SavingInEveryFrameInOneFolderLosesNoSave) {
    const fs::path work = freshDir("two-games");
    const long saves = savesPerGame();
    Observed o = watch(work, spawn([&] { return saveEveryFrame(work, 1, saves); }),
                       spawn([&] { return saveEveryFrame(work, 2, saves); }), false);
    std::printf("two games saving: %ld + %ld saves, %ld + %ld failed; %ld reads, %ld partial, %ld missing\n",
                o.a.saves, o.b.saves, o.a.failed, o.b.failed, o.reads, o.bad, o.missing);
    EXPECT_EQ(o.a.failed + o.b.failed, 0);
    EXPECT_EQ(o.a.saves, saves);
    EXPECT_EQ(o.b.saves, saves);
    EXPECT_EQ(o.bad, 0);
    EXPECT_EQ(o.missing, 0);
    bool there = false;
    EXPECT_TRUE(whole(bytesOf(work / kSave, there)));  // the last complete save
    expectOnlyTheSave(work);
    fs::remove_all(work);
}

TEST(TwoGames, ASecondGameStartingOverAndOverNeverRemovesTheFirstsSave) {
    const fs::path work = freshDir("two-games-open");
    const long saves = savesPerGame();
    const long openings = std::max(1L, saves / 10);
    Observed o = watch(work, spawn([&] { return saveEveryFrame(work, 1, saves); }),
                       spawn([&] { return openInNewGames(work, openings); }), true);
    std::printf("a game saving, another starting over: %ld saves, %ld failed; %ld openings; %ld reads, %ld partial\n",
                o.a.saves, o.a.failed + o.b.failed, openings, o.reads, o.bad);
    EXPECT_EQ(o.a.failed + o.b.failed, 0);
    EXPECT_EQ(o.a.saves, saves);
    EXPECT_EQ(o.bad, 0);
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

}  // namespace
}  // namespace xoltest
