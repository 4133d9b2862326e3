// The runtime services the game library calls.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "host/game.h"
#include "host/scene.h"
#include "host/text.h"
#include "runtime/RuntimeContext.h"

// The runtime interface the host provides: the game library refers to it.
extern "C" const unsigned int XOL_RUNTIME_INTERFACE_MARKER = XOL_RUNTIME_INTERFACE;

namespace {

host::Game& game(RuntimeScene& scene) { return scene.game; }

// A null pointer counts as not alive, so the walks below pass over it.
bool alive(const RuntimeObject* o) { return o && !o->IsDeleted(); }

using Box = host::Game::Scratch::Box;
using Boxed = host::Game::Scratch::Boxed;

}  // namespace

namespace host {

// Every instance the services are given is one the host made (a sprite is
// a host::Sprite, a text a host::Text), so that its box is read in one call.
HitBox hitBoxOf(RuntimeObject* o) {
    double x, y, w, h;
    if (RuntimeSpriteObject* s = o->AsSprite()) static_cast<const host::Sprite*>(s)->hitBox(x, y, w, h);
    else if (RuntimeTextObject* t = o->AsText()) static_cast<const host::Text*>(t)->hitBox(x, y, w, h);
    else x = o->GetDrawableX(), y = o->GetDrawableY(), w = o->GetWidth(), h = o->GetHeight();
    // A negative size means the box extends left or up from its position. It is turned around so
    // that overlap tests can rely on sizes of at least 0: x 50 with width -20 becomes x 30 with
    // width 20.
    if (w < 0) { x += w; w = -w; }
    if (h < 0) { y += h; h = -h; }
    return {x, y, w, h};
}

}  // namespace host

// --- context ---

RuntimeContext* RuntimeContext::StartNewFrame() { return this; }
RuntimeVariablesContainer& RuntimeContext::GetGameVariables() { return scene->game.gameVariables(); }
RuntimeVariablesContainer& RuntimeContext::GetSceneVariables() { return scene->variables; }

RuntimeObjList RuntimeContext::GetObjectsRawPointers(std::string_view name) {
    // Returns a copy, so the caller may create or remove instances while walking it.
    // GetLiveObjects() instead hands out the scene's own list, which changes under such a walk.
    return scene->live(name);
}

const std::vector<std::string>& RuntimeContext::GetGroupMembers(std::string_view group) {
    static const std::vector<std::string> none;
    const auto& groups = scene->game.project().groups;
    auto it = groups.find(std::string(group));
    // The reference leads into the project's data, or to a shared empty list for an unknown group.
    return it == groups.end() ? none : it->second;
}

ObjectHandle RuntimeContext::GetObjectHandle(std::string_view name, std::uint64_t hash) {
    return scene->game.handle(name, hash);
}
std::string_view RuntimeContext::GetObjectName(ObjectHandle object) { return scene->game.nameOf(object); }
const RuntimeObjList& RuntimeContext::GetLiveObjects(ObjectHandle object) { return scene->live(object); }
std::span<const ObjectHandle> RuntimeContext::GetGroupMemberHandles(ObjectHandle group) {
    // Gives all the declared members, whether or not they have instances; GetGroupLiveMembers()
    // leaves out those without any.
    return scene->game.groupMembers(group);
}
int RuntimeContext::GetGroupMemberPosition(ObjectHandle group, ObjectHandle member) {
    return scene->game.groupPosition(group, member);
}
std::span<const ObjectHandle> RuntimeContext::GetGroupLiveMembers(ObjectHandle group) {
    return scene->liveMembers(group);
}
RuntimeWorkingLists& RuntimeContext::GetWorkingLists() { return scene->game.workingLists(); }

RuntimeObjList* RuntimeWorkingLists::Grow() {
    // Each list is allocated on its own, so its address survives the growth of all_.
    all_.push_back(std::make_unique<RuntimeObjList>());
    all_.back()->reserve(32);
    // With room for every list that exists, free_ can take them all back without allocating.
    free_.reserve(all_.size());
    return all_.back().get();
}

