// The declared names and positions against the project data: the real data
// passes; a copy with a name misspelt, two positions swapped or a default the
// events rely on changed is refused, naming what is wrong. And the lists the
// check walks hold every object type and group the sources declare, and the
// visit every scene struct; each scene's variables are checked at the start.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "tests/fixture.h"
#include "host/library_file.h"
#include "sheets/catalogue/scenes.h"
#include "tests/names_check.h"

namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// Every quoted occurrence of the name in every data file, renamed.
void rename(const fs::path& dir, const std::string& from, const std::string& to) {
    for (const auto& f : fs::recursive_directory_iterator(dir)) {
        if (f.path().extension() != ".json") continue;
        std::string text = read(f.path());
        const std::string a = "\"" + from + "\"", b = "\"" + to + "\"";
        for (std::size_t at = text.find(a); at != std::string::npos; at = text.find(a, at + b.size()))
            text.replace(at, a.size(), b);
        write(f.path(), text);
    }
}

// In the file, after the anchor, the first declarations named a and b swap.
void swapAfter(const fs::path& file, const std::string& anchor, const std::string& a, const std::string& b) {
    std::string text = read(file);
    const std::size_t from = text.find(anchor);
    ASSERT_NE(from, std::string::npos) << anchor;
    const std::string da = "\"name\": \"" + a + "\"", db = "\"name\": \"" + b + "\"";
    const std::size_t pa = text.find(da, from), pb = text.find(db, from);
    ASSERT_NE(pa, std::string::npos) << a;
    ASSERT_NE(pb, std::string::npos) << b;
    // The later one first, so that the earlier position still holds.
    if (pa > pb) {
        text.replace(pa, da.size(), db);
        text.replace(pb, db.size(), da);
    } else {
        text.replace(pb, db.size(), da);
        text.replace(pa, da.size(), db);
    }
    write(file, text);
}

// In the file, after the anchor, the first occurrence of `from` becomes `to`.
void replaceAfter(const fs::path& file, const std::string& anchor, const std::string& from, const std::string& to) {
    std::string text = read(file);
    const std::size_t a = text.find(anchor);
    ASSERT_NE(a, std::string::npos) << anchor;
    const std::size_t at = text.find(from, a);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    write(file, text);
}

std::string refusal(const fs::path& data) {
    try {
        xol::names::checkDeclared(host::loadProject(data.string()));
    } catch (const xol::names::NameError& e) {
        return e.what();
    }
    return "";
}

TEST(Names, EveryDeclaredNameAndPositionHoldsOnTheProjectData) {
    const host::Project project = host::loadProject(XOL_DATA_DIR);
    xol::names::Checker check(project);
    xol::names::visitDeclared(check);
    EXPECT_TRUE(check.faults().empty()) << ::testing::PrintToString(check.faults());
}

// Counts the variables read by position that the code declares.
struct DeclarationCount {
    std::size_t n = 0;
    template <std::size_t N>
    void gameVariables(const xol::GameVar (&)[N]) {
        n += N;
    }
    template <class... T>
    void groups(xol::Types<T...>) {}
    template <class... T>
    void types(xol::Types<T...>, std::string_view = {}) {
        (type<T>(), ...);
    }
    template <class T>
    void type() {
        if constexpr (requires { std::size(T::variables); }) n += std::size(T::variables);
    }
    template <class S>
    void sceneVariables() {
        type<S>();
    }
};

// The built library carries every variable it reads by position, in the table
// the host checks the data against at start.
TEST(Names, TheLibrarysTableHoldsEveryVariableReadByPosition) {
    using Kind = host::DeclaredVariable::Kind;
    const auto table = host::libraryDeclared(XOL_GAME_LIBRARY);
    ASSERT_TRUE(table.has_value());
    // As many as the declarations the code visits.
    DeclarationCount count;
    xol::names::visitDeclared(count);
    EXPECT_EQ(table->size(), count.n);
    struct Entry {
        Kind kind;
        std::string scene, type;
        std::size_t index;
        std::string name;
    };
    const Entry expected[] = {
        {Kind::Game, "", "", 27, "langue"},
        {Kind::Scene, "S00-Titre", "", 4, "tempChargement"},
        {Kind::Scene, "S31-AccueilHorloge", "", 2, "heureAffichee"},
        {Kind::Type, "", "Curseur", 0, "pasPulsation"},
        {Kind::Type, "", "Direction", 1, "Action"},
    };
    for (const Entry& e : expected) {
        SCOPED_TRACE(e.name);
        EXPECT_TRUE(std::any_of(table->begin(), table->end(), [&](const host::DeclaredVariable& d) {
            return d.kind == e.kind && d.scene == e.scene && d.type == e.type && d.index == e.index && d.name == e.name;
        }));
    }
    // A library without the table is not checked: the host's own has none.
    EXPECT_FALSE(host::libraryDeclared((fs::path(XOL_RUNNER).parent_path() / "libxolhost.so").string()).has_value());
}

