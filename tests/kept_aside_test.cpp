// The copy a save keeps of a file it cannot merge: made on every file system
// (without hard links, without a move that refuses a taken name), never over
// another file, under a free name, within a bound; and saves whose paths are
// as long as the system allows.
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/fixture.h"
#include "tests/wall_clock.h"

// The file system the saves meet, as the tests make it: `link` missing
// (ENOSYS, a user-space file system), `renameat2` without RENAME_NOREPLACE
// (EINVAL), or every new name taken (EEXIST). Off, the system's own calls.
namespace xoltest {
struct FileSystemFaults {
    int link = 0;       // linkat fails with this
    int noReplace = 0;  // renameat2(RENAME_NOREPLACE) fails with this
};
FileSystemFaults gFaults;
}  // namespace xoltest

extern "C" int linkat(int from, const char* old, int to, const char* name, int flags) noexcept {
    if (xoltest::gFaults.link != 0) {
        errno = xoltest::gFaults.link;
        return -1;
    }
    using Real = int (*)(int, const char*, int, const char*, int);
    static const auto real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "linkat"));
    return real(from, old, to, name, flags);
}

extern "C" int renameat2(int from, const char* old, int to, const char* name, unsigned int flags) noexcept {
    if (xoltest::gFaults.noReplace != 0 && (flags & RENAME_NOREPLACE)) {
        errno = xoltest::gFaults.noReplace;
        return -1;
    }
    using Real = int (*)(int, const char*, int, const char*, unsigned int);
    static const auto real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "renameat2"));
    return real(from, old, to, name, flags);
}

