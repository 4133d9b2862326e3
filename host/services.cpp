// The runtime services the game library calls.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "host/game.h"
#include "host/scene.h"
#include "runtime/RuntimeContext.h"

namespace {

host::Game& game(RuntimeScene& scene) { return scene.game; }

bool alive(const RuntimeObject* o) { return o && !o->IsDeleted(); }

struct Box {
    double x, y, w, h;
};

Box box(const RuntimeObject* o) {
    double x = o->GetDrawableX(), y = o->GetDrawableY(), w = o->GetWidth(), h = o->GetHeight();
    if (w < 0) { x += w; w = -w; }
    if (h < 0) { y += h; h = -h; }
    return {x, y, w, h};
}

bool overlap(const RuntimeObject* a, const RuntimeObject* b) {
    Box p = box(a), q = box(b);
    return p.x < q.x + q.w && q.x < p.x + p.w && p.y < q.y + q.h && q.y < p.y + p.h;
}

}  // namespace

// --- context ---

RuntimeContext* RuntimeContext::StartNewFrame() { return this; }
RuntimeVariablesContainer& RuntimeContext::GetGameVariables() { return scene->game.gameVariables(); }
RuntimeVariablesContainer& RuntimeContext::GetSceneVariables() { return scene->variables; }

RuntimeObjList RuntimeContext::GetObjectsRawPointers(const std::string& name) {
    return scene->live(name);
}

const std::vector<std::string>& RuntimeContext::GetGroupMembers(const std::string& group) {
    static const std::vector<std::string> none;
    const auto& groups = scene->game.project().groups;
    auto it = groups.find(group);
    return it == groups.end() ? none : it->second;
}

RuntimeContext& RuntimeContext::ClearObjectListsMap() {
    building_.clear();
    return *this;
}

RuntimeContext& RuntimeContext::AddObjectListToMap(const std::string& name, RuntimeObjList& list) {
    building_[name] = &list;
    return *this;
}

ObjectListsMap RuntimeContext::ReturnObjectListsMap() {
    ObjectListsMap built = std::move(building_);
    building_.clear();
    return built;
}

// --- scene, window, input ---

bool SceneJustBegins(RuntimeScene& scene) { return scene.firstFrame; }
void ChangeScene(RuntimeScene& scene, const std::string& name) { game(scene).requestScene(name); }
void SetWindowTitle(RuntimeScene& scene, const std::string& title) { game(scene).setWindowTitle(title); }
void SetCameraZoom(RuntimeScene& scene, double zoom, const std::string& layer, unsigned int camera) {
    scene.setZoom(layer, camera, zoom);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", zoom);
    game(scene).record("zoom \"" + host::cp1252ToUtf8(layer) + "\" " + buf, true);
}
double GetCameraZoom(RuntimeScene& scene, const std::string& layer, unsigned int camera) {
    return scene.zoom(layer, camera);
}
double GetElapsedTimeInSeconds(RuntimeScene& scene) {
    return static_cast<double>(game(scene).frameMicros()) / 1e6;
}

// The mouse in a layer's coordinates: a camera zoom scales about the window's centre.
double GetCursorXPosition(RuntimeScene& scene, const std::string& layer, unsigned int camera) {
    double c = game(scene).project().windowWidth / 2, z = scene.zoom(layer, camera);
    return z == 0 ? game(scene).mouseX() : c + (game(scene).mouseX() - c) / z;
}
double GetCursorYPosition(RuntimeScene& scene, const std::string& layer, unsigned int camera) {
    double c = game(scene).project().windowHeight / 2, z = scene.zoom(layer, camera);
    return z == 0 ? game(scene).mouseY() : c + (game(scene).mouseY() - c) / z;
}
bool MouseButtonPressed(RuntimeScene& scene, const std::string& button) {
    return button == "Left" && game(scene).button();
}

// --- timers ---

void ResetTimer(RuntimeScene& scene, const std::string& name) { scene.timer(name).micros = 0; }
bool TimerElapsedTime(RuntimeScene& scene, double seconds, const std::string& name) {
    return static_cast<double>(scene.timer(name).micros) / 1e6 >= seconds;
}
void PauseTimer(RuntimeScene& scene, const std::string& name) { scene.timer(name).paused = true; }
void UnPauseTimer(RuntimeScene& scene, const std::string& name) { scene.timer(name).paused = false; }
bool TimerPaused(RuntimeScene& scene, const std::string& name) { return scene.timer(name).paused; }

// --- objects ---

void PickAllObjects(RuntimeScene& scene, const ObjectListsMap& objects) {
    for (auto& [name, list] : objects) *list = scene.live(name);
}

void PickRandomObject(RuntimeScene& scene, const ObjectListsMap& objects) {
    std::vector<std::pair<RuntimeObjList*, RuntimeObject*>> all;
    for (auto& [name, list] : objects)
        for (auto* o : *list)
            if (alive(o)) all.emplace_back(list, o);
    for (auto& [name, list] : objects) list->clear();
    if (all.empty()) return;
    auto i = static_cast<std::size_t>(game(scene).random(static_cast<double>(all.size() - 1)));
    all[i].first->push_back(all[i].second);
}

double PickedObjectsCount(const ObjectListsMap& objects) {
    double n = 0;
    for (auto& [name, list] : objects)
        for (auto* o : *list)
            if (alive(o)) ++n;
    return n;
}

