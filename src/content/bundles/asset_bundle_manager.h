#pragma once

#include "content/bundles/asset_bundle_base_game_manager.h"

namespace plumwick {

/// The main app's pack, "mainapp". Creating it launches it. Its bundles stay loaded for the whole run.
class AssetBundleManager : public ComponentSingleton<AssetBundleManager, AssetBundleBaseGameManager> {
 public:
  void Launch();

  /// Does nothing, and answers false, while a preparation is under way.
  bool Relaunch();

  /// The once-per-version clearing of installed packs, which the catalogue's floor fills in.
  void ClearErrorCache();

  static void Describe(kiln::Class<AssetBundleManager>& c);

 protected:
  void OnCreate() override;

 private:
  BundleCache& Cache() const override;
};

/// What the main app's launch calls on the floors above. Empty until they fill it.
struct BundleHooks {
  kiln::Action clearErrorCache;
};

BundleHooks& GetBundleHooks();

}  // namespace plumwick
