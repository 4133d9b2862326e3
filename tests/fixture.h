// A game on the repository's project data and the built game library, with
// its own working directory and a frame time of 1/64 s.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <stdlib.h>

#include "frame/events.h"
#include "host/game.h"
#include "host/scene.h"

namespace xoltest {

namespace fs = std::filesystem;

// A new, empty folder of its own under the temporary folder (mkdtemp), so
// that tests running at once never share one.
inline fs::path freshDir(const std::string& tag) {
    std::string pattern = (fs::temp_directory_path() / ("xol-test-" + tag + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
    return fs::path(pattern);
}

// A copy of the repository's data in a new folder of its own.
inline fs::path copyOfData(const std::string& tag) {
    fs::path dir = freshDir(tag);
    fs::copy(XOL_DATA_DIR, dir, fs::copy_options::recursive);
    return dir;
}

// The file's bytes ("" when it cannot be read).
inline std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The keys a save of the game writes under Root/IdJoueur, beside the player's
// identifier (its "@value"); the save's trace line counts both.
inline constexpr unsigned kSaveKeys = 52;
inline std::string saveLine() { return "save Sauvegarde.cfg: " + std::to_string(kSaveKeys + 1) + " keys"; }

// Settings of a game without the game library, in that working folder: its
// frames run the events a test gives.
inline host::Settings bare(const fs::path& work) {
    host::Settings s;
    s.dataDir = XOL_DATA_DIR;
    s.workDir = work.string();
    s.frameMicros = 15625;
    return s;
}

// A data folder of its own with the least a project needs: the scene
// `scene` ("A"), its first, and the object type "X", both empty.
inline fs::path smallData(const std::string& tag, const std::string& scene = "A") {
    fs::path dir = freshDir(tag);
    fs::create_directories(dir / "objects");
    fs::create_directories(dir / "scenes");
    std::ofstream(dir / "project.json") << R"({"firstScene": ")" << scene << R"(", "variables": []})";
    std::ofstream(dir / "objects" / "x.json") << R"({"objects": {"X": {}}})";
    std::ofstream(dir / "scenes" / (scene + ".json")) << R"({"name": ")" << scene << R"("})";
    return dir;
}

// The first `from` in the file made `to`; fails the test if there is none.
inline void replaceIn(const fs::path& file, const std::string& from, const std::string& to) {
    std::ifstream in(file, std::ios::binary);
    std::string text(std::istreambuf_iterator<char>(in), {});
    in.close();
    auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// The error that stops a game on the data with the library from starting, ""
// if it starts; the game has a working folder of its own.
inline std::string startError(const fs::path& data, const fs::path& library) {
    const fs::path work = freshDir("start");
    host::Settings s;
    s.dataDir = data.string();
    s.library = library.string();
    s.workDir = work.string();
    std::string what;
    try {
        host::Game game(s);
    } catch (const std::exception& e) {
        what = e.what();
    }
    fs::remove_all(work);
    return what;
}

class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        work = freshDir("work");
        settings.dataDir = XOL_DATA_DIR;
        settings.library = XOL_GAME_LIBRARY;
        settings.workDir = work.string();
        settings.frameMicros = 15625;  // 1/64 s
        game = std::make_unique<host::Game>(settings);
    }
    void TearDown() override {
        game.reset();
        fs::remove_all(work);
    }

    // A new game for the next case of a table.
    void fresh() {
        TearDown();
        SetUp();
    }
    // Starts a scene and runs its first frame.
    void enter(const std::string& scene) {
        game->start(scene);
        game->step();
    }
    // Variables by name: of the game, of the running scene, of an instance.
    double num(const std::string& name) { return game->var(name).GetValue(); }
    std::string str(const std::string& name) { return game->var(name).GetString(); }
    gd::Variable& sceneVar(const std::string& name) { return game->scene().variables.Get(name); }
    double sceneNum(const std::string& name) { return sceneVar(name).GetValue(); }
    static gd::Variable& var(RuntimeObject* o, const std::string& name) { return o->GetVariables().Get(name); }
    static double num(RuntimeObject* o, const std::string& name) { return var(o, name).GetValue(); }
    static std::string str(RuntimeObject* o, const std::string& name) { return var(o, name).GetString(); }
    std::size_t count(const std::string& object) { return game->objects(object).size(); }
    void touch(const std::string& file, const std::string& content = "") {
        std::ofstream(work / file, std::ios::binary) << content;
    }
    // Enters room 30 and runs until its autosave is written.
    void autosave() {
        game->var("piecesAllerA") = 30;
        enter("Pieces1");
        game->run(30);
    }
    // The names in the folder (the working one by default) beside the save, sorted.
    std::vector<std::string> beside(const fs::path& dir) const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename() != "Sauvegarde.cfg") names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::string> beside() const { return beside(work); }
    bool traced(const std::string& text) const {
        for (const auto& l : game->trace())
            if (l.text.find(text) != std::string::npos) return true;
        return false;
    }
    // Whether the file, or any file, started playing in the last frame.
    bool playedNow(const std::string& file) const {
        for (const auto& l : game->trace())
            if (l.frame == game->frame() && l.text.find("play \"" + file + "\"") != std::string::npos) return true;
        return false;
    }
    // How many times the file started playing in the kept trace (in the last
    // frame only, with `nowOnly`), and the frame it last started in (-1: never).
    int plays(const std::string& file, bool nowOnly = false) const {
        int n = 0;
        for (const auto& l : game->trace())
            if ((!nowOnly || l.frame == game->frame()) && l.text.find("play \"" + file + "\"") != std::string::npos) ++n;
        return n;
    }
    int lastPlayed(const std::string& file) const {
        int at = -1;
        for (const auto& l : game->trace())
            if (l.text.find("play \"" + file + "\"") != std::string::npos) at = static_cast<int>(l.frame);
        return at;
    }
    bool anySoundNow() const {
        for (const auto& l : game->trace())
            if (l.frame == game->frame() && l.text.find("play \"") != std::string::npos) return true;
        return false;
    }
    // An object a scene lays out: its one instance, its layer, place, Z-order,
    // opacity and animation and, for a sprite, its scale both ways.
    struct LaidOut {
        const char* name;
        const char* layer;
        double x, y;
        int z;
        double opacity;
        int animation;
        double scale;
    };
    void expectLaidOut(const std::vector<LaidOut>& rows) {
        for (const LaidOut& r : rows) {
            SCOPED_TRACE(r.name);
            auto list = game->objects(r.name);
            EXPECT_EQ(list.size(), 1u);
            if (list.empty()) continue;
            RuntimeObject* o = list.front();
            EXPECT_EQ(o->GetLayer(), r.layer);
            EXPECT_EQ(o->GetX(), r.x);
            EXPECT_EQ(o->GetY(), r.y);
            EXPECT_EQ(o->GetZOrder(), r.z);
            EXPECT_EQ(xol::opacity(o), r.opacity);
            EXPECT_EQ(xol::animation(o), r.animation);
            if (auto* s = xol::sprite(o)) {
                EXPECT_DOUBLE_EQ(s->GetScaleX(), r.scale);
                EXPECT_DOUBLE_EQ(s->GetScaleY(), r.scale);
            }
        }
    }
    // Moves the mouse there for one frame, then presses the button for one frame.
    void click(double x, double y) {
        game->setMouse(x, y);
        game->step();
        game->setButton(true);
        game->step();
        game->setButton(false);
    }

    fs::path work;
    host::Settings settings;
    std::unique_ptr<host::Game> game;
};

}  // namespace xoltest
