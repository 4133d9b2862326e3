// The context handed to every entry function, and the runtime services.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Interface.h"
#include "NameHash.h"
#include "Objects.h"
#include "Variable.h"

class RuntimeScene;  // the running scene; its contents are the runtime's

// Working lists kept with their capacity: a list taken is empty and stays the
// taker's until given back.
class RuntimeWorkingLists {
public:
    RuntimeObjList* Take() {
        if (free_.empty()) return Grow();
        RuntimeObjList* list = free_.back();
        free_.pop_back();
        list->clear();
        return list;
    }
    void GiveBack(RuntimeObjList* list) { free_.push_back(list); }

private:
    // Makes a new list, with room to give every list back.
    RuntimeObjList* Grow();

    std::vector<RuntimeObjList*> free_;
    std::vector<std::unique_ptr<RuntimeObjList>> all_;
};

class RuntimeContext {
public:
    explicit RuntimeContext(RuntimeScene* running) : scene(running) {}

    RuntimeScene* scene;

    RuntimeContext* StartNewFrame();

    RuntimeVariablesContainer& GetGameVariables();
    RuntimeVariablesContainer& GetSceneVariables();

    // Names by handle. hash is ObjectNameHash(name).
    ObjectHandle GetObjectHandle(std::string_view name, std::uint64_t hash);
    std::string_view GetObjectName(ObjectHandle object);
    // The live instances of an object, in creation order; the list changes
    // with every creation and deletion of its instances.
    const RuntimeObjList& GetLiveObjects(ObjectHandle object);
    // A group's members in declared order (none for a name that is no group),
    // and a member's position among them (-1 for a non-member).
    std::span<const ObjectHandle> GetGroupMemberHandles(ObjectHandle group);
    int GetGroupMemberPosition(ObjectHandle group, ObjectHandle member);
    // The members that have live instances, in declared order.
    std::span<const ObjectHandle> GetGroupLiveMembers(ObjectHandle group);

    // Working lists for the events, kept by the runtime between frames.
    RuntimeWorkingLists& GetWorkingLists();

    // The runtime's own: the game library calls none of these.
    // Every live instance of the object, in creation order.
    RuntimeObjList GetObjectsRawPointers(std::string_view objectName);
    // Member names of an object group, in the group's declared order
    // (empty for an unknown group).
    const std::vector<std::string>& GetGroupMembers(std::string_view groupName);
    RuntimeContext& ClearObjectListsMap();
    RuntimeContext& AddObjectListToMap(std::string_view objectName, RuntimeObjList& list);
    // Hands over the map built since the last clear.
    ObjectListsMap ReturnObjectListsMap();

private:
    ObjectListsMap building_;
};

// Scene, window and input.
bool SceneJustBegins(RuntimeScene& scene);
void ChangeScene(RuntimeScene& scene, std::string_view sceneName);
void SetWindowTitle(RuntimeScene& scene, std::string_view title);
void SetCameraZoom(RuntimeScene& scene, double zoom, std::string_view layer, unsigned int camera);
double GetElapsedTimeInSeconds(RuntimeScene& scene);
double GetCursorXPosition(RuntimeScene& scene, std::string_view layer, unsigned int camera);
double GetCursorYPosition(RuntimeScene& scene, std::string_view layer, unsigned int camera);
bool MouseButtonPressed(RuntimeScene& scene, std::string_view button);

// Why the events of the running call stopped: the text of the exception an
// entry function caught, told just before it answers 1.
void EventsStopped(RuntimeScene& scene, std::string_view reason);

// Named timers of the running scene.
void ResetTimer(RuntimeScene& scene, std::string_view name);
bool TimerElapsedTime(RuntimeScene& scene, double seconds, std::string_view name);
void PauseTimer(RuntimeScene& scene, std::string_view name);
void UnPauseTimer(RuntimeScene& scene, std::string_view name);
bool TimerPaused(RuntimeScene& scene, std::string_view name);

// Objects and picking.
void PickAllObjects(RuntimeScene& scene, const ObjectListsMap& objects);
void PickRandomObject(RuntimeScene& scene, const ObjectListsMap& objects);
double PickedObjectsCount(const ObjectListsMap& objects);
bool HitBoxesCollision(const ObjectListsMap& first, const ObjectListsMap& second, bool inverted);
void CreateObjectOnScene(RuntimeScene& scene, const ObjectListsMap& objects, double x, double y,
                         std::string_view layer);
void CreateObjectFromGroupOnScene(RuntimeScene& scene, const ObjectListsMap& objects,
                                  std::string_view objectName, double x, double y,
                                  std::string_view layer);

// Audio: sound channels and music channels are separate numbered sets.
void PlaySoundOnChannel(RuntimeScene& scene, std::string_view file, unsigned int channel,
                        bool repeat, float volume, float pitch);
void PlayMusicOnChannel(RuntimeScene& scene, std::string_view file, unsigned int channel,
                        bool repeat, float volume, float pitch);
void StopMusicOnChannel(RuntimeScene& scene, unsigned int channel);
bool SoundStopped(RuntimeScene& scene, unsigned int channel);
bool MusicStopped(RuntimeScene& scene, unsigned int channel);
bool MusicPlaying(RuntimeScene& scene, unsigned int channel);
void SetMusicVolumeOnChannel(RuntimeScene& scene, unsigned int channel, float volume);
float GetMusicVolumeOnChannel(RuntimeScene& scene, unsigned int channel);
void SetGlobalVolume(RuntimeScene& scene, float volume);
float GetGlobalVolume(RuntimeScene& scene);

// A setting of the project data ("settings" in project.json); "" when absent.
std::string GetProjectSetting(RuntimeScene& scene, std::string_view name);

// Files, relative to the working directory.
bool FileExists(RuntimeScene& scene, std::string_view file);
void LaunchFile(RuntimeScene& scene, std::string_view file);

// Value files: hierarchical paths such as "Root/IdJoueur/Action".
void LoadFileInMemory(RuntimeScene& scene, const std::string& file);
void UnloadFileFromMemory(RuntimeScene& scene, const std::string& file);
bool GroupExists(const std::string& file, const std::string& path, RuntimeScene& scene);
void ReadValueFromFile(const std::string& file, const std::string& path, RuntimeScene& scene,
                       gd::Variable& variable);
void WriteValueInFile(const std::string& file, const std::string& path, double value,
                      RuntimeScene& scene);

namespace GDpriv {
namespace CommonInstructions {
// A whole number from 0 to max inclusive, from the runtime's seeded generator.
double Random(double max);
std::string ToString(double number);
}  // namespace CommonInstructions
namespace MathematicalTools {
double floor(double value);
double mod(double value, double modulo);
}  // namespace MathematicalTools
namespace StringTools {
unsigned int StrLen(std::string_view text);
std::string NewLine();
}  // namespace StringTools
}  // namespace GDpriv

// The runtime's own services: the game library calls none of these.
double GetCameraZoom(RuntimeScene& scene, std::string_view layer, unsigned int camera);
void ReadStringFromFile(const std::string& file, const std::string& path, RuntimeScene& scene,
                        gd::Variable& variable);
void WriteStringInFile(const std::string& file, const std::string& path,
                       const std::string& text, RuntimeScene& scene);
