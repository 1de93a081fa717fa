#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "content/downloads/web_request_download.h"
#include "content/packs/error_code.h"
#include "content/packs/pack_commit.h"
#include "content/packs/resources_manifest.h"
#include "kiln/assets/bundle_manifest.h"

namespace plumwick {

/// Brings a list of bundles of one pack from the pack's folder URL into one folder, a few at a time. Each name is
/// looked up in the new pack's manifest; a packed bundle is fetched as name + ".7z" and unpacked. A bundle reaches its
/// place, replacing the one there, only once its size and CRC are those of the manifest; until then it waits in the
/// folder ".incoming" below the root, where an interrupted transfer resumes at the next run.
///
/// Callers poll IsDone once a frame and read the lists afterwards. Main thread only: the transfers' callbacks come on
/// the main thread, and the checks run beside the frames, one at a time in the order the bundles arrived, so that
/// CompleteDownloads is in that order.
class AssetBundleDownloader : public std::enable_shared_from_this<AssetBundleDownloader> {
 public:
  /// The transfers that callers allow at once.
  static constexpr int CONCURRENCE_DOWNLOAD_NUMBER = 1;

  /// Where bundles wait below the root until they are checked.
  static constexpr const char* kIncomingFolder = PackCommit::kIncomingFolder;

  /// `url` ends in "/". At least one transfer runs at a time.
  AssetBundleDownloader(std::string url, int connectionLimit);
  AssetBundleDownloader(const AssetBundleDownloader&) = delete;

  /// False, done with ParameterError, without a manifest. A name that the manifest lacks fails.
  bool Start(const std::string& root, std::vector<std::string> names, std::shared_ptr<ResourcesManifest> manifest);
  bool Start(const std::string& root, const std::string& name, std::shared_ptr<ResourcesManifest> manifest);

  /// From the next Start on, checked bundles stay in ".incoming" for the caller to commit, and are checked against
  /// the main manifest's hash as well. A bundle that an earlier run left waiting there is checked again and kept
  /// without a transfer when it is right.
  void KeepStaged(std::shared_ptr<kiln::BundleManifest> main) { staged_main_ = std::move(main); }

  /// From now on nothing more starts; the transfer under way ends at its next piece, or at once.
  void Cancel();
  void Abort();

  bool IsDone() const { return isDone_; }
  bool IsFailed() const { return ErrorCode != emErrorCode::None; }
  int64_t CompletedSize() const { return completedSize_; }
  int64_t TotalSize() const { return totalSize_; }
  const std::vector<std::string>& ImcompleteDownloads() const { return imcomplete_; }
  const std::vector<std::string>& CompleteDownloads() const { return complete_; }
  const std::vector<std::string>& FailedDownloads() const { return failed_; }

  const std::string URL;
  std::string Root;
  emErrorCode ErrorCode = emErrorCode::None;

  static void Describe(kiln::Class<AssetBundleDownloader>& c);

 private:
  struct Check;

  void DownloadAll();

  /// Whether to go on with the next name.
  bool Download(const std::string& name);
  std::shared_ptr<WebRequestDownload> GetIdleDownload();
  void OnDownloaded(const std::shared_ptr<WebRequestDownload>& download);
  void OnDownloadFailed(const std::shared_ptr<WebRequestDownload>& download);
  void StartNextCheck();
  void OnChecked(int run, const std::string& name, bool isRight, bool isLeftOver);
  void Fail(const std::string& name);
  void UpdateState();
  void Stop(bool isAbort);
  std::string IncomingRoot() const;

  int connectionLimit_;
  std::vector<std::shared_ptr<WebRequestDownload>> downloads_;
  std::shared_ptr<ResourcesManifest> resources_manifest_;
  std::vector<std::string> imcomplete_;
  std::vector<std::string> complete_;
  std::vector<std::string> failed_;

  /// A fetched bundle waiting for its check, which tells whether it is right and then has put it in its place.
  struct PendingCheck {
    int run = 0;
    std::string name;
    bool isLeftOver = false;
    std::function<bool()> check;
  };

  std::deque<PendingCheck> checks_;
  bool isChecking_ = false;

  /// Names being fetched or checked.
  std::set<std::string> underWay_;

  /// Names whose file left waiting by an earlier run has been checked in this run.
  std::set<std::string> leftOversChecked_;
  std::shared_ptr<kiln::BundleManifest> staged_main_;
  int64_t completedSize_ = 0;
  int64_t totalSize_ = 0;
  int run_ = 0;
  bool isDone_ = false;
  bool isStopped_ = false;
};

}  // namespace plumwick
