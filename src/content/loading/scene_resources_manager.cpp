/*
 * Starts scene loads from bundles or the built-in scenes and follows them to their end. Both
 * LoadSceneAsync forms go through StartLoad, which picks the source by the load pattern in the
 * shared State and gives null when nothing began. A load that began is handed to
 * CoroutineExecutor, with the caller's callback in one form and none in the other. The last part
 * registers the calls and the State fields for scripts.
 */
#include "content/loading/scene_resources_manager.h"

#include "content/bundles/asset_bundle_manager.h"
#include "content/bundles/asset_bundle_sub_game_manager.h"
#include "content/loading/coroutine_executor.h"
#include "kiln/system/text.h"

namespace plumwick {

using namespace kiln;

SceneResourcesManager::State& SceneResourcesManager::Get() { return Service<State>(); }

namespace {

std::shared_ptr<SceneLoad> StartLoad(const std::string& sceneName, LoadSceneMode mode) {
  const LoadPatternEnum pattern = SceneResourcesManager::Get().LoadPattern->SceneLoadPatternEnum();
  std::shared_ptr<SceneLoad> load;
  if (pattern == LoadPatternEnum::AssetBundle || pattern == LoadPatternEnum::All) {
    // The prefix counts at any position in the name. With the default "MainApp_", "MainApp_Lobby"
    // is asked of the main app's manager and "Hello" of the sub-game's.
    if (Contains(sceneName, SceneResourcesManager::Get().MAIN_APP_SCENE_PREFIX)) {
      if (const Ref<AssetBundleManager> main = AssetBundleManager::Instance())
        load = main->LoadSceneAsync(sceneName, mode);
    } else if (const Ref<AssetBundleSubGameManager> game = AssetBundleSubGameManager::Instance()) {
      load = game->LoadSceneAsync(sceneName, mode);
    }
  }
  // A load from a bundle wins. Without one, All goes on to the built-in scenes, while AssetBundle
  // ends here with null and no log line from this function.
  if (load || (pattern != LoadPatternEnum::Original && pattern != LoadPatternEnum::All)) return load;
  if (Scenes::CanLoad(sceneName)) return Scenes::LoadAsync(sceneName, mode);
  LogError("Editor Mode.Loading Scene Fail:{}.Please Add the scene in building setting", sceneName);
  return nullptr;
}

}  // namespace

bool SceneResourcesManager::LoadSceneAsync(const std::string& sceneName, SceneCallback callback, LoadSceneMode mode) {
  const std::shared_ptr<SceneLoad> load = StartLoad(sceneName, mode);
  if (!load) return false;
  // The name is captured by value because the load ends after this call has returned, when the
  // caller's string may be gone.
  CoroutineExecutor::Create(load, [callback, sceneName] { callback(sceneName); });
  return true;
}

std::shared_ptr<SceneLoad> SceneResourcesManager::LoadSceneAsync(const std::string& sceneName, LoadSceneMode mode) {
  const std::shared_ptr<SceneLoad> load = StartLoad(sceneName, mode);
  if (load) CoroutineExecutor::Create(load, nullptr);
  return load;
}

namespace {

void Describe(Namespace& c) {
  using namespace SceneResourcesManager;
  // A script call with name and mode gets the load itself; the other forms get a bool.
  c.Summary("Loads a scene by its name, from the running game's pack or the main app's: LoadSceneAsync(\"Hello\")")
      .StaticField("MAIN_APP_SCENE_PREFIX", &State::MAIN_APP_SCENE_PREFIX)
      .StaticField("LoadPattern", &State::LoadPattern, kScript | kNotNil)
      .Static("LoadSceneAsync", [](const std::string& sceneName, SceneCallback callback,
                                   LoadSceneMode mode) { return LoadSceneAsync(sceneName, std::move(callback), mode); })
      .Names({"sceneName", "callback", "mode"})
      .Defaults(LoadSceneMode::kSingle)
      .Static("LoadSceneAsync",
              [](const std::string& sceneName, LoadSceneMode mode) { return LoadSceneAsync(sceneName, mode); })
      .Names({"sceneName", "mode"})
      .Static("LoadSceneAsync",
              [](const std::string& sceneName) { return LoadSceneAsync(sceneName, nullptr, LoadSceneMode::kSingle); })
      .Names({"sceneName"});
}

KILN_NAMESPACE(SceneResourcesManager, Describe);

}  // namespace
}  // namespace plumwick
