// Save files and project data from outside: each hostile case ends in a clear
// outcome, without a crash or a hang, and leaves the file as it is where it should.
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/fixture.h"

// A file that grows as it is read, as the tests make it: armed with a path,
// the first read of that file appends a byte to it first (after the
// reader's look at its size). Off, the system's own call.
namespace xoltest {
char gGrowPath[PATH_MAX];
std::atomic<bool> gGrowArmed{false};
}  // namespace xoltest

extern "C" ssize_t read(int fd, void* buffer, size_t size) {
    using Real = ssize_t (*)(int, void*, size_t);
    static const auto real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "read"));
    if (xoltest::gGrowArmed.load()) {
        char link[32], target[PATH_MAX];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        const ssize_t n = ::readlink(link, target, sizeof target - 1);
        if (n > 0 && std::string_view(target, static_cast<std::size_t>(n)) == xoltest::gGrowPath &&
            xoltest::gGrowArmed.exchange(false)) {
            const int append = ::open(xoltest::gGrowPath, O_WRONLY | O_APPEND | O_CLOEXEC);
            if (append >= 0) {
                [[maybe_unused]] const ssize_t w = ::write(append, " ", 1);
                ::close(append);
            }
        }
    }
    return real(fd, buffer, size);
}

namespace xoltest {
namespace {

using nlohmann::json;

// The largest save file the host reads or writes.
constexpr std::size_t kBound = 1 << 20;

std::string nested(int depth, const std::string& inner = "{\"@value\": 1}") {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "{\"a\": ";
    s += inner;
    for (int i = 0; i < depth; ++i) s += "}";
    return s;
}

// Arrays in arrays, as deep as that, around a number.
std::string nestedArrays(int depth) { return std::string(depth, '[') + "1" + std::string(depth, ']'); }

// Members "k<n>": {"@value": n} from n down to 1, each after one of the same name.
std::string manyKeys(int n) {
    std::string s;
    char buf[64];
    for (int i = n; i >= 1; --i) {
        std::snprintf(buf, sizeof buf, "%s\"k%06d\": {}, \"k%06d\": {\"@value\": %d}", i == n ? "" : ", ", i, i, i);
        s += buf;
    }
    return s;
}

// A save in the compact form, "Root" holding the game's id and `n` keys
// "k<n>": {"@value": n}, about 25 bytes each.
std::string compactKeys(int n) {
    std::string s = R"({"Root":{"IdJoueur":{"@value":4711})";
    char buf[64];
    for (int i = 1; i <= n; ++i) {
        std::snprintf(buf, sizeof buf, ",\"k%06d\":{\"@value\":%d}", i, i);
        s += buf;
    }
    return s + "}}";
}

// A save the game accepts, with `extra` as one more member of "Root".
std::string save(const std::string& extra = "") {
    std::string s = R"({"Root": {"IdJoueur": {"@value": 4711, "Action": {"@value": 30}, "PiecesAllerA": {"@value": 30}})";
    if (!extra.empty()) s += ", " + extra;
    return s + "}}";
}

class HostileFilesTest : public GameTest {
protected:
    std::string bytes(const std::string& file) {
        std::ifstream in(work / file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Whether the title's save check finds a save: its Load button comes into view.
    bool titleFindsSave() {
        enter("S00-Titre");
        game->run(80);
        auto loads = game->objects("Load");
        return !loads.empty() && loads.front()->GetX() == 630;
    }
    bool saved() const {
        for (const auto& l : game->trace())
            if (l.text == saveLine()) return true;
        return false;
    }
    // The trace lines that name the save file.
    std::vector<std::string> saveLines() const {
        std::vector<std::string> lines;
        for (const auto& l : game->trace())
            if (l.text.find("Sauvegarde.cfg") != std::string::npos) lines.push_back(l.text);
        return lines;
    }
    // The autosave's file: readable, the identifier and the game's keys under Root/IdJoueur.
    void expectCleanSave() {
        json doc = json::parse(bytes("Sauvegarde.cfg"), nullptr, false);
        ASSERT_TRUE(doc.is_object());
        EXPECT_EQ(doc.at("Root").at("IdJoueur").size(), kSaveKeys + 1);  // "@value" and the keys
        EXPECT_EQ(doc.at("Root").at("IdJoueur").at("Action").at("@value"), 30);
        EXPECT_FALSE(fs::exists(work / "Sauvegarde.cfg.tmp"));
    }
};

// A file that is no valid document (and stays so) reads as empty, which the
// title says; the next save keeps it whole beside the save under a name of
// its own and writes the game's keys.
TEST_F(HostileFilesTest, InvalidSavesAreKeptWholeAsideAndReplacedByTheNextSave) {
    settings.saveSettleMillis = 0;  // no wait for a write in place to end: that wait has its own test
    struct Case {
        const char* what;
        std::string content;
    };
    const Case cases[] = {
        {"a number past a double's range", save(R"("Big": {"@value": 1e400})")},
        {"invalid UTF-8", save("\"Nom\": {\"@text\": \"\xff\xfe\"}")},
        {"a lone surrogate", save(R"("Nom": {"@text": "\udc00"})")},
        {"control character in a text", save("\"Nom\": {\"@text\": \"a\x01\"}")},
        {"trailing garbage", save() + "x"},
        {"two documents", save() + save()},
        {"not an object", "[" + save() + "]"},
        {"truncated", save().substr(0, 40)},
        {"binary", std::string("\0\x01\x02{\"Root\"", 10)},
        {"blanks only", "  \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        touch("Sauvegarde.cfg", c.content);
        EXPECT_FALSE(titleFindsSave());
        EXPECT_EQ(saveLines(), std::vector<std::string>{
                                   "error: cannot read Sauvegarde.cfg: the file is not a valid JSON object; it reads as empty"});
        EXPECT_EQ(bytes("Sauvegarde.cfg"), c.content);  // a read never rewrites the file
        autosave();
        ASSERT_TRUE(saved());
        expectCleanSave();
        const std::vector<std::string> aside = beside();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(std::regex_match(aside[0], std::regex(R"(Sauvegarde\.cfg\.invalid-\d{8}-\d{6})"))) << aside[0];
        EXPECT_EQ(bytes(aside[0]), c.content);
        const std::string report = "cannot merge Sauvegarde.cfg: the file is not a valid JSON object; it is kept whole as " +
                                   aside[0] + " and the save is written without it";
        EXPECT_TRUE(traced("error: " + report));
        ASSERT_EQ(game->errors.size(), 2u);
        EXPECT_EQ(game->errors[1], report);
    }
}

TEST_F(HostileFilesTest, SavesWithinTheLimitsAreReadAndTheNextSaveKeepsWhatTheGameDoesNotWrite) {
    struct Case {
        const char* what;
        std::string content;
        const char* path;  // read back before the save and after it
        double value;
        std::size_t rootAfter;  // members of "Root" in the next save
    };
    const Case cases[] = {
        {"nested to the limit", save("\"Deep\": " + nested(61)), nullptr, 0, 2},
        {"a byte-order mark", "\xEF\xBB\xBF" + save(), nullptr, 0, 1},
        {"escapes and UTF-8", save(R"("Nom": {"@text": "\u00e9t\u00e9 \ud83d\ude00 \"q\" caf)" "\xc3\xa9" R"("})"), nullptr, 0, 2},
        {"arrays and other values kept", save(R"("List": [1, [2, {"x": null}], true], "N": 5)"), nullptr, 0, 3},
        {"a duplicate key: the last one counts", save(R"("K": {"@value": 1}, "K": {"@value": 2})"), "Root/K", 2, 2},
        {"a number below a double's range reads as 0", save(R"("Tiny": {"@value": 1e-400})"), "Root/Tiny", 0, 2},
        {"many keys out of order", save(manyKeys(20000)), "Root/k000001", 1, 20001},
        {"a large whole number", save(R"("Big": {"@value": 123456789012345678901234567890})"), "Root/Big", 1.2345678901234568e29, 2},
        // Read within the limit, but indented it would write past it: written compact.
        {"kept compact, indented past the size limit", save(manyKeys(23000)), "Root/k023000", 23000, 23001},
        {"a compact file of 25,000 keys", compactKeys(25000), "Root/k025000", 25000, 25001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        touch("Sauvegarde.cfg", c.content);
        EXPECT_TRUE(titleFindsSave());
        EXPECT_EQ(bytes("Sauvegarde.cfg"), c.content);
        if (c.path) {
            game->step([&](RuntimeContext& ctx) {
                gd::Variable v(-7.0);
                ReadValueFromFile("Sauvegarde.cfg", c.path, *ctx.scene, v);
                EXPECT_EQ(v.GetValue(), c.value);
            });
        }
        autosave();
        ASSERT_TRUE(saved());
        expectCleanSave();
        json doc = json::parse(bytes("Sauvegarde.cfg"), nullptr, false);
        EXPECT_EQ(doc.at("Root").size(), c.rootAfter);
        EXPECT_LE(bytes("Sauvegarde.cfg").size(), std::size_t{1} << 20);
        if (c.path && c.rootAfter > 1) {
            game->step([&](RuntimeContext& ctx) {
                gd::Variable v(-7.0);
                ReadValueFromFile("Sauvegarde.cfg", c.path, *ctx.scene, v);
                EXPECT_EQ(v.GetValue(), c.value);
            });
        }
    }
    // Kept nodes keep their texts and their depth.
    fresh();
    touch("Sauvegarde.cfg", save("\"Deep\": " + nested(61, R"({"@value": 3, "@text": "fond"})")));
    autosave();
    ASSERT_TRUE(saved());
    game->step([&](RuntimeContext& ctx) {
        std::string path = "Root/Deep";
        for (int i = 0; i < 61; ++i) path += "/a";
        gd::Variable v, t;
        ReadValueFromFile("Sauvegarde.cfg", path, *ctx.scene, v);
        ReadStringFromFile("Sauvegarde.cfg", path, *ctx.scene, t);
        EXPECT_EQ(v.GetValue(), 3);
        EXPECT_EQ(t.GetString(), "fond");
    });
    // Texts come back as written.
    fresh();
    touch("Sauvegarde.cfg", save(R"("Nom": {"@text": "\u00e9t\u00e9 \"q\"\n"})"));
    game->step([&](RuntimeContext& ctx) {
        gd::Variable v;
        ReadStringFromFile("Sauvegarde.cfg", "Root/Nom", *ctx.scene, v);
        EXPECT_EQ(v.GetString(), "\xe9t\xe9 \"q\"\n");
    });
}

TEST_F(HostileFilesTest, ASaveKeepsEveryJsonKindWithItsMeaning) {
    // Members of every kind beside the game's, at the top, in "Root" and deeper.
    const std::string members =
        R"("List": [1, [2.5, {"x": null}], true, "t\u00e9", []], "Text": "a \"q\" \\ caf\u00e9 \ud83d\ude00",)"
        R"( "Yes": true, "No": false, "Nothing": null, "N": -12.5e3, "Zero": 0, "Big": 123456789012345678901234567890,)"
        R"( "Nested": {"Deep": {"Arr": [ ], "Obj": {}, "@value": 4, "@text": "t", "K": [{"@value": 1}]}, "Str": "s"},)"
        R"( "": {"@value": 1}, "a/b": 2, "\u0000odd\n": "x", "WrongKinds": {"@value": "text", "@text": 5},)"
        R"( "Twice": 1, "Twice": [2])";
    const std::string file = R"({"Top": [1, {"a": "b"}], "Other": {)" + members + "}, " +
                             save(members).substr(1);
    touch("Sauvegarde.cfg", file);
    EXPECT_TRUE(titleFindsSave());
    const json before = json::parse(file);
    for (int visit = 0; visit < 3; ++visit) {
        SCOPED_TRACE(visit);
        game->clearTrace();
        autosave();
        ASSERT_TRUE(saved());
        expectCleanSave();
        const json after = json::parse(bytes("Sauvegarde.cfg"));
        EXPECT_EQ(after.at("Top"), before.at("Top"));
        EXPECT_EQ(after.at("Other"), before.at("Other"));
        EXPECT_EQ(after.at("Other").at("Twice"), json::parse("[2]"));  // the last of a name counts
        for (const auto& [key, value] : before.at("Root").items()) {
            if (key == "IdJoueur") continue;
            EXPECT_EQ(after.at("Root").at(key), value) << key;
        }
        EXPECT_EQ(after.at("Root").size(), before.at("Root").size());
    }
    // The game's own values of a node stay beside members of other kinds.
    game->step([](RuntimeContext& ctx) {
        gd::Variable v, t;
        ReadValueFromFile("Sauvegarde.cfg", "Root/Nested/Deep", *ctx.scene, v);
        ReadStringFromFile("Sauvegarde.cfg", "Root/Nested/Deep", *ctx.scene, t);
        EXPECT_EQ(v.GetValue(), 4);
        EXPECT_EQ(t.GetString(), "t");
        // A member that is no node reads as absent, and a game's key replaces it.
        gd::Variable absent(-7.0);
        ReadValueFromFile("Sauvegarde.cfg", "Root/N", *ctx.scene, absent);
        EXPECT_EQ(absent.GetValue(), -7);
        WriteValueInFile("Sauvegarde.cfg", "Root/N", 3, *ctx.scene);
        WriteValueInFile("Sauvegarde.cfg", "Root/WrongKinds", 6, *ctx.scene);
    });
    const json last = json::parse(bytes("Sauvegarde.cfg"));
    EXPECT_EQ(last.at("Root").at("N"), json::parse(R"({"@value": 3})"));
    EXPECT_EQ(last.at("Root").at("WrongKinds"), json::parse(R"({"@value": 6, "@text": 5})"));
    EXPECT_EQ(last.at("Root").at("List"), before.at("Root").at("List"));
}

TEST_F(HostileFilesTest, AFileJustUnderTheSizeBoundStaysLoadableAfterEverySave) {
    // A save as the game writes it, a foreign text making it 2 bytes under the bound.
    touch("Sauvegarde.cfg", save(R"("Pad": {"@text": "p"})"));
    autosave();
    ASSERT_TRUE(saved());
    std::string written = bytes("Sauvegarde.cfg");
    const std::size_t at = written.find("\"p\"");
    ASSERT_NE(at, std::string::npos);
    const std::string pad(kBound - 2 - written.size() + 1, 'p');
    written.replace(at + 1, 1, pad);
    ASSERT_EQ(written.size(), kBound - 2);
    touch("Sauvegarde.cfg", written);
    for (int visit = 0; visit < 4; ++visit) {
        SCOPED_TRACE(visit);
        game->clearTrace();
        autosave();
        ASSERT_TRUE(saved());
        EXPECT_TRUE(game->errors.empty());
        EXPECT_LE(bytes("Sauvegarde.cfg").size(), kBound);  // written compact where the indented form passes it
        expectCleanSave();
        // ... and the game reads it back whole.
        game->step([&](RuntimeContext& ctx) {
            gd::Variable text, action;
            ReadStringFromFile("Sauvegarde.cfg", "Root/Pad", *ctx.scene, text);
            ReadValueFromFile("Sauvegarde.cfg", "Root/IdJoueur/Action", *ctx.scene, action);
            EXPECT_EQ(text.GetString(), pad);
            EXPECT_EQ(action.GetValue(), 30);
        });
    }
}

// A file past the size or nesting bound, or one that with the game's keys
// would pass the size bound, cannot be merged: the save keeps it whole beside
// itself under a name that says why and when, writes the game's keys and says
// so once; the next saves and the next start go on from the new save.
TEST_F(HostileFilesTest, AFileTheSaveCannotMergeIsKeptWholeAsideAndTheProgressIsSaved) {
    struct Case {
        const char* what;
        std::string content;
        const char* unread;  // why the title cannot load it, or nullptr when it can
        const char* cause;   // why the save cannot merge it
        const char* why;     // in the name it is kept under
    };
    std::string full = save(R"("Pad": {"@text": ""})");
    full.insert(full.find("\"\"") + 1, kBound - 2 - full.size(), 'p');  // compact, 2 bytes under the bound
    const Case cases[] = {
        {"larger than the bound", save() + std::string(kBound, ' '), "the file is larger than 1 MiB",
         "the file is larger than 1 MiB", "too-large"},
        {"nested past the bound", save("\"Deep\": " + nested(100000)), "the file is nested deeper than 64 levels",
         "the file is nested deeper than 64 levels", "too-deep"},
        {"nested one level past the bound", save("\"Deep\": " + nested(62)), "the file is nested deeper than 64 levels",
         "the file is nested deeper than 64 levels", "too-deep"},
        {"arrays nested past the bound", save("\"Deep\": " + nestedArrays(100000)),
         "the file is nested deeper than 64 levels", "the file is nested deeper than 64 levels", "too-deep"},
        {"compact, 2 bytes under the bound, without the game's keys", full, nullptr,
         "with the game's keys the file would be larger than 1 MiB, even compact", "too-large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        touch("Sauvegarde.cfg", c.content);
        EXPECT_EQ(titleFindsSave(), c.unread == nullptr);
        autosave();
        ASSERT_TRUE(saved());
        expectCleanSave();
        const std::vector<std::string> aside = beside();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(std::regex_match(aside[0], std::regex(std::string(R"(Sauvegarde\.cfg\.)") + c.why + R"(-\d{8}-\d{6})")))
            << aside[0];
        EXPECT_TRUE(bytes(aside[0]) == c.content);
        std::vector<std::string> errors;
        if (c.unread) errors.push_back(std::string("cannot read Sauvegarde.cfg: ") + c.unread + "; it reads as empty");
        errors.push_back(std::string("cannot merge Sauvegarde.cfg: ") + c.cause + "; it is kept whole as " + aside[0] +
                         " and the save is written without it");
        EXPECT_EQ(game->errors, errors);
        std::vector<std::string> lines;
        for (const std::string& e : errors) lines.push_back("error: " + e);
        lines.insert(lines.end() - 1, saveLine());  // the save's line, then what it kept aside
        EXPECT_EQ(saveLines(), lines);
        // The next saves have nothing more to say.
        for (int visit = 0; visit < 2; ++visit) {
            game->clearTrace();
            autosave();
            EXPECT_EQ(saveLines(), std::vector<std::string>{saveLine()});
        }
        EXPECT_EQ(game->errors.size(), errors.size());
        EXPECT_EQ(beside(), aside);
        // The next start finds the save.
        game = std::make_unique<host::Game>(settings);
        EXPECT_TRUE(titleFindsSave());
        EXPECT_TRUE(game->errors.empty());
    }
    // Refused again (within the same second or not): a name of its own, the
    // first one kept as it was.
    fresh();
    const std::string first = save() + std::string(kBound, ' '), second = save() + std::string(kBound, '\n');
    touch("Sauvegarde.cfg", first);
    autosave();
    touch("Sauvegarde.cfg", second);
    autosave();
    const std::vector<std::string> aside = beside();
    ASSERT_EQ(aside.size(), 2u);
    EXPECT_NE(aside[0], aside[1]);
    EXPECT_TRUE(bytes(aside[0]) == first || bytes(aside[1]) == first);
    EXPECT_TRUE(bytes(aside[0]) == second || bytes(aside[1]) == second);
    EXPECT_EQ(game->errors.size(), 2u);
    expectCleanSave();
}

// A file of exactly the size bound is read; one that grows past it while it
// is read (its size looked at first, then its bytes) is refused as too large.
TEST_F(HostileFilesTest, AFileThatGrowsPastTheBoundAsItIsReadIsRefusedAsTooLarge) {
    std::string atBound = save();
    atBound += std::string(kBound - atBound.size(), ' ');
    for (const bool grows : {false, true}) {
        SCOPED_TRACE(grows ? "growing" : "at the bound");
        fresh();
        touch("Sauvegarde.cfg", atBound);
        const std::string path = fs::canonical(work / "Sauvegarde.cfg").string();
        ASSERT_LT(path.size(), sizeof gGrowPath);
        std::snprintf(gGrowPath, sizeof gGrowPath, "%s", path.c_str());
        gGrowArmed = grows;
        EXPECT_EQ(titleFindsSave(), !grows);
        EXPECT_FALSE(gGrowArmed.load()) << "the file was not read";
        gGrowArmed = false;
        EXPECT_EQ(bytes("Sauvegarde.cfg").size(), kBound + grows);
        std::vector<std::string> errors;
        if (grows) errors.push_back("cannot read Sauvegarde.cfg: the file is larger than 1 MiB; it reads as empty");
        EXPECT_EQ(game->errors, errors);
    }
}

// Why a save that is there cannot be loaded, said once in a game: when the
// title looks for it and finds nothing.
TEST_F(HostileFilesTest, TheTitleSaysOnceWhyASaveThatIsThereCannotBeLoaded) {
    struct Case {
        const char* what;
        void (*make)(const fs::path& save);
        const char* cause;  // nullptr: there is nothing to load, nothing is said
    };
    const Case cases[] = {
        {"too large", [](const fs::path& f) { std::ofstream(f) << save() << std::string(kBound, ' '); },
         "the file is larger than 1 MiB"},
        {"too deep", [](const fs::path& f) { std::ofstream(f) << save("\"Deep\": " + nested(70)); },
         "the file is nested deeper than 64 levels"},
        {"invalid", [](const fs::path& f) { std::ofstream(f) << save().substr(0, 30); },
         "the file is not a valid JSON object"},
        {"unreadable", [](const fs::path& f) {
             std::ofstream(f) << save();
             fs::permissions(f, fs::perms::owner_write);
         }, "the file cannot be read (Permission denied)"},
        {"empty", [](const fs::path& f) { std::ofstream{f}; }, nullptr},
        {"absent", [](const fs::path&) {}, nullptr},
        {"a link to itself", [](const fs::path& f) { fs::create_symlink(f.filename(), f); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (std::string(c.what) == "unreadable" && ::geteuid() == 0) continue;  // root reads it (the host I/O test plays it as nobody)
        fresh();
        c.make(work / "Sauvegarde.cfg");
        EXPECT_FALSE(titleFindsSave());
        std::vector<std::string> errors;
        if (c.cause) errors.push_back(std::string("cannot read Sauvegarde.cfg: ") + c.cause + "; it reads as empty");
        EXPECT_EQ(game->errors, errors);
        std::vector<std::string> lines;
        for (const std::string& e : errors) lines.push_back("error: " + e);
        EXPECT_EQ(saveLines(), lines);
        // The title again: said already.
        EXPECT_FALSE(titleFindsSave());
        EXPECT_EQ(game->errors, errors);
        EXPECT_EQ(saveLines(), lines);
        std::error_code ec;
        fs::permissions(work / "Sauvegarde.cfg", fs::perms::owner_all, ec);
    }
}

// The numbers of the file that the game does not write come back as they
// were read, digits and form, though past a double's precision or range.
TEST_F(HostileFilesTest, ForeignNumbersAreWrittenBackByteForByte) {
    touch("Sauvegarde.cfg", R"({"Root": {"IdJoueur": {"@value": 17}}, "Z": {"a": {"@value": 9007199254740993},)"
                            R"( "b": {"@value": 123456789012345678901234567890}, "c": {"@value": 1e-400},)"
                            R"( "d": {"@value": 2}, "e": {"@value": -0}, "f": {"@value": 1E5},)"
                            R"( "g": {"@value": 0.1000000000000000055511151231257827}, "h": {"@value": -12.50e+3, "@text": "t"}}})");
    auto write = [&](const char* path, double value) {
        game->step([&](RuntimeContext& ctx) {
            LoadFileInMemory(*ctx.scene, "Sauvegarde.cfg");
            WriteValueInFile("Sauvegarde.cfg", path, value, *ctx.scene);
            UnloadFileFromMemory(*ctx.scene, "Sauvegarde.cfg");
        });
    };
    auto expected = [](const char* id, const char* a) {
        return std::string("{\n  \"Root\": {\n    \"IdJoueur\": {\n      \"@value\": ") + id +
               "\n    }\n  },\n  \"Z\": {\n    \"a\": {\n      \"@value\": " + a +
               "\n    },\n    \"b\": {\n      \"@value\": 123456789012345678901234567890\n    },\n"
               "    \"c\": {\n      \"@value\": 1e-400\n    },\n    \"d\": {\n      \"@value\": 2\n    },\n"
               "    \"e\": {\n      \"@value\": -0\n    },\n    \"f\": {\n      \"@value\": 1E5\n    },\n"
               "    \"g\": {\n      \"@value\": 0.1000000000000000055511151231257827\n    },\n"
               "    \"h\": {\n      \"@text\": \"t\",\n      \"@value\": -12.50e+3\n    }\n  }\n}\n";
    };
    write("Root/IdJoueur", 5);
    EXPECT_EQ(bytes("Sauvegarde.cfg"), expected("5.0", "9007199254740993"));
    // Again, from the document the save kept.
    write("Root/IdJoueur", 6);
    EXPECT_EQ(bytes("Sauvegarde.cfg"), expected("6.0", "9007199254740993"));
    // They read as the doubles they stand for; a number the game writes is its own.
    game->step([](RuntimeContext& ctx) {
        gd::Variable a, b, c;
        ReadValueFromFile("Sauvegarde.cfg", "Z/a", *ctx.scene, a);
        ReadValueFromFile("Sauvegarde.cfg", "Z/b", *ctx.scene, b);
        ReadValueFromFile("Sauvegarde.cfg", "Z/c", *ctx.scene, c);
        EXPECT_EQ(a.GetValue(), 9007199254740992.0);
        EXPECT_EQ(b.GetValue(), 1.2345678901234568e29);
        EXPECT_EQ(c.GetValue(), 0);
    });
    write("Z/a", 3);
    EXPECT_EQ(bytes("Sauvegarde.cfg"), expected("6.0", "3.0"));
}

// A save path that is a link holding no content (a loop, a link to nothing)
// is no save: it reads as absent, and a save replaces it with a regular file.
TEST_F(HostileFilesTest, ASaveLinkHoldingNoContentIsReplacedByARegularFile) {
    struct Case {
        const char* what;
        void (*make)(const fs::path& work);
    };
    const Case cases[] = {
        {"a link to itself", [](const fs::path& w) { fs::create_symlink("Sauvegarde.cfg", w / "Sauvegarde.cfg"); }},
        {"two links to each other", [](const fs::path& w) {
             fs::create_symlink("other", w / "Sauvegarde.cfg");
             fs::create_symlink("Sauvegarde.cfg", w / "other");
         }},
        {"a link to nothing", [](const fs::path& w) { fs::create_symlink("missing", w / "Sauvegarde.cfg"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        c.make(work);
        EXPECT_FALSE(titleFindsSave());
        autosave();
        ASSERT_TRUE(saved());
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(work / "Sauvegarde.cfg")));
        expectCleanSave();
        EXPECT_TRUE(game->errors.empty());
    }
}

TEST_F(HostileFilesTest, ReadsSeeTheFileAndTheWritesSinceTheOpeningWhichASaveLaysOverTheFile) {
    touch("Sauvegarde.cfg", R"({"Root": {"A": {"@value": 1}, "B": {"@value": 2, "@text": "deux"}}})");
    game->step([](RuntimeContext& ctx) {
        RuntimeScene& s = *ctx.scene;
        LoadFileInMemory(s, "Sauvegarde.cfg");
        WriteValueInFile("Sauvegarde.cfg", "Root/A", 5, s);
        WriteValueInFile("Sauvegarde.cfg", "Root/C", 7, s);
        gd::Variable a, b, c;
        ReadValueFromFile("Sauvegarde.cfg", "Root/A", s, a);
        ReadValueFromFile("Sauvegarde.cfg", "Root/B", s, b);
        ReadValueFromFile("Sauvegarde.cfg", "Root/C", s, c);
        EXPECT_EQ(a.GetValue(), 5);
        EXPECT_EQ(b.GetValue(), 2);
        EXPECT_EQ(c.GetValue(), 7);
        EXPECT_TRUE(GroupExists("Sauvegarde.cfg", "Root/B", s));
        UnloadFileFromMemory(s, "Sauvegarde.cfg");
    });
    EXPECT_TRUE(traced("save Sauvegarde.cfg: 2 keys"));
    EXPECT_EQ(bytes("Sauvegarde.cfg"),
              "{\n  \"Root\": {\n    \"A\": {\n      \"@value\": 5.0\n    },\n"
              "    \"B\": {\n      \"@text\": \"deux\",\n      \"@value\": 2\n    },\n"
              "    \"C\": {\n      \"@value\": 7.0\n    }\n  }\n}\n");
}

TEST_F(HostileFilesTest, ASecondOpeningSavesOnlyItsOwnWritesAndReadsNoneOfTheFirsts) {
    game->step([](RuntimeContext& ctx) {
        RuntimeScene& s = *ctx.scene;
        LoadFileInMemory(s, "Sauvegarde.cfg");
        WriteValueInFile("Sauvegarde.cfg", "Root/A/X", 1, s);
        WriteStringInFile("Sauvegarde.cfg", "Root/B", "t", s);
        WriteValueInFile("Sauvegarde.cfg", "Root/A/Y", 3, s);
        UnloadFileFromMemory(s, "Sauvegarde.cfg");
    });
    EXPECT_TRUE(traced("save Sauvegarde.cfg: 3 keys"));
    fs::remove(work / "Sauvegarde.cfg");
    game->step([](RuntimeContext& ctx) {
        RuntimeScene& s = *ctx.scene;
        LoadFileInMemory(s, "Sauvegarde.cfg");
        WriteValueInFile("Sauvegarde.cfg", "Root/A/Y", 4.5, s);
        WriteValueInFile("Sauvegarde.cfg", "Root//A/Z/", 1e15, s);
        WriteValueInFile("Sauvegarde.cfg", "Root/\xe9", 999999999999999, s);
        EXPECT_FALSE(GroupExists("Sauvegarde.cfg", "Root/A/X", s));
        EXPECT_FALSE(GroupExists("Sauvegarde.cfg", "Root/B", s));
        EXPECT_TRUE(GroupExists("Sauvegarde.cfg", "Root/A/Z", s));
        UnloadFileFromMemory(s, "Sauvegarde.cfg");
    });
    EXPECT_TRUE(traced("save Sauvegarde.cfg: 3 keys"));
    EXPECT_EQ(bytes("Sauvegarde.cfg"),
              "{\n  \"Root\": {\n    \"A\": {\n      \"Y\": {\n        \"@value\": 4.5\n      },\n"
              "      \"Z\": {\n        \"@value\": 1e+15\n      }\n    },\n"
              "    \"\xc3\xa9\": {\n      \"@value\": 999999999999999.0\n    }\n  }\n}\n");
}

// Makes a socket at the path.
void bindSocket(const fs::path& file) {
    const std::string path = file.string();
    sockaddr_un at{};
    at.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof at.sun_path);
    std::memcpy(at.sun_path, path.c_str(), path.size() + 1);
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(s, 0);
    EXPECT_EQ(::bind(s, reinterpret_cast<const sockaddr*>(&at), sizeof at), 0);
    ::close(s);
}

// What holds no bytes at the save's path (or where a link there leads) reads
// as no save, never blocks, and is never replaced: every save is refused with
// one error that names what is there.
TEST_F(HostileFilesTest, ANonRegularSaveReadsAsAbsentNeverBlocksAndIsLeftAsItIs) {
    struct Case {
        const char* what;
        void (*make)(const fs::path& save);
        fs::file_type type;  // what stays at the path, links followed
        const char* error;
    };
    const Case cases[] = {
        {"a FIFO", [](const fs::path& save) { ASSERT_EQ(::mkfifo(save.c_str(), 0644), 0); }, fs::file_type::fifo,
         "cannot write Sauvegarde.cfg: the path holds a FIFO (a named pipe), not a file; it is left as it is"},
        {"a socket", [](const fs::path& save) { bindSocket(save); }, fs::file_type::socket,
         "cannot write Sauvegarde.cfg: the path holds a socket, not a file; it is left as it is"},
        {"a folder", [](const fs::path& save) { fs::create_directory(save); }, fs::file_type::directory,
         "cannot write Sauvegarde.cfg: the path holds a folder, not a file; it is left as it is"},
        {"a device", [](const fs::path& save) { ASSERT_EQ(::mknod(save.c_str(), S_IFCHR | 0644, makedev(1, 3)), 0); },
         fs::file_type::character,
         "cannot write Sauvegarde.cfg: the path holds a character device, not a file; it is left as it is"},
        {"a link to a device", [](const fs::path& save) { fs::create_symlink("/dev/null", save); },
         fs::file_type::character,
         "cannot write Sauvegarde.cfg: the path is a symbolic link to a character device, not a file; it is left "
         "as it is"},
        {"a link to a folder", [](const fs::path& save) {
             fs::create_directory(save.parent_path() / "elsewhere");
             fs::create_symlink("elsewhere", save);
         }, fs::file_type::directory,
         "cannot write Sauvegarde.cfg: the path is a symbolic link to a folder, not a file; it is left as it is"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        const std::string before = c.what;
        if (before == "a device" && ::geteuid() != 0) continue;  // only root makes a device
        c.make(work / "Sauvegarde.cfg");
        EXPECT_FALSE(titleFindsSave());
        autosave();
        autosave();
        EXPECT_FALSE(saved());
        EXPECT_EQ(game->errors, std::vector<std::string>{c.error});
        std::vector<std::string> lines;
        for (const auto& l : game->trace())
            if (l.text.rfind("error: ", 0) == 0) lines.push_back(l.text.substr(7));
        EXPECT_EQ(lines, (std::vector<std::string>{c.error, c.error + std::string(" (again)")}));
        EXPECT_EQ(fs::status(work / "Sauvegarde.cfg").type(), c.type);
        for (const std::string& name : beside()) EXPECT_TRUE(name == "elsewhere") << name;
    }
}

TEST_F(HostileFilesTest, ANonRegularDurationsFileIsIgnoredAndNeverBlocks) {
    fs::path assets = xoltest::freshDir("assets");
    fs::copy(fs::path(XOL_DATA_DIR) / "assets", assets, fs::copy_options::recursive);
    fs::remove(assets / "durations.json");
    ASSERT_EQ(::mkfifo((assets / "durations.json").c_str(), 0644), 0);
    settings.assetDir = assets.string();
    fresh();
    game->var("piecesAllerA") = 30;
    enter("Pieces1");
    game->run(2);
    EXPECT_TRUE(game->errors.empty());
    EXPECT_TRUE(fs::is_fifo(assets / "durations.json"));
    fs::remove_all(assets);
}

TEST_F(HostileFilesTest, ALeftoverTemporaryFileIsRemovedWhenTheGameNextStarts) {
    // What a kill during a save leaves behind: the old save and a partial temporary file.
    touch("Sauvegarde.cfg", save());
    touch("Sauvegarde.cfg.tmp", save().substr(0, 30));
    EXPECT_TRUE(titleFindsSave());  // the title's save check is the game's first use of the file
    EXPECT_FALSE(fs::exists(work / "Sauvegarde.cfg.tmp"));
    EXPECT_EQ(bytes("Sauvegarde.cfg"), save());

    // A leftover that is not a regular file goes too, and the next save is written.
    fresh();
    ASSERT_EQ(::mkfifo((work / "Sauvegarde.cfg.tmp").c_str(), 0644), 0);
    autosave();
    ASSERT_TRUE(saved());
    expectCleanSave();
}

TEST_F(HostileFilesTest, AnInterruptedSaveLeavesTheOldSaveOrNoneAndNoTemporaryFile) {
    for (std::int64_t after : {0, 1, 100, 1000}) {
        SCOPED_TRACE(after);
        // Over an old save: it stays whole.
        settings.failSaveAfter = after;
        fresh();
        touch("Sauvegarde.cfg", save());
        autosave();
        EXPECT_FALSE(saved());
        EXPECT_TRUE(traced("error: cannot write Sauvegarde.cfg"));
        EXPECT_EQ(bytes("Sauvegarde.cfg"), save());
        EXPECT_FALSE(fs::exists(work / "Sauvegarde.cfg.tmp"));
        // Without one: there is still none.
        fresh();
        autosave();
        EXPECT_FALSE(fs::exists(work / "Sauvegarde.cfg"));
        EXPECT_FALSE(fs::exists(work / "Sauvegarde.cfg.tmp"));
    }
    // Past the document's length the write completes: a whole new save.
    settings.failSaveAfter = 1 << 20;
    fresh();
    touch("Sauvegarde.cfg", save());
    autosave();
    ASSERT_TRUE(saved());
    expectCleanSave();
    settings.failSaveAfter = -1;
}

// --- the trace ---

TEST_F(HostileFilesTest, TheTraceKeepsAWindowOfTheMostRecentLines) {
    settings.traceWindow = 3;
    fresh();
    int seen = 0;
    game->onTrace = [&](const host::TraceLine&) { ++seen; };
    game->step([](RuntimeContext& ctx) {
        for (int i = 0; i < 5; ++i) SetWindowTitle(*ctx.scene, "T" + std::to_string(i));
    });
    EXPECT_EQ(seen, 6);  // the scene start and the five titles all reach the listener
    ASSERT_EQ(game->trace().size(), 3u);
    EXPECT_EQ(game->trace()[0].text, "window title \"T2\"");
    EXPECT_EQ(game->trace()[2].text, "window title \"T4\"");
    game->clearTrace();
    game->step([](RuntimeContext& ctx) { SetWindowTitle(*ctx.scene, "T9"); });
    ASSERT_EQ(game->trace().size(), 1u);
    EXPECT_EQ(game->trace()[0].text, "window title \"T9\"");
}

// A long run's launches keep the most recent ones, in lines and in bytes,
// as the trace does; every one is still traced.
TEST_F(HostileFilesTest, LaunchedFilesKeepTheMostRecentWithinTheirBound) {
    int traced = 0;
    game->onTrace = [&](const host::TraceLine& l) { traced += l.text.rfind("launch ", 0) == 0; };
    game->step([](RuntimeContext& ctx) {
        for (int i = 0; i < 2500; ++i) LaunchFile(*ctx.scene, "f" + std::to_string(i));
    });
    EXPECT_EQ(traced, 2500);
    ASSERT_EQ(game->launched().size(), 1000u);
    EXPECT_EQ(game->launched().front(), "f1500");
    EXPECT_EQ(game->launched().back(), "f2499");
    // Long names: about 1 MiB of them; a single one past it is kept alone.
    game->step([](RuntimeContext& ctx) {
        for (int i = 0; i < 5; ++i) LaunchFile(*ctx.scene, std::string(300000, static_cast<char>('a' + i)));
    });
    ASSERT_EQ(game->launched().size(), 3u);
    EXPECT_EQ(game->launched().front(), std::string(300000, 'c'));
    EXPECT_EQ(game->launched().back(), std::string(300000, 'e'));
    game->step([](RuntimeContext& ctx) { LaunchFile(*ctx.scene, std::string(2 << 20, 'z')); });
    ASSERT_EQ(game->launched().size(), 1u);
    EXPECT_EQ(game->launched().back().size(), 2u << 20);
    game->step([](RuntimeContext& ctx) { LaunchFile(*ctx.scene, "manual.pdf"); });
    EXPECT_EQ(game->launched(), std::vector<std::string>{"manual.pdf"});
}

// --- project data ---

// The JSON text n times, separated by commas.
std::string repeated(const std::string& text, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += (i ? ", " : "") + text;
    return out;
}

TEST(HostileProjectData, ABadDataFolderStopsAtLoadWithTheCause) {
    struct Case {
        const char* what;
        void (*spoil)(const fs::path&);
        const char* file;      // named in the message
        const char* expected;  // the place and the fault
    };
    const Case cases[] = {
        {"deep nesting", [](const fs::path& d) {
             replaceIn(d / "project.json", "\"settings\": {", "\"settings\": {\"deep\": " + std::string(30000, '[') +
                                                                  std::string(30000, ']') + ", ");
         }, "project.json", "settings.deep[0][0]"},
        {"nesting one past the limit", [](const fs::path& d) {
             replaceIn(d / "project.json", "\"settings\": {", "\"settings\": {\"deep\": " + std::string(63, '[') +
                                                                  std::string(63, ']') + ", ");
         }, "project.json", "nested deeper than 64 levels"},
        {"a number out of range", [](const fs::path& d) {
             std::ofstream(d / "objects" / "zz.json") << R"({"objects": {"Zz": {"scale": 1e400}}})";
         }, "zz.json", "objects.Zz.scale: number out of range"},
        {"a duplicate key", [](const fs::path& d) {
             std::ofstream(d / "objects" / "zz.json") << R"({"objects": {"Zz": {"scale": 1, "scale": 2}}})";
         }, "zz.json", "objects.Zz.scale: key \"scale\" given twice"},
        {"a duplicate key after nested elements", [](const fs::path& d) {
             std::ofstream(d / "objects" / "zz.json") << R"({"objects": {"Zz": {"l": [[1], {}, {"a": 1, "a": 2}]}}})";
         }, "zz.json", "objects.Zz.l[2].a: key \"a\" given twice"},
        {"a syntax error", [](const fs::path& d) {
             std::ofstream(d / "objects" / "zz.json") << "{\"objects\": {\n  \"Zz\": {,}}}";
         }, "zz.json", "line 2, column"},
        {"a renamed scene", [](const fs::path& d) {
             replaceIn(d / "scenes" / "Pieces1.json", "\"name\": \"Pieces1\"", "\"name\": \"Pieces1b\"");
         }, "Pieces1.json", "name: the game library has no scene \"Pieces1b\""},
        {"a folder in place of a scene file", [](const fs::path& d) {
             fs::remove(d / "scenes" / "Pieces1.json");
             fs::create_directory(d / "scenes" / "Pieces1.json");
         }, "Pieces1.json", "not a regular file"},
        {"a socket in place of project.json", [](const fs::path& d) {
             fs::remove(d / "project.json");
             bindSocket(d / "project.json");
         }, "project.json", "project.json: not a regular file"},
        {"a missing scene file", [](const fs::path& d) { fs::remove(d / "scenes" / "Pieces2.json"); },
         "scenes", "no scene \"Pieces2\", which the game library plays"},
        {"no objects folder", [](const fs::path& d) { fs::remove_all(d / "objects"); }, "objects", "missing folder"},
        {"no scenes folder", [](const fs::path& d) { fs::remove_all(d / "scenes"); }, "scenes", "missing folder"},
        {"a group listing an unknown object", [](const fs::path& d) {
             replaceIn(d / "project.json", "\"ZoneAction\"", "\"ZoneActionX\"");
         }, "project.json", "groups.ObjetsCliquables[36]: unknown object \"ZoneActionX\""},
        {"a NUL in a text", [](const fs::path& d) {
             replaceIn(d / "project.json", "\"firstScene\": \"Langage\"", "\"firstScene\": \"Langage\\u0000x\"");
         }, "project.json", "firstScene: no scene named \"Langage\\x00x\""},
        // The data against the variables the game library reads by position.
        {"a scene's variables reversed", [](const fs::path& d) {
             replaceIn(d / "scenes" / "S00-Titre.json",
                       R"({"name": "vitesseLueurTitre", "value": 120},
    {"name": "RemiseFadeInAzero", "value": 0},
    {"name": "MusiqueFadeIn", "value": 0},
    {"name": "MusiqueFadeOut", "value": 0},
    {"name": "tempChargement", "value": 0})",
                       R"({"name": "tempChargement", "value": 0},
    {"name": "MusiqueFadeOut", "value": 0},
    {"name": "MusiqueFadeIn", "value": 0},
    {"name": "RemiseFadeInAzero", "value": 0},
    {"name": "vitesseLueurTitre", "value": 120})");
         }, "S00-Titre.json",
         "variables[4]: scene \"S00-Titre\" holds \"vitesseLueurTitre\" at position 4, where the game library "
         "reads its variable \"tempChargement\""},
        {"a scene without its variables", [](const fs::path& d) {
             replaceIn(d / "scenes" / "S31-AccueilHorloge.json", R"("variables": [
    {"name": "etatHorloge", "value": 800},
    {"name": "chiffrePrecedent", "value": 0},
    {"name": "heureAffichee", "value": 800}
  ],)", "");
         }, "S31-AccueilHorloge.json",
         "variables: scene \"S31-AccueilHorloge\" declares 0 variables, and the game library reads its variable "
         "\"etatHorloge\" at position 0"},
        {"a scene's last variable missing", [](const fs::path& d) {
             replaceIn(d / "scenes" / "S31-AccueilHorloge.json", ",\n    {\"name\": \"heureAffichee\", \"value\": 800}", "");
         }, "S31-AccueilHorloge.json",
         "variables: scene \"S31-AccueilHorloge\" declares 2 variables, and the game library reads its variable "
         "\"heureAffichee\" at position 2"},
        {"an object type's variable renamed", [](const fs::path& d) {
             replaceIn(d / "objects" / "clickables.json", "{\"name\": \"pasPulsation\"", "{\"name\": \"pulsation\"");
         }, "clickables.json",
         "objects.Curseur.variables[0]: object \"Curseur\" holds \"pulsation\" at position 0, where the game "
         "library reads its variable \"pasPulsation\""},
        {"two game variables swapped", [](const fs::path& d) {
             replaceIn(d / "project.json", "\"name\": \"langue\"", "\"name\": \"@\"");
             replaceIn(d / "project.json", "\"name\": \"prenomTrouve\"", "\"name\": \"langue\"");
             replaceIn(d / "project.json", "\"name\": \"@\"", "\"name\": \"prenomTrouve\"");
         }, "project.json",
         "variables[27]: the project holds \"prenomTrouve\" at position 27, where the game library reads its "
         "variable \"langue\""},
        // Every count the data gives is bounded.
        {"a million animations", [](const fs::path& d) {
             std::ofstream(d / "objects" / "zz.json") << R"({"objects": {"Zz": {"animations": 1000000}}})";
         }, "zz.json", "objects.Zz.animations: expected a whole number from 1 to 1000"},
        {"too many animations in all", [](const fs::path& d) {
             std::string types;
             for (int i = 0; i < 100; ++i) types += "\"Zz" + std::to_string(i) + "\": {\"animations\": 1000}, ";
             std::ofstream(d / "objects" / "zz.json") << "{\"objects\": {" + types + "\"Zz\": {\"animations\": 1}}}";
         }, "zz.json", ".animations: more than the 100000 animations allowed for all the object types together"},
        {"a list of too many animations", [](const fs::path& d) {
             std::ofstream(d / "objects" / "zz.json")
                 << "{\"objects\": {\"Zz\": {\"animations\": [" + repeated("{}", 1001) + "]}}}";
         }, "zz.json", "objects.Zz.animations: 1001 animations, more than the 1000 allowed"},
        {"too many frames", [](const fs::path& d) {
             std::ofstream(d / "objects" / "zz.json") << R"({"objects": {"Zz": {"animations": [{"frames": 10001}]}}})";
         }, "zz.json", "objects.Zz.animations[0].frames: expected a whole number from 1 to 10000"},
        {"too many points", [](const fs::path& d) {
             std::string points;
             for (int i = 0; i < 1001; ++i) points += (i ? ", \"p" : "\"p") + std::to_string(i) + "\": [0, 0]";
             std::ofstream(d / "objects" / "zz.json") << "{\"objects\": {\"Zz\": {\"points\": {" + points + "}}}}";
         }, "zz.json", "objects.Zz.points: 1001 points, more than the 1000 allowed"},
        {"too many variables", [](const fs::path& d) {
             std::string vars;
             for (int i = 0; i < 10001; ++i) vars += (i ? ", {\"name\": \"v" : "{\"name\": \"v") + std::to_string(i) + "\"}";
             std::ofstream(d / "objects" / "zz.json") << "{\"objects\": {\"Zz\": {\"variables\": [" + vars + "]}}}";
         }, "zz.json", "objects.Zz.variables: 10001 variables, more than the 10000 allowed"},
        {"too many instances", [](const fs::path& d) {
             replaceIn(d / "scenes" / "Langage.json", "\"instances\": []",
                       "\"instances\": [" + repeated(R"({"object": "Curseur"})", 100001) + "]");
         }, "Langage.json", "instances: 100001 instances, more than the 100000 allowed"},
        {"too many layers", [](const fs::path& d) {
             replaceIn(d / "scenes" / "S31-AccueilHorloge.json", "\"layers\": [", "\"layers\": [" + repeated("\"L\"", 1001) + ",");
         }, "S31-AccueilHorloge.json", "layers: 1007 layers, more than the 1000 allowed"},
        {"too many settings", [](const fs::path& d) {
             std::string settings;
             for (int i = 0; i < 10000; ++i) settings += "\"s" + std::to_string(i) + "\": \"x\", ";
             replaceIn(d / "project.json", "\"settings\": {", "\"settings\": {" + settings);
         }, "project.json", "settings: 10001 settings, more than the 10000 allowed"},
        {"too many groups", [](const fs::path& d) {
             std::string groups;
             for (int i = 0; i < 1001; ++i) groups += "\"G" + std::to_string(i) + "\": [], ";
             replaceIn(d / "project.json", "\"groups\": {", "\"groups\": {" + groups);
         }, "project.json", "groups: 1003 groups, more than the 1000 allowed"},
        {"a group of too many members", [](const fs::path& d) {
             replaceIn(d / "project.json", "\"groups\": {", "\"groups\": {\"G\": [" + repeated("\"Curseur\"", 10001) + "], ");
         }, "project.json", "groups.G: 10001 members, more than the 10000 allowed"},
        {"a file of too many object types", [](const fs::path& d) {
             std::string types;
             for (int i = 0; i < 10001; ++i) types += (i ? ", \"Zz" : "\"Zz") + std::to_string(i) + "\": {}";
             std::ofstream(d / "objects" / "zz.json") << "{\"objects\": {" + types + "}}";
         }, "zz.json", "objects: 10001 object types, more than the 10000 allowed"},
        {"too many behaviours", [](const fs::path& d) {
             std::ofstream(d / "objects" / "zz.json")
                 << "{\"objects\": {\"Zz\": {\"behaviours\": [" + repeated("\"B\"", 1001) + "]}}}";
         }, "zz.json", "objects.Zz.behaviours: 1001 behaviours, more than the 1000 allowed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path dir = copyOfData("hostile-data");
        c.spoil(dir);
        host::Settings s;
        s.dataDir = dir.string();
        s.library = XOL_GAME_LIBRARY;
        s.workDir = dir.string();
        try {
            host::Game game(s);
            ADD_FAILURE() << "no error";
        } catch (const host::DataError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(c.file), std::string::npos) << message;
            EXPECT_NE(message.find(c.expected), std::string::npos) << message;
        }
        fs::remove_all(dir);
    }
}

// A symbolic link in the data is followed. One that leads nowhere, or to the
// wrong kind of file, is refused as a link, with the path it leads to, not as
// a file or folder that is missing.
TEST(HostileProjectData, ALinkThatLeadsToNoUsableFileIsRefusedAsALink) {
    struct Case {
        const char* what;
        // Spoils a copy of the data; the folder to give the game.
        fs::path (*spoil)(const fs::path&);
        // The path refused and why, from the copy's folder.
        std::string (*expected)(const fs::path&);
    };
    const Case cases[] = {
        {"the data folder, a relative link to nothing beside it", [](const fs::path& d) {
             fs::create_directory_symlink("gone", d / "current");
             return d / "current";
         }, [](const fs::path& d) {
             return (d / "current").string() + ": a symbolic link to gone (" + (d / "gone").string() +
                    "), which cannot be followed: No such file or directory";
         }},
        {"project.json, a link to a file that is not there", [](const fs::path& d) {
             fs::remove(d / "project.json");
             fs::create_symlink("../project.json", d / "project.json");
             return d;
         }, [](const fs::path& d) {
             return (d / "project.json").string() + ": a symbolic link to ../project.json (" +
                    (d.parent_path() / "project.json").string() + "), which cannot be followed: No such file or "
                    "directory";
         }},
        {"project.json, a link to a folder", [](const fs::path& d) {
             fs::rename(d / "project.json", d / "objects" / "project.txt");
             fs::create_directory_symlink(d / "objects", d / "project.json");
             return d;
         }, [](const fs::path& d) {
             return (d / "project.json").string() + ": a symbolic link to " + (d / "objects").string() +
                    ", which does not lead to a regular file";
         }},
        {"objects, a link to a file", [](const fs::path& d) {
             fs::remove_all(d / "objects");
             fs::create_symlink(d / "project.json", d / "objects");
             return d;
         }, [](const fs::path& d) {
             return (d / "objects").string() + ": a symbolic link to " + (d / "project.json").string() +
                    ", which does not lead to a folder";
         }},
        {"a scene file, a link to itself", [](const fs::path& d) {
             fs::remove(d / "scenes" / "Pieces1.json");
             fs::create_symlink("Pieces1.json", d / "scenes" / "Pieces1.json");
             return d;
         }, [](const fs::path& d) {
             return (d / "scenes" / "Pieces1.json").string() + ": a symbolic link to Pieces1.json (" +
                    (d / "scenes" / "Pieces1.json").string() +
                    "), which cannot be followed: Too many levels of symbolic links";
         }},
    };
    const auto start = [](const fs::path& data) -> std::string {
        host::Settings s;
        s.dataDir = data.string();
        s.library = XOL_GAME_LIBRARY;
        s.workDir = data.string();
        try {
            host::Game game(s);
        } catch (const host::DataError& e) {
            return e.what();
        }
        return "";
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path dir = copyOfData("data-links");
        EXPECT_EQ(start(c.spoil(dir)), c.expected(dir));
        fs::remove_all(dir);
    }
    // Links that lead to the data play: the folder, a file and a folder in it.
    const fs::path dir = copyOfData("data-links");
    fs::rename(dir / "project.json", dir / "project.real");
    fs::create_symlink("project.real", dir / "project.json");
    fs::rename(dir / "scenes", dir / "scenes.real");
    fs::create_directory_symlink(dir / "scenes.real", dir / "scenes");
    fs::create_directory_symlink(dir.filename(), dir.parent_path() / (dir.filename().string() + "-link"));
    EXPECT_EQ(start(dir.parent_path() / (dir.filename().string() + "-link")), "");
    fs::remove(dir.parent_path() / (dir.filename().string() + "-link"));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace xoltest