RuntimeContext& RuntimeContext::ClearObjectListsMap() {
    // Starts a chain of ClearObjectListsMap(), AddObjectListToMap() and ReturnObjectListsMap().
    // The context has a single map under construction, so a second chain must not begin before the
    // first has returned its map.
    building_.clear();
    return *this;
}

RuntimeContext& RuntimeContext::AddObjectListToMap(std::string_view name, RuntimeObjList& list) {
    // Adding a name again replaces its list. The map keeps only the pointer, so the list must
    // outlive the map.
    building_[name] = &list;
    return *this;
}

ObjectListsMap RuntimeContext::ReturnObjectListsMap() {
    ObjectListsMap built = std::move(building_);
    building_.clear();
    return built;
}

// --- object-list maps ---

ObjectListsMap& ObjectListsMap::operator=(const ObjectListsMap& other) {
    if (this == &other) return *this;
    // The entries refer to the strings in names_. A forward_list never moves its strings, whereas
    // a vector would leave the entries dangling when it grew. Everything is built aside first, so
    // a failed allocation leaves this map as it was. The object lists themselves are shared with
    // the other map, not copied.
    std::forward_list<std::string> names;
    std::vector<ObjectListsMapEntry> owned;
    for (const auto& [name, list] : other) {
        names.emplace_front(name);
        owned.push_back({names.front(), list});
    }
    names_ = std::move(names);
    owned_ = std::move(owned);
    data_ = owned_.data();
    size_ = owned_.size();
    return *this;
}

ObjectListsMap& ObjectListsMap::operator=(ObjectListsMap&& other) noexcept {
    if (this == &other) return *this;
    // Must be worked out before the moves, which empty other.owned_. A map that owns its entries
    // then points to the storage it took over, while one that only borrows them goes on pointing
    // to the same outside array.
    const bool owning = other.data_ == other.owned_.data();
    names_ = std::move(other.names_);
    owned_ = std::move(other.owned_);
    data_ = owning ? owned_.data() : other.data_;
    size_ = other.size_;
    other.clear();
    return *this;
}

void ObjectListsMap::own() {
    // A map may borrow an array of entries that it must not alter. Before the first change it is
    // copied into storage of its own; a map that already owns its entries returns here.
    if (data_ == owned_.data()) return;
    ObjectListsMap copy(*this);
    *this = std::move(copy);
}

RuntimeObjList*& ObjectListsMap::operator[](std::string_view name) {
    own();
    // The binary search needs the entries in name order, which inserting at the found place keeps:
    // "b" goes between "a" and "c". Borrowed entries are copied in the order they have, so they
    // must be sorted already.
    auto at = std::lower_bound(owned_.begin(), owned_.end(), name,
                               [](const ObjectListsMapEntry& e, std::string_view n) { return e.first < n; });
    if (at == owned_.end() || at->first != name) {
        names_.emplace_front(name);
        // A new name starts with a null list. The caller has to set it before the map reaches a
        // service, since the services dereference each list.
        at = owned_.insert(at, {names_.front(), nullptr});
        // The insertion may have moved the entries, so data_ and size_ are set again. For the same
        // reason a reference returned earlier does not survive adding a name.
        data_ = owned_.data();
        size_ = owned_.size();
    }
    return at->second;
}

ObjectListsMap::const_iterator ObjectListsMap::find(std::string_view name) const {
    // A plain walk works on owned and borrowed entries alike and does not depend on their order.
    for (auto it = begin(); it != end(); ++it)
        if (it->first == name) return it;
    return end();
}

void ObjectListsMap::clear() {
    names_.clear();
    owned_.clear();
    // Also ends any borrowing: the map then counts as the owner of its empty storage.
    data_ = owned_.data();
    size_ = 0;
}

// --- scene, window, input ---

