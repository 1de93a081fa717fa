/*
 * Switches the loaded pack from one sub-game to the next: a launch empties the bundle cache,
 * unloads what was in it, clears the preparation state and prepares the new pack. The cache lives
 * in a service, not in the manager, and is reached through Cache().
 */
#include "content/bundles/asset_bundle_sub_game_manager.h"

#include "kiln/system/text.h"

namespace plumwick {

using namespace kiln;

namespace {

struct SubGameBundles {
  AssetBundleBaseGameManager::BundleCache assetbundleDic;
};

}  // namespace

void AssetBundleSubGameManager::Launch(const std::string& gamePackName) {
  GamePackName = ToLower(gamePackName);
  // Objects already loaded from them live on with those who hold them.
  for (const auto& [name, bundle] : std::exchange(Cache(), {})) bundle->Unload(false);
  ResetForLaunch();
  StartPreprocess();
}

bool AssetBundleSubGameManager::Relaunch(const std::string& gamePackName) {
  // While IsReady is false, as after a failed preparation, the same name launches again.
  if (IsReady && GamePackName == gamePackName) return false;
  Launch(gamePackName);
  return true;
}

bool AssetBundleSubGameManager::IsSettled() {
  const Ref<AssetBundleSubGameManager> manager = Instance();
  return !manager || manager->WaitForLaunch();
}

std::shared_ptr<AssetBundle> AssetBundleSubGameManager::LoadAssetBundle(const std::string& name) {
  // GamePackName is empty until the first Launch, and the answer is then null.
  return GamePackName.empty() ? nullptr : LoadAssetBundle(name, GamePackName);
}

AssetBundleBaseGameManager::BundleCache& AssetBundleSubGameManager::Cache() const {
  return Service<SubGameBundles>().assetbundleDic;
}

void AssetBundleSubGameManager::Describe(Class<AssetBundleSubGameManager>& c) {
  DescribeSingleton(c)
      .Method("Launch", &AssetBundleSubGameManager::Launch)
      .Names({"gamePackName"})
      .Method("Relaunch", &AssetBundleSubGameManager::Relaunch)
      .Names({"gamePackName"});
}

KILN_CLASS(AssetBundleSubGameManager);

}  // namespace plumwick
