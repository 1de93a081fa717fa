#include "content/loading/game_resource_manager.h"

#include <filesystem>

#include "content/packs/common.h"
#include "kiln/system/application.h"
#include "kiln/system/log.h"

namespace plumwick {

using namespace kiln;

std::string GameResourceManager::RES_ROOT() { return Application::PersistentDataPath() + "/AssetBundle/"; }

std::string GameResourceManager::GetAssetBundlePath(const std::string& bundle, const std::string& app) {
  return RES_ROOT() + app + "/" + bundle;
}

bool GameResourceManager::CheckAssetBundleIsReady(const std::string& bundle) {
  try {
    return std::filesystem::is_regular_file(Common::Join(Common::PATH(), bundle));
  } catch (const kiln::Error& refused) {
    LogError("{}", refused.what());
    return false;
  }
}

namespace {

void Describe(Namespace& c) {
  c.StaticProperty("RES_ROOT", &GameResourceManager::RES_ROOT)
      .Static("GetAssetBundlePath", &GameResourceManager::GetAssetBundlePath)
      .Names({"bundle", "app"})
      .Static("CheckAssetBundleIsReady", &GameResourceManager::CheckAssetBundleIsReady)
      .Names({"bundle"})
      .Static("LoadScene", [](const std::string&) { return false; })
      .Names({"sceneName"})
      .Static("CheckIsSceneReady", [](const std::string&) { return false; })
      .Names({"sceneName"})
      .Static("GetSceneAssetBundles", [](const std::string&) { return std::optional<std::vector<std::string>>(); })
      .Names({"sceneName"});
}

KILN_NAMESPACE(GameResourceManager, Describe);

}  // namespace
}  // namespace plumwick