bool SceneJustBegins(RuntimeScene& scene) { return scene.firstFrame; }
void ChangeScene(RuntimeScene& scene, std::string_view name) { game(scene).requestScene(std::string(name)); }
void SetWindowTitle(RuntimeScene& scene, std::string_view title) { game(scene).setWindowTitle(std::string(title)); }
void SetCameraZoom(RuntimeScene& scene, double zoom, std::string_view layer, unsigned int camera) {
    scene.setZoom(layer, camera, zoom);
    char buf[64];
    // "%g" writes 2.0 as 2 and keeps six significant digits, so the recorded text can be rounder
    // than the zoom the scene holds. A line is recorded at each call, even when the zoom stays the
    // same.
    std::snprintf(buf, sizeof buf, "%g", zoom);
    std::string line = "zoom ";
    host::appendQuoted(line, layer);
    game(scene).record(line + " " + buf, true);
}
double GetCameraZoom(RuntimeScene& scene, std::string_view layer, unsigned int camera) {
    return scene.zoom(layer, camera);
}
void EventsStopped(RuntimeScene& scene, std::string_view reason) { game(scene).eventsStopped(reason); }

double GetElapsedTimeInSeconds(RuntimeScene& scene) {
    return static_cast<double>(game(scene).frameMicros()) / 1e6;
}

// The mouse in a layer's coordinates: a camera zoom scales about the window's centre.
double GetCursorXPosition(RuntimeScene& scene, std::string_view layer, unsigned int camera) {
    // In a window 800 wide with zoom 2, a mouse at 600 gives 400 + 200 / 2 = 500. A zoom of 0
    // would divide by zero, so the unscaled position is returned.
    double c = game(scene).project().windowWidth / 2, z = scene.zoom(layer, camera);
    return z == 0 ? game(scene).mouseX() : c + (game(scene).mouseX() - c) / z;
}
double GetCursorYPosition(RuntimeScene& scene, std::string_view layer, unsigned int camera) {
    // Scales about half the height: in a window 600 high with zoom 0.5, a mouse at 0 gives 300 -
    // 300 / 0.5 = -300.
    double c = game(scene).project().windowHeight / 2, z = scene.zoom(layer, camera);
    return z == 0 ? game(scene).mouseY() : c + (game(scene).mouseY() - c) / z;
}
bool MouseButtonPressed(RuntimeScene& scene, std::string_view button) {
    // Only "Left" is known; every other name reads as not pressed. The game is told of the read
    // only when the answer is true.
    const bool down = button == "Left" && game(scene).button();
    if (down) game(scene).pressRead();
    return down;
}

// --- timers ---

namespace {
// The named timer, noted for Game::timersAfterPress.
RuntimeScene::Timer& named(RuntimeScene& scene, std::string_view name) {
    // Every timer service passes through here, so even a question about a timer creates it when
    // missing, running from 0. RuntimeScene::findTimer() is the way to look without that effect.
    game(scene).timerNamed(name);
    return scene.timer(name);
}
}  // namespace

// Only the time goes back to 0; a paused timer stays paused.
void ResetTimer(RuntimeScene& scene, std::string_view name) { named(scene, name).micros = 0; }
bool TimerElapsedTime(RuntimeScene& scene, double seconds, std::string_view name) {
    // The limit itself counts as elapsed: 1500000 microseconds satisfy 1.5 seconds.
    return host::timerHolds(named(scene, name).micros, seconds);
}
void PauseTimer(RuntimeScene& scene, std::string_view name) { named(scene, name).paused = true; }
void UnPauseTimer(RuntimeScene& scene, std::string_view name) { named(scene, name).paused = false; }
bool TimerPaused(RuntimeScene& scene, std::string_view name) { return named(scene, name).paused; }

// --- objects ---

void PickAllObjects(RuntimeScene& scene, const ObjectListsMap& objects) {
    // Replaces whatever was picked before with a copy of the live list, so later narrowing does
    // not touch the scene's own.
    for (auto& [name, list] : objects) *list = scene.live(name);
}

