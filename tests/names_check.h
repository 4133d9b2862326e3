// The check of the game library's declared names against the project data:
// every declared object type and group exists (in its scene, where the
// declaration names one), every declared variable's position holds that
// variable, every default the events rely on for a type they create is the
// data's, every game variable sits at its position.
#pragma once

#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "frame/names.h"
#include "host/project.h"
#include "scenes/names.h"

namespace xol::names {

// Declared names that the project data contradicts; the message lists each.
struct NameError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Checker {
public:
    explicit Checker(const host::Project& project) : project_(project) {}
    explicit Checker(host::Project&&) = delete;  // the checker keeps a reference

    // Object types, looked up in the scene (its own types, then the shared
    // ones), or among the shared types when scene is empty.
    template <class... T>
    void types(Types<T...>, std::string_view scene = {}) {
        (type<T>(scene), ...);
    }
    template <class... T>
    void groups(Types<T...>) {
        (group<T>(), ...);
    }
    // A scene's declared variables: each at its position in the scene's list.
    template <class S>
    void sceneVariables() {
        const host::SceneDef* def = sceneDef(S::scene);
        if (!def) return;
        if constexpr (requires { std::size(S::variables); })
            for (const SceneVar& v : S::variables) {
                if (v.index >= def->variables.size() || def->variables[v.index].first != v.name)
                    fault("scene variable " + std::string(v.name) + " of scene " + std::string(S::scene) +
                          " is not at position " + std::to_string(v.index) +
                          (v.index < def->variables.size() ? " (it holds " + def->variables[v.index].first + ")"
                                                           : std::string(" (the scene has fewer)")));
            }
    }
    template <std::size_t N>
    void gameVariables(const GameVar (&all)[N]) {
        const auto& data = project_.gameVariables;
        if (data.size() != N)
            fault("the data holds " + std::to_string(data.size()) + " game variables, the code declares " +
                  std::to_string(N));
        for (const GameVar& v : all)
            if (v.index >= data.size() || data[v.index].first != v.name)
                fault("game variable " + std::string(v.name) + " is not at position " + std::to_string(v.index) +
                      (v.index < data.size() ? " (it holds " + data[v.index].first + ")" : std::string()));
    }

    const std::vector<std::string>& faults() const { return faults_; }
    // Throws NameError naming every fault found.
    void require() const {
        if (faults_.empty()) return;
        std::string message = "declared names the project data contradicts:";
        for (const std::string& f : faults_) message += "\n  " + f;
        throw NameError(message);
    }

private:
    template <class T>
    void type(std::string_view scene) {
        const std::string name(T::name.text);
        const host::ObjectType* t = nullptr;
        if (scene.empty()) {
            auto it = project_.objects.find(name);
            if (it != project_.objects.end()) t = &it->second;
        } else if (const host::SceneDef* def = sceneDef(scene)) {
            t = project_.type(*def, name);
        } else {
            return;
        }
        if (!t) {
            fault("object " + name + (scene.empty() ? std::string() : " of scene " + std::string(scene)) +
                  " is not in the data");
            return;
        }
        if constexpr (requires { std::size(T::variables); })
            for (const auto& v : T::variables) {
                if (v.index >= t->variables.size() || t->variables[v.index].first != v.name)
                    fault("variable " + std::string(v.name) + " of object " + name + " is not at position " +
                          std::to_string(v.index) +
                          (v.index < t->variables.size() ? " (it holds " + t->variables[v.index].first + ")"
                                                         : std::string(" (the type has fewer)")));
            }
        if constexpr (requires { std::size(T::defaults); })
            for (const VarDefault& d : T::defaults) {
                // A variable missing from its position is reported above.
                if (d.index >= t->variables.size() || t->variables[d.index].first != d.name) continue;
                const double data = t->variables[d.index].second.GetValue();
                if (data != d.value)
                    fault("variable " + std::string(d.name) + " of object " + name + " defaults to " +
                          number(data) + ", not " + number(d.value));
            }
        if constexpr (requires { T::defaultOpacity; })
            if (t->opacity != T::defaultOpacity)
                fault("object " + name + " has the opacity " + number(t->opacity) + ", not " +
                      number(T::defaultOpacity));
    }
    static std::string number(double v) {
        std::ostringstream s;
        s << v;
        return s.str();
    }
    // A group, and the variables read by name on its members: some member declares each.
    template <class T>
    void group() {
        const std::string name(T::name.text);
        auto it = project_.groups.find(name);
        if (it == project_.groups.end()) {
            fault("group " + name + " is not in the data");
            return;
        }
        if constexpr (requires { std::size(T::variables); })
            for (const auto& v : T::variables) {
                bool declared = false;
                for (const std::string& member : it->second) {
                    auto t = project_.objects.find(member);
                    if (t == project_.objects.end()) continue;
                    for (const auto& d : t->second.variables) declared = declared || d.first == v.name;
                }
                if (!declared)
                    fault("variable " + std::string(v.name) + " of group " + name +
                          " is declared by none of its members");
            }
    }
    const host::SceneDef* sceneDef(std::string_view scene) {
        auto it = project_.scenes.find(std::string(scene));
        if (it == project_.scenes.end()) {
            fault("scene " + std::string(scene) + " is not in the data");
            return nullptr;
        }
        return &it->second;
    }
    void fault(std::string f) { faults_.push_back(std::move(f)); }

    const host::Project& project_;
    std::vector<std::string> faults_;
};

// Throws NameError, naming each name the data contradicts.
inline void checkDeclared(const host::Project& project) {
    Checker check(project);
    visitDeclared(check);
    check.require();
}

}  // namespace xol::names
