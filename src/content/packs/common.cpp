/*
 * Builds the paths of pack files and loads the manifests found there. A path is put together in
 * two Joins, first the root and the lower-cased game, then the file name, and each Join refuses a
 * name that leads out of the folder it is given. Settings().IsNeedHotFix decides whether
 * GetFileFullName, and the loaders that take a game, look under the installed root or the shipped
 * one. The end of the file offers much of this to scripts.
 */
#include "content/packs/common.h"

#include "content/packs/file_helper.h"
#include "core/settings/setting_reader.h"
#include "kiln/system/application.h"
#include "kiln/system/files.h"
#include "kiln/system/log.h"
#include "kiln/system/text.h"

namespace plumwick {

using namespace kiln;

namespace {

constexpr char kPacksFolder[] = "/AssetBundle";

/// Stands for a URL's root, which has no folder to test against.
constexpr char kAnyRoot[] = "/root";

}  // namespace

std::string Common::PATH() { return Application::PersistentDataPath() + kPacksFolder; }
std::string Common::INITIAL_PATH() { return Application::ShippedDataPath() + kPacksFolder; }
std::string Common::CACHE_PATH() { return PATH() + "/Cache"; }

std::string Common::Join(const std::string& root, std::string_view name) {
  // Backslashes are turned first, so that "..\x" is judged as "../x" is.
  const std::string normal = ReplaceAll(name, "\\", "/");
  const bool isInside =
      Contains(root, "://") ? TryJoinInside(kAnyRoot, normal).has_value() : TryJoinInside(root, normal).has_value();
  if (!isInside) throw Error("the name \"{}\" would lead out of {}", std::string(name), root);
  return root + "/" + normal;
}

Common::DownloadUrlRule& Common::GetAssetBundleDownloadURLBySubGameFunc() { return Service<DownloadUrlRule>(); }

std::string Common::GetFileFullName(const std::string& file, const std::string& game) {
  // Both calls return temporaries; binding the chosen one to a const reference keeps it alive to
  // the end of the function.
  const std::string& root = Settings().IsNeedHotFix ? PATH() : INITIAL_PATH();
  // The outer Join tests against the pack's own folder, so a file name cannot climb into a
  // neighbouring pack. Game "Chess" and file "ui/a" end in "chess/ui/a".
  return Join(Join(root, ToLower(game)), file);
}

std::string Common::GetInitialFileFullName(const std::string& file, const std::string& game) {
  return Join(Join(INITIAL_PATH(), ToLower(game)), file);
}

std::string Common::GetCacheFileFullName(const std::string& file, const std::string& game) {
  return Join(Join(CACHE_PATH(), ToLower(game)), file);
}

// The strings are taken by value because the routine can pause while it copies, and references
// might outlive the caller's strings.
Routine Common::StartCopyFile(std::string src, std::string dest) {
  co_await FileHelper::CopyStreamingAssetsToFile(std::move(src), std::move(dest));
}

Routine Common::StartCopyInitialFile(std::string file, std::string game) {
  const std::string pack = ToLower(game);
  co_await FileHelper::CopyStreamingAssetsToFile(GetInitialFileFullName(file, pack), GetFileFullName(file, pack));
}

std::shared_ptr<BundleManifest> Common::LoadMainManifest(const std::string& game) {
  return LoadMainManifestByPath(GetFileFullName(MAIN_MANIFEST_FILE_NAME, game));
}

std::shared_ptr<BundleManifest> Common::LoadMainManifestByPath(const std::string& path) {
  const std::string file = ReplaceAll(path, "\\", "/");
  // The main manifest's file name is the same as that of the packs' folder, so a test for mere
  // existence could accept a folder.
  if (!std::filesystem::is_regular_file(file)) {
    LogError("No file exist: {}", file);
    return nullptr;
  }
  return BundleManifest::LoadFromFile(file);
}

std::shared_ptr<ResourcesManifest> Common::LoadResourcesManifest(const std::string& game) {
  return ResourcesManifest::Load(GetFileFullName(RESOURCES_MANIFEST_FILE_NAME, game));
}

std::shared_ptr<ResourcesManifest> Common::LoadResourcesManifestByPath(const std::string& path) {
  return ResourcesManifest::Load(path);
}

std::shared_ptr<ResourcesPackages> Common::LoadResourcesPackages(const std::string& game) {
  // Made before the file is read, so the caller gets an object even when there is nothing to fill
  // it with.
  auto packages = std::make_shared<ResourcesPackages>();
  packages->Load(GetFileFullName(RESOURCES_PACKAGE_FILE_NAME, game));
  return packages;
}

std::string Common::CalcAssetBundleDownloadURL(const std::string& url) {
  // An empty address names no server, and stays empty, so that whoever chooses among the folders finds none.
  if (url.empty()) return {};
  // Either form of address gives one slash: "host/files" and "host/files/" both become
  // "host/files/AssetBundle/".
  return url.ends_with('/') ? url + "AssetBundle/" : url + "/AssetBundle/";
}

namespace {

void Describe(Namespace& c) {
  c.Summary("The packs' file names and folders; a main app's common modules may add their own functions for its games");
  // Each Names call belongs to the Static above it and follows the order of the C++ parameters.
  // Join, the main-manifest loaders and the download rule are not on this list.
  c.Constant("MAIN_MANIFEST_FILE_NAME", Common::MAIN_MANIFEST_FILE_NAME)
      .Constant("RESOURCES_MANIFEST_FILE_NAME", Common::RESOURCES_MANIFEST_FILE_NAME)
      .Constant("RESOURCES_PACKAGE_FILE_NAME", Common::RESOURCES_PACKAGE_FILE_NAME)
      .Constant("MAINAPP", Common::MAINAPP)
      .StaticProperty("PATH", &Common::PATH)
      .StaticProperty("INITIAL_PATH", &Common::INITIAL_PATH)
      .StaticProperty("CACHE_PATH", &Common::CACHE_PATH)
      .Static("GetFileFullName", &Common::GetFileFullName)
      .Names({"file", "game"})
      .Static("GetInitialFileFullName", &Common::GetInitialFileFullName)
      .Names({"file", "game"})
      .Static("GetCacheFileFullName", &Common::GetCacheFileFullName)
      .Names({"file", "game"})
      .Static("StartCopyFile", &Common::StartCopyFile)
      .Names({"src", "dest"})
      .Static("StartCopyInitialFile", &Common::StartCopyInitialFile)
      .Names({"file", "game"})
      .Static("LoadResourcesManifest", &Common::LoadResourcesManifest)
      .Names({"game"})
      .Static("LoadResourcesManifestByPath", &Common::LoadResourcesManifestByPath)
      .Names({"path"})
      .Static("LoadResourcesPackages", &Common::LoadResourcesPackages)
      .Names({"game"})
      .Static("CalcAssetBundleDownloadURL", &Common::CalcAssetBundleDownloadURL)
      .Names({"url"});
}

KILN_NAMESPACE(Common, Describe);

}  // namespace
}  // namespace plumwick