void PickRandomObject(RuntimeScene& scene, const ObjectListsMap& objects) {
    // The candidates sit in the game's scratch storage, which keeps its capacity between calls.
    // Each is stored with the list it came from, because the lists are emptied before the chosen
    // one is put back.
    auto& all = game(scene).scratch().picks;
    all.clear();
    for (auto& [name, list] : objects)
        for (auto* o : *list)
            if (alive(o)) all.emplace_back(list, o);
    for (auto& [name, list] : objects) list->clear();
    if (all.empty()) return;
    // With three candidates this asks for random(2), to index 0, 1 or 2. The earlier return for no
    // candidates keeps size() - 1 from wrapping around.
    auto i = static_cast<std::size_t>(game(scene).random(static_cast<double>(all.size() - 1)));
    all[i].first->push_back(all[i].second);
}

double PickedObjectsCount(const ObjectListsMap& objects) {
    // Counts entries rather than distinct instances: one that stands in two lists counts twice.
    double n = 0;
    for (auto& [name, list] : objects)
        for (auto* o : *list)
            if (alive(o)) ++n;
    return n;
}

namespace {

// Keeps, in order, the live instances for which keep() holds.
template <class Keep>
void narrow(RuntimeObjList& list, Keep keep) {
    // Works in place, since out never passes i. keep() is called exactly once for each live
    // instance, in list order, and not at all for deleted ones; narrowSide() relies on this to
    // step through its boxes.
    std::size_t out = 0;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (alive(list[i]) && keep(list[i])) list[out++] = list[i];
    list.resize(out);
}

using host::overlap;

void collectLive(const ObjectListsMap& objects, std::vector<Boxed>& out) {
    out.clear();
    for (auto& [name, list] : objects)
        for (auto* o : *list)
            if (alive(o)) out.push_back({o, host::hitBoxOf(o)});
}

bool touches(RuntimeObject* o, const Box& b, const std::vector<Boxed>& others) {
    // An instance present on both sides is not compared with itself, so testing an object against
    // its own kind finds only other instances.
    for (const Boxed& other : others)
        if (other.o != o && overlap(b, other.b)) return true;
    return false;
}

// Whether a list appears twice among both maps' entries.
bool aliased(const ObjectListsMap& first, const ObjectListsMap& second) {
    std::size_t n = 0;
    const RuntimeObjList* seen[16];
    for (const auto* m : {&first, &second})
        for (auto& e : *m) {
            // With more than 16 entries in both maps together the answer is true without a full
            // check. That errs on the harmless side: collide() then merely computes the boxes
            // again.
            if (n == 16) return true;
            for (std::size_t i = 0; i < n; ++i)
                if (seen[i] == e.second) return true;
            seen[n++] = e.second;
        }
    return false;
}

// Narrows the lists of a map whose live instances were collected, in order,
// into `mine`: each keeps those for which touches(...) != inverted.
void narrowSide(const ObjectListsMap& side, const std::vector<Boxed>& mine, const std::vector<Boxed>& others,
                bool inverted, bool reuse) {
    // k runs on across all the lists of the side: if the first has two live instances, the second
    // starts at box 2. This matches the order of collectLive() only while no list appears twice; a
    // repeated list is already shortened at its second turn, and k would point to other instances'
    // boxes.
    std::size_t k = 0;
    for (auto& [name, list] : side)
        narrow(*list, [&](RuntimeObject* o) {
            const Box b = reuse ? mine[k++].b : host::hitBoxOf(o);
            return touches(o, b, others) != inverted;
        });
}

}  // namespace

namespace {

bool anyLive(const ObjectListsMap& objects) {
    for (auto& [name, list] : objects)
        for (auto* o : *list)
            if (alive(o)) return true;
    return false;
}

bool collide(const ObjectListsMap& first, const ObjectListsMap& second, bool inverted,
             host::Game::Scratch& scratch) {
    // Against a side without a live instance nothing touches: every list
    // keeps its live instances when inverted, none otherwise.
    if (!anyLive(first) || !anyLive(second)) {
        // Deleted instances are dropped in either case. With two live instances in first and none
        // in second, an inverted test keeps both and returns true; a plain one empties the lists
        // and returns false.
        for (const auto* side : {&first, &second})
            for (auto& e : *side) narrow(*e.second, [&](RuntimeObject*) { return inverted; });
        bool any = false;
        for (auto& e : first) any = any || !e.second->empty();
        return any;
    }
    // Both sides as they are before either is narrowed.
    collectLive(first, scratch.firstLive);
    collectLive(second, scratch.secondLive);
    // Unless a list is shared, the lists still hold their collected
    // instances in order when they are narrowed, boxes included.
    const bool reuse = !aliased(first, second);
    narrowSide(first, scratch.firstLive, scratch.secondLive, inverted, reuse);
    // Decided before the second side is narrowed, because a list shared by both maps could lose
    // further instances there and change the answer.
    bool any = false;
    for (auto& e : first) any = any || !e.second->empty();
    narrowSide(second, scratch.secondLive, scratch.firstLive, inverted, reuse);
    return any;
}

}  // namespace

