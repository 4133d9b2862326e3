// Project data: scenes, layers, object types, groups, initial instances and
// variables, read from the data folder.
#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/data_file.h"
#include "host/library_file.h"
#include "runtime/Variable.h"

namespace host {

struct Point {
    double x = 0, y = 0;
};

struct Animation {
    int frames = 1;
    double width = 0, height = 0;
    Point origin;
    std::map<std::string, Point, std::less<>> points;
};

enum class Kind { Sprite, Text, TiledSprite };

struct ObjectType {
    std::string name;
    std::string file;  // the data file that declares it
    Kind kind = Kind::Sprite;
    // Declared variables in position order with their defaults.
    std::vector<std::pair<std::string, gd::Variable>> variables;
    std::vector<Animation> animations;  // sprites: at least one
    std::vector<std::string> behaviours;
    double opacity = 255;
    double scale = 1;
    double width = 0, height = 0;  // text and tiled sprites
    double characterSize = 20;
    std::string text;
    // The host's pool of its instances (host/pools.h): set by
    // InstancePools::number alone, which Game::Game calls on the game's own
    // project; kNoPool before. Only a type that passed through it may make
    // an instance, which the check build (XOL_CHECK_POOLS) makes sure of.
    static constexpr std::size_t kNoPool = static_cast<std::size_t>(-1);
    std::size_t pool = kNoPool;
};

struct Instance {
    std::string object;
    double x = 0, y = 0;
    std::string layer;
    int zOrder = 0;
    std::map<std::string, gd::Variable> variables;
    double opacity = -1;  // < 0: the type's
    int animation = 0;
};

struct SceneDef {
    std::string name;
    std::string file;  // the data file it came from
    std::vector<std::string> layers;
    std::vector<std::pair<std::string, gd::Variable>> variables;
    std::map<std::string, ObjectType> objects;  // scene-specific types
    std::vector<Instance> instances;
};

struct Project {
    std::string firstScene;
    double windowWidth = 800, windowHeight = 600;
    std::vector<std::pair<std::string, gd::Variable>> gameVariables;
    std::map<std::string, std::vector<std::string>> groups;
    std::map<std::string, ObjectType> objects;  // types shared by every scene
    std::map<std::string, SceneDef> scenes;
    std::map<std::string, std::string> settings;

    // The type an object name has in a scene, or nullptr.
    const ObjectType* type(const SceneDef& scene, const std::string& name) const;
};

// The most the data may give of each (a count, or a list's entries); more is
// a DataError naming the file and the place.
constexpr std::size_t kMaxAnimations = 1000;        // of an object type
constexpr std::size_t kMaxAllAnimations = 100000;   // of every type of the project
constexpr std::size_t kMaxFrames = 10000;           // of an animation
constexpr std::size_t kMaxPoints = 1000;            // of an animation
constexpr std::size_t kMaxVariables = 10000;        // of a list of variables, an instance, a structure
constexpr std::size_t kMaxInstances = 100000;       // of a scene
constexpr std::size_t kMaxLayers = 1000;            // of a scene
constexpr std::size_t kMaxObjectTypes = 10000;      // of a file
constexpr std::size_t kMaxGroups = 1000;
constexpr std::size_t kMaxMembers = 10000;          // of a group
constexpr std::size_t kMaxSettings = 10000;         // of the project
constexpr std::size_t kMaxBehaviours = 1000;        // of an object type
constexpr int kMaxWhole = 1000000;                  // a whole number's size (a Z-order from its negative)

// Why a symbolic link is refused where a folder (or a regular file) is
// wanted: "a symbolic link to T (the path it leads to, when T is relative),
// which does not lead to a folder" or "..., which cannot be followed: CAUSE";
// "" when the path is no link, or leads to what is wanted.
std::string linkFault(const std::string& path, bool folder);

// Reads project.json, objects/*.json and scenes/*.json under the folder.
Project loadProject(const std::string& folder);

// Checks the project's scenes against those the game library plays (from its
// entry functions): each one has the other.
void checkScenes(const Project& project, const std::string& folder, const std::vector<std::string>& played);

// Checks that each declared variable is at its position in the project data;
// DataError otherwise, naming the file, the place, the scene or object type,
// and the variable.
void checkDeclared(const Project& project, const std::string& folder, const std::vector<DeclaredVariable>& declared);

}  // namespace host
