// Value files as a game meets them: texts of every UTF-8 length read into
// Windows-1252 and written back unchanged, escapes decoded, invalid
// sequences refused; a file rewritten within one second on a file system
// that keeps whole seconds read anew; a file opened again while its save is
// kept back by another process's lock read anew.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "host/value_document.h"
#include "host/value_json.h"
#include "tests/fixture.h"

namespace xoltest {
namespace {

using nlohmann::json;

constexpr const char* kSave = "Sauvegarde.cfg";

// A game without the game library, whose saves kept back by a lock are not
// reported within a test.
host::Settings patient(const fs::path& work) {
    host::Settings s = bare(work);
    s.saveLockMillis = 3600 * 1000;
    return s;
}

// Rewrites the file in place (the same inode), as an editor that truncates does.
void rewrite(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// The file's modification time set to a whole second, as a file system
// that keeps no fraction of a second shows it.
void wholeSecond(const fs::path& file, std::time_t seconds) {
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

double readNumber(host::Game& game, const std::string& path) {
    double out = -1;
    game.step([&](RuntimeContext& ctx) {
        gd::Variable v(-1.0);
        ReadValueFromFile(kSave, path, *ctx.scene, v);
        out = v.GetValue();
    });
    return out;
}

class ValueTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        work = freshDir("value-text");
        game = std::make_unique<host::Game>(patient(work));
        game->start("SceneNoire");
    }
    void TearDown() override {
        game.reset();
        fs::remove_all(work);
    }
    fs::path work;
    std::unique_ptr<host::Game> game;
};

// "é" (2 bytes), "€" and "’" (3 bytes), "𝄞" (4 bytes): the game reads the
// Windows-1252 letters (a character the code page lacks as "?"), and a save
// writes back every text it does not write itself as it was, escapes decoded.
TEST_F(ValueTextTest, TextsOfEveryLengthReadIntoTheCodePageAndAreWrittenBackUnchanged) {
    const std::string utf8 = "\xc3\xa9\xe2\x82\xac\xe2\x80\x99\xf0\x9d\x84\x9e";  // é€’𝄞
    rewrite(work / kSave,
            "{\"Root\": {\"IdJoueur\": {\"@value\": 7,\n"
            "  \"Nom\": {\"@text\": \"" + utf8 + "\"},\n"
            "  \"Echappe\": {\"@text\": \"\\u00e9\\u20AC\\u2019\\ud834\\udd1e\"},\n"
            "  \"Cl\xc3\xa9\xe2\x82\xac\": {\"@value\": 12}}},\n"
            " \"Autre\": {\"@text\": \"" + utf8 + "\"}}\n");
    struct Read {
        const char* path;  // Windows-1252
        const char* text;  // Windows-1252, what the game reads
    };
    const Read reads[] = {
        {"Root/IdJoueur/Nom", "\xe9\x80\x92?"},
        {"Root/IdJoueur/Echappe", "\xe9\x80\x92?"},
        {"Autre", "\xe9\x80\x92?"},
    };
    game->step([&](RuntimeContext& ctx) {
        for (const Read& r : reads) {
            SCOPED_TRACE(r.path);
            gd::Variable v;
            ReadStringFromFile(kSave, r.path, *ctx.scene, v);
            EXPECT_EQ(v.GetString(), r.text);
        }
        gd::Variable id, key;
        ReadValueFromFile(kSave, "Root/IdJoueur", *ctx.scene, id);
        ReadValueFromFile(kSave, "Root/IdJoueur/Cl\xe9\x80", *ctx.scene, key);  // a key in the code page
        EXPECT_EQ(id.GetValue(), 7);
        EXPECT_EQ(key.GetValue(), 12);
        // The game's own texts go out in UTF-8.
        WriteStringInFile(kSave, "Root/IdJoueur/Ecrit", "\xe9\x80\x92", *ctx.scene);
        WriteValueInFile(kSave, "Root/IdJoueur/Action", 30, *ctx.scene);
    });
    ASSERT_TRUE(game->errors.empty()) << game->errors.front();
    const json doc = json::parse(bytesOf(work / kSave));
    const json& id = doc["Root"]["IdJoueur"];
    EXPECT_EQ(id["Nom"]["@text"], utf8);
    EXPECT_EQ(id["Echappe"]["@text"], utf8);
    EXPECT_EQ(doc["Autre"]["@text"], utf8);
    EXPECT_EQ(id["Cl\xc3\xa9\xe2\x82\xac"]["@value"], 12);
    EXPECT_EQ(id["Ecrit"]["@text"], "\xc3\xa9\xe2\x82\xac\xe2\x80\x99");
    EXPECT_EQ(id["Action"]["@value"], 30);
    EXPECT_EQ(id["@value"], 7);

    // A new game reads what was written as it was given.
    game = std::make_unique<host::Game>(patient(work));
    game->start("SceneNoire");
    game->step([&](RuntimeContext& ctx) {
        gd::Variable own, kept;
        ReadStringFromFile(kSave, "Root/IdJoueur/Ecrit", *ctx.scene, own);
        ReadStringFromFile(kSave, "Root/IdJoueur/Nom", *ctx.scene, kept);
        EXPECT_EQ(own.GetString(), "\xe9\x80\x92");
        EXPECT_EQ(kept.GetString(), "\xe9\x80\x92?");
    });
}

// The reader alone: every well-formed sequence and escape reads as its
// character, and writes out as text that reads back the same; every
// ill-formed one makes the document unreadable.
TEST(ValueDocument, WellFormedSequencesAndEscapesReadAndIllFormedOnesAreRefused) {
    struct Case {
        std::string inside;  // the text between the quotes of "@text"
        const char* utf8;    // what it reads as; nullptr: refused
    };
    const std::vector<Case> cases = {
        {"\xc2\x80", "\xc2\x80"},                      // U+0080, the first of two bytes
        {"\xc3\xa9", "\xc3\xa9"},                      // é
        {"\xdf\xbf", "\xdf\xbf"},                      // U+07FF
        {"\xe0\xa0\x80", "\xe0\xa0\x80"},              // U+0800, the first of three
        {"\xe2\x82\xac", "\xe2\x82\xac"},              // €
        {"\xe2\x80\x99x", "\xe2\x80\x99x"},            // ’ then a letter
        {"\xed\x9f\xbf", "\xed\x9f\xbf"},              // U+D7FF, below the surrogates
        {"\xee\x80\x80", "\xee\x80\x80"},              // U+E000, above them
        {"\xef\xbf\xbf", "\xef\xbf\xbf"},              // U+FFFF
        {"\xf0\x90\x80\x80", "\xf0\x90\x80\x80"},      // U+10000, the first of four
        {"\xf0\x9d\x84\x9e", "\xf0\x9d\x84\x9e"},      // 𝄞
        {"\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},      // U+10FFFF, the last
        {"\\u00e9\\u20ac", "\xc3\xa9\xe2\x82\xac"},
        {"\\u0041\\u0000", "A"},  // and a NUL byte after it
        {"\\ud834\\udd1e", "\xf0\x9d\x84\x9e"},
        {"\\uD800\\uDC00", "\xf0\x90\x80\x80"},
        {"\\udbff\\udfff", "\xf4\x8f\xbf\xbf"},
        {"\\ud7ff\\ue000", "\xed\x9f\xbf\xee\x80\x80"},
        // Ill-formed bytes.
        {"\xc3", nullptr},                  // cut before the quote
        {"\xe2\x82", nullptr},
        {"\xf0\x9d\x84", nullptr},
        {"\xe2\x82\x41", nullptr},          // a letter where a continuation byte goes
        {"\xe2\x41\xac", nullptr},
        {"\xc3\xc3\xa9", nullptr},
        {"\x80", nullptr},                  // a continuation byte alone
        {"\xbf", nullptr},
        {"\xc0\xaf", nullptr},              // overlong forms
        {"\xc1\xbf", nullptr},
        {"\xe0\x80\xaf", nullptr},
        {"\xe0\x9f\xbf", nullptr},
        {"\xf0\x80\x80\xaf", nullptr},
        {"\xf0\x8f\xbf\xbf", nullptr},
        {"\xed\xa0\x80", nullptr},          // a surrogate written out
        {"\xed\xbf\xbf", nullptr},
        {"\xf4\x90\x80\x80", nullptr},      // past U+10FFFF
        {"\xf5\x80\x80\x80", nullptr},
        {"\xf8\x88\x80\x80\x80", nullptr},  // five and six bytes
        {"\xfc\x84\x80\x80\x80\x80", nullptr},
        {"\xfe", nullptr},
        {"\xff", nullptr},
        // Ill-formed escapes.
        {"\\ud834", nullptr},               // a high surrogate alone
        {"\\ud834x", nullptr},
        {"\\ud834\\n", nullptr},
        {"\\ud834\\u0041", nullptr},        // followed by no low surrogate
        {"\\ud834\\udbff", nullptr},
        {"\\ud834\\ud834", nullptr},
        {"\\ud834\\ue000", nullptr},
        {"\\udc00", nullptr},               // a low surrogate alone
        {"\\udfff", nullptr},
        {"\\udd1e\\ud834", nullptr},        // the pair the wrong way round
        {"\\u12", nullptr},
        {"\\u12g4", nullptr},
        {"\\x41", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.inside));
        const std::string doc = "{\"k\": {\"@text\": \"" + c.inside + "\"}}";
        host::ValueNode node;
        const bool read = host::parseValueDocument(doc, node);
        EXPECT_EQ(read, c.utf8 != nullptr);
        if (!read || !c.utf8) continue;
        std::string want = c.utf8;
        if (c.inside.ends_with("\\u0000")) want += '\0';
        const host::ValueNode* k = node.child("k");
        ASSERT_NE(k, nullptr);
        EXPECT_TRUE(k->hasText);
        EXPECT_EQ(k->text, want);
        // Written out and read again: the same text.
        std::string out;
        host::writeValueDocument(node, out);
        host::ValueNode again;
        ASSERT_TRUE(host::parseValueDocument(out, again)) << out;
        ASSERT_NE(again.child("k"), nullptr);
        EXPECT_EQ(again.child("k")->text, want);
    }
}

// A file rewritten in place with the same size within the same second, on a
// file system that keeps whole seconds: its identity cannot tell, so a read
// and a save read it anew.
TEST_F(ValueTextTest, AFileRewrittenWithinItsSecondOnAWholeSecondFileSystemIsReadAnew) {
    const fs::path file = work / kSave;
    const std::time_t second = std::time(nullptr) - 100;
    auto version = [](int id, int other) {
        return "{\"Root\": {\"IdJoueur\": {\"@value\": " + std::to_string(id) + "}}, \"Autre\": {\"@value\": " +
               std::to_string(other) + "}}\n";
    };
    rewrite(file, version(1, 1));
    wholeSecond(file, second);
    struct stat before;
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    EXPECT_EQ(readNumber(*game, "Root/IdJoueur"), 1);

    rewrite(file, version(2, 1));
    wholeSecond(file, second);
    struct stat after;
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    ASSERT_EQ(after.st_ino, before.st_ino);
    ASSERT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(readNumber(*game, "Root/IdJoueur"), 2);

    // Rewritten again; the next frame only writes: its save keeps what the
    // file holds now.
    rewrite(file, version(2, 3));
    wholeSecond(file, second);
    game->step([](RuntimeContext& ctx) { WriteValueInFile(kSave, "Root/IdJoueur/Action", 40, *ctx.scene); });
    ASSERT_TRUE(game->errors.empty()) << game->errors.front();
    const json doc = json::parse(bytesOf(file));
    EXPECT_EQ(doc["Root"]["IdJoueur"]["@value"], 2);
    EXPECT_EQ(doc["Root"]["IdJoueur"]["Action"]["@value"], 40);
    EXPECT_EQ(doc["Autre"]["@value"], 3);
}

// A file whose device, inode, size and modification time (to the
// nanosecond) are those it had when last read is not read again: what was
// read then serves. Any change to them, a touch included, and it is read.
TEST_F(ValueTextTest, AFileOfTheSameIdentityIsNotReadAgain) {
    const fs::path file = work / kSave;
    rewrite(file, "{\"Autre\": {\"@value\": 1}}\n");
    struct stat st;
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    if (st.st_mtim.tv_nsec == 0) GTEST_SKIP() << "a file system of whole seconds";
    EXPECT_EQ(readNumber(*game, "Autre"), 1);
    rewrite(file, "{\"Autre\": {\"@value\": 2}}\n");  // the same size, in place
    const struct timespec same[2] = {st.st_atim, st.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), same, 0), 0);
    EXPECT_EQ(readNumber(*game, "Autre"), 1);
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), nullptr, 0), 0);  // touched now
    EXPECT_EQ(readNumber(*game, "Autre"), 2);

    // The same for the file as the game's own save made it, where there was none.
    fs::remove(file);
    game = std::make_unique<host::Game>(patient(work));
    game->start("SceneNoire");
    game->step([](RuntimeContext& ctx) { WriteValueInFile(kSave, "Autre", 3, *ctx.scene); });
    std::string text = bytesOf(file);
    const auto digit = text.find("3");
    ASSERT_NE(digit, std::string::npos) << text;
    text[digit] = '4';
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    rewrite(file, text);
    const struct timespec saved[2] = {st.st_atim, st.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), saved, 0), 0);
    EXPECT_EQ(readNumber(*game, "Autre"), 3);
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), nullptr, 0), 0);
    EXPECT_EQ(readNumber(*game, "Autre"), 4);
}