bool HitBoxesCollision(const ObjectListsMap& first, const ObjectListsMap& second, bool inverted) {
    // The storage of the game whose frame this is; a call from no frame has its own.
    if (host::Game* g = host::Game::current()) return collide(first, second, inverted, g->scratch());
    host::Game::Scratch own;
    return collide(first, second, inverted, own);
}

void CreateObjectOnScene(RuntimeScene& scene, const ObjectListsMap& objects, double x, double y,
                         std::string_view layer) {
    if (objects.empty()) return;
    // Only the first entry of the map is used. The new instance is added to those already picked,
    // so what follows with this list acts on it too.
    auto& [name, list] = *objects.begin();
    if (RuntimeObject* o = scene.create(name, x, y, layer)) list->push_back(o);
}

void CreateObjectFromGroupOnScene(RuntimeScene& scene, const ObjectListsMap& objects, std::string_view name,
                                  double x, double y, std::string_view layer) {
    // Looked up before creating, so a name outside the map makes no instance.
    auto it = objects.find(name);
    if (it == objects.end()) return;
    if (RuntimeObject* o = scene.create(name, x, y, layer)) it->second->push_back(o);
}

// --- audio ---

void PlaySoundOnChannel(RuntimeScene& scene, std::string_view file, unsigned int channel, bool repeat,
                        float volume, float pitch) {
    // The first argument chooses between sound (false) and music (true), as it does for stop() and
    // channel().
    game(scene).play(false, file, channel, repeat, volume, pitch);
}
void PlayMusicOnChannel(RuntimeScene& scene, std::string_view file, unsigned int channel, bool repeat,
                        float volume, float pitch) {
    game(scene).play(true, file, channel, repeat, volume, pitch);
}
void StopMusicOnChannel(RuntimeScene& scene, unsigned int channel) { game(scene).stop(true, channel); }
bool SoundStopped(RuntimeScene& scene, unsigned int channel) { return !game(scene).channel(false, channel).playing; }
bool MusicStopped(RuntimeScene& scene, unsigned int channel) { return !game(scene).channel(true, channel).playing; }
bool MusicPlaying(RuntimeScene& scene, unsigned int channel) { return game(scene).channel(true, channel).playing; }
void SetMusicVolumeOnChannel(RuntimeScene& scene, unsigned int channel, float volume) {
    auto& c = game(scene).channel(true, channel);
    volume = std::clamp(volume, 0.0f, 100.0f);
    // Compared after clamping, so asking for 150 when the volume is already 100 changes and
    // records nothing.
    if (c.volume == volume) return;
    c.volume = volume;
    char buf[64];
    std::snprintf(buf, sizeof buf, "music %u volume %g", channel, static_cast<double>(volume));
    game(scene).record(buf, true);
}
float GetMusicVolumeOnChannel(RuntimeScene& scene, unsigned int channel) {
    return game(scene).channel(true, channel).volume;
}
void SetGlobalVolume(RuntimeScene& scene, float volume) { game(scene).setGlobalVolume(volume); }
float GetGlobalVolume(RuntimeScene& scene) { return game(scene).globalVolume(); }

// --- files ---

std::string GetProjectSetting(RuntimeScene& scene, std::string_view name) {
    const auto& settings = game(scene).project().settings;
    auto it = settings.find(std::string(name));
    // An unknown setting and one set to empty text look the same to the caller.
    return it == settings.end() ? std::string() : it->second;
}

