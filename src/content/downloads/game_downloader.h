#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/downloads/asset_bundle_downloader.h"
#include "content/downloads/url_verifier.h"
#include "content/downloads/web_request_download.h"
#include "kiln/assets/bundle_manifest.h"

namespace plumwick {

/// Brings one game's installed pack up to date with the pack on the resource server, or measures what that would
/// fetch. A run fetches the pack's two configuration files into the game's cache folder and checks them against each
/// other, fetches the new and changed bundles into the pack's ".incoming" folder, where each is checked against both
/// manifests, and only then commits the new version (PackCommit): until then nothing that the installed pack uses
/// changes, and a kill during the commit leaves the next start a journal to finish. Bundles already waiting from a run
/// that failed or was killed are checked again and not fetched again.
class GameDownloader : public kiln::Component {
 public:
  enum class emState {
    None = 0,
    VerifyURL = 1,
    DownloadManifeset = 2,
    DownloadAssetBundle = 3,
    CopyCacheFile = 4,
    Dispose = 5,
    Completed = 6,
    Failed = 7,
    Cancel = 8,
    Abort = 9,
    Max = 10,
  };

  using Listener = kiln::Callback<void(kiln::Ref<GameDownloader>)>;
  using ErrorListener = kiln::Callback<void(kiln::Ref<GameDownloader>, emErrorCode, std::string)>;

  /// False, doing nothing, while a run is going. `url_group` is rewritten in place into the game's folder URLs.
  bool StartDownload(std::vector<std::string>& url_group, const std::string& gamePackName);
  bool StartCheckDownloadSize(std::vector<std::string>& url_group, const std::string& gamePackName);

  /// End the run at once, the configuration file or bundle in flight included, which stays resumable.
  void CancelDownload();
  void AbortDownload();

  /// Makes the downloader idle. A run still going is stopped first, so that one downloader never runs twice.
  void Reset();

  bool IsDone() const { return isDone_; }
  bool IsDownload() const { return isDownload_; }
  bool IsFailed() const { return ErrorCode() != emErrorCode::None; }
  emErrorCode ErrorCode() const { return errorCode_; }
  emState CurrentState() const { return state_; }
  float CurrentStateCompleteValue() const { return completeValue_; }
  float CurrentStateTotalValue() const { return totalValue_; }
  float CurrentStateProgress() const;
  float CurrentProgress() const;

  Listener OnUpdate;
  Listener OnDone;
  ErrorListener OnError;
  std::string GamePackName;
  int64_t TotalSize = 0;

  static void Describe(kiln::Class<GameDownloader>& c);

 protected:
  void OnCreate() override { Reset(); }

 private:
  struct Lists {
    std::vector<std::string> download;
    std::vector<std::string> remove;
  };

  bool Begin(std::vector<std::string>& url_group, const std::string& gamePackName, bool isDownload);
  void StopRun(bool isAbort);
  void Error(emErrorCode code, const std::string& message = {});
  void UpdateState(emState state);
  void UpdateCompleteValue(float complete, float total);
  void Done();
  void End(emState state);

  kiln::Routine Update();
  kiln::Routine CheckSize();
  kiln::Routine VerifyUrlStep();
  kiln::Routine ConfigFileStep();
  kiln::Routine BundleStep();
  kiln::Routine SizeStep();
  kiln::Routine CopyStep();
  kiln::Routine DisposeStep();

  /// Nothing when the new manifests cannot be read, which is then the run's error.
  std::optional<Lists> ReadLists();

  /// The two new configuration files name the same bundles, and a bundle that the main manifests keep unchanged is
  /// unchanged by "ResourcesManifest.cfg" too. Otherwise the run's error: a server caught between two versions.
  bool CheckConfigPair(const kiln::BundleManifest& newMain, const ResourcesManifest& newResources,
                       const kiln::BundleManifest* oldMain, const ResourcesManifest* oldResources);
  Lists CompareAssetBundleDifference(const kiln::BundleManifest* oldMain, const kiln::BundleManifest& newMain,
                                     const ResourcesManifest* oldResources, const ResourcesManifest& newResources);

  /// The files of the installed pack, below its configuration files and staging folders, that the new version does not
  /// name: what an installed version that can no longer be read leaves behind.
  std::vector<std::string> FilesOutside(const kiln::BundleManifest& newMain) const;

  /// Whether the shipped pack holds the bundle as the new main manifest describes it.
  bool IsShipped(const std::string& name, const kiln::BundleManifest& newMain);
  void SaveDownloadCacheData();
  std::string InstalledFolder() const;
  std::string CacheFolder() const;

  std::vector<std::string> url_group_;
  std::string current_url_;
  std::shared_ptr<URLVerifier> verifier_;
  std::shared_ptr<AssetBundleDownloader> ab_download_;
  std::shared_ptr<WebRequestDownload> file_download_;
  std::shared_ptr<kiln::BundleManifest> shipped_main_;
  std::shared_ptr<kiln::BundleManifest> new_main_;
  std::shared_ptr<ResourcesManifest> new_resources_;
  std::vector<std::string> pending_moves_;
  std::vector<std::string> pending_removes_;
  std::string DOWNLOADCACHE_FILE_PATH;
  emErrorCode errorCode_ = emErrorCode::None;
  emState state_ = emState::None;
  float completeValue_ = 0;
  float totalValue_ = 0;
  bool isDone_ = false;
  bool isDownload_ = false;
};

}  // namespace plumwick
