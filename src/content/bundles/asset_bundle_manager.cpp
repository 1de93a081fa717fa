#include "content/bundles/asset_bundle_manager.h"

#include "content/packs/common.h"
#include "content/packs/pack_commit.h"

namespace plumwick {

using namespace kiln;

namespace {

struct MainAppBundles {
  AssetBundleBaseGameManager::BundleCache assetbundleDic;
};

}  // namespace

BundleHooks& GetBundleHooks() { return Service<BundleHooks>(); }

void AssetBundleManager::OnCreate() {
  AssetBundleBaseGameManager::OnCreate();
  if (IsRegistered()) Launch();
}

void AssetBundleManager::Launch() {
  GamePackName = Common::MAINAPP;
  ResetForLaunch();
  ClearErrorCache();
  // Before the main app's scripts can look at any game's pack.
  PackCommit::RecoverAll();
  // A bundle that opened but whose content cannot be read is damaged however right its size and its remembered CRC.
  AssetBundle::WhenDamaged(&AssetBundleBaseGameManager::SetAside);
  StartPreprocess();
}

bool AssetBundleManager::Relaunch() {
  if (!WaitForLaunch()) return false;
  Launch();
  return true;
}

void AssetBundleManager::ClearErrorCache() { GetBundleHooks().clearErrorCache(); }

AssetBundleBaseGameManager::BundleCache& AssetBundleManager::Cache() const {
  return Service<MainAppBundles>().assetbundleDic;
}

void AssetBundleManager::Describe(Class<AssetBundleManager>& c) {
  DescribeSingleton(c)
      .Method("Launch", &AssetBundleManager::Launch)
      .Method("Relaunch", &AssetBundleManager::Relaunch)
      .Method("ClearErrorCache", &AssetBundleManager::ClearErrorCache);
}

KILN_CLASS(AssetBundleManager);

}  // namespace plumwick
