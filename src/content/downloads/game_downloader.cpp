/*
 * Brings one game's pack up to date as a chain of awaited steps: choose a server address, fetch
 * the two manifests into the cache folder, compare them with the installed pack, download the
 * differing bundles, commit them, and clear up. StartCheckDownloadSize shares the first steps but
 * adds up sizes instead of downloading. The steps pass their results on through members such as
 * current_url_, new_resources_ and pending_moves_, so their order matters. A step that fails
 * records an error code, at which the later working steps return at once; only DisposeStep still
 * acts. Listeners follow the run through OnUpdate, OnError and OnDone.
 */
#include "content/downloads/game_downloader.h"

#include <set>

#include "content/packs/bundle_checks.h"
#include "content/packs/common.h"
#include "content/packs/download_cache.h"
#include "content/packs/pack_commit.h"
#include "kiln/system/text.h"

namespace plumwick {

using namespace kiln;
namespace fs = std::filesystem;
using State = GameDownloader::emState;

namespace {

constexpr float kBundleShare = 0.8f;
constexpr float kCopyShare = 0.1f;
constexpr float kDisposeShare = 0.05f;

// One bit for each list, so that a name's flags can be joined with |: a bundle in all four lists
// carries 1 + 2 + 4 + 8 = 15.
constexpr int kOldMain = 1;
constexpr int kNewMain = 2;
constexpr int kOldResources = 4;
constexpr int kNewResources = 8;
constexpr int kBothMains = kOldMain | kNewMain;
constexpr int kBothResources = kOldResources | kNewResources;

/// The configuration files in the order in which they are fetched.
constexpr std::array<const char*, 2> kConfigFiles = {Common::RESOURCES_MANIFEST_FILE_NAME,
                                                     Common::MAIN_MANIFEST_FILE_NAME};

/// Names in the order in which they are first met, each with its flags.
class NameFlags {
 public:
  void Set(const std::string& name, int flag) {
    // try_emplace leaves a known name's flags as they are, so a second Set adds its bit to them
    // and the name enters order_ once.
    const auto [found, isNew] = flags_.try_emplace(name, 0);
    if (isNew) order_.push_back(name);
    found->second |= flag;
  }

  const std::vector<std::string>& Names() const { return order_; }
  int Of(const std::string& name) const { return flags_.at(name); }

