#pragma once

#include "content/downloads/asset_bundle_downloader.h"
#include "content/downloads/url_verifier.h"

namespace plumwick {

/// Fetches the bundles that the installed main-app manifest lists but the installed main-app folder lacks. The
/// main-app scripts put it on an object of theirs and follow it through its two events.
class PackageDownloader : public kiln::Component {
 public:
  enum class emState {
    None = 0,
    VerifyURL = 1,
    DownloadAssetBundle = 2,
    Completed = 3,
    Failed = 4,
    Cancel = 5,
    Abort = 6,
    Max = 7
  };

  /// False while the main app's pack is not ready or a run is under way. `url_group` becomes the bundle-folder
  /// addresses, in place.
  bool StartDownload(std::vector<std::string>& url_group, const std::vector<std::string>& pack_list);
  void CancelDownload();
  void AbortDownload();

  bool IsDone() const { return isDone_; }
  emErrorCode ErrorCode() const { return errorCode_; }
  bool IsFailed() const { return errorCode_ != emErrorCode::None; }
  emState CurrentState() const { return state_; }
  float CurrentStateCompleteValue() const { return completeValue_; }
  float CurrentStateTotalValue() const { return totalValue_; }

  kiln::Event<kiln::Ref<PackageDownloader>> OnUpdate;
  kiln::Event<kiln::Ref<PackageDownloader>> OnDone;

  static void Describe(kiln::Class<PackageDownloader>& c);

 protected:
  void OnCreate() override { Reset(); }

 private:
  void Reset();
  void Error(emErrorCode code);
  void UpdateState(emState state);
  void UpdateCompleteValue(float complete, float total);
  void Stop(bool isAbort);
  kiln::Routine Downloading();
  kiln::Routine StartVerifyURL();
  kiln::Routine StartDownloadPack();

  std::vector<std::string> url_group_;
  std::string current_url_;
  std::vector<std::string> packages_name_;
  std::shared_ptr<URLVerifier> verifier_;
  std::shared_ptr<AssetBundleDownloader> ab_download_;
  emErrorCode errorCode_ = emErrorCode::None;
  emState state_ = emState::None;
  float completeValue_ = 0;
  float totalValue_ = 0;
  bool isDone_ = false;
};

}  // namespace plumwick
