#include "content/downloads/package_downloader.h"

#include "content/bundles/asset_bundle_manager.h"
#include "content/packs/common.h"

namespace plumwick {

using namespace kiln;
using State = PackageDownloader::emState;

bool PackageDownloader::StartDownload(std::vector<std::string>& url_group, const std::vector<std::string>& pack_list) {
  const Ref<AssetBundleManager> mainApp = AssetBundleManager::Existing();
  if (!mainApp || !mainApp->IsReady || (!isDone_ && state_ != State::None)) return false;
  Reset();
  for (std::string& url : url_group) url = Common::CalcAssetBundleDownloadURL(url);
  url_group_ = url_group;
  packages_name_ = pack_list;
  StartRoutine(Downloading());
  return true;
}

void PackageDownloader::Reset() {
  errorCode_ = emErrorCode::None;
  state_ = State::None;
  isDone_ = false;
  completeValue_ = 0;
  totalValue_ = 0;
  current_url_.clear();
}

void PackageDownloader::Error(emErrorCode code) {
  errorCode_ = code;
  LogError("{}", NameOf(code));
}

void PackageDownloader::UpdateState(emState state) {
  state_ = state;
  OnUpdate.Raise(this);
}

void PackageDownloader::UpdateCompleteValue(float complete, float total) {
  completeValue_ = complete;
  totalValue_ = total;
  OnUpdate.Raise(this);
}

Routine PackageDownloader::Downloading() {
  UpdateState(State::VerifyURL);
  co_await StartVerifyURL();
  UpdateState(State::DownloadAssetBundle);
  co_await StartDownloadPack();
  UpdateState(IsFailed() ? State::Failed : State::Completed);
  isDone_ = true;
  OnDone.Raise(this);
}

Routine PackageDownloader::StartVerifyURL() {
  if (IsFailed()) co_return;
  UpdateCompleteValue(0, 1);
  verifier_ = std::make_shared<URLVerifier>(url_group_);
  verifier_->Start();
  while (!verifier_->IsDone()) co_await NextFrame();
  current_url_ = verifier_->URL().value_or("");
  if (current_url_.empty()) {
    Error(emErrorCode::InvalidURL);
    co_return;
  }
  verifier_.reset();
  UpdateCompleteValue(1, 1);
}

Routine PackageDownloader::StartDownloadPack() {
  if (IsFailed()) co_return;
  UpdateCompleteValue(0, 0);
  if (packages_name_.empty()) {
    Error(emErrorCode::InvalidPackageName);
    co_return;
  }
  const std::shared_ptr<BundleManifest> main = Common::LoadMainManifest(Common::MAINAPP);
  if (!main) {
    Error(emErrorCode::NotFindAssetBundle);
    co_return;
  }
  std::vector<std::string> missing;
  for (const std::string& name : main->BundleNames()) {
    std::error_code ignored;
    const std::optional<Path> file = TryJoinInside(Common::Join(Common::PATH(), Common::MAINAPP), name);
    if (file && !std::filesystem::exists(*file, ignored)) missing.push_back(name);
  }
  if (missing.empty()) co_return;
  std::string target;
  try {
    target = Common::Join(Common::PATH(), packages_name_.front());
  } catch (const kiln::Error& refused) {
    LogError("{}", refused.what());
    Error(emErrorCode::InvalidPackageName);
    co_return;
  }
  ab_download_ =
      std::make_shared<AssetBundleDownloader>(current_url_, AssetBundleDownloader::CONCURRENCE_DOWNLOAD_NUMBER);
  ab_download_->Start(target, std::move(missing), Common::LoadResourcesManifest(Common::MAINAPP));
  while (!ab_download_->IsDone()) {
    UpdateCompleteValue(static_cast<float>(ab_download_->CompletedSize()),
                        static_cast<float>(ab_download_->TotalSize()));
    co_await NextFrame();
  }
  if (ab_download_->IsFailed()) {
    Error(emErrorCode::DownloadAssetBundleFailed);
    co_return;
  }
  ab_download_.reset();
  co_await NextFrame();
}

void PackageDownloader::CancelDownload() { Stop(false); }
void PackageDownloader::AbortDownload() { Stop(true); }

void PackageDownloader::Stop(bool isAbort) {
  StopRoutines();
  if (verifier_) verifier_->Abort();
  verifier_.reset();
  if (ab_download_) isAbort ? ab_download_->Abort() : ab_download_->Cancel();
  ab_download_.reset();
  UpdateState(isAbort ? State::Abort : State::Cancel);
  isDone_ = true;
  OnDone.Raise(this);
}

void PackageDownloader::Describe(Class<PackageDownloader>& c) {
  // The caller's group becomes the bundle folders' addresses.
  c.Method("StartDownload", &PackageDownloader::StartDownload)
      .References({ReferenceKind::kChangedInPlace})
      .Names({"url_group", "pack_list"})
      .Method("CancelDownload", &PackageDownloader::CancelDownload)
      .Method("AbortDownload", &PackageDownloader::AbortDownload)
      .Property("IsDone", &PackageDownloader::IsDone)
      .Property("ErrorCode", &PackageDownloader::ErrorCode)
      .Property("IsFailed", &PackageDownloader::IsFailed)
      .Property("CurrentState", &PackageDownloader::CurrentState)
      .Property("CurrentStateCompleteValue", &PackageDownloader::CurrentStateCompleteValue)
      .Property("CurrentStateTotalValue", &PackageDownloader::CurrentStateTotalValue)
      .Event("OnUpdate", &PackageDownloader::OnUpdate)
      .Event("OnDone", &PackageDownloader::OnDone);
}

KILN_ENUM_AS("PackageDownloader.emState", PackageDownloader::emState, None, VerifyURL, DownloadAssetBundle, Completed,
             Failed, Cancel, Abort, Max);
KILN_CLASS(PackageDownloader);

}  // namespace plumwick