 private:
  std::map<std::string, int> flags_;
  std::vector<std::string> order_;
};

// An error while looking counts as "not there" instead of throwing out of a step.
bool Exists(const std::string& path) {
  std::error_code ignored;
  return fs::exists(path, ignored);
}

}  // namespace

bool GameDownloader::StartDownload(std::vector<std::string>& url_group, const std::string& gamePackName) {
  if (!Begin(url_group, gamePackName, true)) return false;
  StartRoutine(Update());
  return true;
}

bool GameDownloader::StartCheckDownloadSize(std::vector<std::string>& url_group, const std::string& gamePackName) {
  if (!Begin(url_group, gamePackName, false)) return false;
  StartRoutine(CheckSize());
  return true;
}

bool GameDownloader::Begin(std::vector<std::string>& url_group, const std::string& gamePackName, bool isDownload) {
  // A run under way is left untouched and the new start refused. A finished, cancelled or aborted
  // one has isDone_ set, so the object can be used again.
  if (!isDone_ && state_ != State::None) return false;
  Reset();
  GamePackName = gamePackName;
  isDownload_ = isDownload;
  const Common::DownloadUrlRule& rule = Common::GetAssetBundleDownloadURLBySubGameFunc();
  // Without a rule the addresses stay as they came, and VerifyUrlStep then ends the run as failed.
  if (rule) {
    for (std::string& url : url_group) url = rule(url, GamePackName);
  }
  url_group_ = url_group;
  try {
    DOWNLOADCACHE_FILE_PATH = Common::GetCacheFileFullName("DownloadCache.cfg", GamePackName);
  } catch (const kiln::Error& refused) {
    // A game name that would lead out of the cache folder fails at the bundle step.
    DOWNLOADCACHE_FILE_PATH.clear();
  }
  return true;
}

// Stops whatever runs before the fields that it uses are cleared. The callbacks and TotalSize keep
// their values, and shipped_main_ is dropped later, by BundleStep or SizeStep.
void GameDownloader::Reset() {
  StopRun(true);
  errorCode_ = emErrorCode::None;
  state_ = State::None;
  isDone_ = false;
  isDownload_ = false;
  completeValue_ = 0;
  totalValue_ = 0;
  current_url_.clear();
  new_main_.reset();
  new_resources_.reset();
  pending_moves_.clear();
  pending_removes_.clear();
}

void GameDownloader::StopRun(bool isAbort) {
  // The routines stop first: the waiting loops in VerifyUrlStep and BundleStep use verifier_ and
  // ab_download_ each time they resume, and both are null after this method. isAbort matters to
  // the bundle download alone; the other two are aborted either way.
  StopRoutines();
  if (verifier_) verifier_->Abort();
  verifier_.reset();
  if (ab_download_) isAbort ? ab_download_->Abort() : ab_download_->Cancel();
  ab_download_.reset();
  if (file_download_) file_download_->Abort();
  file_download_.reset();
}

// Cancelling skips DisposeStep, so the cache folder stays and no DownloadCache is written.
// OnUpdate and OnDone are called even if no run was under way.
void GameDownloader::CancelDownload() {
  StopRun(false);
  End(State::Cancel);
}

void GameDownloader::AbortDownload() {
  StopRun(true);
  End(State::Abort);
}

// The state changes before isDone_ does: OnUpdate sees the final state with IsDone still false,
// and OnDone sees both settled.
void GameDownloader::End(emState state) {
  UpdateState(state);
  Done();
}

// A total of 0 is usual at the start of BundleStep and SizeStep, which report 0 of 0 before the
// sizes are known; the test keeps that from being a division by zero.
float GameDownloader::CurrentStateProgress() const { return totalValue_ == 0 ? 0 : completeValue_ / totalValue_; }

float GameDownloader::CurrentProgress() const {
  switch (state_) {
    case State::DownloadAssetBundle:
      return kBundleShare * CurrentStateProgress();
    case State::CopyCacheFile:
      return kBundleShare + kCopyShare * CurrentStateProgress();
    case State::Dispose:
      return kBundleShare + kCopyShare + kDisposeShare * CurrentStateProgress();
    case State::Completed:
      return 1;
    default:
      return 0;
  }
}

// Records the code before calling OnError, so that the listener can read it from the downloader.
// It does not end the run: the step that calls it must return by itself, and the state becomes
// Failed only in End.
void GameDownloader::Error(emErrorCode code, const std::string& message) {
  errorCode_ = code;
  if (message.empty()) {
    LogError("{}", NameOf(code));
  } else {
    LogError("{} - {}", NameOf(code), message);
  }
  OnError(this, code, message);
}

void GameDownloader::UpdateState(emState state) {
  state_ = state;
  OnUpdate(this);
}

void GameDownloader::UpdateCompleteValue(float complete, float total) {
  completeValue_ = complete;
  totalValue_ = total;
  OnUpdate(this);
}

void GameDownloader::Done() {
  isDone_ = true;
  OnDone(this);
}

// No step is skipped here after a failure. Each is still awaited and returns early, so listeners
// see the remaining states pass quickly, and DisposeStep gets its chance to save what was
// downloaded.
Routine GameDownloader::Update() {
  UpdateState(State::VerifyURL);
  co_await VerifyUrlStep();
  UpdateState(State::DownloadManifeset);
  co_await ConfigFileStep();
  UpdateState(State::DownloadAssetBundle);
  co_await BundleStep();
  UpdateState(State::CopyCacheFile);
  co_await CopyStep();
  UpdateState(State::Dispose);
  co_await DisposeStep();
  End(IsFailed() ? State::Failed : State::Completed);
}

Routine GameDownloader::CheckSize() {
  UpdateState(State::VerifyURL);
  co_await VerifyUrlStep();
  UpdateState(State::DownloadManifeset);
  co_await ConfigFileStep();
  // SizeStep runs under the state DownloadManifeset, for which CurrentProgress is 0. After a good
  // check DisposeStep deletes the cache folder with both manifests, and the next run fetches them
  // anew.
  co_await SizeStep();
  UpdateState(State::Dispose);
  co_await DisposeStep();
  End(IsFailed() ? State::Failed : State::Completed);
}

Routine GameDownloader::VerifyUrlStep() {
  if (IsFailed()) co_return;
  UpdateCompleteValue(0, 1);
  if (!Common::GetAssetBundleDownloadURLBySubGameFunc()) {
    errorCode_ = emErrorCode::PreprocessError;
    co_return;
  }
  verifier_ = std::make_shared<URLVerifier>(url_group_);
  verifier_->Start();
  while (!verifier_->IsDone()) co_await NextFrame();
  // If no address was found this is empty, and the run fails here, before ConfigFileStep would
  // build its requests on it.
  current_url_ = verifier_->URL().value_or("");
  if (current_url_.empty()) {
    Error(emErrorCode::InvalidURL, "Empty URL");
    co_return;
  }
  verifier_.reset();
  UpdateCompleteValue(1, 1);
}

Routine GameDownloader::ConfigFileStep() {
  if (IsFailed()) co_return;
  std::string folder;
  try {
    folder = Common::Join(Common::CACHE_PATH(), ToLower(GamePackName));
  } catch (const kiln::Error& refused) {
    Error(emErrorCode::InvalidPackageName, refused.what());
    co_return;
  }
  for (size_t i = 0; i < kConfigFiles.size(); ++i) {
    // Held in a member rather than a local, so that StopRun can abort the transfer while this
    // routine is suspended.
    file_download_ = std::make_shared<WebRequestDownload>(current_url_, true);
    Routine fetch = WebRequestDownload::StartYield(file_download_, folder, kConfigFiles[i], 0, nullptr, nullptr, 0);
    co_await std::move(fetch);
    if (file_download_->errorCode != WebRequestDownload::ErrorCodeEnum::None) {
      file_download_.reset();
      Error(emErrorCode::DownloadMainConfigFileFailed, current_url_ + kConfigFiles[i] + " download failed!");
      co_return;
    }
    file_download_.reset();
    UpdateCompleteValue(static_cast<float>(i), static_cast<float>(kConfigFiles.size()));
  }
  co_await NextFrame();
}

// Loads the new manifests from the cache folder and the old ones from the installed pack, then
// compares them. Each failure has been reported through Error by the time nullopt comes back, so a
// caller only has to return. new_main_ and new_resources_ are set once the new pair has passed
// CheckConfigPair.
std::optional<GameDownloader::Lists> GameDownloader::ReadLists() {
  const std::string game = ToLower(GamePackName);
  const auto newResources =
      ResourcesManifest::Load(Common::GetCacheFileFullName(Common::RESOURCES_MANIFEST_FILE_NAME, game));
  if (!newResources) {
    Error(emErrorCode::LoadNewResourcesManiFestFailed, "Can't load new verion ResourcesManifest!");
    return std::nullopt;
  }
  const std::string newMainFile = Common::GetCacheFileFullName(Common::MAIN_MANIFEST_FILE_NAME, game);
  const auto newMain = Exists(newMainFile) ? Common::LoadMainManifestByPath(newMainFile) : nullptr;
  if (!newMain) {
    Error(emErrorCode::LoadNewMainManifestFailed, "Can't find new version MainManifest!");
    return std::nullopt;
  }
  const std::string oldMainFile = Common::GetFileFullName(Common::MAIN_MANIFEST_FILE_NAME, game);
  const auto oldResources = Exists(Common::GetFileFullName(Common::RESOURCES_MANIFEST_FILE_NAME, game))
                                ? Common::LoadResourcesManifest(game)
                                : nullptr;
  const auto oldMain = Exists(oldMainFile) ? Common::LoadMainManifestByPath(oldMainFile) : nullptr;
  // The old manifests count only as a pair. If one of them is missing or does not load, both are
  // passed as null and the pack is treated as not installed, so that every bundle of the new main
  // manifest is listed for download.
  const bool isInstalled = oldResources && oldMain;
  if (!CheckConfigPair(*newMain, *newResources, isInstalled ? oldMain.get() : nullptr,
                       isInstalled ? oldResources.get() : nullptr)) {
    return std::nullopt;
  }
  new_main_ = newMain;
  new_resources_ = newResources;
  return CompareAssetBundleDifference(isInstalled ? oldMain.get() : nullptr, *newMain,
                                      isInstalled ? oldResources.get() : nullptr, *newResources);
}

// The two new manifests are fetched one after the other, so a server that changes in between can
// hand out files of two versions. Such a pair is refused before anything is downloaded by it.
bool GameDownloader::CheckConfigPair(const BundleManifest& newMain, const ResourcesManifest& newResources,
                                     const BundleManifest* oldMain, const ResourcesManifest* oldResources) {
  const auto mismatch = [&](const std::string& why) {
    Error(emErrorCode::DownloadMainConfigFileFailed,
          fmt::format("{}AssetBundle and {}ResourcesManifest.cfg are not of one version: {}", current_url_,
                      current_url_, why));
    return false;
  };
  std::set<std::string> listed;
  for (const auto& [key, record] : newResources.RawData.AssetBundles) {
    if (!PackCommit::IsBundleName(InstalledFolder(), record.AssetBundleName)) {
      Error(emErrorCode::LoadNewResourcesManiFestFailed,
            fmt::format("the bundle name \"{}\" would lead out of the pack's folder", record.AssetBundleName));
      return false;
    }
    listed.insert(record.AssetBundleName);
  }
  // A bundle's file cannot be the folder of another's.
  for (auto name = listed.begin(); name != listed.end(); ++name) {
    const auto next = std::next(name);
    if (next != listed.end() && next->starts_with(*name + "/")) {
      Error(emErrorCode::LoadNewResourcesManiFestFailed,
            fmt::format("the bundle {} would stand where the folder of the bundle {} goes", *name, *next));
      return false;
    }
  }
  const std::vector<std::string> named = newMain.BundleNames();
  // Compared as sets, so order and repeats do not matter. Equality also means that each name in
  // the main manifest has passed the IsBundleName test above.
  if (std::set<std::string>(named.begin(), named.end()) != listed) {
    return mismatch("they list different bundles");
  }
  if (!oldMain || !oldResources) return true;
  // A bundle that the main manifests keep as it was must also be as it was by ResourcesManifest.cfg.
  for (const std::string& name : named) {
    const auto* before = oldResources->Find(name);
    const auto* after = newResources.Find(name);
    const std::string oldHash = oldMain->HashOf(name);
    // For example, a bundle whose hash is the same in both main manifests but whose Size goes from
    // 100 to 120 shows that the new files do not belong together. An empty old hash proves nothing
    // and is passed over.
    if (before && !oldHash.empty() && oldHash == newMain.HashOf(name) &&
        (before->Crc != after->Crc || before->Size != after->Size)) {
      return mismatch(fmt::format("{} is unchanged by the one and changed by the other", name));
    }
  }
  return true;
}

GameDownloader::Lists GameDownloader::CompareAssetBundleDifference(const BundleManifest* oldMain,
                                                                   const BundleManifest& newMain,
                                                                   const ResourcesManifest* oldResources,
                                                                   const ResourcesManifest& newResources) {
  // Without an installed pair there is nothing to compare: the whole pack is fetched, and files
  // that the new manifest does not name are listed for removal.
  if (!oldMain || !oldResources) return {.download = newMain.BundleNames(), .remove = FilesOutside(newMain)};
  NameFlags flags;
  for (const std::string& name : oldMain->BundleNames()) flags.Set(name, kOldMain);
  for (const std::string& name : newMain.BundleNames()) flags.Set(name, kNewMain);
  for (const auto& [key, record] : oldResources->RawData.AssetBundles) flags.Set(record.AssetBundleName, kOldResources);
  for (const auto& [key, record] : newResources.RawData.AssetBundles) flags.Set(record.AssetBundleName, kNewResources);

  Lists lists;
  std::vector<std::string> changed;
  BundleChecks checks(ToLower(GamePackName));
  for (const std::string& name : flags.Names()) {
    const int flag = flags.Of(name);
    // A bundle new to the pack carries 2 + 8 = 10 and is downloaded. One in all four lists carries
    // 15 and is compared below. One that the new version drops carries 1 + 4 = 5 and is removed.
    if ((flag & kBothResources) == kNewResources) {
      lists.download.push_back(name);
    } else if ((flag & kBothMains) == kBothMains) {
      const std::optional<Path> installed = TryJoinInside(InstalledFolder(), name);
      const std::string newHash = newMain.HashOf(name);
      const bool isMissing = !installed || !Exists(installed->string());
      // The old record serves for the check because IsRight is reached only when the file is there
      // and its hash is unchanged, and for such a bundle CheckConfigPair has made sure that Crc
      // and Size are the same in both versions. The cheaper tests stand first, so a bundle already
      // known to have changed is not checked.
      const auto* record = oldResources->Find(name);
      // A bundle that is not installed comes from the server, unless the shipped pack holds it as it now is; and so
      // does one that is damaged, not being the bundle that the installed manifest describes.
      if ((isMissing && !IsShipped(name, newMain)) || (!isMissing && oldMain->HashOf(name) != newHash) ||
          (!isMissing && record && !checks.IsRight(*installed, *record))) {
        changed.push_back(name);
      }
    } else if (flag & kOldMain) {
      lists.remove.push_back(name);
    }
  }
  checks.Save();
  lists.download.insert(lists.download.end(), changed.begin(), changed.end());
  return lists;
}

// Walks the installed folder for files that the new manifest does not name. If the folder is
// missing, or cannot be opened, the iterator starts at its end and the list is empty.
std::vector<std::string> GameDownloader::FilesOutside(const BundleManifest& newMain) const {
  const Path pack = InstalledFolder();
  const std::vector<std::string> named = newMain.BundleNames();
  const std::set<std::string> kept(named.begin(), named.end());
  std::vector<std::string> stray;
  std::error_code ignored;
  for (auto entry = fs::recursive_directory_iterator(pack, ignored); entry != fs::recursive_directory_iterator();
       entry.increment(ignored)) {
    // Made relative and written with "/" so that it can match a manifest's name, such as
    // "ui/icons".
    const std::string name = entry->path().lexically_relative(pack).generic_string();
    // At the top level, names that begin with a dot and the two manifests are left alone, and a
    // dot folder is not entered. Deeper down the same names get no such exception.
    if (entry.depth() == 0 && (name.starts_with('.') || name == Common::MAIN_MANIFEST_FILE_NAME ||
                               name == Common::RESOURCES_MANIFEST_FILE_NAME)) {
      entry.disable_recursion_pending();
      continue;
    }
    if (!entry->is_directory(ignored) && !kept.contains(name)) stray.push_back(name);
  }
  return stray;
}

// Whether the pack delivered with the app holds this bundle with the hash that the new manifest
// gives it. Any doubt gives false, which makes the caller download the bundle: an initial path
// that is a URL and not a folder, a manifest that is missing or does not load, or a refused name.
bool GameDownloader::IsShipped(const std::string& name, const BundleManifest& newMain) {
  if (Contains(Common::INITIAL_PATH(), "://")) return false;
  const std::string game = ToLower(GamePackName);
  try {
    // Once loaded, the shipped manifest is kept for the remaining names of this comparison.
    if (!shipped_main_) {
      const std::string file = Common::GetInitialFileFullName(Common::MAIN_MANIFEST_FILE_NAME, game);
      if (!Exists(file)) return false;
      shipped_main_ = Common::LoadMainManifestByPath(file);
      if (!shipped_main_) return false;
    }
    return Exists(Common::GetInitialFileFullName(name, game)) && shipped_main_->HashOf(name) == newMain.HashOf(name);
  } catch (const kiln::Error&) {
    return false;
  }
}

Routine GameDownloader::BundleStep() {
  if (IsFailed()) co_return;
  UpdateCompleteValue(0, 0);
  if (GamePackName.empty()) {
    Error(emErrorCode::InvalidPackageName);
    co_return;
  }
  // An update that a kill interrupted is finished before the installed pack is compared with the new one. One that
  // cannot be finished takes the pack out, so that this run installs it whole.
  if (!PackCommit::Recover(InstalledFolder())) {
    Error(emErrorCode::PreprocessError, InstalledFolder() + " has an update that cannot be finished");
    co_return;
  }
  shipped_main_.reset();
  std::optional<Lists> lists = ReadLists();
  if (!lists) co_return;
  // Nothing that the installed pack uses changes until every new bundle has arrived and is right.
  pending_removes_.clear();
  for (const std::string& name : lists->remove) {
    // Only files that are there go into the journal's list of removals.
    const std::optional<Path> installed = TryJoinInside(InstalledFolder(), name);
    if (installed && Exists(installed->string())) pending_removes_.push_back(name);
  }
  if (ToLower(GamePackName) != Common::MAINAPP) {
    std::erase_if(lists->download, [](const std::string& name) { return Contains(name, Common::MAINAPP); });
  }
  // Copied after the filter above and before the list is moved into the downloader, so that
  // CopyStep commits the same names that were asked for.
  pending_moves_ = lists->download;
  // This is no failure: CopyStep still runs and commits a journal without moves, which carries the
  // new version and any removals.
  if (lists->download.empty()) {
    LogInfo("local files are right, no need to download again");
    co_return;
  }
  LogInfo("--> download_files count: {}", lists->download.size());
  ab_download_ =
      std::make_shared<AssetBundleDownloader>(current_url_, AssetBundleDownloader::CONCURRENCE_DOWNLOAD_NUMBER);
  ab_download_->KeepStaged(new_main_);
  ab_download_->Start(InstalledFolder(), std::move(lists->download), new_resources_);
  for (;;) {
    // ab_download_ is kept after its end, because SaveDownloadCacheData reads the completed names
    // from it when the run has failed.
    if (ab_download_->IsDone()) {
      if (ab_download_->IsFailed()) Error(emErrorCode::DownloadAssetBundleFailed, ab_download_->URL + " failed!");
      co_return;
    }
    UpdateCompleteValue(static_cast<float>(ab_download_->CompletedSize()),
                        static_cast<float>(ab_download_->TotalSize()));
    co_await NextFrame();
  }
}

Routine GameDownloader::SizeStep() {
  if (IsFailed()) co_return;
  UpdateCompleteValue(0, 0);
  shipped_main_.reset();
  const std::optional<Lists> lists = ReadLists();
  if (!lists) co_return;
  const auto newResources = ResourcesManifest::Load(
      Common::GetCacheFileFullName(Common::RESOURCES_MANIFEST_FILE_NAME, ToLower(GamePackName)));
  TotalSize = 0;
  for (const std::string& name : lists->download) {
    if (const auto* record = newResources->Find(name)) {
      // Counts what travels over the network: a bundle with Size 100 and CompressSize 40 adds 40
      // if it is compressed and 100 if not.
      TotalSize += record->IsCompress ? record->CompressSize : record->Size;
    }
  }
  LogInfo("GetTotalDownloadSize:{}", TotalSize);
  co_await NextFrame();
}

Routine GameDownloader::CopyStep() {
  if (IsFailed()) co_return;
  UpdateCompleteValue(0, 1);
  // The journal names everything that the commit is to change, and pending_moves_ is complete by
  // now because a failed bundle step has already ended this one above.
  const PackCommitJournal journal{.Version = new_resources_ ? new_resources_->RawData.Version : 0,
                                  .Moves = pending_moves_,
                                  .Removes = pending_removes_};
  LogInfo("<color=blue>COPY:</color>\n{}\n=>\n{}", CacheFolder(), InstalledFolder());
  try {
    // An exception from the commit is turned into a failed run, so DisposeStep then keeps the
    // cache folder instead of deleting it.
    PackCommit::Commit(InstalledFolder(), CacheFolder(), journal);
  } catch (const std::exception& failure) {
    Error(emErrorCode::DownloadMainConfigFileFailed, failure.what());
    co_return;
  }
  // The bundles just moved in were checked whole on their way: the next run need not read them again.
  BundleChecks checks(ToLower(GamePackName));
  for (const std::string& name : pending_moves_) {
    const auto* record = new_resources_ ? new_resources_->Find(name) : nullptr;
    // This comes after the commit, since only then do the installed paths hold the bundles that
    // the new records describe.
    if (const std::optional<Path> installed = TryJoinInside(InstalledFolder(), name); installed && record) {
      checks.Remember(*installed, *record);
    }
  }
  checks.Save();
  UpdateCompleteValue(1, 1);
  co_await NextFrame();
}

// The one step without an early return on failure. A failed run keeps its cache folder and notes
// which bundles are complete; a good one deletes the folder, and an error in deleting does not
// fail the run.
Routine GameDownloader::DisposeStep() {
  UpdateCompleteValue(0, 1);
  if (IsFailed()) {
    LogError("Cache content as Download Errors Happened:{}", NameOf(errorCode_));
    SaveDownloadCacheData();
  } else {
    std::error_code ignored;
    fs::remove_all(CacheFolder(), ignored);
  }
  UpdateCompleteValue(1, 1);
  co_await NextFrame();
}

// Adds the bundles completed in this run to the list on disk, each with its hash from the cached
// main manifest. It does nothing if the run failed before that manifest arrived, or if the game's
// name was refused and the paths are empty.
void GameDownloader::SaveDownloadCacheData() {
  const std::string folder = CacheFolder();
  if (folder.empty() || DOWNLOADCACHE_FILE_PATH.empty() || !Exists(folder)) return;
  const std::string mainFile = Common::Join(folder, Common::MAIN_MANIFEST_FILE_NAME);
  const auto newMain = Exists(mainFile) ? Common::LoadMainManifestByPath(mainFile) : nullptr;
  if (!newMain) return;
  DownloadCache cache;
  // Loaded first, so that saving keeps the entries of earlier runs.
  cache.Load(DOWNLOADCACHE_FILE_PATH);
  if (ab_download_) {
    for (const std::string& name : ab_download_->CompleteDownloads()) {
      const std::string hash = newMain->HashOf(name);
      if (hash.empty() || cache.IsExist(name)) continue;
      LogInfo("{} - Cache Add:{}", cache.Data.AssetBundles.size(), name);
      cache.Data.AssetBundles[name] = {.AssetBundleName = name, .Hash = hash};
    }
  }
  if (cache.HasData()) cache.Save(DOWNLOADCACHE_FILE_PATH);
}

std::string GameDownloader::InstalledFolder() const { return Common::Join(Common::PATH(), ToLower(GamePackName)); }

// Gives an empty string for a name that leads out of the cache folder, where Join would throw.
// DisposeStep comes here even after such a name has failed the run, and an exception there would
// keep End from being reached.
std::string GameDownloader::CacheFolder() const {
  const std::optional<Path> folder = TryJoinInside(Common::CACHE_PATH(), ToLower(GamePackName));
  return folder ? folder->string() : std::string();
}

void GameDownloader::Describe(Class<GameDownloader>& c) {
  c.Summary("One game's download, which GameDownloaderManager runs and hands to its events");
  // The caller's group becomes the game's folder addresses.
  c.Method("StartDownload", &GameDownloader::StartDownload)
      .References({ReferenceKind::kChangedInPlace})
      .Names({"url_group", "gamePackName"})
      .Method("StartCheckDownloadSize", &GameDownloader::StartCheckDownloadSize)
      .References({ReferenceKind::kChangedInPlace})
      .Names({"url_group", "gamePackName"})
      .Method("CancelDownload", &GameDownloader::CancelDownload)
      .Method("AbortDownload", &GameDownloader::AbortDownload)
      .Method("Reset", &GameDownloader::Reset)
      .Field("OnUpdate", &GameDownloader::OnUpdate)
      .Field("OnDone", &GameDownloader::OnDone)
      .Field("OnError", &GameDownloader::OnError)
      .Field("GamePackName", &GameDownloader::GamePackName)
      .Field("TotalSize", &GameDownloader::TotalSize)
      .Property("IsDone", &GameDownloader::IsDone)
      .Property("IsDownload", &GameDownloader::IsDownload)
      .Property("IsFailed", &GameDownloader::IsFailed)
      .Property("ErrorCode", &GameDownloader::ErrorCode)
      .Property("CurrentState", &GameDownloader::CurrentState)
      .Property("CurrentStateCompleteValue", &GameDownloader::CurrentStateCompleteValue)
      .Property("CurrentStateTotalValue", &GameDownloader::CurrentStateTotalValue)
      .Property("CurrentStateProgress", &GameDownloader::CurrentStateProgress)
      .Property("CurrentProgress", &GameDownloader::CurrentProgress);
}

KILN_ENUM_AS("GameDownloader.emState", GameDownloader::emState, None, VerifyURL, DownloadManifeset, DownloadAssetBundle,
             CopyCacheFile, Dispose, Completed, Failed, Cancel, Abort, Max);
KILN_CLASS(GameDownloader);

}  // namespace plumwick
