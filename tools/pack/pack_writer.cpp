#include "pack_writer.h"

#include <fcntl.h>
#include <stdio.h>

#include <nlohmann/json.hpp>

#include "kiln/assets/bundle_manifest.h"
#include "kiln/assets/checksum.h"
#include "kiln/assets/lzma_file.h"
#include "kiln/assets/zip_archive.h"
#include "kiln/system/text.h"

namespace plumwick {

using namespace kiln;
namespace fs = std::filesystem;

namespace {

constexpr char kMainManifest[] = "AssetBundle";
constexpr char kResourcesManifest[] = "ResourcesManifest.cfg";
constexpr char kPackageList[] = "ResourcesPackage.cfg";

Path PackedFormOf(Path bundle) { return bundle += ".7z"; }

/// The host knows nothing of another pack's dependencies, so each bundle lists all of its own, direct or not.
BundleManifest ListDependencies(Project& project) {
  BundleManifest direct, manifest;
  for (const auto& [name, bundle] : project.AllBundles()) {
    direct.bundles[name].dependencies.assign(bundle.Needs().begin(), bundle.Needs().end());
  }
  for (const std::string& name : direct.BundleNames()) {
    if (project.IsOwn(name)) manifest.bundles[name].dependencies = direct.DependenciesOf(name);
  }
  return manifest;
}

Json PackageRecord(Project& project, const std::string& name, const std::vector<std::string>& paths) {
  Json record = {{"Name", name}, {"AssetList", Json::array()}};
  for (const std::string& path : paths) {
    const auto* holder = project.BundleOf(path);
    if (!holder || !project.IsOwn(holder->first)) throw Error("the pack has no asset {}", path);
    record["AssetList"].push_back(ToLower(path));
  }
  return record;
}

std::optional<Json> ListPackages(Project& project) {
  const Path file = project.Root() / project.PackagesPath();
  if (!fs::exists(file)) return std::nullopt;
  try {
    std::map<std::string, std::vector<std::string>> described;
    FromJson(ReadFile(file), described);
    Json packages = Json::object();
    for (const auto& [name, paths] : described) packages[name] = PackageRecord(project, name, paths);
    return Json{{"Packages", packages}};
  } catch (const Error& failure) {
    throw Error("{}: {}", project.PackagesPath(), failure.what());
  }
}

/// Whether `path` is `folder` or lies inside it.
bool IsWithin(const Path& path, const Path& folder) {
  const Path relative = path.lexically_relative(folder);
  return !relative.empty() && *relative.begin() != "..";
}

/// The folder that `out` names, absolute, and past the links that it is, as a pack written there is the pack at the
/// end of them. A trailing slash names the folder too.
Path PackFolderOf(const Path& out) {
  Path pack = fs::absolute(out).lexically_normal();
  if (!pack.has_filename()) pack = pack.parent_path();
  std::error_code unreadable;  // what cannot be read is named by the check that follows
  for (int links = 0; fs::is_symlink(fs::symlink_status(pack, unreadable)); ++links) {
    if (links == 40) throw Error("{}: too many links, one to the next", out.string());
    const Path target = fs::read_symlink(pack, unreadable);
    if (unreadable) break;
    pack = (pack.parent_path() / target).lexically_normal();
    if (!pack.has_filename()) pack = pack.parent_path();
  }
  return pack;
}

/// The folder is replaced whole, so it must hold a pack or nothing, and never the project or its assets. Throws
/// when it is not such a folder, or when that cannot be told.
void CheckReplaceable(const Path& pack, const Path& project) {
  std::error_code failure;
  const fs::file_status status = fs::status(pack, failure);
  if (status.type() == fs::file_type::not_found) {
    // nothing to lose
  } else if (failure) {
    throw Error("cannot reach {}: {}", pack.string(), failure.message());
  } else if (!fs::is_directory(status)) {
    throw Error("{} is a file, not a pack's folder", pack.string());
  } else {
    const bool isEmpty = fs::is_empty(pack, failure);
    const bool holdsPack = !failure && fs::exists(pack / kResourcesManifest, failure);
    if (failure) throw Error("cannot read the folder {}: {}", pack.string(), failure.message());
    if ((!isEmpty && !holdsPack) || IsWithin(project, pack)) {
      throw Error(
          "{} holds what is no pack, and would be replaced whole: give a new or empty folder, or an earlier pack's",
          pack.string());
    }
  }
  if (IsWithin(pack, project / "Assets")) {
    throw Error("{} is among the project's assets, so the next pack would hold this one: give a folder outside {}",
                pack.string(), (project / "Assets").string());
  }
}

/// Makes `folder` and those above it, and says which one could not be made, and why.
void MakeFolder(const Path& folder) {
  std::error_code failure;
  if (fs::is_directory(folder, failure)) return;
  if (folder.has_parent_path() && folder.parent_path() != folder) MakeFolder(folder.parent_path());
  if (!fs::create_directory(folder, failure) && !fs::is_directory(folder)) {
    throw Error("cannot make the folder {}: {}", folder.string(),
                failure ? failure.message() : "a file of that name is in the way");
  }
}

/// Puts the folder `whole` where `out` is, in one step where the file system can, and removes what was there.
void PutInPlace(const Path& whole, const Path& out) {
  std::error_code failure;
  if (!fs::exists(out)) {
    fs::rename(whole, out);
    return;
  }
  if (renameat2(AT_FDCWD, whole.c_str(), AT_FDCWD, out.c_str(), RENAME_EXCHANGE) != 0) {
    // A file system that cannot exchange two folders: the old pack steps aside first.
    const Path aside = Path(whole) += ".old";
    fs::remove_all(aside, failure);
    fs::rename(out, aside);
    fs::rename(whole, out, failure);
    if (failure) {
      fs::rename(aside, out);
      throw Error("cannot put {} in place of the old pack: {}", whole.string(), failure.message());
    }
    fs::remove_all(aside, failure);
    return;
  }
  fs::remove_all(whole, failure);
}

class PackWriter {
 public:
  PackWriter(Project& project, const PackOptions& options) : project_(project), options_(options) {}

