// A game: its library loaded, its scenes begun and run frame by frame, and
// what they ask of it (names, the trace, the window, sounds, files).
#include "host/game.h"

#include <dlfcn.h>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

#include "host/data_file.h"
#include "host/library_file.h"
#include "host/objects.h"
#include "host/scene.h"
#include "host/text.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace host {

namespace {
// The game whose frame runs on this thread: the services that are given no
// scene (Random, HitBoxesCollision) find their game through it. The host is
// loaded with the program, so its thread storage is reached directly.
thread_local Game* t_current __attribute__((tls_model("initial-exec"))) = nullptr;

// As printf's "%g" writes it.
std::string fmt(double v) {
    // The longest result, such as -1.23457e-308, is 13 characters, so the buffer is ample and the
    // error code of to_chars is not looked at. Unlike printf, to_chars ignores the locale: 0.5 is
    // "0.5" everywhere, and 1234567 becomes "1.23457e+06".
    char buf[32];
    const auto end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 6).ptr;
    return std::string(buf, end);
}
}  // namespace

// Null outside a frame: runFrame sets the pointer on entry and puts the earlier one back on
// leaving.
Game* Game::current() { return t_current; }

Game::Game(Settings settings)
    : settings_(std::move(settings)),
      values_({settings_.workDir, settings_.failSaveAfter, settings_.saveLockMillis, settings_.saveSettleMillis,
               settings_.clock},
              valueReports_),
      rng_(settings_.seed) {
    if (settings_.frameMicros <= 0) throw std::invalid_argument("frame time must be positive");
    project_ = loadProject(settings_.dataDir);
    // Pools and names are set up from the loaded project before the library is opened, so a fault
    // in the data is reported ahead of one in the library.
    pools_.number(project_);
    for (const auto& [name, value] : project_.gameVariables) gameVars_.Declare(name, value);
    registerNames();
    // Working lists for the events, ready before the first frame.
    std::vector<RuntimeObjList*> ready;
    // All 64 are taken before the first is given back; giving each back at once could hand out the
    // same list again and leave just one ready.
    for (int i = 0; i < 64; ++i) ready.push_back(lists_.Take());
    for (RuntimeObjList* list : ready) lists_.GiveBack(list);
    if (settings_.assetDir.empty()) settings_.assetDir = (fs::path(settings_.dataDir) / "assets").string();
    rescanAssets();
    if (!settings_.library.empty()) {
        // Opened once: what is checked is what the loader maps. Only a regular
        // file, one not cut short nor with headers the loader cannot take, and
        // built for this host's interface.
        libraryFile_ = std::make_unique<LibraryFile>(settings_.library);
        libraryFile_->check();
        // A library without entry functions is no game library, whatever it
        // imports; only functions are entries, an IFUNC among them (check()
        // refuses any other symbol of an entry's name).
        std::vector<std::string> played = libraryFile_->scenes();
        // Skipped for a library without entries, so that it is refused below as no game library
        // and not for its interface.
        if (!played.empty()) libraryFile_->checkInterface();
        library_ = libraryFile_->load(settings_.stopDescriptor);
        // The data and the library agree on the scenes, or the game does not start.
        if (played.empty()) {
            // The destructor does not run when a constructor throws, so the library has to be
            // unloaded by hand here and in the handler below.
            dlclose(library_);
            library_ = nullptr;
            throw DataError(settings_.library + ": not a game library: it exports no scene entry function (" +
                            entryName("<scene>") + ")");
        }
        try {
            checkScenes(project_, settings_.dataDir, played);
            // ... and on the variables the events read by position.
            if (const auto declared = libraryFile_->declared())
                checkDeclared(project_, settings_.dataDir, *declared);
        } catch (...) {
            dlclose(library_);
            library_ = nullptr;
            throw;
        }
    }
}

// The library is unloaded last, so its code is still mapped while the value files, the scene and
// the pools are wound up. The pools outlive the scene, whose objects must be gone before the
// memory is freed.
Game::~Game() {
    values_.closeAll();
    values_.finishSaves();
    scene_.reset();
    pools_.free();
    if (library_) dlclose(library_);
}

