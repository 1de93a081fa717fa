#pragma once

#include "content/loading/load_pattern.h"
#include "kiln/assets/scenes.h"

/// Loads a scene by name from the pack whose name it carries, or from the built-in scenes, as the load pattern allows.
namespace plumwick::SceneResourcesManager {

struct State {
  std::string MAIN_APP_SCENE_PREFIX = "MainApp_";
  std::shared_ptr<ILoadPattern> LoadPattern = std::make_shared<DefaultLoadPattern>();
};

State& Get();

using SceneCallback = kiln::Callback<void(const std::string&)>;

/// Whether a load began. `callback` is told the name once the load has finished.
bool LoadSceneAsync(const std::string& sceneName, SceneCallback callback, kiln::LoadSceneMode mode);

/// Null when no load began.
std::shared_ptr<kiln::SceneLoad> LoadSceneAsync(const std::string& sceneName, kiln::LoadSceneMode mode);

}  // namespace plumwick::SceneResourcesManager