bool FileExists(RuntimeScene& scene, std::string_view file) { return game(scene).fileExists(std::string(file)); }
void LaunchFile(RuntimeScene& scene, std::string_view file) { game(scene).launch(std::string(file)); }

// Called for its effect alone. The readers and writers below get the file through valueFile()
// themselves, so they do not require this call first.
void LoadFileInMemory(RuntimeScene& scene, const std::string& file) { game(scene).valueFile(file); }
void UnloadFileFromMemory(RuntimeScene& scene, const std::string& file) { game(scene).closeValueFile(file); }

bool GroupExists(const std::string& file, const std::string& path, RuntimeScene& scene) {
    return game(scene).valueFile(file).holds(path);
}

void ReadValueFromFile(const std::string& file, const std::string& path, RuntimeScene& scene,
                       gd::Variable& variable) {
    auto& vf = game(scene).valueFile(file);
    const double* value = vf.number(path);
    // A missing number leaves the variable as it was, so a value set beforehand serves as the
    // default, and the read is not counted.
    if (!value) return;
    variable.SetValue(*value);
    ++vf.reads;
}

void ReadStringFromFile(const std::string& file, const std::string& path, RuntimeScene& scene,
                        gd::Variable& variable) {
    auto& vf = game(scene).valueFile(file);
    const std::string* text = vf.text(path);
    if (!text) return;
    // Value files hold UTF-8 while the game's strings are in code page 1252; WriteStringInFile()
    // converts the other way.
    variable.SetString(host::utf8ToCp1252(*text));
    ++vf.reads;
}

void WriteValueInFile(const std::string& file, const std::string& path, double value, RuntimeScene& scene) {
    auto& vf = game(scene).valueFile(file);
    host::ValueNode& node = vf.make(path);
    // JSON has no NaN or infinity: such a number is stored as 0.
    node.value = std::isfinite(value) ? value : 0.0;
    // Number and text have separate flags in a node, so writing one does not erase the other at
    // the same path.
    node.hasValue = true;
    ++vf.writes;
}

void WriteStringInFile(const std::string& file, const std::string& path, const std::string& text,
                       RuntimeScene& scene) {
    auto& vf = game(scene).valueFile(file);
    host::ValueNode& node = vf.make(path);
    node.text = host::cp1252ToUtf8(text);
    node.hasText = true;
    ++vf.writes;
}

// --- utilities ---

namespace GDpriv {
namespace CommonInstructions {

double Random(double max) {
    host::Game* g = host::Game::current();
    // Outside a game's frame there is no generator to draw from, and the result is 0.
    return g ? g->random(max) : 0;
}

std::string ToString(double number) {
    // As printf's "%.0f" and "%.15g" write them.
    char buf[40];
    // Whole numbers below 1e15 are written without point or exponent: 3.0 gives "3". Others get up
    // to 15 significant digits, so 0.1 + 0.2 gives "0.3" and 1e15 itself gives "1e+15". Both forms
    // fit well within the 40 characters.
    const bool whole = std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 1e15;
    const auto end = whole ? std::to_chars(buf, buf + sizeof buf, number, std::chars_format::fixed, 0).ptr
                           : std::to_chars(buf, buf + sizeof buf, number, std::chars_format::general, 15).ptr;
    return std::string(buf, end);
}

}  // namespace CommonInstructions

namespace MathematicalTools {
double floor(double value) { return std::floor(value); }
// Rounding down gives the result the sign of the modulo, unlike std::fmod: mod(-1, 3) is -1 - 3 *
// -1 = 2. A modulo of 0 yields NaN.
double mod(double value, double modulo) { return value - modulo * std::floor(value / modulo); }
}  // namespace MathematicalTools

namespace StringTools {
// Counts bytes, which equal characters in the single-byte text that ReadStringFromFile() stores.
unsigned int StrLen(std::string_view text) { return static_cast<unsigned int>(text.size()); }
std::string NewLine() { return "\n"; }
}  // namespace StringTools

}  // namespace GDpriv