// Gives each name of the project its handle, then builds one table of types per scene, indexed by
// handle. The tables need the complete set of handles, so they come last. They are appended to, so
// a second call would lengthen them, and they are keyed by the address of the scene's definition,
// so project_.scenes must stay in place afterwards.
void Game::registerNames() {
    for (const auto& [group, members] : project_.groups) {
        handle(group);
        for (const auto& m : members) handle(m);
    }
    for (const auto& [name, type] : project_.objects) handle(name);
    for (const auto& [sceneName, def] : project_.scenes)
        for (const auto& [name, type] : def.objects) handle(name);
    for (const auto& [group, members] : project_.groups) names_.setMembers(handle(group), members);
    for (const auto& [sceneName, def] : project_.scenes) {
        auto& types = types_[&def];
        for (ObjectHandle h = 0; h < names_.size(); ++h) types.push_back(project_.type(def, std::string(names_.nameOf(h))));
    }
}

// With 10 names registered at the start, handles 0 to 9 are answered from the scene's table; a
// handle given out later, 10 or above, is past its end and is looked up in the project by name.
const ObjectType* Game::typeOf(const SceneDef& scene, ObjectHandle object) const {
    auto it = types_.find(&scene);
    if (it != types_.end() && object < it->second.size()) return it->second[object];
    return project_.type(scene, std::string(nameOf(object)));
}

// Rebuilds the table that play() consults, from file name (in cp1252, as events give it) to
// duration in microseconds. -1 means the duration is unknown: such a sound plays on until stopped
// or replaced. Without the directory the table stays empty and nothing can be played.
void Game::rescanAssets() {
    assets_.clear();
    fs::path dir(settings_.assetDir);
    if (!fs::is_directory(dir)) return;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file()) assets_[utf8ToCp1252(e.path().filename().string())] = -1;
    // Only a regular file is read (anything else there is left alone), with
    // the bounds of every data file.
    fs::path durations = dir / "durations.json";
    std::error_code ec;
    if (fs::is_regular_file(durations, ec)) {
        const std::string file = durations.string();
        json j = parseDataFile(file);
        if (!j.is_object()) throw DataError(printable(file) + ": top: expected an object of durations in seconds");
        for (auto it = j.begin(); it != j.end(); ++it) {
            // A value that is no number becomes -1 and fails the same range check as a negative
            // one. The check is written negated so that NaN fails it too.
            const double s = it->is_number() ? it->get<double>() : -1;
            if (!(s >= 0 && s < 1e9))
                throw DataError(printable(file) + ": " + printable(it.key(), 200) +
                                ": expected a duration in seconds, from 0 to 1e9");
            // 1.5 seconds is kept as 1500000. A name listed here without a file in the directory
            // gets an entry as well, and so counts as playable.
            assets_[utf8ToCp1252(it.key())] = static_cast<std::int64_t>(s * 1e6);
        }
    }
    // The directory scan took this file in as an asset; it is taken out again at the end.
    assets_.erase("durations.json");
}

void* Game::symbol(const std::string& name) const {
    return library_ ? dlsym(library_, name.c_str()) : nullptr;
}

// Only marks the scene as pending; runFrame builds it at the start of the next frame. An empty
// name stands for the project's first scene, and that name is checked as well.
void Game::start(const std::string& scene) {
    std::string name = scene.empty() ? project_.firstScene : scene;
    if (!project_.scenes.count(name))
        throw std::invalid_argument("unknown scene \"" + printable(cp1252ToUtf8(name), 200) + "\"");
    pendingScene_ = name;
    hasPending_ = true;
}

// The counterpart of start() for running events: an unknown name is reported, not thrown, and
// leaves the current scene and any earlier request as they were. Of several valid requests in one
// frame the last wins, since the change happens when the next frame starts.
void Game::requestScene(const std::string& name) {
    if (!project_.scenes.count(name)) {
        {
            // A long name is cut, its length said.
            constexpr std::size_t kMost = 200;
            std::string line = "error: change to an unknown scene ";
            appendQuoted(line, std::string_view(name).substr(0, kMost));
            if (name.size() > kMost) line += "... (" + std::to_string(name.size()) + " bytes)";
            record(line + " ignored");
        }
        addError("unknown scene " + name);
        return;
    }
    pendingScene_ = name;
    hasPending_ = true;
}

