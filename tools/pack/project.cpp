/*
 * Sorts the files of one pack into bundles and test-loads them. The constructor scans the main
 * app's folders and, for a game, the game's own folder. Scan then makes one BundleDraft for each
 * first-level subfolder. Check loads the pack's own files bundle by bundle, while
 * BundleDraft::Resolve uses the shared Project to find which bundle holds a path and notes the
 * ones outside itself. Needs() therefore grows as references are resolved and says nothing useful
 * before loading.
 */
#include "project.h"

#include <algorithm>

#include "kiln/script/lua_environment.h"
#include "kiln/system/log.h"
#include "kiln/system/text.h"

namespace plumwick {

using namespace kiln;
namespace fs = std::filesystem;

namespace {

// Must stay lower case, since it is compared with packName_, which is lowered.
constexpr char kMainApp[] = "mainapp";
constexpr const char* kMainAppFolders[] = {"Assets/MainApp", "Assets/PMLibraryKilnOrbivane"};
constexpr char kGamesFolder[] = "Assets/Game";

/// A name as it can be shown: the bytes that are no UTF-8 become U+FFFD.
std::string Shown(const Path& path) { return ToUtf8(ToUtf32(path.string())); }

/// Those under `folder`, relative to it and sorted. Names that begin with a dot are an editor's, not the author's.
std::set<Path> FilesUnder(const Path& folder) {
  std::set<Path> files;
  // A missing folder counts as empty; the Project constructor decides whether that is an error.
  if (!fs::is_directory(folder)) return files;
  std::error_code failure;
  Path reading = folder;
  fs::recursive_directory_iterator at(folder, fs::directory_options::follow_directory_symlink, failure);
  for (const fs::recursive_directory_iterator end; !failure && at != end; at.increment(failure)) {
    const Path& path = at->path();
    // Names go into the manifests, which are JSON, and into the paths that scripts ask for.
    if (Shown(path) != path.string()) throw Error("{}: the name is not UTF-8", Shown(path));
    // For a folder this skips everything below it as well.
    if (path.filename().string().starts_with('.')) {
      at.disable_recursion_pending();
    } else if (!at->is_directory()) {
      files.insert(path.lexically_relative(folder));
    }
    // Kept for the error message: after a failed increment the iterator is at its end and can no
    // longer tell where it was.
    reading = at->is_directory() ? path : path.parent_path();
  }
  if (failure) throw Error("cannot read the folder {}: {}", Shown(reading), failure.message());
  return files;
}

/// Loads a file, and waits for what is still being made of it on other threads, so that every fault is found now.
std::shared_ptr<Asset> LoadWhole(AssetSource& bundle, const std::string& path) {
  std::shared_ptr<Asset> asset = bundle.Load(path);
  try {
    if (asset) asset->Finish();
  } catch (const std::exception& fault) {
    throw Error("{}: {}", path, fault.what());
  }
  return asset;
}

}  // namespace

bool IsScene(const std::string& path) { return ToLower(path).ends_with(".scene"); }
bool IsSidecar(const std::string& path) { return ToLower(path).ends_with(".meta"); }
bool IsScript(const std::string& path) { return ToLower(path).ends_with(".lua.txt"); }

void BundleDraft::Add(const std::string& path) {
  if (Contains(path)) throw Error("{}: another file has the same name but for its case", path);
  AddFile(path);
}

std::string BundleDraft::ReadFile(const std::string& pathAsWritten) {
  // The qualifier is needed, because a plain ReadFile would find this method instead of the free
  // function.
  return kiln::ReadFile(project_.Root() / pathAsWritten);
}

std::shared_ptr<Asset> BundleDraft::Resolve(const std::string& path) {
  auto* holder = project_.BundleOf(path);
  if (!holder) return AssetSource::Resolve(path);
  // Comparing addresses works because a std::map never moves its elements. A bundle is not listed
  // as needing itself.
  if (&holder->second != this) needs_.insert(holder->first);
  if (auto asset = holder->second.Load(path)) return asset;
  throw Error("there is no asset {}", path);
}

Project::Project(Path root, const std::string& packName) : root_(std::move(root)), packName_(ToLower(packName)) {
  const std::string folder = packName_ == kMainApp ? kMainAppFolders[0] : GameFolder();
  // Set before the scans, as Scan compares against it to spare this file the warning.
  packagesPath_ = folder + "/packages.json";
  for (const char* mainFolder : kMainAppFolders) Scan(kMainApp, mainFolder);
  if (packName_ != kMainApp) Scan(packName_, folder);
  // Testing for an empty map would not do, since a game also has the main app's bundles in it.
  if (std::ranges::none_of(bundles_, [&](const auto& bundle) { return IsOwn(bundle.first); })) {
    throw Error("{} has no folder of assets", (root_ / folder).string());
  }
}

std::string Project::GameFolder() const {
  std::error_code missing;
  // If the games folder cannot be opened, the loop has nothing to visit and the throw below
  // reports it.
  for (const auto& entry : fs::directory_iterator(root_ / kGamesFolder, missing)) {
    const Path name = entry.path().filename();
    // Returns the name as spelled on disk, so "kite" finds a folder "Kite" and file paths keep the
    // real case.
    if (ToLower(name.string()) == packName_) return kGamesFolder / name;
  }
  throw Error("there is no game \"{}\" in {}", packName_, (root_ / kGamesFolder).string());
}

void Project::Scan(const std::string& pack, const std::string& folder) {
  for (const Path& file : FilesUnder(root_ / folder)) {
    const std::string path = folder / file;
    if (file.has_parent_path()) {
      // In pack "mainapp", "UI/icons/a.png" goes to bundle "mainapp/ui". Folders that differ only
      // in case, or that occur in both main app folders, share one bundle. The draft keeps a
      // reference to this Project, which must therefore not be copied or moved.
      bundles_.try_emplace(pack + "/" + ToLower(file.begin()->string()), *this).first->second.Add(path);
    } else if (pack == packName_ && path != packagesPath_) {
      LogWarning("{} is in no folder, and so in no bundle", path);
    }
  }
}

Project::Bundles::value_type* Project::BundleOf(const std::string& path) {
  const auto found = std::ranges::find_if(bundles_, [&](const auto& bundle) {
    // The full path is tried first, as a file name may itself contain '#'. Otherwise "a.png#left"
    // is looked up as "a.png"; with no '#', rfind gives npos and substr returns the path
    // unchanged.
    return bundle.second.Contains(path) || bundle.second.Contains(path.substr(0, path.rfind('#')));
  });
  return found == bundles_.end() ? nullptr : &*found;
}

void Project::Check() {
  // Lowered scene name to the path that first used it, shared by all the pack's own bundles:
  // "ui/Intro.scene" clashes with "levels/intro.scene".
  std::map<std::string, std::string> scenes;
  for (auto& [name, bundle] : bundles_) {
    if (!IsOwn(name)) continue;
    if (Contains(name, ".7z")) throw Error("{}: \".7z\" in a bundle's name would mark it as packed", name);
    for (const std::string& path : bundle.Paths()) {
      // Sidecars are not loaded; their null asset makes the cast below null too, which skips the
      // syntax check.
      const std::shared_ptr<Asset> asset = IsSidecar(path) ? nullptr : LoadWhole(bundle, path);
      // A script that cannot compile would fail only once a child reaches it.
      if (const auto script = std::dynamic_pointer_cast<TextAsset>(asset); script && IsScript(path)) {
        LuaEnvironment::CheckSyntax(script->text, path);
      }
      if (!IsScene(path)) continue;
      // On a duplicate, emplace keeps the earlier entry, so the error can name both files.
      const auto [first, isNew] = scenes.emplace(ToLower(Path(path).stem().string()), path);
      if (!isNew) throw Error("{}: {} has the same name, and scenes are loaded by name", path, first->second);
    }
    bundle.ReleaseUnused();
  }
}

}  // namespace plumwick