TEST(Names, AMisspeltNameIsRefusedNamingIt) {
    struct Case {
        std::string from, to, expected;
    };
    const Case cases[] = {
        {"ZoneAction", "ZoneActoin", "object ZoneAction is not in the data"},
        {"Dates", "Date", "object Dates of scene S89-PatrimonialeJournaux-MiniJeu is not in the data"},
        {"ObjetsCliquables", "ObjetCliquables", "group ObjetsCliquables is not in the data"},
        {"heureAffichee", "heureAfichee",
         "scene variable heureAffichee of scene S31-AccueilHorloge is not at position 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        fs::path data = xoltest::copyOfData("names");
        rename(data, c.from, c.to);
        const std::string message = refusal(data);
        EXPECT_NE(message.find(c.expected), std::string::npos) << message;
        fs::remove_all(data);
    }
}

TEST(Names, TwoSwappedPositionsAreRefusedNamingBoth) {
    struct Case {
        std::string file, anchor, a, b;
        std::string expectedA, expectedB;
    };
    const Case cases[] = {
        {"objects/clickables.json", "\"Direction\": {", "Verrouille", "Action",
         "variable Verrouille of object Direction is not at position 0 (it holds Action)",
         "variable Action of object Direction is not at position 1 (it holds Verrouille)"},
        {"objects/clickables.json", "\"ZoneAction\": {", "rayonLivre", "Action",
         "variable rayonLivre of object ZoneAction is not at position 1 (it holds Action)",
         "variable Action of object ZoneAction is not at position 2 (it holds rayonLivre)"},
        {"project.json", "\"variables\"", "langue", "prenomTrouve",
         "game variable langue is not at position 27 (it holds prenomTrouve)",
         "game variable prenomTrouve is not at position 28 (it holds langue)"},
        {"scenes/S31-AccueilHorloge.json", "\"variables\"", "etatHorloge", "chiffrePrecedent",
         "scene variable etatHorloge of scene S31-AccueilHorloge is not at position 0 (it holds chiffrePrecedent)",
         "scene variable chiffrePrecedent of scene S31-AccueilHorloge is not at position 1 (it holds etatHorloge)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a + " / " + c.b);
        fs::path data = xoltest::copyOfData("names");
        swapAfter(data / c.file, c.anchor, c.a, c.b);
        const std::string message = refusal(data);
        EXPECT_NE(message.find(c.expectedA), std::string::npos) << message;
        EXPECT_NE(message.find(c.expectedB), std::string::npos) << message;
        fs::remove_all(data);
    }
}

// A created type whose default the events rely on differs: the set-up that
// picks a new instance by it would silently skip it.
TEST(Names, AChangedDefaultOfACreatedTypeIsRefusedNamingIt) {
    struct Case {
        std::string file, anchor, from, to, expected;
    };
    const Case cases[] = {
        {"objects/clickables.json", "\"ZoneAction\": {", "{\"name\": \"Action\", \"value\": 0}",
         "{\"name\": \"Action\", \"value\": 5}", "variable Action of object ZoneAction defaults to 5, not 0"},
        {"objects/clickables.json", "\"ZoneAction\": {", "{\"name\": \"rayonLivre\", \"value\": 0}",
         "{\"name\": \"rayonLivre\", \"value\": 1}", "variable rayonLivre of object ZoneAction defaults to 1, not 0"},
        {"objects/clickables.json", "\"Direction\": {", "{\"name\": \"Action\", \"value\": 0}",
         "{\"name\": \"Action\", \"value\": 30}", "variable Action of object Direction defaults to 30, not 0"},
        {"objects/clickables.json", "\"Direction\": {", "{\"name\": \"Verrouille\", \"value\": 0}",
         "{\"name\": \"Verrouille\", \"value\": 1}", "variable Verrouille of object Direction defaults to 1, not 0"},
        {"objects/clickables.json", "\"StyloTable\": {", "\"value\": 10701", "\"value\": 10702",
         "variable Action of object StyloTable defaults to 10702, not 10701"},
        {"objects/falling-books.json", "\"bbindice\": {", "{\"name\": \"revelationEnAttente\", \"value\": 1}",
         "{\"name\": \"revelationEnAttente\", \"value\": 0}",
         "variable revelationEnAttente of object bbindice defaults to 0, not 1"},
        {"objects/clickables.json", "\"ZoneAction\": {", "\"opacity\": 0", "\"opacity\": 255",
         "object ZoneAction has the opacity 255, not 0"},
        {"objects/gallery.json", "\"TableauAction\": {", "\"opacity\": 0", "\"opacity\": 40",
         "object TableauAction has the opacity 40, not 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        fs::path data = xoltest::copyOfData("names");
        replaceAfter(data / c.file, c.anchor, c.from, c.to);
        const std::string message = refusal(data);
        EXPECT_NE(message.find(c.expected), std::string::npos) << message;
        fs::remove_all(data);
    }
}

// The names in the lists the check walks, by the scene each list is checked
// in ("" for the shared types and groups).
struct Listed {
    std::map<std::string, std::set<std::string>> byScene;
    template <class All>
    void gameVariables(const All&) {}
    template <class... T>
    void groups(xol::Types<T...>) {
        (byScene[""].insert(std::string(T::name.text)), ...);
    }
    template <class... T>
    void types(xol::Types<T...>, std::string_view scene = {}) {
        (byScene[std::string(scene)].insert(std::string(T::name.text)), ...);
    }
    template <class S>
    void sceneVariables() {}
};

// The object types and groups declared in the sources under sheets/ and
// scenes/, by the scene their file names ("" for a file that names none).
std::map<std::string, std::set<std::string>> declaredInSources() {
    static const std::regex object(R"re(static constexpr ObjectName name\{"([^"]+)"\})re");
    static const std::regex scene(R"re(static constexpr std::string_view scene = scenes::(k\w+);)re");
    static const std::regex sceneName(R"re(inline constexpr char (k\w+)\[\] = "([^"]+)";)re");
    std::map<std::string, std::string> names;  // the scene names' constants
    const std::string catalogue = read(fs::path(XOL_SOURCE_DIR) / "sheets/catalogue/scenes.h");
    for (std::sregex_iterator it(catalogue.begin(), catalogue.end(), sceneName), end; it != end; ++it)
        names[(*it)[1].str()] = (*it)[2].str();
    std::map<std::string, std::set<std::string>> out;
    for (const char* dir : {"sheets", "scenes"})
        for (const auto& f : fs::recursive_directory_iterator(fs::path(XOL_SOURCE_DIR) / dir)) {
            if (f.path().extension() != ".h" && f.path().extension() != ".cpp") continue;
            const std::string text = read(f.path());
            std::smatch m;
            const std::string where = std::regex_search(text, m, scene) ? names.at(m[1].str()) : std::string();
            for (std::sregex_iterator it(text.begin(), text.end(), object), end; it != end; ++it)
                out[where].insert((*it)[1].str());
        }
    return out;
}

// What the lists miss or hold beyond the declarations, scene by scene.
std::vector<std::string> listFaults(const std::map<std::string, std::set<std::string>>& declared,
                                    const std::map<std::string, std::set<std::string>>& listed) {
    std::vector<std::string> faults;
    auto in = [](const auto& map, const std::string& scene, const std::string& name) {
        auto it = map.find(scene);
        return it != map.end() && it->second.count(name) > 0;
    };
    for (const auto& [scene, names] : declared)
        for (const std::string& name : names)
            if (!in(listed, scene, name)) faults.push_back(name + " is declared but in no list of " + scene);
    for (const auto& [scene, names] : listed)
        for (const std::string& name : names)
            if (!in(declared, scene, name)) faults.push_back(name + " is listed for " + scene + " but declared elsewhere");
    return faults;
}

TEST(Names, TheCheckedListsHoldEveryDeclaredTypeInItsScene) {
    Listed listed;
    xol::names::visitDeclared(listed);
    const auto declared = declaredInSources();
    EXPECT_GT(declared.at("").size(), 60u);  // the sources were found and read
    EXPECT_EQ(declared.at("S62-MultimediaPorteOuverte"), std::set<std::string>{"IndicePorte"});
    EXPECT_EQ(listFaults(declared, listed.byScene), std::vector<std::string>{});

    // A type dropped from its scene's list, and one listed in another scene's.
    Listed dropped = listed;
    dropped.byScene["S62-MultimediaPorteOuverte"].erase("IndicePorte");
    EXPECT_EQ(listFaults(declared, dropped.byScene),
              std::vector<std::string>{"IndicePorte is declared but in no list of S62-MultimediaPorteOuverte"});
    Listed moved = listed;
    moved.byScene["S31-AccueilHorloge"].erase("HorlogeJour");
    moved.byScene["S00-Titre"].insert("HorlogeJour");
    EXPECT_EQ(listFaults(declared, moved.byScene),
              (std::vector<std::string>{"HorlogeJour is declared but in no list of S31-AccueilHorloge",
                                        "HorlogeJour is listed for S00-Titre but declared elsewhere"}));
}


// The scene structs the sources declare (a struct that names its scene).
std::set<std::string> sceneStructsInSources() {
    static const std::regex declared(R"re(struct (\w+) \{\s*static constexpr std::string_view scene = )re");
    std::set<std::string> out;
    for (const char* dir : {"sheets", "scenes"})
        for (const auto& f : fs::recursive_directory_iterator(fs::path(XOL_SOURCE_DIR) / dir)) {
            if (f.path().extension() != ".h" && f.path().extension() != ".cpp") continue;
            const std::string text = read(f.path());
            for (std::sregex_iterator it(text.begin(), text.end(), declared), end; it != end; ++it)
                out.insert((*it)[1].str());
        }
    return out;
}

// The scene structs the visit hands to sceneVariables, by their names.
struct VisitedScenes : Listed {
    std::set<std::string> names;
    template <class S>
    void sceneVariables() {
        std::string name = ::testing::internal::GetTypeName<S>();
        names.insert(name.substr(name.rfind(':') + 1));
    }
};

TEST(Names, TheVisitWalksEverySceneStructOfTheSources) {
    VisitedScenes visited;
    xol::names::visitDeclared(visited);
    const std::set<std::string> declared = sceneStructsInSources();
    EXPECT_TRUE(declared.count("Tiles") && declared.count("RoutingTitle"));  // the sources were found and read
    EXPECT_EQ(visited.names, declared);
}

// Each scene's variables are checked when a game starts: with the first one
// the library reads renamed in the scene's data, the start is refused naming
// the scene's file and the variable.
TEST(Names, EachScenesVariablesAreCheckedAtTheStart) {
    struct Case {
        std::string scene, variable;
        int position;
    };
    const Case cases[] = {
        {"Langage", "vitesseLueur", 0},
        {"Pieces1", "FlammeAction", 0},
        {"Pieces2", "FlammeAction", 0},
        {"S00-Titre", "vitesseLueurTitre", 0},
        {"S00-Titre", "tempChargement", 4},
        {"S121-JeunesseSalleAnim-MiniJeu", "inutilisee0", 0},
        {"S122-JeunesseBB1-MiniJeu", "FlammeAction", 0},
        {"S31-AccueilHorloge", "etatHorloge", 0},
        {"S39-BanqueDePretMiniJeu", "nbreDocuments", 0},
        {"S49-SalleExpoTableaux", "pasPulsationTableau", 0},
        {"S61-MultimediaMiniJeu", "FlammeAction", 0},
        {"S89-PatrimonialeJournaux-MiniJeu", "FlammeAction", 0},
        {"S99-SousSol-Porte0MiniJeu", "FlammeAction", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene + " " + c.variable);
        fs::path data = xoltest::copyOfData("start-check");
        replaceAfter(data / "scenes" / (c.scene + ".json"), "\"variables\"", "\"name\": \"" + c.variable + "\"",
                     "\"name\": \"" + c.variable + "Z\"");
        const std::string at = std::to_string(c.position);
        EXPECT_EQ(xoltest::startError(data, XOL_GAME_LIBRARY),
                  (data / "scenes" / (c.scene + ".json")).string() + ": variables[" + at + "]: scene \"" + c.scene +
                      "\" holds \"" + c.variable + "Z\" at position " + at +
                      ", where the game library reads its variable \"" + c.variable + "\"");
        fs::remove_all(data);
    }
}

// The scene names the game library knows are the project's scenes, once each.
TEST(Names, TheLibrarysSceneNamesAreTheScenesOfTheData) {
    std::set<std::string> data;
    for (const auto& [name, def] : host::loadProject(XOL_DATA_DIR).scenes) data.insert(name);
    std::set<std::string> named;
    for (const char* scene : xol::scenes::kAll) EXPECT_TRUE(named.insert(scene).second) << scene << " named twice";
    EXPECT_EQ(named, data);
}

}  // namespace