// Saves in two folders: each takes the lock of its own folder. Another
// program holding the second folder's lock keeps that save back, not the
// first folder's.
TEST_F(ValueTextTest, EachSaveTakesTheLockOfItsOwnFolder) {
    fs::create_directory(work / "sub");
    game->step([](RuntimeContext& ctx) { WriteValueInFile(kSave, "Root/IdJoueur", 1, *ctx.scene); });
    ASSERT_TRUE(fs::exists(work / kSave));
    const int folder = ::open((work / "sub").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    ASSERT_EQ(::flock(folder, LOCK_EX), 0);
    game->step([](RuntimeContext& ctx) { WriteValueInFile("sub/Autre.cfg", "Root/IdJoueur", 2, *ctx.scene); });
    EXPECT_TRUE(game->savePending());
    EXPECT_FALSE(fs::exists(work / "sub" / "Autre.cfg"));
    game->step([](RuntimeContext& ctx) { WriteValueInFile(kSave, "Root/IdJoueur", 3, *ctx.scene); });
    EXPECT_EQ(json::parse(bytesOf(work / kSave))["Root"]["IdJoueur"]["@value"], 3);
    ASSERT_EQ(::flock(folder, LOCK_UN), 0);
    ::close(folder);
    game->step([](RuntimeContext&) {});
    EXPECT_FALSE(game->savePending());
    EXPECT_EQ(json::parse(bytesOf(work / "sub" / "Autre.cfg"))["Root"]["IdJoueur"]["@value"], 2);
    EXPECT_TRUE(game->errors.empty());
}

// The folder's lock held by another program (its own open of the folder)
// while it changes the file: the game's save waits, and the file opened
// again in a later frame is read as that program left it, the game's
// pending writes over it.
TEST_F(ValueTextTest, AFileOpenedAgainWhileItsSaveIsKeptBackIsReadAnew) {
    const fs::path file = work / kSave;
    rewrite(file, "{\"Root\": {\"IdJoueur\": {\"@value\": 1}}, \"Autre\": {\"@value\": 1}}\n");
    EXPECT_EQ(readNumber(*game, "Autre"), 1);
    const int folder = ::open(work.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    ASSERT_EQ(::flock(folder, LOCK_EX), 0);
    game->step([](RuntimeContext& ctx) {
        WriteValueInFile(kSave, "Root/IdJoueur", 2, *ctx.scene);
        gd::Variable v;
        ReadValueFromFile(kSave, "Autre", *ctx.scene, v);
        EXPECT_EQ(v.GetValue(), 1);
    });
    EXPECT_TRUE(game->savePending());
    // The other program writes under its lock: another size, another inode.
    std::ofstream(work / "theirs.part") << "{\"Root\": {\"IdJoueur\": {\"@value\": 1}}, \"Autre\": {\"@value\": 25}}\n";
    fs::rename(work / "theirs.part", file);
    game->step([](RuntimeContext& ctx) {
        gd::Variable other, id;
        ReadValueFromFile(kSave, "Autre", *ctx.scene, other);
        ReadValueFromFile(kSave, "Root/IdJoueur", *ctx.scene, id);
        EXPECT_EQ(other.GetValue(), 25);
        EXPECT_EQ(id.GetValue(), 2);  // the game's own write, still pending
    });
    EXPECT_TRUE(game->savePending());
    ASSERT_EQ(::flock(folder, LOCK_UN), 0);
    ::close(folder);
    game->step([](RuntimeContext&) {});
    EXPECT_FALSE(game->savePending());
    const json doc = json::parse(bytesOf(file));
    EXPECT_EQ(doc["Root"]["IdJoueur"]["@value"], 2);
    EXPECT_EQ(doc["Autre"]["@value"], 25);
    EXPECT_TRUE(game->errors.empty());
}

}  // namespace
}  // namespace xoltest
