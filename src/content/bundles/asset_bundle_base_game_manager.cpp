/*
 * Prepares a pack of asset bundles on disk, then answers what it holds and loads bundles, assets
 * and scenes from it. Preparation runs from ResetForLaunch through Preprocess and Prepare, which
 * copies the shipped files if ShouldCopy says so, reads the manifests in PreprocessFinished and
 * tests the bundles in CheckBundles. The outcome is held in IsReady and ErrorCode, and most
 * lookups give an empty result until IsReady is set. Loading goes from an asset or scene name
 * through ResourcesManifest to bundle names, then through MainManifest to their dependencies, and
 * ends in a bundle kept in Cache().
 */
#include "content/bundles/asset_bundle_base_game_manager.h"

#include <set>

#include "bridge/device_facts.h"
#include "content/bundles/asset_bundle_manager.h"
#include "content/bundles/asset_bundle_sub_game_manager.h"
#include "content/packs/bundle_checks.h"
#include "content/packs/common.h"
#include "content/packs/file_helper.h"
#include "content/packs/pack_commit.h"
#include "core/settings/setting_reader.h"
#include "kiln/system/preferences.h"
#include "kiln/system/text.h"

namespace plumwick {

using namespace kiln;
namespace fs = std::filesystem;

// The folder is named in lower case, while the preference keys below keep GamePackName as it is
// written. A pack "Foo" lives in "foo/" but has the key "Foo_CopyAllInitialFiles_IsFinished".
std::string AssetBundleBaseGameManager::ResRoot() const {
  return Common::Join(Common::PATH(), ToLower(GamePackName)) + "/";
}

// Depends on the app version alone, not on the pack, so managers of different packs get the same
// key, and a new app version gets a new one.
std::string AssetBundleBaseGameManager::IsCacheClearedKey() const {
  return "IsCleared_" + ZNUtils::GetThisAppVerName();
}

std::string AssetBundleBaseGameManager::IsCopiedAllInitialFilesKey() const {
  return GamePackName + "_CopyAllInitialFiles_IsFinished";
}

std::string AssetBundleBaseGameManager::CopiedVersionKey() const { return "Copied_Version_" + GamePackName; }

// Records the failure but leaves IsReady alone, so a caller that fails after the pack was made
// ready must clear it too, as CheckBundles does. The code stays set until ResetForLaunch, and
// PreprocessFinished does not set IsReady while it is there. With an empty message the text is
// just the name of the code.
void AssetBundleBaseGameManager::Error(emErrorCode code, const std::string& message) {
  ErrorCode = code;
  errorText_ = message.empty() ? std::string(NameOf(code)) : fmt::format("{}: {}", NameOf(code), message);
  LogWarning("[AssetBundleError] - {}{}{}", NameOf(code), message.empty() ? "" : "\n", message);
}

// Has to come before another Preprocess, since an ErrorCode left from the last attempt would keep
// IsReady false even if everything went well. The manifests are not cleared here;
// PreprocessFinished replaces them.
void AssetBundleBaseGameManager::ResetForLaunch() {
  IsReady = false;
  ErrorCode = emErrorCode::None;
  errorText_.clear();
  StopRoutines();
}

Routine AssetBundleBaseGameManager::Preprocess() {
  // Whatever goes wrong ends the preparation as a failure, so that every wait for it ends.
  try {
    co_await Prepare();
  } catch (const std::exception& failure) {
    Error(emErrorCode::PreprocessError, failure.what());
    LogError("{}  assetbundle manager Launch Fail!", GamePackName);
  }
}

// Decides whether the shipped files must be copied, copies them, then loads and checks the result.
// It reports through IsReady and ErrorCode, as a routine has no result to return.
Routine AssetBundleBaseGameManager::Prepare() {
  const std::string pack = ToLower(GamePackName);
  // An update that a kill interrupted is finished, or taken back, before anything of the pack is read; one that cannot
  // be finished takes the pack out, so that it is installed again whole, and while even that fails nothing is played.
  if (!PackCommit::Recover(ResRoot())) {
    Error(emErrorCode::PreprocessError, GamePackName + " has an update that cannot be finished");
    LogError("{}  assetbundle manager Launch Fail!", GamePackName);
    co_return;
  }
  // Comes after the recovery, which may have taken the pack's folder out; the copying below needs
  // it to exist.
  fs::create_directories(ResRoot());

  std::shared_ptr<plumwick::ResourcesManifest> installed;
  bool doCopy = false;
  const std::string installedFile = Common::GetFileFullName(Common::RESOURCES_MANIFEST_FILE_NAME, pack);
  if (!fs::exists(installedFile)) {
    // With no installed manifest there is no version to compare, so the copy is made without
    // reading the shipped one first.
    doCopy = true;
  } else if (const std::string shippedFile = Common::GetInitialFileFullName(Common::RESOURCES_MANIFEST_FILE_NAME, pack);
             kiln::Contains(shippedFile, "://") || fs::exists(shippedFile)) {
    // A game that was only ever downloaded ships nothing to compare with.
    const std::string staged = Common::GetCacheFileFullName(Common::RESOURCES_MANIFEST_FILE_NAME, pack);
    // The shipped manifest may lie behind a "://" address that std::filesystem can't open, so it
    // is copied to the cache folder and read there. Copying it straight to the installed place
    // would overwrite the version it is to be compared with.
    co_await Common::StartCopyFile(shippedFile, staged);
    // If the shipped manifest can't be read, doCopy stays false and the installed pack is used as
    // it is. The manifest pointer is then still null, which makes PreprocessFinished read the
    // installed file itself.
    if (const auto shipped = plumwick::ResourcesManifest::Load(staged)) {
      installed = plumwick::ResourcesManifest::Load(installedFile);
      doCopy = ShouldCopy(*shipped, installed.get());
    }
    std::error_code ignored;
    fs::remove(staged, ignored);
  }

  if (doCopy) {
    co_await CopyAllInitialFiles();
    installed = nullptr;  // so that the manifest just copied is the one read
  }
  // The order matters: CheckBundles walks through ResourcesManifest, which PreprocessFinished
  // sets, and the short circuit keeps it from running when that failed.
  if (!PreprocessFinished(installed) || !CheckBundles()) {
    LogError("{}  assetbundle manager Launch Fail!", GamePackName);
  }
}

// Tests the size of each of the pack's bundles and tries to replace a wrong one from the shipped
// pack. It goes on after a failure so that the error names all the lost bundles at once. One lost
// bundle is enough to take back the IsReady that PreprocessFinished gave.
bool AssetBundleBaseGameManager::CheckBundles() {
  // Without hot update the pack is read where it was shipped.
  if (!Settings().IsNeedHotFix) return true;
  const std::string pack = ToLower(GamePackName);
  std::vector<std::string> lost;
  const BundleChecks checks(pack);
  for (const auto& [key, record] : ResourcesManifest->RawData.AssetBundles) {
    // The manifest may also list bundles of other packs. For the pack "foo", "foo/ui" is checked
    // and "common/ui" is passed over.
    if (!ToLower(record.AssetBundleName).starts_with(pack)) continue;
    const std::optional<Path> file = TryJoinInside(Common::Join(Common::PATH(), pack), record.AssetBundleName);
    if (!file) continue;
    std::error_code ignored;
    // A missing bundle that the shipped pack holds comes from there when it is first loaded.
    if (!fs::exists(*file, ignored) && (Settings().IsRealtimeHotFix || IsShipped(record.AssetBundleName))) continue;
    // Restore deletes the bad file before it looks for a replacement, so a bundle listed as lost
    // is normally gone from the disk as well.
    if (!checks.HasItsSize(*file, record) && !Restore(record.AssetBundleName, pack)) {
      lost.push_back(record.AssetBundleName);
    }
  }
  if (lost.empty()) return true;
  IsReady = false;
  Error(emErrorCode::PreprocessError,
        fmt::format("{} is not whole: {} damaged or missing, to be fetched again by the next download", GamePackName,
                    Join(lost, ", ")));
  return false;
}

// A "://" address counts as shipped without a look, because std::filesystem can't test it. A true
// answer is therefore no proof that the file exists, and Restore checks again after copying. A
// name that Common refuses with an error counts as not shipped.
bool AssetBundleBaseGameManager::IsShipped(const std::string& bundle) const {
  try {
    const std::string shipped = Common::GetInitialFileFullName(bundle, ToLower(GamePackName));
    std::error_code ignored;
    return Contains(shipped, "://") || fs::is_regular_file(shipped, ignored);
  } catch (const kiln::Error&) {
    return false;
  }
}

// Replaces an installed bundle by the shipped one and returns true only if the new file is there
// and matches the installed manifest's record. Without a record, whatever was copied is accepted.
// After false the caller must treat the bundle as absent, since the old file has been removed as
// well.
bool AssetBundleBaseGameManager::Restore(const std::string& bundle, const std::string& pack) {
  const std::string installed = Common::Join(Common::Join(Common::PATH(), pack), bundle);
  const auto* record = ResourcesManifest ? ResourcesManifest->Find(bundle) : nullptr;
  // Done before the test for a shipped copy, so that a damaged bundle with no replacement does not
  // stay and pass for an installed one.
  SetAside(installed);
  std::error_code ignored;
  if (!IsShipped(bundle)) return false;
  FileHelper::SyncCopyStreamingAssetsToFile(Common::GetInitialFileFullName(bundle, pack), installed);
  if (!fs::is_regular_file(installed, ignored)) return false;
  // The shipped pack may be of another version than the installed one: only the bundle that the installed manifest
  // names will do.
  if (record && !BundleChecks(pack).IsRight(installed, *record)) {
    LogError("the shipped {} is not the bundle of the installed version {}; it waits for a download", bundle, Version);
    fs::remove(installed, ignored);
    return false;
  }
  LogInfo("the bundle {} is copied again from the shipped pack", installed);
  return true;
}

// Deletes the file; nothing is kept elsewhere. A failure is only logged, so the file may still be
// there afterwards.
void AssetBundleBaseGameManager::SetAside(const std::string& file) {
  // Only an installed copy: the shipped pack is never changed.
  const Path relative = Path(file).lexically_normal().lexically_relative(Path(Common::PATH()).lexically_normal());
  // The path is taken relative to Common::PATH() after ".." has been resolved. With the root
  // "/data/packs", the file "/data/packs/../x" becomes "../x" and is left alone. An empty result
  // means that the two paths can't be related, for instance an absolute and a relative one.
  if (relative.empty() || *relative.begin() == "..") return;
  std::error_code ignored;
  // symlink_status looks at the link itself, so a link whose target is gone is still found and
  // removed.
  if (!fs::exists(fs::symlink_status(file, ignored))) return;
  std::error_code failure;
  fs::remove_all(file, failure);
  if (failure) {
    LogError("the bundle {} is damaged and cannot be set aside: {}", file, failure.message());
  } else {
    LogError("the bundle {} is damaged; it is set aside", file);
  }
}

// Copies for one of four reasons: no readable installed manifest, an older installed version, an
// unfinished copy of the same version, or a new app version in a single-game app. Otherwise a
// newer pack is kept: installed 7 against shipped 5 gives false, installed 5 against shipped 7
// gives true.
bool AssetBundleBaseGameManager::ShouldCopy(const plumwick::ResourcesManifest& shipped,
                                            const plumwick::ResourcesManifest* installed) {
  const uint32_t shippedVersion = shipped.RawData.Version;
  if (!installed) {
    LogInfo("{}  COPY TRUE: ResourcesManifest Null", GamePackName);
    return true;
  }
  const uint32_t installedVersion = installed->RawData.Version;
  if (installedVersion < shippedVersion) {
    LogInfo("{}  COPY TRUE: Current Version smaller than Resource Version :{}  <  {}", GamePackName, installedVersion,
            shippedVersion);
    return true;
  }
  // CopyAllInitialFiles writes 0 when it starts and 1 when it is done, so a 0 found here means
  // that it was interrupted. The default of 1 makes a key that was never written count as
  // finished.
  if (installedVersion == shippedVersion && Preferences::GetInt(IsCopiedAllInitialFilesKey(), 1) == 0) {
    LogInfo("{}  COPY TRUE: Current Version == Resource Version :{}  ==  {}     {}:0", GamePackName, installedVersion,
            shippedVersion, IsCopiedAllInitialFilesKey());
    return true;
  }
  // Here the pack versions no longer matter, so even a newer installed pack is copied over.
  // CopyAllInitialFiles stores the app version at its end, which stops this from happening again
  // on the next launch.
  if (Settings().isSingleGameApp && ZNUtils::GetThisAppVerName() != Preferences::GetString(CopiedVersionKey())) {
    LogInfo("{}  do_initial_copy ===> Sub true", GamePackName);
    // Must be on before CopyAllInitialFiles runs, which otherwise stops after the configuration
    // files and copies no bundles. It also makes CheckBundles test them afterwards.
    Settings().IsNeedHotFix = true;
    return true;
  }
  return false;
}

// Copies the configuration files, empties the bundle folders and then copies the bundles one after
// another. The finished flag is 0 for the whole time, so that ShouldCopy repeats a copy that was
// cut short.
Routine AssetBundleBaseGameManager::CopyAllInitialFiles() {
  const std::string pack = ToLower(GamePackName);
  LogInfo("{}  Start => CopyAllInitialFiles", GamePackName);
  Preferences::SetInt(IsCopiedAllInitialFilesKey(), 0);
  // These go first because the resources manifest, read just below, is what names the bundles to
  // copy.
  for (const char* name : Common::MAIN_CONFIG_NAME_ARRAY) co_await Common::StartCopyInitialFile(name, pack);

  const std::shared_ptr<plumwick::ResourcesManifest> copied = Common::LoadResourcesManifest(pack);
  if (!copied) {
    LogWarning("{}  Can't load ResourcesManifest file!", GamePackName);
    // Leaves the flag at 0 and sets no error code; PreprocessFinished loads the manifest again and
    // reports the failure.
    co_return;
  }
  if (!Settings().IsNeedHotFix) {
    // Without hot update the bundles are read from the shipped pack, so the configuration files
    // are all there is to copy.
    Preferences::SetInt(IsCopiedAllInitialFilesKey(), 1);
    co_return;
  }

  LogInfo("{}   => CopyAllInitialFiles : copy assetbundle", GamePackName);
  std::vector<std::string> bundles;
  for (const auto& [key, record] : copied->RawData.AssetBundles) {
    if (ToLower(record.AssetBundleName).starts_with(pack)) bundles.push_back(record.AssetBundleName);
  }

  // Each bundle folder is cleared once, before anything is copied into it. The pack's own folder, which holds the
  // configuration files just copied, never is.
  const auto folderOf = [&](const std::string& file) {
    return fs::path(Common::GetFileFullName(file, pack)).lexically_normal().parent_path();
  };
  // The main manifest lies directly in the pack's folder, so its parent is the folder that must
  // not be cleared.
  const fs::path packFolder = folderOf(Common::MAIN_MANIFEST_FILE_NAME);
  std::set<fs::path> cleared;
  // All clearing is done before the first copy, because bundle folders may be nested. If "foo/a"
  // were cleared after a bundle had been copied into "foo/a/b", that copy would be deleted with
  // it.
  for (const std::string& bundle : bundles) {
    const fs::path folder = folderOf(bundle);
    // The insert reports false for a folder seen before, so ten bundles in one folder lead to a
    // single removal.
    if (folder == packFolder || !cleared.insert(folder).second || !fs::exists(folder)) continue;
    LogInfo("{}   Delete directory:{}", GamePackName, folder.string());
    fs::remove_all(folder);
  }
  for (const std::string& bundle : bundles) {
    LogInfo("{}    => CopyAllInitialFiles : {}", GamePackName, bundle);
    fs::create_directories(folderOf(bundle));
    // With realtime hot update nothing is copied here; the loop only gives up a frame for each
    // bundle. CheckBundles then accepts the missing files, and LoadAssetBundle fetches each one
    // through Restore when it is first needed.
    if (Settings().IsRealtimeHotFix) {
      co_await NextFrame();
    } else {
      co_await Common::StartCopyInitialFile(bundle, pack);
    }
  }

  // Written only after the last bundle, so a kill at any earlier point leaves 0 behind and the
  // copy starts over.
  Preferences::SetInt(IsCopiedAllInitialFilesKey(), 1);
  Preferences::SetString(CopiedVersionKey(), ZNUtils::GetThisAppVerName());
  LogInfo("{} => CopyAllInitialFiles End", GamePackName);
}

// Loads the manifests and makes the pack ready. The argument is the installed manifest if Prepare
// has read it already, or null to have it read from disk, which is needed after a copy. False
// means that an error code was set and IsReady was not.
bool AssetBundleBaseGameManager::PreprocessFinished(std::shared_ptr<plumwick::ResourcesManifest> current) {
  const std::string pack = ToLower(GamePackName);
  MainManifest = Common::LoadMainManifest(pack);
  if (!MainManifest) {
    Error(emErrorCode::LoadMainManifestFailed, GamePackName + " Can't load MainManifest file!");
    return false;
  }
  ResourcesManifest = current ? current : Common::LoadResourcesManifest(pack);
  if (!ResourcesManifest) {
    Error(emErrorCode::LoadResourcesManiFestFailed, GamePackName + " Can't load ResourcesInfo file!");
    return false;
  }
  // A single bad name refuses the whole pack. This has to happen before IsReady is set, since the
  // names are later joined to folders in which files are written and deleted.
  for (const auto& [key, record] : ResourcesManifest->RawData.AssetBundles) {
    if (!PackCommit::IsBundleName(Common::Join(Common::PATH(), pack), record.AssetBundleName)) {
      Error(emErrorCode::PreprocessError,
            fmt::format("{}: the bundle name \"{}\" would lead out of the pack's folder or into its staging",
                        Common::GetFileFullName(Common::RESOURCES_MANIFEST_FILE_NAME, pack), record.AssetBundleName));
      return false;
    }
  }
  // Not tested for null: a pack without a package list is still ready, and only
  // FindAllAssetBundleFilesNameByPackage then has nothing to give.
  ResourcesPackages = Common::LoadResourcesPackages(pack);
  Version = ResourcesManifest->RawData.Version;
  IsReady = ErrorCode == emErrorCode::None;
  LogInfo("{} AssetbundleSubGameManager launch finish:{}", GamePackName, pack);
  return true;
}

// Asks the manifest only; no file is looked for and nothing is loaded. An asset counts if at least
// one bundle that holds it has the pack's name somewhere in its own name, so assets listed under
// another pack's bundles give false.
bool AssetBundleBaseGameManager::HasAsset(const std::string& asset) const {
  if (!IsReady || GamePackName.empty() || !ResourcesManifest) return false;
  const auto names = ResourcesManifest->GetAllAssetBundleName(ToLower(asset));
  if (!names) return false;
  const std::string pack = ToLower(GamePackName);
  return std::ranges::any_of(*names, [&](const std::string& name) { return Contains(ToLower(name), pack); });
}

// True if the main pack has the asset and the sub-game does not. A sub-game manager that is
// missing or not ready counts as not having it. The two parameters allow the same asset to have a
// different path in each pack.
bool AssetBundleBaseGameManager::ShouldFallbackFromMain(const std::string& mainAsset, const std::string& asset) {
  const Ref<AssetBundleManager> main = AssetBundleManager::Instance();
  const Ref<AssetBundleSubGameManager> game = AssetBundleSubGameManager::Instance();
  return main && main->HasAsset(mainAsset) && !(game && game->HasAsset(asset));
}

// Tries the bundles that hold the asset in the manifest's order and asks the first one that loads
// with its dependencies. Later bundles are a fallback for a bundle that can't be loaded, not for
// an asset that the loaded bundle fails to give.
Value AssetBundleBaseGameManager::FindAsset(const ClassInfo* type, const std::string& asset) {
  if (!IsReady) return {};
  const std::string path = ToLower(asset);
  const auto names = FindAllAssetBundleNameByAsset(path);
  if (!names) return {};
  for (const std::string& name : *names) {
    if (const auto bundle = LoadAssetBundleAndDependencies(name, true)) return bundle->LoadAsset(path, type);
  }
  return {};
}

// Turns exceptions from the lookup into a log entry and an empty value, so callers must test the
// result rather than catch.
Value AssetBundleBaseGameManager::LoadAsset(const ClassInfo* type, const std::string& asset) {
  try {
    return FindAsset(type, asset);
  } catch (const std::exception& failure) {
    LogError("AssetBundleSubGameManager.LoadAsset is falid!  {}\n{}", failure.what(), StackTraceOf(failure));
    return {};
  }
}

// Only the asset itself is loaded in the background; its bundle and the dependencies are loaded
// before this returns. Callers must expect null when the pack is not ready, the asset is unknown
// or loading fails.
std::shared_ptr<AssetRequest> AssetBundleBaseGameManager::LoadAssetAsync(const ClassInfo* type,
                                                                         const std::string& asset) {
  if (!IsReady) return nullptr;
  try {
    const std::string path = ToLower(asset);
    const auto names = FindAllAssetBundleNameByAsset(path);
    if (!names) return nullptr;
    for (const std::string& name : *names) {
      if (const auto bundle = LoadAssetBundleAndDependencies(name, true)) return bundle->LoadAssetAsync(path, type);
    }
  } catch (const std::exception& failure) {
    LogError("AssetBundleSubGameManager.LoadAsset is falid!\n{}", failure.what());
  }
  return nullptr;
}

std::shared_ptr<SceneLoad> AssetBundleBaseGameManager::LoadSceneAsync(const std::string& sceneName,
                                                                      LoadSceneMode mode) {
  if (!IsReady) return nullptr;
  try {
    const auto name = FindAssetBundleNameByScene(sceneName);
    if (!name) return nullptr;
    // The scene's data is in this bundle, so it and its dependencies must be loaded before Scenes
    // is asked for the scene.
    if (!LoadAssetBundleAndDependencies(*name, true)) {
      LogWarning("AssetBundleManager.LoadScene() - Can't Load AssetBundle({})", *name);
      return nullptr;
    }
    return Scenes::LoadAsync(sceneName, mode);
  } catch (const std::exception& failure) {
    LogError("AssetBundleManager.LoadAsset is falid!\n{}", failure.what());
    return nullptr;
  }
}

// More than a test: it loads the scene's bundle and dependencies, which then stay in the cache for
// a following LoadSceneAsync.
bool AssetBundleBaseGameManager::CheckIsSceneReady(const std::string& sceneName) {
  const auto name = FindAssetBundleNameByScene(sceneName);
  if (!name) return false;
  if (LoadAssetBundleAndDependencies(*name, false)) return true;
  LogWarning("AssetBundleManager.LoadScene() - Can't Load AssetBundle({})", *name);
  return false;
}

// Looks in the manager's own pack first and then in the main one. A name that Common refuses is
// logged and counts as not existing.
bool AssetBundleBaseGameManager::IsExist(const std::string& bundle) const {
  if (!IsReady || bundle.empty()) return false;
  try {
    if (!GamePackName.empty() && fs::is_regular_file(Common::GetFileFullName(bundle, GamePackName))) return true;
    return fs::is_regular_file(Common::GetFileFullName(bundle, Common::MAINAPP));
  } catch (const kiln::Error& refused) {
    LogError("{}", refused.what());
    return false;
  }
}

// Unlike HasAsset, this needs a file on disk for at least one of the bundles that the manifest
// names.
bool AssetBundleBaseGameManager::IsAssetExist(const std::string& asset) const {
  if (!IsReady || !ResourcesManifest) return false;
  const auto names = ResourcesManifest->GetAllAssetBundleName(asset);
  return names && std::ranges::any_of(*names, [&](const std::string& name) { return IsExist(name); });
}

// Answers from the manifest alone, without asking for IsReady or for the bundle's file, so true
// does not promise that the scene can be loaded.
bool AssetBundleBaseGameManager::IsSceneExist(const std::string& sceneName) const {
  return ResourcesManifest && ResourcesManifest->GetAssetBundleNameBySceneLevelName(sceneName).has_value();
}

// Loads the bundle to read its names, and so leaves it in the cache; its dependencies are not
// loaded.
std::optional<std::vector<std::string>> AssetBundleBaseGameManager::FindAllAssetNames(const std::string& bundle) {
  const auto loaded = LoadAssetBundle(bundle);
  return loaded ? std::optional(loaded->AssetNames()) : std::nullopt;
}

// An empty optional has two meanings: the manager can't answer yet, which is logged here, or the
// manifest gave no names, which is not.
std::optional<std::vector<std::string>> AssetBundleBaseGameManager::FindAllAssetBundleNameByAsset(
    const std::string& asset) const {
  if (!IsReady) {
    LogError("{} not ready, can not load {}", Object().Name(), asset);
    return std::nullopt;
  }
  if (!ResourcesManifest) {
    LogError("ResourceManifest is null, can not load {}", asset);
    return std::nullopt;
  }
  return ResourcesManifest->GetAllAssetBundleName(asset);
}

std::optional<std::string> AssetBundleBaseGameManager::FindAssetBundleNameByScene(const std::string& sceneName) const {
  if (!IsReady) {
    LogError("{} is not ready", GetClass().name);
    return std::nullopt;
  }
  if (!ResourcesManifest) {
    LogError("{} ResourcesManifest is null", GetClass().name);
    return std::nullopt;
  }
  return ResourcesManifest->GetAssetBundleNameBySceneLevelName(sceneName);
}

// Takes only the first bundle that holds each asset and drops repeats, keeping the order of first
// use. If a is in x and y, b in x and c in z, the result is x, z. Assets without a bundle are
// skipped, and an empty list is given as no value.
std::optional<std::vector<std::string>> AssetBundleBaseGameManager::FindAllAssetBundleFilesNameByPackage(
    const std::string& package) const {
  if (!IsReady || !ResourcesPackages || !ResourcesManifest) return std::nullopt;
  const ResourcesPackagesData::Package* found = ResourcesPackages->Find(package);
  if (!found) return std::nullopt;
  std::vector<std::string> names;
  for (const std::string& asset : found->AssetList) {
    const auto holders = ResourcesManifest->GetAllAssetBundleName(asset);
    if (holders && !holders->empty() && std::ranges::find(names, holders->front()) == names.end()) {
      names.push_back(holders->front());
    }
  }
  return names.empty() ? std::nullopt : std::optional(names);
}

namespace {

/// By the manager of whichever pack holds it: the sub-game's first.
std::shared_ptr<AssetBundle> LoadFromEitherPack(const std::string& name) {
  if (const Ref<AssetBundleSubGameManager> game = AssetBundleSubGameManager::Instance()) {
    if (auto bundle = game->LoadAssetBundle(name)) return bundle;
  }
  const Ref<AssetBundleManager> main = AssetBundleManager::Instance();
  return main ? main->LoadAssetBundle(name) : nullptr;
}

}  // namespace

// Loads the dependencies first and gives up at the first one missing; those loaded before it stay
// in the cache. Either pack may supply them, so a sub-game's bundle can rest on one of the main
// pack. The list is used as it stands: a dependency's own dependencies are not looked up here.
// isLogError silences only the message about a missing dependency.
std::shared_ptr<AssetBundle> AssetBundleBaseGameManager::LoadAssetBundleAndDependencies(const std::string& bundle,
                                                                                        bool isLogError) {
  if (bundle.empty()) {
    LogError("assetbundlename is null!");
    return nullptr;
  }
  if (!MainManifest) {
    LogError("Main manifest is null!");
    return nullptr;
  }
  for (const std::string& name : MainManifest->DependenciesOf(bundle)) {
    if (LoadFromEitherPack(name)) continue;
    if (isLogError) LogError("{}'s Dependencie AssetBundle can't find. Name is {}!", bundle, name);
    return nullptr;
  }
  return LoadFromEitherPack(bundle);
}

std::shared_ptr<AssetBundle> AssetBundleBaseGameManager::LoadAssetBundle(const std::string& bundle) {
  return LoadAssetBundle(bundle, Common::MAINAPP);
}

// Goes from the cache to the installed file and then to the shipped copy, and returns null if none
// will do. It needs MainManifest but does not ask for IsReady.
std::shared_ptr<AssetBundle> AssetBundleBaseGameManager::LoadAssetBundle(const std::string& bundle,
                                                                         const std::string& subapp) {
  if (bundle.empty() || !MainManifest) return nullptr;
  BundleCache& cache = Cache();
  // Comes before the test of the pack's name, so a bundle already loaded is returned whatever
  // subapp is given.
  if (const auto cached = cache.find(bundle); cached != cache.end()) return cached->second;
  const std::string pack = ToLower(subapp);
  // A bundle belongs to a pack if its name contains the pack's name. For a sub-game's manager,
  // null here is what sends LoadFromEitherPack on to the main one.
  if (!Contains(ToLower(bundle), pack)) return nullptr;

  std::shared_ptr<AssetBundle> loaded;
  try {
    const std::string file = Common::GetFileFullName(bundle, pack);
    const auto* record = ResourcesManifest ? ResourcesManifest->Find(bundle) : nullptr;
    // The size can be tested only against a record; a bundle that the manifest doesn't list is
    // loaded if its file exists.
    if (fs::is_regular_file(file) && (!record || BundleChecks(pack).HasItsSize(file, *record))) {
      loaded = AssetBundle::LoadFromFile(file);
    }
    // A bundle that the initial copy left out, that was lost, or that is damaged comes from the shipped pack on
    // demand. One that cannot is taken out, so that the next download fetches it.
    if (!loaded && Restore(bundle, pack)) {
      // Restore writes below Common::PATH(), so that path is spelled out here instead of being
      // looked up again.
      loaded = AssetBundle::LoadFromFile(Common::Join(Common::Join(Common::PATH(), pack), bundle));
    }
  } catch (const std::exception& failure) {
    LogError("{}", failure.what());
    return nullptr;
  }
  // Failures are not stored, so a later call tries again and can find a bundle that has been
  // downloaded since.
  if (loaded) cache[bundle] = loaded;
  return loaded;
}

// The callback is given null for an empty name, a missing main manifest, a bundle of another pack
// or a refused path. The strings are taken by value because the routine may go on after the
// caller's own are gone. Unlike LoadAssetBundle, it passes the recorded CRC to the load and does
// not turn to Restore.
Routine AssetBundleBaseGameManager::LoadAssetBundleAsync(std::string bundle, std::string subapp,
                                                         BundleCallback onFinished) {
  if (bundle.empty() || !MainManifest) co_return onFinished(nullptr);
  BundleCache& cache = Cache();
  if (const auto cached = cache.find(bundle); cached != cache.end()) co_return onFinished(cached->second);
  const std::string pack = ToLower(subapp);
  if (!Contains(ToLower(bundle), pack)) co_return onFinished(nullptr);

  std::string file;
  try {
    file = Common::GetFileFullName(bundle, pack);
  } catch (const kiln::Error& refused) {
    LogError("{}", refused.what());
    co_return onFinished(nullptr);
  }
  const uint32_t crc = ResourcesManifest ? ResourcesManifest->GetAssetBundleCrc(bundle) : 0;
  const std::shared_ptr<BundleRequest> request = AssetBundle::LoadAsync(file, crc);
  co_await request;
  if (request->Bundle()) Cache()[bundle] = request->Bundle();
  onFinished(request->Bundle());
}

// Publishes the members by name. Lambdas are used where a method is overloaded, because a plain
// member pointer would be ambiguous. Each Names list belongs to the method just above it and must
// follow the order of its parameters, so both have to be changed together.
void AssetBundleBaseGameManager::Describe(Class<AssetBundleBaseGameManager>& c) {
  c.Base<SingletonBase>()
      .Field("GamePackName", &AssetBundleBaseGameManager::GamePackName)
      .Field("Version", &AssetBundleBaseGameManager::Version)
      .Field("IsReady", &AssetBundleBaseGameManager::IsReady)
      .Field("ErrorCode", &AssetBundleBaseGameManager::ErrorCode)
      .Field("MainManifest", &AssetBundleBaseGameManager::MainManifest)
      .Field("ResourcesManifest", &AssetBundleBaseGameManager::ResourcesManifest)
      .Field("ResourcesPackages", &AssetBundleBaseGameManager::ResourcesPackages)
      .Property("IsFailed", &AssetBundleBaseGameManager::IsFailed)
      .Property("ResRoot", &AssetBundleBaseGameManager::ResRoot)
      .Property("IsCacheClearedKey", &AssetBundleBaseGameManager::IsCacheClearedKey)
      .Property("IsCopiedAllInitialFilesKey", &AssetBundleBaseGameManager::IsCopiedAllInitialFilesKey)
      .Property("CopiedVersionKey", &AssetBundleBaseGameManager::CopiedVersionKey)
      .Method("WaitForLaunch", &AssetBundleBaseGameManager::WaitForLaunch)
      .Method("HasAsset", &AssetBundleBaseGameManager::HasAsset)
      .Names({"asset"})
      .Static("ShouldFallbackFromMain", &AssetBundleBaseGameManager::ShouldFallbackFromMain)
      .Names({"mainAsset", "asset"})
      .Method("LoadAsset", [](AssetBundleBaseGameManager& self, const ClassInfo* type,
                              const std::string& asset) { return self.LoadAsset(type, asset); })
      .Names({"type", "asset"})
      .GivesTheClassAsked()
      .Method("LoadAsset",
              [](AssetBundleBaseGameManager& self, const std::string& asset) { return self.LoadAsset(nullptr, asset); })
      .Names({"asset"})
      .Method("LoadAssetAsync", &AssetBundleBaseGameManager::LoadAssetAsync)
      .Names({"type", "asset"})
      .Method("LoadSceneAsync", &AssetBundleBaseGameManager::LoadSceneAsync)
      .Names({"sceneName", "mode"})
      .Method("CheckIsSceneReady", &AssetBundleBaseGameManager::CheckIsSceneReady)
      .Names({"sceneName"})
      .Method("IsExist", &AssetBundleBaseGameManager::IsExist)
      .Names({"bundle"})
      .Method("IsAssetExist", &AssetBundleBaseGameManager::IsAssetExist)
      .Names({"asset"})
      .Method("IsSceneExist", &AssetBundleBaseGameManager::IsSceneExist)
      .Names({"sceneName"})
      .Method("FindAllAssetNames", &AssetBundleBaseGameManager::FindAllAssetNames)
      .Names({"bundle"})
      .Method("FindAllAssetBundleNameByAsset", &AssetBundleBaseGameManager::FindAllAssetBundleNameByAsset)
      .Names({"asset"})
      .Method("FindAssetBundleNameByScene", &AssetBundleBaseGameManager::FindAssetBundleNameByScene)
      .Names({"sceneName"})
      .Method("FindAllAssetBundleFilesNameByPackage", &AssetBundleBaseGameManager::FindAllAssetBundleFilesNameByPackage)
      .Names({"package"})
      .Method("LoadAssetBundleAndDependencies", &AssetBundleBaseGameManager::LoadAssetBundleAndDependencies)
      .Names({"bundle", "isLogError"})
      .Method("LoadAssetBundle",
              [](AssetBundleBaseGameManager& self, const std::string& bundle) { return self.LoadAssetBundle(bundle); })
      .Names({"bundle"})
      .Method("LoadAssetBundle", [](AssetBundleBaseGameManager& self, const std::string& bundle,
                                    const std::string& subapp) { return self.LoadAssetBundle(bundle, subapp); })
      .Names({"bundle", "subapp"})
      .Method("LoadAssetBundleAsync", &AssetBundleBaseGameManager::LoadAssetBundleAsync)
      .Names({"bundle", "subapp", "onFinished"});
}

KILN_CLASS(AssetBundleBaseGameManager);

}  // namespace plumwick