void Game::beginScene() {
    const SceneDef& def = project_.scenes.at(pendingScene_);
    // Cleared before anything is created, so a request made from here on counts as a new one.
    hasPending_ = false;
    // The old scene is kept alive until the new one is constructed, because the constructor is
    // given it; it is destroyed before the first instance is created.
    std::unique_ptr<RuntimeScene> previous = std::move(scene_);
    scene_ = std::make_unique<RuntimeScene>(*this, def, previous.get());
    trace_.beginScene(def.name);
    previous.reset();
    for (const auto& inst : def.instances) {
        RuntimeObject* o = scene_->create(inst.object, inst.x, inst.y, inst.layer);
        if (!o) continue;
        o->SetZOrder(inst.zOrder);
        for (const auto& [name, value] : inst.variables) o->GetVariables().Get(name) = value;
        if (auto* s = dynamic_cast<RuntimeSpriteObject*>(o)) {
            // A negative opacity means the data sets none, and the object keeps its own.
            if (inst.opacity >= 0) s->SetOpacity(inst.opacity);
            s->SetCurrentAnimation(inst.animation);
        } else if (auto* t = dynamic_cast<RuntimeTextObject*>(o)) {
            if (inst.opacity >= 0) t->SetOpacity(inst.opacity);
        } else if (auto* ts = dynamic_cast<RuntimeTiledSpriteObject*>(o)) {
            if (inst.opacity >= 0) ts->SetOpacity(inst.opacity);
        }
    }
    std::string& line = lineBuffer();
    line += "scene ";
    appendUtf8(line, def.name);
    record(line);
}

void Game::step() { runFrame(nullptr); }

void Game::step(const std::function<void(RuntimeContext&)>& events) { runFrame(&events); }

void Game::runFrame(const std::function<void(RuntimeContext&)>* events) {
    // This game is the thread's for the frame, then the one before it is again.
    struct Current {
        // Frames can nest when the events of one game step another on the same thread. The
        // destructor restores the outer game even when an exception leaves the frame.
        Game* before;
        explicit Current(Game* g) : before(t_current) { t_current = g; }
        ~Current() { t_current = before; }
    } current(this);
    if (!scene_ && !hasPending_) start();
    // Counted before anything is recorded, so lines about beginning a scene carry the number of
    // the scene's first frame.
    ++frame_;
    pressRead_ = false;
    timersAfterPress_.clear();
    // A scene's timers do not advance in the frame that begins it; they move from its second frame
    // on.
    if (hasPending_) beginScene();
    else scene_->advanceTimers(settings_.frameMicros);
    Entry entry = nullptr;
    auto it = entries_.find(scene_->def.name);
    // Events passed in replace the library's entry for this frame, which is then neither looked up
    // nor called.
    if (events) {
        RuntimeContext ctx(scene_.get());
        (*events)(ctx);
    } else if (it != entries_.end()) {
        entry = it->second;
    } else {
        entry = reinterpret_cast<Entry>(symbol(entryName(scene_->def.name)));
        // A missing entry is remembered as null too, so it is looked up and reported once per
        // scene name, not in each frame.
        entries_[scene_->def.name] = entry;
        if (!entry) {
            record("error: the game library has no " + entryName(scene_->def.name));
            addError("no entry function for " + scene_->def.name);
        }
    }
    if (entry && !events) {
        RuntimeContext ctx(scene_.get());
        // eventsStopped() leaves the reason here; without the clearing, a stop that gives none
        // would show that of an earlier stop.
        stopReason_.clear();
        // Not 0: an exception stopped the frame's events inside the library.
        if (entry(&ctx) != 0) {
            record("error: the events of " + cp1252ToUtf8(scene_->def.name) + " stopped on an exception" +
                   (stopReason_.empty() ? "" : ": " + stopReason_));
            addError("events stopped in " + scene_->def.name);
        }
    }
    // From here on the order matters: the events are done, so value files are closed, the scene
    // ends its frame with the mouse as it stands, and only then are deleted objects freed. The
    // clock moves last, so during a frame it shows the time at which that frame began.
    scene_->firstFrame = false;
    values_.closeAll();
    scene_->endFrame(mouseX_, mouseY_, button_);
    scene_->freeDeleted();
    advanceAudio();
    timeMicros_ += settings_.frameMicros;
}

// Keeps each name once, however often it is noted in a frame; runFrame empties the list at the
// start of the next.
void Game::noteTimerAfterPress(std::string_view name) {
    if (std::find(timersAfterPress_.begin(), timersAfterPress_.end(), name) == timersAfterPress_.end())
        timersAfterPress_.emplace_back(name);
}