bool HitBoxesCollision(const ObjectListsMap& first, const ObjectListsMap& second, bool inverted) {
    std::vector<RuntimeObject*> bs;
    for (auto& [name, list] : second)
        for (auto* o : *list)
            if (alive(o)) bs.push_back(o);
    std::vector<RuntimeObject*> touchedB;
    bool any = false;
    for (auto& [name, list] : first) {
        RuntimeObjList kept;
        for (auto* a : *list) {
            if (!alive(a)) continue;
            bool hit = false;
            for (auto* b : bs)
                if (a != b && overlap(a, b)) {
                    hit = true;
                    if (std::find(touchedB.begin(), touchedB.end(), b) == touchedB.end()) touchedB.push_back(b);
                }
            if (hit != inverted) kept.push_back(a);
        }
        any = any || !kept.empty();
        *list = std::move(kept);
    }
    for (auto& [name, list] : second) {
        RuntimeObjList kept;
        for (auto* b : *list) {
            if (!alive(b)) continue;
            bool touched = std::find(touchedB.begin(), touchedB.end(), b) != touchedB.end();
            if (touched != inverted) kept.push_back(b);
        }
        *list = std::move(kept);
    }
    return any;
}

void CreateObjectOnScene(RuntimeScene& scene, const ObjectListsMap& objects, double x, double y,
                         const std::string& layer) {
    if (objects.empty()) return;
    auto& [name, list] = *objects.begin();
    if (RuntimeObject* o = scene.create(name, x, y, layer)) list->push_back(o);
}

void CreateObjectFromGroupOnScene(RuntimeScene& scene, const ObjectListsMap& objects, const std::string& name,
                                  double x, double y, const std::string& layer) {
    auto it = objects.find(name);
    if (it == objects.end()) return;
    if (RuntimeObject* o = scene.create(name, x, y, layer)) it->second->push_back(o);
}

// --- audio ---

void PlaySoundOnChannel(RuntimeScene& scene, const std::string& file, unsigned int channel, bool repeat,
                        float volume, float pitch) {
    game(scene).play(false, file, channel, repeat, volume, pitch);
}
void PlayMusicOnChannel(RuntimeScene& scene, const std::string& file, unsigned int channel, bool repeat,
                        float volume, float pitch) {
    game(scene).play(true, file, channel, repeat, volume, pitch);
}
void StopSoundOnChannel(RuntimeScene& scene, unsigned int channel) { game(scene).stop(false, channel); }
void StopMusicOnChannel(RuntimeScene& scene, unsigned int channel) { game(scene).stop(true, channel); }
bool SoundStopped(RuntimeScene& scene, unsigned int channel) { return !game(scene).channel(false, channel).playing; }
bool SoundPlaying(RuntimeScene& scene, unsigned int channel) { return game(scene).channel(false, channel).playing; }
bool MusicStopped(RuntimeScene& scene, unsigned int channel) { return !game(scene).channel(true, channel).playing; }
bool MusicPlaying(RuntimeScene& scene, unsigned int channel) { return game(scene).channel(true, channel).playing; }
void SetMusicVolumeOnChannel(RuntimeScene& scene, unsigned int channel, float volume) {
    auto& c = game(scene).channel(true, channel);
    volume = std::clamp(volume, 0.0f, 100.0f);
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

std::string GetProjectSetting(RuntimeScene& scene, const std::string& name) {
    const auto& settings = game(scene).project().settings;
    auto it = settings.find(name);
    return it == settings.end() ? std::string() : it->second;
}

bool FileExists(RuntimeScene& scene, const std::string& file) { return game(scene).fileExists(file); }
void LaunchFile(RuntimeScene& scene, const std::string& file) { game(scene).launch(file); }

void LoadFileInMemory(RuntimeScene& scene, const std::string& file) { game(scene).valueFile(file); }
void UnloadFileFromMemory(RuntimeScene& scene, const std::string& file) { game(scene).closeValueFile(file); }

bool GroupExists(const std::string& file, const std::string& path, RuntimeScene& scene) {
    return game(scene).valueFile(file).holds(path);
}

void ReadValueFromFile(const std::string& file, const std::string& path, RuntimeScene& scene,
                       gd::Variable& variable) {
    auto& vf = game(scene).valueFile(file);
    const double* value = vf.number(path);
    if (!value) return;
    variable.SetValue(*value);
    ++vf.reads;
}

void ReadStringFromFile(const std::string& file, const std::string& path, RuntimeScene& scene,
                        gd::Variable& variable) {
    auto& vf = game(scene).valueFile(file);
    const std::string* text = vf.text(path);
    if (!text) return;
    variable.SetString(host::utf8ToCp1252(*text));
    ++vf.reads;
}

void WriteValueInFile(const std::string& file, const std::string& path, double value, RuntimeScene& scene) {
    auto& vf = game(scene).valueFile(file);
    host::ValueNode& node = vf.make(path);
    // JSON has no NaN or infinity: such a number is stored as 0.
    node.value = std::isfinite(value) ? value : 0.0;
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
    return g ? g->random(max) : 0;
}

std::string ToString(double number) {
    char buf[40];
    if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 1e15)
        std::snprintf(buf, sizeof buf, "%.0f", number);
    else
        std::snprintf(buf, sizeof buf, "%.15g", number);
    return buf;
}

std::string LargeNumberToString(double number) {
    char buf[400];
    if (!std::isfinite(number)) return ToString(number);
    std::snprintf(buf, sizeof buf, "%.0f", number);
    return buf;
}

}  // namespace CommonInstructions

namespace MathematicalTools {
double floor(double value) { return std::floor(value); }
double mod(double value, double modulo) { return value - modulo * std::floor(value / modulo); }
}  // namespace MathematicalTools

namespace StringTools {
unsigned int StrLen(const std::string& text) { return static_cast<unsigned int>(text.size()); }
std::string NewLine() { return "\n"; }
}  // namespace StringTools

}  // namespace GDpriv