  void Write() {
    const std::optional<Json> packages = ListPackages(project_);
    BundleManifest manifest = ListDependencies(project_);
    for (auto& [name, entry] : manifest.bundles) entry.hash = WriteBundle(name);

    if (packages) ReplaceFile(options_.out / kPackageList, packages->dump());
    manifest.Save(options_.out / kMainManifest);
    const Json listing = {{"Version", options_.version}, {"AssetBundles", bundles_}, {"Scenes", scenes_}};
    ReplaceFile(options_.out / kResourcesManifest, listing.dump());
  }

 private:
  /// Gives the bundle's hash.
  std::string WriteBundle(const std::string& name) {
    const Path file = JoinInside(options_.out, name);
    ZipWriter archive(file, ZipWriter::Method::kStore);
    Json assets = Json::array(), scenes = Json::array();
    for (const std::string& path : project_.AllBundles().at(name).Paths()) {
      archive.AddFile(path, project_.Root() / path);
      if (IsScene(path)) {
        const std::string level = Path(path).stem();
        scenes_[level] = {{"SceneLevelName", level}, {"ScenePath", path}, {"SceneConfigPath", ""}};
        scenes.push_back(path);
      } else if (!IsSidecar(path)) {
        assets.push_back(ToLower(path));
      }
    }
    archive.Finish();

    const std::string bytes = ReadFile(file);
    const uintmax_t packedSize = WritePackedForm(file);
    bundles_[name] = {{"AssetBundleName", name},
                      {"Assets", assets},
                      {"Scenes", scenes},
                      {"Size", bytes.size()},
                      {"LoadOrder", 0},
                      {"IsGeneral", false},
                      {"CompressSize", packedSize},
                      {"IsCompress", options_.compress},
                      {"Crc", Crc32(bytes)}};
    return Hash128(bytes);
  }

  /// Gives its size, which is 0 when none is wanted.
  uintmax_t WritePackedForm(const Path& bundle) const {
    const Path packed = PackedFormOf(bundle);
    if (!options_.compress) return 0;
    PackLzmaFile(bundle, packed);
    return fs::file_size(packed);
  }

  Project& project_;
  const PackOptions& options_;
  Json bundles_ = Json::object();
  Json scenes_ = Json::object();
};

}  // namespace

void WritePack(Project& project, const PackOptions& options) {
  if (options.out.empty()) throw Error("--out names no folder");
  project.Check();
  const Path pack = PackFolderOf(options.out);
  CheckReplaceable(pack, fs::absolute(project.Root()).lexically_normal());
  MakeFolder(pack.parent_path());
  // Beside the old pack, on the same file system, so that the new one moves in without a copy.
  const Path draft = pack.parent_path() / fmt::format(".{}.writing", pack.filename().string());
  std::error_code failure;
  fs::remove_all(draft, failure);  // left by a run that was killed
  MakeFolder(draft);
  try {
    PackOptions drafted = options;
    drafted.out = draft;
    PackWriter(project, drafted).Write();
    PutInPlace(draft, pack);
  } catch (const std::exception& written) {
    fs::remove_all(draft, failure);
    throw Error("{} is left as it was: {}", pack.string(), written.what());
  }
}

}  // namespace plumwick