void Game::setFrameMicros(std::int64_t micros) {
    if (micros <= 0) throw std::invalid_argument("frame time must be positive");
    settings_.frameMicros = micros;
}

// In a window 800 wide, x is held within 0 to 799. Both sides must be at least 1, since std::clamp
// needs its lower bound not to exceed the upper.
void Game::setMouse(double x, double y) {
    mouseX_ = std::clamp(x, 0.0, project_.windowWidth - 1);
    mouseY_ = std::clamp(y, 0.0, project_.windowHeight - 1);
}

// Walks a path: "a/b/c" takes the game variable "a", then its child "b", then that one's child
// "c". Without a slash the variable itself is returned.
gd::Variable& Game::var(const std::string& path) {
    auto slash = path.find('/');
    std::string head = path.substr(0, slash);
    gd::Variable* v = nullptr;
    for (unsigned int i = 0; i < gameVars_.Count(); ++i)
        if (gameVars_.NameAt(i) == head) v = &gameVars_.Get(i);
    if (!v) v = &gameVars_.Get(head);
    while (slash != std::string::npos) {
        auto next = path.find('/', slash + 1);
        v = &v->GetChild(path.substr(slash + 1, next == std::string::npos ? std::string::npos : next - slash - 1));
        slash = next;
    }
    return *v;
}

RuntimeScene& Game::scene() {
    if (!scene_) throw std::logic_error("no scene is running");
    return *scene_;
}

// The shared empty string lets a reference be returned when no scene runs. With a scene, the
// reference is to the name in its definition.
const std::string& Game::sceneName() const {
    static const std::string none;
    return scene_ ? scene_->def.name : none;
}

RuntimeObjList Game::objects(const std::string& name) {
    return scene_ ? scene_->live(name) : RuntimeObjList{};
}

// Building the text may run out of memory, and nothing may be thrown from here; the reason is then
// left empty and the stop is reported without it. Bytes outside printable ASCII become '?', so a
// line break cannot split the trace line.
void Game::eventsStopped(std::string_view reason) noexcept {
    try {
        stopReason_.clear();
        for (char c : reason.substr(0, kMaxStopReason))
            stopReason_ += c >= 0x20 && c < 0x7f ? c : '?';
        if (reason.size() > kMaxStopReason) stopReason_ += "...";
    } catch (...) {
        stopReason_.clear();
    }
}

void Game::record(std::string_view text, bool detail) {
    const TraceLine& line =
        trace_.record(frame_, text, detail, settings_.traceWindow, settings_.traceBytes);
    if (onTrace) onTrace(line);
}

double Game::random(double max) {
    // Written negated so that NaN gives 0, as do negative bounds and those below 1.
    if (!(max >= 1)) return 0;
    // Bounds past 2^53 (infinity included) draw as 2^53.
    auto n = static_cast<std::uint64_t>(std::min(max, 9007199254740992.0));
    // Both ends are included: a bound of 5.7 is cut to 5 and draws a whole number from 0 to 5. Up
    // to 2^53 a double holds each whole number exactly, so the result is not rounded.
    return static_cast<double>(rng_() % (n + 1));
}

void Game::setWindowTitle(const std::string& title) {
    if (title == windowTitle_) return;
    windowTitle_ = title;
    std::string& line = lineBuffer();
    line += "window title ";
    appendQuoted(line, title);
    record(line);
}

void Game::launch(const std::string& file) {
    // Recorded only; nothing is ever run through a shell.
    launched_.push_back(file);
    launchedBytes_ += file.size();
    // The oldest leave first, past the bound.
    std::size_t leave = 0;
    // Counts what has to go first, then erases it in one move. The newest entry stays even if it
    // exceeds the byte bound alone, hence the test for more than one left.
    while (launched_.size() - leave > 1 &&
           (launched_.size() - leave > kMaxLaunched || launchedBytes_ > kMaxLaunchedBytes))
        launchedBytes_ -= launched_[leave++].size();
    launched_.erase(launched_.begin(), launched_.begin() + static_cast<std::ptrdiff_t>(leave));
    std::string& line = lineBuffer();
    line += "launch ";
    appendQuoted(line, file);
    record(line);
}

