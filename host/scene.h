// One visit of a scene: its variables, instances, timers and cameras.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/project.h"
#include "host/objects.h"
#include "runtime/Variable.h"

namespace host {
class Game;
// Whether a timer holding `micros` has run `seconds` (TimerElapsedTime).
inline bool timerHolds(std::int64_t micros, double seconds) { return static_cast<double>(micros) / 1e6 >= seconds; }
}  // namespace host

class RuntimeScene {
public:
    // A visit that follows `previous` (or none) takes over its storage:
    // its instances go back to the game's pools, and its lists and timers
    // serve again, emptied.
    RuntimeScene(host::Game& game, const host::SceneDef& def, RuntimeScene* previous = nullptr);
    ~RuntimeScene();

    host::Game& game;
    const host::SceneDef& def;
    RuntimeVariablesContainer variables;
    bool firstFrame = true;

    struct Timer {
        std::int64_t micros = 0;
        bool paused = false;
    };
    Timer& timer(std::string_view name);
    // The named timer, or nullptr; unlike timer(), it never makes one.
    const Timer* findTimer(std::string_view name) const;
    const std::map<std::string, Timer, std::less<>>& timers() const { return timers_; }
    void advanceTimers(std::int64_t micros);

    // Creates an instance, or returns nullptr for an object the scene lacks.
    RuntimeObject* create(std::string_view name, double x, double y, std::string_view layer);
    const RuntimeObjList& live(std::string_view name) const;
    const RuntimeObjList& live(ObjectHandle object) const;
    // A group's members that have live instances, in declared order.
    std::span<const ObjectHandle> liveMembers(ObjectHandle group);
    void remove(host::Object* o);
    // After the entry function: motion, drag, freeing deleted instances.
    void endFrame(double mouseX, double mouseY, bool button);
    void freeDeleted();
    int layerIndex(const std::string& layer) const;

    double zoom(std::string_view layer, unsigned int camera) const;
    void setZoom(std::string_view layer, unsigned int camera, double z);

private:
    std::vector<host::ObjectPtr> instances_;
    std::vector<RuntimeObjList> live_;  // by handle
    struct LiveMembers {
        bool fresh = false;
        std::vector<ObjectHandle> members;
    };
    std::vector<LiveMembers> liveMembers_;  // by group handle
    bool liveMembersStale_ = true;  // an object gained its first or lost its last instance
    std::map<std::string, Timer, std::less<>> timers_;
    std::vector<decltype(timers_)::node_type> spareTimers_;  // a previous visit's, for new timers
    // The timers named last, by where the caller's name lies: a name the
    // caller keeps (a constant) finds its timer again with one comparison.
    struct RecentTimer {
        const std::string* name = nullptr;
        Timer* timer = nullptr;
    };
    RecentTimer recentTimers_[32];
    struct Zoom {
        std::string layer;
        unsigned int camera;
        double z;
    };
    std::vector<Zoom> zooms_;
    host::Object* dragged_ = nullptr;
    bool wasDown_ = false;
    double lastMouseX_ = 0, lastMouseY_ = 0;
};
