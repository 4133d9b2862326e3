// A value document written and read back is the same document, nodes and
// texts, whatever bytes its texts and names hold: every byte of 0x00-0x7f
// alone, inside a word and at either end, UTF-8 of every length, and the
// Windows-1252 texts a game writes; and a text another program wrote with
// backslashes survives a game's saves.
#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/text.h"
#include "host/value_document.h"
#include "host/value_json.h"
#include "tests/fixture.h"

namespace xoltest {
namespace {

using nlohmann::json;

constexpr const char* kSave = "Sauvegarde.cfg";

// Why two documents differ ("" when they are the same): their values, texts
// and children in name order, down the whole tree.
std::string difference(const host::ValueNode& a, const host::ValueNode& b, const std::string& at = "") {
    if (a.live != b.live) return at + ": live " + std::to_string(a.live) + " against " + std::to_string(b.live);
    if (a.hasValue != b.hasValue || (a.hasValue && a.value != b.value))
        return at + ": the value differs";
    if (a.hasText != b.hasText || a.text != b.text)
        return at + ": text " + ::testing::PrintToString(a.text) + " against " + ::testing::PrintToString(b.text);
    if (a.order.size() != b.order.size())
        return at + ": " + std::to_string(a.order.size()) + " children against " + std::to_string(b.order.size());
    for (std::size_t i = 0; i < a.order.size(); ++i) {
        const host::ValueNode::Child& ca = a.sorted(i);
        const host::ValueNode::Child& cb = b.sorted(i);
        const std::string here = at + "/" + ::testing::PrintToString(ca.name);
        if (ca.name != cb.name) return here + ": named " + ::testing::PrintToString(cb.name) + " in the other";
        if (ca.raw != cb.raw) return here + ": raw " + ca.raw + " against " + cb.raw;
        const std::string below = difference(ca.node, cb.node, here);
        if (!below.empty()) return below;
    }
    return "";
}

// The texts of the round trip: each byte of 0x00-0x7f alone, inside a word
// and at either end; UTF-8 characters of two, three and four bytes; the
// escapes' own bytes together; and each Windows-1252 byte of 0x80-0xff as a
// game's text reaches the file (in UTF-8).
std::vector<std::string> texts() {
    std::vector<std::string> out = {
        "",
        "C:\\xol\\notes",
        "\\\\server\\share\\",
        "\\",
        "\"",
        "/",
        "\\\"",
        "\"\\/\b\f\n\r\t",
        "</script>",
        "\\u0041",  // a backslash and letters, not an escape
        "\xc3\xa9",                                   // é
        "\xdf\xbf",                                   // U+07FF
        "\xe2\x82\xac\xe2\x80\x99",                   // €’
        "\xef\xbf\xbf",                               // U+FFFF
        "\xf0\x9d\x84\x9e",                           // 𝄞
        "\xf4\x8f\xbf\xbf",                           // U+10FFFF
        "a\xc3\xa9\\\xe2\x82\xac\"\xf0\x9d\x84\x9e/",  // all of them in a row
    };
    for (int b = 0; b < 0x80; ++b) {
        const std::string c(1, static_cast<char>(b));
        out.push_back(c);
        out.push_back("mot" + c + "mot");
        out.push_back(c + "mot");
        out.push_back("mot" + c);
        out.push_back(c + c);
    }
    for (int b = 0x80; b < 0x100; ++b) {
        const std::string c = host::cp1252ToUtf8(std::string(1, static_cast<char>(b)));
        out.push_back(c);
        out.push_back("Biblioth" + c + "que");
    }
    return out;
}

// A document with the text under "@text", as a name, and as a name's text
// two levels down, beside a number.
host::ValueNode documentOf(const std::string& text) {
    host::ValueNode doc;
    doc.make("Root").make("IdJoueur").value = 4711;
    doc.make("Root").make("IdJoueur").hasValue = true;
    host::ValueNode& notes = doc.make("Notes");
    notes.text = text;
    notes.hasText = true;
    if (!text.empty() && text != "Notes" && text != "Root") {
        host::ValueNode& named = doc.make(text);
        named.make(text).text = text;
        named.make(text).hasText = true;
    }
    return doc;
}

// Every text written (indented and compact) is JSON that another reader reads
// as the same texts and names, and the host's reader reads it back as the
// same document, which writes the same text again.
TEST(ValueRoundTrip, EveryByteOfATextOrANameReadsBackAsTheSameDocument) {
    for (const std::string& text : texts()) {
        SCOPED_TRACE(::testing::PrintToString(text));
        const host::ValueNode doc = documentOf(text);
        for (const bool compact : {false, true}) {
            SCOPED_TRACE(compact ? "compact" : "indented");
            std::string written;
            host::writeValueDocument(doc, written, compact);
            const json other = json::parse(written, nullptr, false);
            ASSERT_TRUE(other.is_object()) << written;
            EXPECT_EQ(other["Notes"]["@text"], text) << written;
            if (!text.empty() && text != "Notes" && text != "Root") {
                EXPECT_EQ(other[text][text]["@text"], text) << written;
            }
            host::ValueNode back;
            ASSERT_TRUE(host::parseValueDocument(written, back)) << written;
            EXPECT_EQ(difference(doc, back), "") << written;
            std::string again;
            host::writeValueDocument(back, again, compact);
            EXPECT_EQ(again, written);
        }
    }
}

// The bytes the writer gives each character: the short escapes JSON has,
// \u00XX for the other control bytes, and every other byte as it is (the
// save files' bytes stay what they are).
TEST(ValueRoundTrip, EachByteIsWrittenAsItsOwnEscapeOrAsItIs) {
    struct Case {
        std::string text;
        const char* written;  // between the quotes
    };
    const std::vector<Case> cases = {
        {"C:\\xol\\notes", "C:\\\\xol\\\\notes"},
        {"\\", "\\\\"},
        {"\"", "\\\""},
        {"/", "/"},
        {"\b", "\\b"},
        {"\f", "\\f"},
        {"\n", "\\n"},
        {"\r", "\\r"},
        {"\t", "\\t"},
        {std::string(1, '\0'), "\\u0000"},
        {"\x01", "\\u0001"},
        {"\x0b", "\\u000b"},
        {"\x1b", "\\u001b"},
        {"\x1f", "\\u001f"},
        {" ", " "},
        {"~\x7f", "~\x7f"},
        {"a\"b\\c\x01" "d", "a\\\"b\\\\c\\u0001d"},
        {"\xc3\xa9\xe2\x82\xac\xf0\x9d\x84\x9e", "\xc3\xa9\xe2\x82\xac\xf0\x9d\x84\x9e"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.text));
        host::ValueNode doc;
        doc.make(c.text).text = c.text;
        doc.make(c.text).hasText = true;
        const std::string quoted = std::string("\"") + c.written + "\"";
        std::string indented, compact;
        host::writeValueDocument(doc, indented);
        host::writeValueDocument(doc, compact, true);
        EXPECT_EQ(indented, "{\n  " + quoted + ": {\n    \"@text\": " + quoted + "\n  }\n}\n");
        EXPECT_EQ(compact, "{" + quoted + ":{\"@text\":" + quoted + "}}\n");
    }
}

// A game without the game library, whose saves are not kept back.
host::Settings quick(const fs::path& work) {
    host::Settings s = bare(work);
    s.saveSettleMillis = 0;
    return s;
}

// The game's texts are Windows-1252: each byte written by a game (alone and
// inside a word) reaches the file as its UTF-8 character and a new game reads
// it back as it was; the five bytes the code page leaves undefined come back
// as "?".
TEST(ValueRoundTrip, AGamesWindows1252TextsReadBackInTheNextGameAsTheyWereWritten) {
    const fs::path work = freshDir("value-round-trip");
    struct Write {
        std::string path, text;
    };
    std::vector<Write> writes;
    for (int b = 1; b < 0x100; ++b) {
        const std::string c(1, static_cast<char>(b));
        char key[16];
        std::snprintf(key, sizeof key, "Root/T%02x", b);
        writes.push_back({std::string(key) + "/Seul", c});
        writes.push_back({std::string(key) + "/Mot", "Biblioth" + c + "que"});
    }
    writes.push_back({"Root/Chemin", "C:\\xol\\notes"});
    {
        host::Game game(quick(work));
        game.start("SceneNoire");
        game.step([&](RuntimeContext& ctx) {
            LoadFileInMemory(*ctx.scene, kSave);
            for (const Write& w : writes) WriteStringInFile(kSave, w.path, w.text, *ctx.scene);
            UnloadFileFromMemory(*ctx.scene, kSave);
        });
        ASSERT_TRUE(game.errors.empty()) << game.errors.front();
    }
    const json doc = json::parse(bytesOf(work / kSave), nullptr, false);
    ASSERT_TRUE(doc.is_object()) << bytesOf(work / kSave);
    // A few as the file holds them, in UTF-8.
    EXPECT_EQ(doc["Root"]["Chemin"]["@text"], "C:\\xol\\notes");
    EXPECT_EQ(doc["Root"]["T5c"]["Seul"]["@text"], "\\");
    EXPECT_EQ(doc["Root"]["T22"]["Mot"]["@text"], "Biblioth\"que");
    EXPECT_EQ(doc["Root"]["T01"]["Seul"]["@text"], "\x01");
    EXPECT_EQ(doc["Root"]["T80"]["Seul"]["@text"], "\xe2\x82\xac");
    EXPECT_EQ(doc["Root"]["T92"]["Mot"]["@text"], "Biblioth\xe2\x80\x99que");
    EXPECT_EQ(doc["Root"]["Te8"]["Mot"]["@text"], "Biblioth\xc3\xa8que");
    EXPECT_EQ(doc["Root"]["Tff"]["Seul"]["@text"], "\xc3\xbf");
    EXPECT_EQ(doc["Root"]["T81"]["Seul"]["@text"], "?");

    const std::string undefined = "\x81\x8d\x8f\x90\x9d";
    host::Game game(quick(work));
    game.start("SceneNoire");
    game.step([&](RuntimeContext& ctx) {
        for (const Write& w : writes) {
            SCOPED_TRACE(w.path);
            std::string want = w.text;
            for (char& c : want)
                if (undefined.find(c) != std::string::npos) c = '?';
            gd::Variable v;
            ReadStringFromFile(kSave, w.path, *ctx.scene, v);
            EXPECT_EQ(v.GetString(), want);
        }
    });
    EXPECT_TRUE(game.errors.empty()) << game.errors.front();
    fs::remove_all(work);
}

class ForeignTextTest : public GameTest {};

// Another program's texts in the save, with backslashes, quotes or control
// bytes (escaped in the file): two games' saves later they are all there as
// they were, the file a valid document and nothing kept aside.
TEST_F(ForeignTextTest, AnotherProgramsTextsWithBackslashesSurviveTheGamesSaves) {
    const std::string file =
        "{\"Notes\": {\"@text\": \"C:\\\\xol\\\\notes\"},\n"
        " \"Autre\": {\"Titre\": {\"@text\": \"\\\"Le Horla\\\"\"},\n"
        "             \"Lignes\": {\"@text\": \"un\\ndeux\\u0001\"},\n"
        "             \"Cit\\u00e9\": {\"@text\": \"\\\"dit\\\" \\/ a\\tb\\\\\"}},\n"
        " \"Root\": {\"IdJoueur\": {\"@value\": 4711}}}\n";
    std::ofstream(work / kSave, std::ios::binary) << file;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        if (round > 0) {
            game.reset();
            game = std::make_unique<host::Game>(settings);
        }
        autosave();
        ASSERT_TRUE(traced(saveLine()));
        EXPECT_TRUE(game->errors.empty()) << game->errors.front();
        EXPECT_EQ(beside(), std::vector<std::string>{});
        const std::string bytes = bytesOf(work / kSave);
        EXPECT_NE(bytes.find("  \"Notes\": {\n    \"@text\": \"C:\\\\xol\\\\notes\"\n  },"), std::string::npos)
            << bytes;
        const json doc = json::parse(bytes, nullptr, false);
        ASSERT_TRUE(doc.is_object()) << bytes;
        EXPECT_EQ(doc["Notes"]["@text"], "C:\\xol\\notes");
        EXPECT_EQ(doc["Autre"]["Titre"]["@text"], "\"Le Horla\"");
        EXPECT_EQ(doc["Autre"]["Lignes"]["@text"], "un\ndeux\x01");
        EXPECT_EQ(doc["Autre"]["Cit\xc3\xa9"]["@text"], "\"dit\" / a\tb\\");
        EXPECT_EQ(doc["Root"]["IdJoueur"]["Action"]["@value"], 30);
        game->step([&](RuntimeContext& ctx) {
            gd::Variable notes;
            ReadStringFromFile(kSave, "Notes", *ctx.scene, notes);
            EXPECT_EQ(notes.GetString(), "C:\\xol\\notes");
        });
    }
}

}  // namespace
}  // namespace xoltest
