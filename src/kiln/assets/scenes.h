#pragma once

#include "kiln/object/event.h"
#include "kiln/object/scene.h"
#include "kiln/routine/routine.h"

namespace kiln {

enum class LoadSceneMode { kSingle, kAdditive };

/// A scene on its way in. It arrives at the start of a later frame, in the order of asking.
class SceneLoad : public Operation {
 public:
  /// How far a load gets while it may not activate.
  static constexpr float kReadyProgress = 0.9f;

  bool IsDone() const override { return progress_ == 1; }
  float Progress() const { return progress_; }

  static void Describe(Class<SceneLoad>& c);

  /// While false the load waits at kReadyProgress, and so do those behind it.
  bool allowActivation = true;

 private:
  friend class SceneLoader;

  std::string name_;
  Ref<SceneObject> content_;
  LoadSceneMode mode_ = LoadSceneMode::kSingle;
  float progress_ = 0;
};

/// A scene's name is that of its file, without folder or extension, in a mounted source or the built-in resources.
namespace Scenes {

bool CanLoad(std::string_view name);

/// Null, with a logged error, for a scene that is missing or damaged: the current ones then stay.
std::shared_ptr<SceneLoad> LoadAsync(std::string_view name, LoadSceneMode mode = LoadSceneMode::kSingle);

/// Loads before returning, and answers whether it could.
bool LoadNow(std::string_view name, LoadSceneMode mode = LoadSceneMode::kSingle);

/// Destroys a loaded scene's objects at once. False when there is no such scene, or it is the only one.
bool Unload(std::string_view name);

/// Where new objects go: the scene last loaded singly.
std::shared_ptr<Scene> Active();

/// The roots of every loaded scene, and those kept across loads.
std::vector<Ref<SceneObject>> AllRoots();

/// Raised once a scene's components have been created, and before their first frame.
Event<std::shared_ptr<Scene>, LoadSceneMode>& OnLoaded();

}  // namespace Scenes
}  // namespace kiln