bool Game::fileExists(const std::string& file) const {
    std::error_code ec;
    // The name comes in cp1252 and is looked up under the work directory. A directory counts as
    // existing; an error of the lookup counts as not existing.
    return fs::exists(fs::path(settings_.workDir) / fs::u8path(cp1252ToUtf8(file)), ec);
}

// --- audio ---

Channel& Game::channel(bool music, unsigned int ch) { return (music ? musics_ : sounds_)[ch]; }

// Returns a copy, and a default channel for a number never used; unlike channel(), it adds nothing
// to the map.
Channel Game::sound(unsigned int ch) const {
    auto it = sounds_.find(ch);
    return it == sounds_.end() ? Channel{} : it->second;
}

Channel Game::music(unsigned int ch) const {
    auto it = musics_.find(ch);
    return it == musics_.end() ? Channel{} : it->second;
}

void Game::play(bool isMusic, std::string_view file, unsigned int ch, bool repeat, float volume,
                float pitch) {
    Channel& c = channel(isMusic, ch);
    c.file.assign(file);
    c.loop = repeat;
    c.volume = std::clamp(volume, 0.0f, 100.0f);
    c.pitch = pitch;
    auto asset = assets_.find(file);
    // An unknown file still takes over the channel: what played there ends, and the trace says
    // "cannot play".
    c.playing = asset != assets_.end();
    // -1 keeps advanceAudio from ending the sound: for a loop, and, through the asset's own -1,
    // for a file of unknown duration.
    c.remainingMicros = c.playing && !repeat ? asset->second : -1;
    std::string& line = lineBuffer();
    line += isMusic ? "music " : "sound ";
    line += std::to_string(ch);
    line += c.playing ? " play " : " cannot play ";
    appendQuoted(line, file);
    if (c.playing) {
        if (repeat) line += " loop";
        line += " volume ";
        line += fmt(c.volume);
        line += " pitch ";
        line += fmt(pitch);
    }
    record(line);
}

void Game::stop(bool isMusic, unsigned int ch) {
    Channel& c = channel(isMusic, ch);
    bool was = c.playing;
    c.playing = false;
    // Stopping a silent channel leaves no line in the trace.
    if (!was) return;
    std::string& line = lineBuffer();
    line += isMusic ? "music " : "sound ";
    line += std::to_string(ch);
    line += " stop";
    record(line);
}

void Game::setGlobalVolume(float v) {
    v = std::clamp(v, 0.0f, 100.0f);
    // Compared after clamping, so asking for 150 when the volume is already 100 changes and
    // records nothing.
    if (v == globalVolume_) return;
    globalVolume_ = v;
    record("global volume " + fmt(v), true);
}

// Runs after the events, so the frame that starts a sound already counts: 1.5 seconds at 20000
// microseconds a frame end with the 75th frame, the first included.
void Game::advanceAudio() {
    for (auto* set : {&sounds_, &musics_})
        for (auto& [ch, c] : *set) {
            if (!c.playing || c.remainingMicros < 0) continue;
            c.remainingMicros -= settings_.frameMicros;
            if (c.remainingMicros <= 0) c.playing = false;
        }
}

// --- value files ---

long Game::ValueReports::frame() const { return game.frame_; }

void Game::ValueReports::record(std::string_view line) { game.record(line); }

// Returns the place of the text in the game's errors, or nothing when the list was full and the
// text was dropped.
std::optional<std::size_t> Game::ValueReports::addError(std::string text) {
    if (!game.addError(std::move(text), true)) return std::nullopt;
    return game.errors.size() - 1;
}

// Keeps at most kMaxErrors texts plus one closing notice, and returns whether this text was kept.
// errorsAt_ grows in step with errors, so an index into one fits the other. A text over 1000 bytes
// is cut to 1000 and "..." is added.
bool Game::addError(std::string text, bool valueFile) {
    constexpr std::size_t kMaxLength = 1000;
    if (errors.size() > kMaxErrors) return false;
    if (errors.size() == kMaxErrors) {
        errors.push_back("more errors, not kept");
        errorsAt_.push_back({frame_, false});
        return false;
    }
    if (text.size() > kMaxLength) {
        text.resize(kMaxLength);
        text += "...";
    }
    errors.push_back(std::move(text));
    errorsAt_.push_back({frame_, valueFile});
    return true;
}

}  // namespace host
