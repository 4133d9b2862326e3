// The context handed to every entry function, and the runtime services.
#pragma once

#include <string>
#include <vector>

#include "Objects.h"
#include "Variable.h"

class RuntimeScene;  // the running scene; its contents are the runtime's

class RuntimeContext {
public:
    explicit RuntimeContext(RuntimeScene* running) : scene(running) {}

    RuntimeScene* scene;

    RuntimeContext* StartNewFrame();

    RuntimeVariablesContainer& GetGameVariables();
    RuntimeVariablesContainer& GetSceneVariables();

    // Every live instance of the object, in creation order.
    RuntimeObjList GetObjectsRawPointers(const std::string& objectName);

    // Member names of an object group, in the group's declared order
    // (empty for an unknown group).
    const std::vector<std::string>& GetGroupMembers(const std::string& groupName);

    RuntimeContext& ClearObjectListsMap();
    RuntimeContext& AddObjectListToMap(const std::string& objectName, RuntimeObjList& list);
    // Hands over the map built since the last clear.
    ObjectListsMap ReturnObjectListsMap();

private:
    ObjectListsMap building_;
};

// Scene, window and input.
bool SceneJustBegins(RuntimeScene& scene);
void ChangeScene(RuntimeScene& scene, const std::string& sceneName);
void SetWindowTitle(RuntimeScene& scene, const std::string& title);
void SetCameraZoom(RuntimeScene& scene, double zoom, const std::string& layer, unsigned int camera);
double GetCameraZoom(RuntimeScene& scene, const std::string& layer, unsigned int camera);
double GetElapsedTimeInSeconds(RuntimeScene& scene);
double GetCursorXPosition(RuntimeScene& scene, const std::string& layer, unsigned int camera);
double GetCursorYPosition(RuntimeScene& scene, const std::string& layer, unsigned int camera);
bool MouseButtonPressed(RuntimeScene& scene, const std::string& button);

// Named timers of the running scene.
void ResetTimer(RuntimeScene& scene, const std::string& name);
bool TimerElapsedTime(RuntimeScene& scene, double seconds, const std::string& name);
void PauseTimer(RuntimeScene& scene, const std::string& name);
void UnPauseTimer(RuntimeScene& scene, const std::string& name);
bool TimerPaused(RuntimeScene& scene, const std::string& name);

// Objects and picking.
void PickAllObjects(RuntimeScene& scene, const ObjectListsMap& objects);
void PickRandomObject(RuntimeScene& scene, const ObjectListsMap& objects);
double PickedObjectsCount(const ObjectListsMap& objects);
bool HitBoxesCollision(const ObjectListsMap& first, const ObjectListsMap& second, bool inverted);
void CreateObjectOnScene(RuntimeScene& scene, const ObjectListsMap& objects, double x, double y,
                         const std::string& layer);
void CreateObjectFromGroupOnScene(RuntimeScene& scene, const ObjectListsMap& objects,
                                  const std::string& objectName, double x, double y,
                                  const std::string& layer);

// Audio: sound channels and music channels are separate numbered sets.
void PlaySoundOnChannel(RuntimeScene& scene, const std::string& file, unsigned int channel,
                        bool repeat, float volume, float pitch);
void PlayMusicOnChannel(RuntimeScene& scene, const std::string& file, unsigned int channel,
                        bool repeat, float volume, float pitch);
void StopSoundOnChannel(RuntimeScene& scene, unsigned int channel);
void StopMusicOnChannel(RuntimeScene& scene, unsigned int channel);
bool SoundStopped(RuntimeScene& scene, unsigned int channel);
bool SoundPlaying(RuntimeScene& scene, unsigned int channel);
bool MusicStopped(RuntimeScene& scene, unsigned int channel);
bool MusicPlaying(RuntimeScene& scene, unsigned int channel);
void SetMusicVolumeOnChannel(RuntimeScene& scene, unsigned int channel, float volume);
float GetMusicVolumeOnChannel(RuntimeScene& scene, unsigned int channel);
void SetGlobalVolume(RuntimeScene& scene, float volume);
float GetGlobalVolume(RuntimeScene& scene);

// A setting of the project data ("settings" in project.json); "" when absent.
std::string GetProjectSetting(RuntimeScene& scene, const std::string& name);

// Files, relative to the working directory.
bool FileExists(RuntimeScene& scene, const std::string& file);
void LaunchFile(RuntimeScene& scene, const std::string& file);

// Value files: hierarchical paths such as "Root/IdJoueur/Action".
void LoadFileInMemory(RuntimeScene& scene, const std::string& file);
void UnloadFileFromMemory(RuntimeScene& scene, const std::string& file);
bool GroupExists(const std::string& file, const std::string& path, RuntimeScene& scene);
void ReadValueFromFile(const std::string& file, const std::string& path, RuntimeScene& scene,
                       gd::Variable& variable);
void ReadStringFromFile(const std::string& file, const std::string& path, RuntimeScene& scene,
                        gd::Variable& variable);
void WriteValueInFile(const std::string& file, const std::string& path, double value,
                      RuntimeScene& scene);
void WriteStringInFile(const std::string& file, const std::string& path,
                       const std::string& text, RuntimeScene& scene);

namespace GDpriv {
namespace CommonInstructions {
// A whole number from 0 to max inclusive, from the runtime's seeded generator.
double Random(double max);
std::string ToString(double number);
std::string LargeNumberToString(double number);
}  // namespace CommonInstructions
namespace MathematicalTools {
double floor(double value);
double mod(double value, double modulo);
}  // namespace MathematicalTools
namespace StringTools {
unsigned int StrLen(const std::string& text);
std::string NewLine();
}  // namespace StringTools
}  // namespace GDpriv
