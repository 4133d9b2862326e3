// The lists of variables the checks are fed from against the declarations
// beside them: in every struct of sheets/ and scenes/, the `variables[]`
// list names each variable the struct declares (by position or by name),
// once and in the order declared. A variable left out of the list would be
// read by the events but checked by neither the host's start check nor the
// names tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fixture.h"

namespace {

namespace fs = std::filesystem;
using xoltest::bytesOf;

std::string trim(const std::string& s) {
    const auto a = s.find_first_not_of(" \t\n");
    const auto b = s.find_last_not_of(" \t\n");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// What a struct's body declares: its variables in order, and its list (if any).
struct Declared {
    std::string where;
    std::vector<std::string> variables;
    bool listed = false;
    std::vector<std::string> list;
};

std::vector<Declared> structsOf(const std::string& file, const std::string& text) {
    static const std::regex head(R"(\bstruct\s+(\w+)[^;{]*\{)");
    static const std::regex variable(
        R"(static\s+constexpr\s+(?:ObjectVar<\w+>|NamedVar<\w+>|SceneVar)\s+(\w+)\s*\{)");
    static const std::regex list(
        R"(static\s+constexpr\s+(?:ObjectVar<\w+>|NamedVar<\w+>|SceneVar)\s+variables\[\]\s*=\s*\{([^}]*)\})");
    std::vector<Declared> out;
    for (std::sregex_iterator it(text.begin(), text.end(), head), end; it != end; ++it) {
        // The body, to its closing brace.
        const std::size_t open = static_cast<std::size_t>(it->position(0) + it->length(0)) - 1;
        std::size_t close = open;
        for (int depth = 0; close < text.size(); ++close) {
            if (text[close] == '{') ++depth;
            if (text[close] == '}' && --depth == 0) break;
        }
        const std::string body = text.substr(open + 1, close - open - 1);
        Declared d;
        d.where = file + ": struct " + (*it)[1].str();
        for (std::sregex_iterator v(body.begin(), body.end(), variable); v != end; ++v)
            if ((*v)[1] != "variables") d.variables.push_back((*v)[1]);
        std::smatch m;
        if (std::regex_search(body, m, list)) {
            d.listed = true;
            std::stringstream names(m[1].str());
            for (std::string name; std::getline(names, name, ',');)
                if (!trim(name).empty()) d.list.push_back(trim(name));
        }
        if (!d.variables.empty() || d.listed) out.push_back(std::move(d));
    }
    return out;
}

std::vector<std::string> faultsOf(const std::vector<Declared>& all) {
    std::vector<std::string> faults;
    for (const Declared& d : all) {
        if (!d.listed) {
            faults.push_back(d.where + " declares variables but no list of them");
            continue;
        }
        if (d.list != d.variables) {
            std::string declared, listed;
            for (const auto& v : d.variables) declared += " " + v;
            for (const auto& v : d.list) listed += " " + v;
            faults.push_back(d.where + " declares" + declared + " but lists" + listed);
        }
    }
    return faults;
}

TEST(NamesLists, EveryListNamesTheVariablesDeclaredBesideIt) {
    std::vector<Declared> all;
    for (const char* dir : {"frame", "sheets", "scenes"})
        for (const auto& f : fs::recursive_directory_iterator(fs::path(XOL_SOURCE_DIR) / dir)) {
            if (f.path().extension() != ".h" && f.path().extension() != ".cpp") continue;
            const auto found = structsOf(fs::relative(f.path(), XOL_SOURCE_DIR).string(), bytesOf(f.path()));
            all.insert(all.end(), found.begin(), found.end());
        }
    // The sources were found and read: the tiles' Tile among them.
    bool tile = false;
    for (const Declared& d : all)
        tile = tile || (d.where == "scenes/tiles/names.h: struct Tile" && d.variables.size() == 4);
    EXPECT_TRUE(tile);
    EXPECT_GT(all.size(), 25u);
    EXPECT_EQ(faultsOf(all), std::vector<std::string>{});
}

// The check on a small source: a variable dropped from its list, one listed
// twice or out of order, and a struct without a list are each named.
TEST(NamesLists, AVariableMissingFromItsListIsNamed) {
    const std::string source = R"(
struct Tile {
    static constexpr ObjectName name{"Tile"};
    static constexpr ObjectVar<Tile> mot{0, "mot"};
    static constexpr ObjectVar<Tile> valeurMot{1, "valeurMot"};
    static constexpr ObjectVar<Tile> variables[] = {mot};
};
struct Twice {
    static constexpr SceneVar a{0, "a"};
    static constexpr SceneVar b{1, "b"};
    static constexpr SceneVar variables[] = {b, a, a};
};
struct Unlisted {
    static constexpr NamedVar<Unlisted> Action{"Action"};
};
struct Fine {
    static constexpr ObjectVar<Fine> x{0, "x"};
    static constexpr ObjectVar<Fine> variables[] = {x};
};
)";
    EXPECT_EQ(faultsOf(structsOf("names.h", source)),
              (std::vector<std::string>{"names.h: struct Tile declares mot valeurMot but lists mot",
                                        "names.h: struct Twice declares a b but lists b a a",
                                        "names.h: struct Unlisted declares variables but no list of them"}));
}

}  // namespace
