/*
 * Fetches the listed bundles into a waiting folder, checks each on a worker and then moves it to
 * its place or leaves it for the caller to commit. DownloadAll drives it all: it runs at the start
 * and again after each arrival, verdict or failure, and hands waiting names to idle transfers. A
 * name stays in imcomplete_ until it has succeeded or failed, while underWay_ keeps it from being
 * taken twice. The run number, raised by each Start, makes results of an earlier run fall away.
 */
#include "content/downloads/asset_bundle_downloader.h"

#include "content/downloads/compress.h"
#include "kiln/assets/checksum.h"
#include "kiln/system/main_thread.h"
#include "kiln/system/worker.h"

namespace plumwick {

using namespace kiln;
namespace fs = std::filesystem;

namespace {

/// Whether the file is the bundle that the manifest describes, and that the main manifest's hash names when given.
bool IsRight(const Path& file, const ResourcesManifestRawData::AssetBundle& record, const std::string& hash) {
  // The tests go from cheap to dear: the size needs no reading, while the CRC and the hash are
  // taken from the file's content. A file whose size cannot be read shows as -1 bytes in the log.
  std::error_code failure;
  const auto size = static_cast<int64_t>(fs::file_size(file, failure));
  if (failure || size != record.Size) {
    LogError("AssetBundleDownloader: {} has {} bytes, not {}", record.AssetBundleName, size, record.Size);
    return false;
  }
  if (const uint32_t crc = Crc32OfFile(file); crc != record.Crc) {
    LogError("AssetBundleDownloader: {} has the CRC {}, not {}", record.AssetBundleName, crc, record.Crc);
    return false;
  }
  if (!hash.empty() && Hash128OfFile(file) != hash) {
    LogError("AssetBundleDownloader: {} is not the bundle that the main manifest names", record.AssetBundleName);
    return false;
  }
  return true;
}

/// Takes out the folders below `root` that hold nothing, and `root` itself if it is left empty.
void RemoveEmptyFolders(const Path& root) {
  // Works from the inside out, so a folder that holds only empty folders goes too, while one file
  // anywhere below keeps the whole chain above it. Links to folders are not followed.
  std::error_code ignored;
  if (!fs::is_directory(root, ignored)) return;
  for (const auto& entry : fs::directory_iterator(root, ignored)) {
    if (entry.is_directory(ignored) && !entry.is_symlink(ignored)) RemoveEmptyFolders(entry.path());
  }
  if (fs::is_empty(root, ignored)) fs::remove(root, ignored);
}

}  // namespace

/// Unpacks and checks one fetched bundle beside the frames, and puts it in its place when it is right.
struct AssetBundleDownloader::Check {
  /// A `target` equal to `staged` leaves a right bundle where it is.
  static bool Run(const Path& fetched, const Path& staged, const Path& target, bool isPacked,
                  const ResourcesManifestRawData::AssetBundle& record, const std::string& hash) {
    std::error_code ignored;
    if (isPacked) {
      const bool isUnpacked = Compress::DecompressFileLZMA(fetched.string(), staged.string(), record.Size);
      // The packed file goes whether or not it unpacked, so a broken archive is not met again by
      // the next run.
      fs::remove(fetched, ignored);
      if (!isUnpacked) return false;
    }
    bool isRight = false;
    Guarded([&] {
      isRight = IsRight(staged, record, hash);
      if (isRight && target != staged) PromoteFile(staged, target);
    });
    // A wrong bundle must not stay in the waiting folder, where a later run could find it as a
    // left-over.
    if (!isRight) fs::remove(staged, ignored);
    return isRight;
  }
};

AssetBundleDownloader::AssetBundleDownloader(std::string url, int connectionLimit)
    : URL(std::move(url)), connectionLimit_(std::max(connectionLimit, 1)) {
  WebRequestDownload::SetConnectionLimit(connectionLimit_);
}

bool AssetBundleDownloader::Start(const std::string& root, std::vector<std::string> names,
                                  std::shared_ptr<ResourcesManifest> manifest) {
  for (const auto& download : downloads_) download->Abort();
  // The callbacks and checks of the run before carry the old number and are ignored from here on.
  ++run_;
  if (!manifest) {
    isDone_ = true;
    ErrorCode = emErrorCode::ParameterError;
    LogError("AssetBundleDownloader: Start -> resources_manifest is null");
    return false;
  }
  imcomplete_ = std::move(names);
  Root = root;
  resources_manifest_ = std::move(manifest);
  isDone_ = false;
  isStopped_ = false;
  ErrorCode = emErrorCode::None;
  complete_.clear();
  failed_.clear();
  underWay_.clear();
  leftOversChecked_.clear();
  // isChecking_ is not reset with the rest: a worker may still be busy with a check of the run
  // before. When that one reports back, it clears the flag and starts the first check of this run.
  checks_.clear();
  completedSize_ = 0;
  totalSize_ = 0;
  for (const std::string& name : imcomplete_) {
    if (const auto* record = resources_manifest_->Find(name)) {
      // Counts what is to be transferred: a bundle of 100 bytes packed into 40 adds 40. A name
      // that the manifest lacks adds nothing.
      totalSize_ += record->IsCompress ? record->CompressSize : record->Size;
    }
  }
  LogInfo("Download AssetBundle Size:{}", totalSize_);
  // An empty list is done here already, before DownloadAll looks for work.
  UpdateState();
  DownloadAll();
  return true;
}

bool AssetBundleDownloader::Start(const std::string& root, const std::string& name,
                                  std::shared_ptr<ResourcesManifest> manifest) {
  return Start(root, std::vector<std::string>{name}, std::move(manifest));
}

void AssetBundleDownloader::DownloadAll() {
  if (isStopped_) return;
  // Download may take names out of the list, so walk a copy.
  const std::vector<std::string> names = imcomplete_;
  for (const std::string& name : names) {
    // False means that no transfer is idle, so the remaining names wait for the next call. With a
    // limit of 2 and the names A, B and C, A and B start and C ends the walk; C gets its turn once
    // a transfer is free.
    if (!Download(name)) break;
  }
  UpdateState();
}

bool AssetBundleDownloader::Download(const std::string& name) {
  if (underWay_.contains(name)) return true;
  const auto* record = resources_manifest_->Find(name);
  if (!record) {
    LogWarning("AssetBundleDownloader.Download - AssetBundleName is invalid. ->{}", name);
    Fail(name);
    return true;
  }
  if (staged_main_ && !leftOversChecked_.contains(name)) {
    // Noted before the check, so that a left-over found wrong is not looked at again: the next
    // walk passes this block and fetches the bundle.
    leftOversChecked_.insert(name);
    const std::optional<Path> waiting = TryJoinInside(IncomingRoot(), name);
    std::error_code ignored;
    if (waiting && fs::is_regular_file(*waiting, ignored)) {
      underWay_.insert(name);
      checks_.push_back({.run = run_,
                         .name = name,
                         .isLeftOver = true,
                         .check = [record = *record, waiting = *waiting, hash = staged_main_->HashOf(name)] {
                           // All three paths are the same and nothing is packed, so the check
                           // neither unpacks nor moves the file.
                           return Check::Run(waiting, waiting, waiting, false, record, hash);
                         }});
      StartNextCheck();
      return true;
    }
  }
  const std::shared_ptr<WebRequestDownload> download = GetIdleDownload();
  if (!download) return false;
  const std::string file = record->IsCompress ? Compress::GetCompressFileName(name) : name;
  // A folder where the bundle is to wait, or a file where its folder goes, would fail every run: it is cleared.
  for (const std::string& waiting : {name, file}) {
    if (const std::optional<Path> path = TryJoinInside(IncomingRoot(), waiting)) {
      Guarded([&] { PackCommit::ClearWay(IncomingRoot(), *path); });
    }
  }
  LogInfo("<color=green>FILE</color>:\n{0}{1} \n=>\n{2}/{1}", URL, file, Root);
  // Marked before the transfer starts, so that another walk of DownloadAll passes this name over.
  underWay_.insert(name);
  // The callbacks hold the downloader weakly, so a transfer does not keep it alive after its owner
  // has let it go.
  const std::weak_ptr<AssetBundleDownloader> self = weak_from_this();
  const int run = run_;
  download->Start(IncomingRoot(), file, 0,
                  WebRequestDownload::Notify(
                      [self, run](std::shared_ptr<WebRequestDownload> finished, int64_t bytes, float, float) {
                        const auto downloader = self.lock();
                        if (!downloader || downloader->run_ != run) return;
                        downloader->completedSize_ += bytes;
                        if (finished->isDone() && finished->errorCode == WebRequestDownload::ErrorCodeEnum::None) {
                          downloader->OnDownloaded(finished);
                        }
                      }),
                  WebRequestDownload::OnError([self, run](std::shared_ptr<WebRequestDownload> failed) {
                    const auto downloader = self.lock();
                    if (downloader && downloader->run_ == run) downloader->OnDownloadFailed(failed);
                  }),
                  0);
  return true;
}

// Transfers are made only when needed, up to the limit, and used again once done. Null means that
// all of them are busy.
std::shared_ptr<WebRequestDownload> AssetBundleDownloader::GetIdleDownload() {
  for (const auto& download : downloads_) {
    if (download->isDone()) return download;
  }
  if (static_cast<int>(downloads_.size()) >= connectionLimit_) return nullptr;
  return downloads_.emplace_back(std::make_shared<WebRequestDownload>(URL, true));
}

void AssetBundleDownloader::OnDownloaded(const std::shared_ptr<WebRequestDownload>& download) {
  const std::string name = Compress::GetDefaultFileName(download->localName());
  const auto* record = resources_manifest_->Find(name);
  const std::optional<Path> fetched = TryJoinInside(IncomingRoot(), download->localName());
  const std::optional<Path> staged = TryJoinInside(IncomingRoot(), name);
  // With a main manifest set the target is the staged file itself, which tells the check to leave
  // the bundle there.
  const std::optional<Path> target = staged_main_ ? staged : TryJoinInside(Root, name);
  // A name without a record or a usable path counts as a failed bundle.
  if (!record || !fetched || !staged || !target) return OnChecked(run_, name, false, false);

  // The check gets copies of all it needs, because it runs on a worker while the main thread may
  // go on to another run and manifest. An empty hash skips the hash test.
  checks_.push_back({.run = run_,
                     .name = name,
                     .check = [record = *record, fetched = *fetched, staged = *staged, target = *target,
                               isPacked = Compress::IsCompressFile(download->localName()),
                               hash = staged_main_ ? staged_main_->HashOf(name) : std::string()] {
                       return Check::Run(fetched, staged, target, isPacked, record, hash);
                     }});
  StartNextCheck();
  // The transfer is free for the next name while this one is checked.
  DownloadAll();
}

void AssetBundleDownloader::StartNextCheck() {
  if (isChecking_ || checks_.empty()) return;
  isChecking_ = true;
  const std::weak_ptr<AssetBundleDownloader> self = weak_from_this();
  StartWorker([self, pending = std::move(checks_.front())](std::stop_token) {
    // This line alone runs on the worker; the lists and flags are touched only in the function
    // posted to the main thread.
    const bool isRight = pending.check();
    PostToMainThread([self, run = pending.run, name = pending.name, isRight, isLeftOver = pending.isLeftOver] {
      const auto downloader = self.lock();
      if (!downloader) return;
      // Cleared before OnChecked, whose walk may itself start the check of a left-over. The
      // StartNextCheck below then finds the flag set and does nothing. It is also called after a
      // result of an earlier run, so that the queue keeps moving.
      downloader->isChecking_ = false;
      downloader->OnChecked(run, name, isRight, isLeftOver);
      downloader->StartNextCheck();
    });
  });
  // The entry's content has already been moved into the worker's function; only its shell is
  // removed here.
  checks_.pop_front();
}

void AssetBundleDownloader::OnChecked(int run, const std::string& name, bool isRight, bool isLeftOver) {
  if (run != run_) return;
  underWay_.erase(name);
  // The name stays in imcomplete_ and is no longer under way, so the DownloadAll below fetches it.
  if (isLeftOver && !isRight) {
    LogInfo("AssetBundleDownloader: {} left by an earlier run is not the bundle; it is fetched again", name);
  } else if (!isRight) {
    LogError("FAILED:\n{}{}      <----the bundle is not the one that the manifest describes", URL, name);
    Fail(name);
  } else {
    if (const auto found = std::ranges::find(imcomplete_, name); found != imcomplete_.end()) {
      imcomplete_.erase(found);
      LogInfo("AssetBundleDownloader: Download Succeed ->{}  has {}", name, imcomplete_.size());
    }
    complete_.push_back(name);
    // A left-over had no transfer to report bytes, so its size is added here, measured as in
    // totalSize_.
    if (const auto* record = isLeftOver ? resources_manifest_->Find(name) : nullptr) {
      completedSize_ += record->IsCompress ? record->CompressSize : record->Size;
    }
  }
  DownloadAll();
}

void AssetBundleDownloader::OnDownloadFailed(const std::shared_ptr<WebRequestDownload>& download) {
  // The name is read, and the failure logged, before DownloadAll, which may give this same
  // transfer to another bundle.
  const std::string name = Compress::GetDefaultFileName(download->localName());
  underWay_.erase(name);
  LogInfo("AssetBundleDownloader: Download Failed ->{}{}  has {}", URL, download->localName(), imcomplete_.size());
  Fail(name);
  LogError("FAILED:\n{}{}      <----{}", URL, download->localName(), NameOf(download->errorCode));
  DownloadAll();
}

void AssetBundleDownloader::Fail(const std::string& name) {
  // Out of this list, the name is not tried again in this run.
  if (const auto found = std::ranges::find(imcomplete_, name); found != imcomplete_.end()) imcomplete_.erase(found);
  failed_.push_back(name);
  UpdateState();
}

void AssetBundleDownloader::UpdateState() {
  const bool wasDone = isDone_;
  // Names being fetched or checked are still in the list, so it is empty only when every name has
  // its verdict.
  isDone_ = imcomplete_.empty();
  if (!failed_.empty()) {
    // The failures are listed once, at the turn to done. ErrorCode is set at the first failure, so
    // IsFailed can be true while other bundles are still on their way.
    for (size_t i = 0; i < failed_.size() && isDone_ && !wasDone; ++i) LogError("FAILED ==>{}  <= {}", failed_[i], i);
    ErrorCode = emErrorCode::DownloadFailed;
  }
  if (isDone_ && !wasDone) RemoveEmptyFolders(IncomingRoot());
}

void AssetBundleDownloader::Cancel() { Stop(false); }
void AssetBundleDownloader::Abort() { Stop(true); }

void AssetBundleDownloader::Stop(bool isAbort) {
  // Set before the transfers are ended, so that a callback arriving from one of them cannot start
  // the next name.
  isStopped_ = true;
  for (const auto& download : std::vector(downloads_)) isAbort ? download->Abort() : download->Cancel();
}

// A Root of "packs/a" gives "packs/a/.incoming".
std::string AssetBundleDownloader::IncomingRoot() const { return Root + "/" + kIncomingFolder; }

void AssetBundleDownloader::Describe(Class<AssetBundleDownloader>& c) {
  c.Constructor<std::string, int>()
      .Names({"url", "connectionLimit"})
      .Constant("CONCURRENCE_DOWNLOAD_NUMBER", CONCURRENCE_DOWNLOAD_NUMBER)
      .Method("Start",
              [](AssetBundleDownloader& self, const std::string& root, std::vector<std::string> names,
                 std::shared_ptr<ResourcesManifest> manifest) {
                // Start has two overloads, so each is bound through a lambda that picks one by its
                // parameter types.
                return self.Start(root, std::move(names), std::move(manifest));
              })
      .Names({"root", "names", "manifest"})
      .Method("Start",
              [](AssetBundleDownloader& self, const std::string& root, const std::string& name,
                 std::shared_ptr<ResourcesManifest> manifest) { return self.Start(root, name, std::move(manifest)); })
      .Names({"root", "name", "manifest"})
      .Method("Cancel", &AssetBundleDownloader::Cancel)
      .Method("Abort", &AssetBundleDownloader::Abort)
      .Property("URL", [](const AssetBundleDownloader& self) { return self.URL; })
      .Property("Root", [](const AssetBundleDownloader& self) { return self.Root; })
      .Property("IsDone", &AssetBundleDownloader::IsDone)
      .Property("IsFailed", &AssetBundleDownloader::IsFailed)
      .Property("ErrorCode", [](const AssetBundleDownloader& self) { return self.ErrorCode; })
      .Property("CompletedSize", &AssetBundleDownloader::CompletedSize)
      .Property("TotalSize", &AssetBundleDownloader::TotalSize)
      .Property("ImcompleteDownloads", &AssetBundleDownloader::ImcompleteDownloads)
      .Property("CompleteDownloads", &AssetBundleDownloader::CompleteDownloads)
      .Property("FailedDownloads", &AssetBundleDownloader::FailedDownloads);
}

KILN_CLASS(AssetBundleDownloader);

}  // namespace plumwick
