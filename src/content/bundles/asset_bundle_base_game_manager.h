#pragma once

#include <map>

#include "content/packs/error_code.h"
#include "content/packs/resources_manifest.h"
#include "content/packs/resources_packages.h"
#include "core/component_singleton.h"
#include "kiln/assets/asset_bundle.h"
#include "kiln/assets/bundle_manifest.h"
#include "kiln/assets/scenes.h"
#include "kiln/system/log.h"

namespace plumwick {

/// Prepares one pack and loads from it: the main app's (AssetBundleManager) or the current sub-game's
/// (AssetBundleSubGameManager). Preparing installs the shipped pack into persistent storage when the installed one is
/// missing, older or half copied, then loads the pack's manifests; WaitForLaunch turns true when it is ready or has
/// failed. A bundle is loaded, with what it depends on, on first use, by whichever manager's pack holds it.
class AssetBundleBaseGameManager : public SingletonBase {
 public:
  using BundleCache = std::map<std::string, std::shared_ptr<kiln::AssetBundle>>;
  using BundleCallback = kiln::Callback<void(std::shared_ptr<kiln::AssetBundle>)>;

  bool IsFailed() const { return ErrorCode != emErrorCode::None; }
  bool WaitForLaunch() const { return IsReady || IsFailed(); }

  /// The installed pack's folder, with a "/" at its end.
  std::string ResRoot() const;
  std::string IsCacheClearedKey() const;
  std::string IsCopiedAllInitialFilesKey() const;
  std::string CopiedVersionKey() const;

  /// Logs the warning "[AssetBundleError] - " and the code's name, then the message on a line of its own.
  void Error(emErrorCode code, const std::string& message);

  /// The code's name and the message of the error that failed the last preparation; empty without one.
  const std::string& ErrorText() const { return errorText_; }

  bool HasAsset(const std::string& asset) const;
  static bool ShouldFallbackFromMain(const std::string& mainAsset, const std::string& asset);

  /// Null when the manager is not ready or the pack has no such asset.
  kiln::Value LoadAsset(const kiln::ClassInfo* type, const std::string& asset);
  std::shared_ptr<kiln::AssetRequest> LoadAssetAsync(const kiln::ClassInfo* type, const std::string& asset);

  template <class T>
  kiln::Loaded<T> LoadAsset(const std::string& asset) {
    try {
      return FindAsset(&kiln::ClassOf<T>(), asset).template As<kiln::Loaded<T>>();
    } catch (const std::exception& failure) {
      kiln::LogError("AssetBundleSubGameManager.LoadAsset is failed!\n{}", failure.what());
      return {};
    }
  }

  std::shared_ptr<kiln::SceneLoad> LoadSceneAsync(const std::string& sceneName, kiln::LoadSceneMode mode);
  bool CheckIsSceneReady(const std::string& sceneName);

  /// Whether the bundle's file is installed, in this manager's pack or the main app's.
  bool IsExist(const std::string& bundle) const;
  bool IsAssetExist(const std::string& asset) const;
  bool IsSceneExist(const std::string& sceneName) const;
  std::optional<std::vector<std::string>> FindAllAssetNames(const std::string& bundle);
  std::optional<std::vector<std::string>> FindAllAssetBundleNameByAsset(const std::string& asset) const;
  std::optional<std::string> FindAssetBundleNameByScene(const std::string& sceneName) const;
  std::optional<std::vector<std::string>> FindAllAssetBundleFilesNameByPackage(const std::string& package) const;

  std::shared_ptr<kiln::AssetBundle> LoadAssetBundleAndDependencies(const std::string& bundle, bool isLogError);

  /// Of this manager's pack; a name that does not carry the pack's name is never loaded.
  virtual std::shared_ptr<kiln::AssetBundle> LoadAssetBundle(const std::string& bundle);
  std::shared_ptr<kiln::AssetBundle> LoadAssetBundle(const std::string& bundle, const std::string& subapp);

  /// Checks the bundle against the CRC that the pack's manifest gives for its name.
  kiln::Routine LoadAssetBundleAsync(std::string bundle, std::string subapp, BundleCallback onFinished);

  /// Takes out an installed bundle file found damaged, so that the next start finds its pack not whole and the next
  /// download fetches it again. A file outside the installed packs (the shipped pack) is left alone.
  static void SetAside(const std::string& file);

  static void Describe(kiln::Class<AssetBundleBaseGameManager>& c);

  std::string GamePackName;
  uint32_t Version = 0;
  bool IsReady = false;
  emErrorCode ErrorCode = emErrorCode::None;
  std::shared_ptr<kiln::BundleManifest> MainManifest;
  std::shared_ptr<plumwick::ResourcesManifest> ResourcesManifest;
  std::shared_ptr<plumwick::ResourcesPackages> ResourcesPackages;

 protected:
  /// Clears the state and abandons a preparation under way; StartPreprocess then prepares afresh.
  void ResetForLaunch();
  void StartPreprocess() { StartRoutine(Preprocess()); }

  virtual kiln::Routine Preprocess();

  /// `current` is of no use here: the copy always goes by the manifest that it has just copied.
  virtual kiln::Routine CopyAllInitialFiles();

  bool PreprocessFinished(std::shared_ptr<plumwick::ResourcesManifest> current);

 private:
  /// The bundles that this kind of manager has loaded, by the name that was asked for.
  virtual BundleCache& Cache() const = 0;

  kiln::Routine Prepare();

  /// The asset from the first of its bundles that loads. Throws what loading throws.
  kiln::Value FindAsset(const kiln::ClassInfo* type, const std::string& asset);
  bool ShouldCopy(const plumwick::ResourcesManifest& shipped, const plumwick::ResourcesManifest* installed);

  /// Whether every installed bundle of the pack has its size, each that has not copied again from the shipped pack.
  /// When one is left damaged or missing, the preparation fails.
  bool CheckBundles();

  /// Sets the installed bundle aside and copies it from the shipped pack, when the shipped pack holds the bundle that
  /// the installed manifest describes. Gives whether it is there now.
  bool Restore(const std::string& bundle, const std::string& pack);

  bool IsShipped(const std::string& bundle) const;

  std::string errorText_;
};

}  // namespace plumwick