namespace xoltest {
namespace {

// A file the save cannot merge: no valid document.
const std::string kInvalid = "{\"Root\": {\"IdJoueur\": {\"@value\": 4711}}, x";
const std::string kUnmerged = "cannot merge Sauvegarde.cfg: the file is not a valid JSON object; ";

// "Sauvegarde.cfg.invalid-YYYYMMDD-HHMMSS" for the second t.
std::string asideName(std::time_t t) {
    std::tm utc{};
    ::gmtime_r(&t, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    return std::string("Sauvegarde.cfg.invalid-") + stamp;
}

// The bytes of a file named in a folder, read through the folder's
// descriptor (the whole path may pass the system's bound).
std::string bytesIn(const fs::path& dir, const std::string& name) {
    const int at = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int fd = at < 0 ? -1 : ::openat(at, name.c_str(), O_RDONLY | O_CLOEXEC);
    std::string text;
    char buffer[4096];
    for (ssize_t n; fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    if (fd >= 0) ::close(fd);
    if (at >= 0) ::close(at);
    return text;
}

class KeptAsideTest : public GameTest {
protected:
    void SetUp() override {
        settings.saveSettleMillis = 0;  // an invalid file is taken as it is at once
        GameTest::SetUp();
    }
    void TearDown() override {
        gFaults = FileSystemFaults{};
        GameTest::TearDown();
    }
    // A new game whose wall clock is held at that second.
    void freshAt(std::time_t second) {
        settings.clock.wall = heldWallClock(second);
        fresh();
    }
    bool saved() const { return traced(saveLine()); }
    // The autosave's file: the game's keys, the room it was made in.
    void expectSave(const fs::path& file) {
        const nlohmann::json doc = nlohmann::json::parse(bytesOf(file), nullptr, false);
        ASSERT_TRUE(doc.is_object());
        EXPECT_EQ(doc.at("Root").at("IdJoueur").size(), kSaveKeys + 1);  // "@value" and the keys
        EXPECT_EQ(doc.at("Root").at("IdJoueur").at("Action").at("@value"), 30);
    }
    std::vector<std::string> errorLines() const {
        std::vector<std::string> lines;
        for (const auto& l : game->trace())
            if (l.text.rfind("error: ", 0) == 0) lines.push_back(l.text.substr(7));
        return lines;
    }
};

// Where no second name can be made, or no move refuses a taken name, the
// file is still kept whole beside the save, never over another file, and
// the save is written.
TEST_F(KeptAsideTest, AFileIsKeptWholeOnAFileSystemWithoutLinksOrAMoveThatRefusesATakenName) {
    struct Case {
        const char* what;
        FileSystemFaults faults;
        bool taken;  // the names of the save's second are taken by other files
    };
    const Case cases[] = {
        {"no hard links (ENOSYS): moved", {ENOSYS, 0}, false},
        {"no hard links across devices (EXDEV): moved", {EXDEV, 0}, false},
        {"no hard links and no RENAME_NOREPLACE (EINVAL): copied", {ENOSYS, EINVAL}, false},
        {"no hard links and no renameat2 (ENOSYS): copied", {ENOSYS, ENOSYS}, false},
        {"copied beside other files under the names it would take", {ENOSYS, EINVAL}, true},
        {"moved beside other files under the names it would take", {ENOSYS, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> others;
        // The save's second, held: a loaded machine cannot let it fall past
        // the names taken.
        const std::time_t second = std::time(nullptr);
        freshAt(second);
        touch("Sauvegarde.cfg", kInvalid);
        if (c.taken) {
            others.push_back(asideName(second));
            touch(others.back(), "another file");
        }
        gFaults = c.faults;
        autosave();
        gFaults = FileSystemFaults{};
        ASSERT_TRUE(saved());
        expectSave(work / "Sauvegarde.cfg");
        std::vector<std::string> names = beside(work);
        for (const std::string& other : others) {
            EXPECT_EQ(bytesOf(work / other), "another file");
            names.erase(std::remove(names.begin(), names.end(), other), names.end());
        }
        ASSERT_EQ(names.size(), 1u);
        EXPECT_TRUE(std::regex_match(names[0], std::regex(R"(Sauvegarde\.cfg\.invalid-\d{8}-\d{6}(-2)?)"))) << names[0];
        EXPECT_EQ(c.taken, names[0].size() > 38) << names[0];
        EXPECT_EQ(bytesOf(work / names[0]), kInvalid);
        const std::string report = kUnmerged + "it is kept whole as " + names[0] + " and the save is written without it";
        EXPECT_EQ(game->errors, std::vector<std::string>{report});
        EXPECT_EQ(errorLines(), std::vector<std::string>{report});
    }
}

// With every name of the second taken ("-2" ... "-100" too), the copy takes a
// name to the nanosecond; where no name at all can be had, the save says so.
TEST_F(KeptAsideTest, WithTheNamesOfTheSecondTakenTheCopyTakesAFinerNameAndNeverOnlyFileExists) {
    // Folders, so that they are no copies the bound would count: the names
    // of the save's second, which the test holds.
    std::vector<std::string> taken;
    const std::time_t second = std::time(nullptr);
    freshAt(second);
    touch("Sauvegarde.cfg", kInvalid);
    for (int n = 1; n <= 100; ++n) {
        taken.push_back(asideName(second) + (n == 1 ? "" : "-" + std::to_string(n)));
        fs::create_directory(work / taken.back());
    }
    autosave();
    std::sort(taken.begin(), taken.end());
    ASSERT_TRUE(saved());
    expectSave(work / "Sauvegarde.cfg");
    std::vector<std::string> names = beside(work), fresh;
    std::set_difference(names.begin(), names.end(), taken.begin(), taken.end(), std::back_inserter(fresh));
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_TRUE(std::regex_match(fresh[0], std::regex(R"(Sauvegarde\.cfg\.invalid-\d{8}-\d{6}\.\d{9})"))) << fresh[0];
    EXPECT_EQ(bytesOf(work / fresh[0]), kInvalid);
    EXPECT_EQ(game->errors,
              std::vector<std::string>{kUnmerged + "it is kept whole as " + fresh[0] + " and the save is written without it"});

    // Every name taken (as a file system that says EEXIST to any new name):
    // the save is refused with what it tried, and the file left as it is.
    settings.clock.wall = nullptr;  // the system's
    this->fresh();
    touch("Sauvegarde.cfg", kInvalid);
    gFaults = {EEXIST, 0};
    autosave();
    EXPECT_FALSE(saved());
    const std::string refused = "cannot write Sauvegarde.cfg: the file is not a valid JSON object, and it cannot be kept "
                                "aside (every one of 200 names tried for the copy is taken); it is left as it is";
    EXPECT_EQ(game->errors, std::vector<std::string>{refused});
    EXPECT_EQ(bytesOf(work / "Sauvegarde.cfg"), kInvalid);
    EXPECT_TRUE(beside(work).empty());
}

// Copies kept aside stop at 10 files or 10 MiB for a save file, the copy to
// be kept counted: past that, the save is written over the file it cannot
// merge (the game's progress is never lost, no copy is written over), and
// that is said once in a game. Any file of a copy's name counts, empty ones
// too.
TEST_F(KeptAsideTest, PastTheBoundOfTheCopiesTheSaveIsWrittenAndSaysSoOnce) {
    struct Case {
        const char* what;
        std::vector<std::size_t> sizes;  // of the copies there
        bool keptFirst;                  // the first save still keeps a copy
    };
    const std::size_t MiB = std::size_t{1} << 20, copy = kInvalid.size();
    const Case cases[] = {
        {"9 small copies: one more is kept", std::vector<std::size_t>(9, 10), true},
        {"10 small copies", std::vector<std::size_t>(10, 10), false},
        {"10 empty files of the copies' names", std::vector<std::size_t>(10, 0), false},
        {"one copy of 10 MiB", {10 * MiB}, false},
        {"two copies leaving just the room of the new one: it is kept", {5 * MiB, 5 * MiB - copy}, true},
        {"two copies leaving a byte less than the new one needs", {5 * MiB, 5 * MiB - copy + 1}, false},
        {"three copies of 3 MiB and a byte less than the new one needs", {3 * MiB, 3 * MiB, 4 * MiB - copy + 1}, false},
    };
    const std::string bounded = kUnmerged + "the copies kept beside it reach their bound (10 files or 10 MiB), so "
                                            "it is not kept and the save is written over it";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        std::vector<std::string> copies;
        for (std::size_t i = 0; i < c.sizes.size(); ++i) {
            copies.push_back("Sauvegarde.cfg.too-large-20260101-0000" + std::to_string(11 + i));
            touch(copies.back(), std::string(c.sizes[i], 'x'));
        }
        const std::vector<std::string> planted = copies;
        std::vector<std::string> errors;
        for (int round = 0; round < 3; ++round) {
            touch("Sauvegarde.cfg", kInvalid);
            game->clearTrace();
            autosave();
            ASSERT_TRUE(saved());
            expectSave(work / "Sauvegarde.cfg");
            const std::vector<std::string> names = beside(work);
            if (round == 0 && c.keptFirst) {
                ASSERT_EQ(names.size(), copies.size() + 1);
                const std::string kept = names.front();  // "invalid-" sorts before "too-large-"
                EXPECT_EQ(kept.rfind("Sauvegarde.cfg.invalid-", 0), 0u) << kept;
                EXPECT_EQ(bytesOf(work / kept), kInvalid);
                errors.push_back(kUnmerged + "it is kept whole as " + kept + " and the save is written without it");
                copies = names;
            } else {
                EXPECT_EQ(names, copies);
                if (errors.size() < (c.keptFirst ? 2u : 1u)) errors.push_back(bounded);
            }
            EXPECT_EQ(game->errors, errors);
        }
        for (std::size_t i = 0; i < planted.size(); ++i) EXPECT_EQ(bytesOf(work / planted[i]).size(), c.sizes[i]);
    }
}

// A save path as long as the system allows (4,095 bytes) is written, and a
// file there it cannot merge is kept aside; a save name as long as a folder
// entry allows (255 bytes) too.
TEST_F(KeptAsideTest, ASavePathAsLongAsTheSystemAllowsIsWrittenAndItsCopyKept) {
    for (const std::size_t length : {4075u, 4090u, 4095u}) {
        SCOPED_TRACE(length);
        fresh();
        // Folders of 200 bytes, then one that makes the save's path that long.
        const std::size_t tail = std::string("/Sauvegarde.cfg").size();
        fs::path dir = work;
        while (dir.string().size() + 1 + 200 + tail < length) dir /= std::string(200, 'd');
        dir /= std::string(length - tail - dir.string().size() - 1, 'e');
        fs::create_directories(dir);
        ASSERT_EQ((dir / "Sauvegarde.cfg").string().size(), length);
        settings.workDir = dir.string();
        game = std::make_unique<host::Game>(settings);
        std::ofstream(dir / "Sauvegarde.cfg") << kInvalid;
        autosave();
        EXPECT_TRUE(errorLines().size() == 1 && errorLines()[0].rfind(kUnmerged + "it is kept whole as ", 0) == 0)
            << (errorLines().empty() ? "" : errorLines()[0]);
        ASSERT_TRUE(saved());
        expectSave(dir / "Sauvegarde.cfg");
        const std::vector<std::string> names = beside(dir);
        ASSERT_EQ(names.size(), 1u);
        EXPECT_EQ(bytesIn(dir, names[0]), kInvalid);
        // The next save replaces its own file.
        game->clearTrace();
        autosave();
        EXPECT_TRUE(saved());
        EXPECT_TRUE(errorLines().empty());
        EXPECT_EQ(beside(dir), names);
    }
}

TEST_F(KeptAsideTest, ASaveNameAsLongAsAFolderEntryAllowsIsWrittenAndItsCopyKept) {
    for (const std::size_t length : {230u, 255u}) {
        SCOPED_TRACE(length);
        fresh();
        const std::string file = std::string(length - 4, 'n') + ".cfg";
        touch(file, kInvalid);
        game->start("SceneNoire");
        for (int i = 0; i < 2; ++i)
            game->step([&](RuntimeContext& ctx) { WriteValueInFile(file, "Root/IdJoueur", 5, *ctx.scene); });
        EXPECT_EQ(bytesOf(work / file), "{\n  \"Root\": {\n    \"IdJoueur\": {\n      \"@value\": 5.0\n    }\n  }\n}\n");
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(work))
            if (e.path().filename() != file) names.push_back(e.path().filename().string());
        ASSERT_EQ(names.size(), 1u);
        EXPECT_EQ(bytesOf(work / names[0]), kInvalid);
        EXPECT_TRUE(std::regex_match(names[0], std::regex("n{215}\\.invalid-\\d{8}-\\d{6}"))) << names[0];
        EXPECT_LE(names[0].size(), 255u);
        ASSERT_EQ(game->errors.size(), 1u);
        EXPECT_NE(game->errors[0].find("; it is kept whole as " + names[0] + " and the save is written"),
                  std::string::npos)
            << game->errors[0];
    }
}

// A save path that leads to a file of /proc (its size reads 0, its read gives
// bytes made as it is read) is no save: its read and its save say so at once,
// nothing waits for it to settle, and the link stays.
TEST_F(KeptAsideTest, ASavePathLeadingToAFileOfProcIsRefusedAtOnceWithItsCause) {
    fs::create_symlink("/proc/version", work / "Sauvegarde.cfg");
    game->start("SceneNoire");
    game->step([](RuntimeContext& ctx) {
        gd::Variable v;
        v.SetString("none");
        ReadStringFromFile("Sauvegarde.cfg", "Root/Langue", *ctx.scene, v);
        WriteValueInFile("Sauvegarde.cfg", "Root/IdJoueur", 5, *ctx.scene);
    });
    const std::string cause = "the file is one of /proc, made as it is read (its size reads 0 though it holds bytes)";
    const std::vector<std::string> errors = {"cannot read Sauvegarde.cfg: " + cause + "; it reads as empty",
                                             "cannot write Sauvegarde.cfg: " + cause + "; it is left as it is"};
    EXPECT_EQ(game->errors, errors);
    EXPECT_EQ(errorLines(), errors);
    EXPECT_FALSE(traced("keeps changing"));
    EXPECT_EQ(fs::read_symlink(work / "Sauvegarde.cfg"), "/proc/version");
    EXPECT_EQ(beside(work), std::vector<std::string>{});
}

}  // namespace
}  // namespace xoltest
