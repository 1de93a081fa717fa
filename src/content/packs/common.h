#pragma once

#include <array>
#include <memory>
#include <string>

#include "content/packs/resources_manifest.h"
#include "content/packs/resources_packages.h"
#include "kiln/assets/bundle_manifest.h"
#include "kiln/object/callback.h"
#include "kiln/routine/routine.h"

/// Where packs lie: shipped ones under the shipped data, installed ones in persistent storage, and staging beside
/// them. Every pack, game and bundle name that comes from outside is joined through Join, which refuses one that would
/// lead out of its folder.
namespace plumwick::Common {

inline constexpr char MAIN_MANIFEST_FILE_NAME[] = "AssetBundle";
inline constexpr char RESOURCES_MANIFEST_FILE_NAME[] = "ResourcesManifest.cfg";
inline constexpr char RESOURCES_PACKAGE_FILE_NAME[] = "ResourcesPackage.cfg";
inline constexpr char MAINAPP[] = "mainapp";
inline constexpr std::array<const char*, 2> MAIN_CONFIG_NAME_ARRAY = {MAIN_MANIFEST_FILE_NAME,
                                                                      RESOURCES_MANIFEST_FILE_NAME};

/// The root of installed packs, of shipped ones (a folder or a URL), and of staging.
std::string PATH();
std::string INITIAL_PATH();
std::string CACHE_PATH();

/// `root`/`name` for a path or a URL. Throws an Error, which names both, for a name that would leave `root`.
std::string Join(const std::string& root, std::string_view name);

/// Turns a server URL and a game into the game's pack folder URL. Empty until the sub-game start installs it.
using DownloadUrlRule = kiln::Callback<std::string(const std::string& url, const std::string& gameName)>;
DownloadUrlRule& GetAssetBundleDownloadURLBySubGameFunc();

// A file of a pack: installed (or shipped, while hot update is off), shipped, or in staging.
std::string GetFileFullName(const std::string& file, const std::string& game);
std::string GetInitialFileFullName(const std::string& file, const std::string& game);
std::string GetCacheFileFullName(const std::string& file, const std::string& game);

kiln::Routine StartCopyFile(std::string src, std::string dest);
kiln::Routine StartCopyInitialFile(std::string file, std::string game);

/// Null, logged, when the file is missing or damaged.
std::shared_ptr<kiln::BundleManifest> LoadMainManifest(const std::string& game);
std::shared_ptr<kiln::BundleManifest> LoadMainManifestByPath(const std::string& path);
std::shared_ptr<ResourcesManifest> LoadResourcesManifest(const std::string& game);
std::shared_ptr<ResourcesManifest> LoadResourcesManifestByPath(const std::string& path);

/// Never null: empty without the file.
std::shared_ptr<ResourcesPackages> LoadResourcesPackages(const std::string& game);

/// The URL with one "/" and then "AssetBundle/"; empty for an empty URL, which is not valid.
std::string CalcAssetBundleDownloadURL(const std::string& url);

}  // namespace plumwick::Common
