/*
 * Finds, imports and caches assets by path, whatever kind of source holds the files. Load looks in
 * one source only, while Resolve goes on to the other mounted ones and then the built-in
 * resources. An importer that meets a reference comes back through Follow and Resolve into Import,
 * so imports nest, and Import guards against cycles and deep chains. Sources are mounted weakly,
 * so somebody else has to own them.
 */
#include "kiln/assets/asset_source.h"

#include <nlohmann/json.hpp>
#include <ranges>

#include "kiln/assets/resources.h"
#include "kiln/assets/template.h"
#include "kiln/system/log.h"
#include "kiln/system/text.h"

namespace kiln {
namespace {

/// One file's import waits for those it refers to, on the stack.
constexpr int kLongestChain = 64;

struct Sources {
  std::vector<std::weak_ptr<AssetSource>> mounted;
  // Counted over all sources together, as a chain of references can cross from one to another.
  int importsUnderWay = 0;
};

}  // namespace

// The key is in lower case and the value keeps the spelling that ReadFile needs. Paths that differ
// only in case share one entry, and the last one added gives the spelling.
void AssetSource::AddFile(std::string path) { files_[ToLower(path)].path = path; }

bool AssetSource::Contains(std::string_view path) const { return files_.contains(ToLower(path)); }

std::vector<std::string> AssetSource::Paths() const {
  std::vector<std::string> paths;
  for (const auto& [key, file] : files_) paths.push_back(file.path);
  return paths;
}

// Keys are sorted, so those with the same start are neighbours. For "ui/root" it finds
// ui/root.png, but neither ui/root.png.meta, which has a further dot, nor ui/root.d/a.png, which
// has a further slash.
std::vector<std::string> AssetSource::PathsWithStem(std::string_view stem) const {
  const std::string start = ToLower(stem) + '.';
  std::vector<std::string> paths;
  for (auto at = files_.lower_bound(start); at != files_.end() && at->first.starts_with(start); ++at) {
    if (at->first.find_first_of("./", start.size()) == std::string::npos) paths.push_back(at->second.path);
  }
  return paths;
}

std::string AssetSource::Read(std::string_view path) {
  const auto found = files_.find(ToLower(path));
  if (found == files_.end()) throw Error("there is no file {}", path);
  return ReadFile(found->second.path);
}

// Null means that there is no such file or piece; a file that cannot be imported throws. The full
// path is tried first, so a file with "#" in its name is found before "ui/sheet.png#hero" is split
// at its last "#".
std::shared_ptr<Asset> AssetSource::Load(std::string_view path) {
  if (const auto found = files_.find(ToLower(path)); found != files_.end()) return Import(found->second);
  const size_t mark = path.rfind('#');
  const auto whole = mark == std::string_view::npos ? files_.end() : files_.find(ToLower(path.substr(0, mark)));
  return whole == files_.end() ? nullptr : Import(whole->second)->Piece(path.substr(mark + 1));
}

std::shared_ptr<Asset> AssetSource::Import(File& file) {
  if (file.asset) return file.asset;
  int& chain = Service<Sources>().importsUnderWay;
  // Still set from an outer call on the stack, as when A refers to B and B back to A.
  if (file.isLoading) throw Error("{} depends on itself", file.path);
  if (chain >= kLongestChain) throw Error("{} ends too long a chain of references", file.path);

  file.isLoading = true;
  ++chain;
  std::string failure;
  try {
    AssetFile content{file.path, ReadFile(file.path), *this};
    file.asset = detail::Import(content);
  } catch (const std::exception& error) {
    // Caught here so that the counter and the flag are restored on failure too. Nothing is cached
    // then, so a later load tries again. The error is thrown anew with this path in front, so a
    // nested failure lists the chain of files.
    failure = error.what();
  }
  --chain;
  file.isLoading = false;
  if (!file.asset) throw Error("{}: {}", file.path, failure);
  return file.asset;
}

// A missing asset gives nothing silently; only a failed import is logged.
Value AssetSource::TryLoad(std::string_view path, const ClassInfo* wanted) {
  try {
    const std::shared_ptr<Asset> asset = Load(path);
    return asset ? asset->As(wanted) : Value();
  } catch (const std::exception& failure) {
    LogError("Cannot load {}", failure.what());
    return {};
  }
}

// A damaged asset throws at once and does not fall through to a source further down.
std::shared_ptr<Asset> AssetSource::Resolve(const std::string& path) {
  if (auto own = Load(path)) return own;
  for (const auto& source : MountedSources()) {
    if (auto asset = source->Load(path)) return asset;
  }
  throw Error("there is no asset {}", path);
}

Value AssetSource::Follow(const Json& reference, const Type& wanted) {
  const Json path = reference.is_object() ? reference.value("asset", Json()) : Json();
  if (!path.is_string() || reference.size() != 1) throw Error("expected {{\"asset\": path}}, not {}", reference.dump());
  // A wanted type without a class passes null and takes the asset's most natural form.
  Value value = Resolve(path.get<std::string>())->As(wanted.classSlot ? &wanted.GetClass() : nullptr);
  if (!value.HasValue()) throw Error("{} is not a {}", path.get<std::string>(), wanted.Name());
  return value;
}

void AssetSource::ReleaseUnused() {
  for (auto& [key, file] : files_) {
    // A count of 1 is this cache's own pointer. Templates stay regardless, because their objects
    // are held by Ref, which this count does not show.
    if (file.asset.use_count() == 1 && !dynamic_cast<Template*>(file.asset.get())) file.asset.reset();
  }
}

std::vector<std::shared_ptr<Asset>> AssetSource::TakeLoaded() {
  std::vector<std::shared_ptr<Asset>> assets;
  for (auto& [key, file] : files_) {
    // Moving leaves the entry empty, so the cache no longer holds the asset.
    if (file.asset) assets.push_back(std::move(file.asset));
  }
  return assets;
}

FolderSource::FolderSource(const std::vector<std::string>& folders, const std::string& prefix) {
  for (const std::string& folder : folders) {
    std::error_code missing;
    // With the error code, a folder that does not exist yields no entries instead of throwing.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, missing)) {
      if (!entry.is_regular_file()) continue;
      const std::string path = prefix + entry.path().lexically_relative(folder).generic_string();
      // When two folders have the same relative path, the later folder's file replaces the earlier
      // one.
      places_[path] = entry.path();
      AddFile(path);
    }
  }
}

std::string FolderSource::ReadFile(const std::string& pathAsWritten) { return kiln::ReadFile(places_[pathAsWritten]); }

void Mount(const std::shared_ptr<AssetSource>& source) {
  // Mounting again moves the source to the end, where it is searched first, and never lists it
  // twice.
  Unmount(*source);
  Service<Sources>().mounted.push_back(source);
}

void Unmount(const AssetSource& source) {
  // FindService may give null, and then there is nothing to remove. Sources that have died are
  // swept out as well.
  if (auto* sources = FindService<Sources>()) {
    std::erase_if(sources->mounted, [&](const auto& weak) { return weak.expired() || weak.lock().get() == &source; });
  }
}

std::vector<std::shared_ptr<AssetSource>> MountedSources() {
  std::vector<std::shared_ptr<AssetSource>> sources;
  const auto& mounted = Service<Sources>().mounted;
  // Newest first, so a later mount hides the same path in earlier ones; the built-in resources
  // come last.
  for (auto weak = mounted.rbegin(); weak != mounted.rend(); ++weak) {
    if (auto source = weak->lock()) sources.push_back(std::move(source));
  }
  sources.push_back(Resources::Source());
  return sources;
}

}  // namespace kiln
