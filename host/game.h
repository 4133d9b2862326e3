// The headless host: runs the game library's scenes frame by frame.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <iterator>
#include <span>
#include <string_view>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/clock.h"
#include "host/names.h"
#include "host/objects.h"
#include "host/pools.h"
#include "host/project.h"
#include "host/trace.h"
#include "host/value_document.h"
#include "host/value_files.h"
#include "runtime/RuntimeContext.h"

namespace host {

struct Settings {
    std::string dataDir = "data";
    std::string workDir = ".";
    std::string assetDir;   // empty: <dataDir>/assets
    std::string library;    // the game library to load
    // A descriptor that becomes readable once the program is asked to stop
    // (-1: none): the load of the game library gives up at once
    // (LibraryFile::load), and the game does not start.
    int stopDescriptor = -1;
    std::int64_t frameMicros = 16667;
    std::uint64_t seed = 1;
    // Trace lines kept for trace(): the most recent ones, 0 for none (the
    // lines still go to onTrace).
    std::size_t traceWindow = 1 << 16;
    // ... and about that many bytes at most (the oldest lines leave first).
    std::size_t traceBytes = 4 << 20;
    // Tests only: >= 0 makes a value-file save's write fail after that many
    // bytes, as on a full disk.
    std::int64_t failSaveAfter = -1;
    // How long a save stays pending while another process holds the
    // folder's lock before it is reported (it stays pending after that).
    std::int64_t saveLockMillis = 5000;
    // How long one version of a file that is empty or no valid document
    // keeps its save pending, read again at every frame, before the save
    // takes it as it is (another program's write in place may be under way).
    std::int64_t saveSettleMillis = 100;
    // Tests only: the clocks the saves read (empty readings: the system's):
    // the steady one those two bounds are measured by and the wall clock,
    // so that a test moves the time a save waits or the second it names, not
    // the machine's load.
    Clock clock;
};

struct Channel {
    std::string file;
    bool playing = false;
    bool loop = false;
    float volume = 100;
    float pitch = 1;
    std::int64_t remainingMicros = -1;  // < 0: until stopped
};

class LibraryFile;

class Game {
public:
    explicit Game(Settings settings);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Starts a scene (the project's first scene when empty) on the next frame.
    void start(const std::string& scene = "");
    // Runs one frame of the running scene.
    void step();
    // Runs one frame with the given events in place of the scene's entry function.
    void step(const std::function<void(RuntimeContext&)>& events);
    void run(int frames) { for (int i = 0; i < frames; ++i) step(); }

    void setMouse(double x, double y);
    void setButton(bool down) { button_ = down; }
    double mouseX() const { return mouseX_; }
    double mouseY() const { return mouseY_; }
    bool button() const { return button_; }
    // The timers the last frame's events named (tested, reset, paused or
    // resumed) after they had read the left button down in that frame, each
    // once, in the order first named: none in a frame that never read it down.
    const std::vector<std::string>& timersAfterPress() const { return timersAfterPress_; }

    RuntimeVariablesContainer& gameVariables() { return gameVars_; }
    // A game variable by name (or by path "teleport/rdc" for a child).
    gd::Variable& var(const std::string& name);
    RuntimeScene& scene();
    bool hasScene() const { return scene_ != nullptr; }
    const std::string& sceneName() const;
    long frame() const { return frame_; }
    std::int64_t timeMicros() const { return timeMicros_; }
    RuntimeObjList objects(const std::string& name);
    const std::string& windowTitle() const { return windowTitle_; }

    // The most recent trace lines since the last clear (at most the window).
    const TraceWindow& trace() const { return trace_.window(); }
    void clearTrace() { trace_.clear(); }
    std::function<void(const TraceLine&)> onTrace;
    // What went wrong, in order: the first kMaxErrors (each cut to 1000
    // bytes), then one line saying that more were not kept.
    std::vector<std::string> errors;
    static constexpr std::size_t kMaxErrors = 1000;
    // Whether errors[i] is over: a save error of a file that a later save of
    // it, written and synced, made good.
    bool madeGood(std::size_t i) const { return values_.madeGood(i); }
    // The frame errors[i] was said in, and whether it is about a value file
    // (a file of the working folder).
    long errorFrame(std::size_t i) const { return i < errorsAt_.size() ? errorsAt_[i].frame : 0; }
    bool aboutValueFile(std::size_t i) const { return i < errorsAt_.size() && errorsAt_[i].valueFile; }

    Channel sound(unsigned int channel) const;
    Channel music(unsigned int channel) const;
    float globalVolume() const { return globalVolume_; }
    // The most recent launched files, oldest first: at most kMaxLaunched, in
    // about kMaxLaunchedBytes (the last one is always kept).
    const std::vector<std::string>& launched() const { return launched_; }
    static constexpr std::size_t kMaxLaunched = 1000;
    static constexpr std::size_t kMaxLaunchedBytes = 1 << 20;
    // Rescans the asset folder (after a test changed it).
    void rescanAssets();

    const Project& project() const { return project_; }
    const Settings& settings() const { return settings_; }
    // Sets the frame time of the frames that follow (positive).
    void setFrameMicros(std::int64_t micros);
    void* symbol(const std::string& name) const;

    // --- used by the runtime services ---
    void record(std::string_view text, bool detail = false);
    // Keeps why the running call's events stopped, for its trace line: at
    // most kMaxStopReason bytes, each outside the printable ASCII range as ?.
    void eventsStopped(std::string_view reason) noexcept;
    static constexpr std::size_t kMaxStopReason = 200;
    // Adds to `errors`, within its bound: whether it was kept.
    bool addError(std::string text, bool valueFile = false);
    // A buffer to put a trace line together in, kept with its capacity.
    std::string& lineBuffer() { return trace_.lineBuffer(); }
    std::int64_t frameMicros() const { return settings_.frameMicros; }
    double random(double max);
    void requestScene(const std::string& name);
    void setWindowTitle(const std::string& title);
    void launch(const std::string& file);
    bool fileExists(const std::string& file) const;
    void play(bool music, std::string_view file, unsigned int channel, bool repeat,
              float volume, float pitch);
    void stop(bool music, unsigned int channel);
    Channel& channel(bool music, unsigned int channel);
    void setGlobalVolume(float v);
    // The events read the left button down; they named a timer.
    void pressRead() { pressRead_ = true; }
    void timerNamed(std::string_view name) {
        if (pressRead_) noteTimerAfterPress(name);
    }

    // The value files (host/value_files.h).
    ValueFile& valueFile(const std::string& file) { return values_.open(file); }
    void closeValueFile(std::string file) { values_.close(std::move(file)); }
    // Saves still pending are written, waiting for the lock up to its bound
    // (saveLockMillis from the call), else given up and reported (at the
    // game's end). `cutShort`, asked after each round of tries, ends the
    // wait at once when it returns true: what is still pending is given up.
    void finishSaves(const std::function<bool()>& cutShort = {}) { values_.finishSaves(cutShort); }
    bool savePending() const { return values_.savePending(); }

    // The game whose frame runs on the calling thread, or nullptr.
    static Game* current();

    // Names by handle (host/names.h).
    ObjectHandle handle(std::string_view name, std::uint64_t hash) { return names_.handle(name, hash); }
    ObjectHandle handle(std::string_view name) { return names_.handle(name); }
    std::size_t handleCount() const { return names_.size(); }
    std::string_view nameOf(ObjectHandle h) const { return names_.nameOf(h); }
    std::span<const ObjectHandle> groupMembers(ObjectHandle group) const { return names_.groupMembers(group); }
    int groupPosition(ObjectHandle group, ObjectHandle member) const { return names_.groupPosition(group, member); }
    // The type an object has in a scene, or nullptr.
    const ObjectType* typeOf(const SceneDef& scene, ObjectHandle object) const;

    // Working lists handed to the events, kept with their capacity.
    RuntimeWorkingLists& workingLists() { return lists_; }

    // A new instance of a type in a scene, and a freed one kept for the
    // next of its type (host/pools.h).
    ObjectPtr make(const ObjectType& type, RuntimeScene& scene) { return pools_.make(type, scene); }
    void recycle(ObjectPtr o) { pools_.recycle(std::move(o)); }

    // Working storage of the services, kept with its capacity; a call leaves
    // nothing in it that a later call reads.
    struct Scratch {
        using Box = HitBox;
        struct Boxed {
            RuntimeObject* o;
            Box b;
        };
        std::vector<std::pair<RuntimeObjList*, RuntimeObject*>> picks;  // PickRandomObject
        std::vector<Boxed> firstLive, secondLive;                       // HitBoxesCollision
    };
    Scratch& scratch() { return scratch_; }

private:
    void registerNames();
    void beginScene();
    void runFrame(const std::function<void(RuntimeContext&)>* events);
    void advanceAudio();
    void noteTimerAfterPress(std::string_view name);

    Settings settings_;
    Project project_;
    void* library_ = nullptr;
    std::unique_ptr<LibraryFile> libraryFile_;  // open while library_ is loaded
    RuntimeVariablesContainer gameVars_;
    std::unique_ptr<RuntimeScene> scene_;
    std::string pendingScene_;
    bool hasPending_ = false;
    long frame_ = 0;
    std::int64_t timeMicros_ = 0;
    double mouseX_ = 0, mouseY_ = 0;
    bool button_ = false;
    bool pressRead_ = false;  // in the running frame
    std::vector<std::string> timersAfterPress_;
    std::string windowTitle_;
    std::string stopReason_;  // of the running call, "" if none was told
    Trace trace_;
    std::map<unsigned int, Channel> sounds_, musics_;
    float globalVolume_ = 100;
    std::vector<std::string> launched_;
    std::size_t launchedBytes_ = 0;  // the names' bytes in launched_
    std::map<std::string, std::int64_t, std::less<>> assets_;  // name -> duration (us), -1 unknown
    struct ErrorAt {
        long frame;
        bool valueFile;
    };
    std::vector<ErrorAt> errorsAt_;  // by place in `errors`
    // The value files report through the game's trace and errors.
    struct ValueReports final : ValueFileReports {
        explicit ValueReports(Game& g) : game(g) {}
        Game& game;
        long frame() const override;
        void record(std::string_view line) override;
        std::optional<std::size_t> addError(std::string text) override;
    };
    ValueReports valueReports_{*this};
    ValueFiles values_;
    std::mt19937_64 rng_;
    using Entry = int (*)(RuntimeContext*);
    std::map<std::string, Entry> entries_;

    NameTable names_;
    std::map<const SceneDef*, std::vector<const ObjectType*>> types_;  // by handle, per scene
    RuntimeWorkingLists lists_;
    Scratch scratch_;
    InstancePools pools_;  // freed after the scene, whose instances go back to them
};

}  // namespace host
