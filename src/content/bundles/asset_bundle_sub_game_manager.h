#pragma once

#include "content/bundles/asset_bundle_base_game_manager.h"

namespace plumwick {

/// The pack of the sub-game being played. It loads nothing until it is first launched, and each launch unloads the
/// bundles that it had loaded.
class AssetBundleSubGameManager : public ComponentSingleton<AssetBundleSubGameManager, AssetBundleBaseGameManager> {
 public:
  void Launch(const std::string& gamePackName);

  /// Does nothing, and answers false, when it is ready for that very name.
  bool Relaunch(const std::string& gamePackName);

  std::shared_ptr<kiln::AssetBundle> LoadAssetBundle(const std::string& name) override;
  using AssetBundleBaseGameManager::LoadAssetBundle;

  /// True when no sub-game pack is in use, or when the one in use is ready or has failed: what a start waits for.
  static bool IsSettled();

  static void Describe(kiln::Class<AssetBundleSubGameManager>& c);

 private:
  BundleCache& Cache() const override;
};

}  // namespace plumwick
