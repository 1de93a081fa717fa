/*
 * Opens zip bundles from disk or a URL and serves assets out of them. Each way in ends in Adopt,
 * which mounts the bundle for references from others and has BundleKeeper hold it until Unload. A
 * download or disk read may run on a worker, but its result is handed over on the main thread.
 * Asset requests wait in the keeper's one queue, which a frame step works through and Unload
 * empties before it closes an archive.
 */
#include "kiln/assets/asset_bundle.h"

#include <deque>

#include "kiln/assets/checksum.h"
#include "kiln/assets/retired_templates.h"
#include "kiln/net/url.h"
#include "kiln/net/web_request.h"
#include "kiln/object/engine.h"
#include "kiln/system/log.h"
#include "kiln/system/main_thread.h"
#include "kiln/system/text.h"
#include "kiln/system/time.h"
#include "kiln/system/worker.h"

namespace kiln {
namespace {

// Checked after each request, so a frame with requests waiting serves at least one, and a slow one
// can overrun the budget.
constexpr double kLoadingSecondsAFrame = 0.004;

// No value means that the location has to be fetched over the network; anything without "://" is
// taken as a path.
std::optional<Path> FileAt(const std::string& location) {
  return Contains(location, "://") ? FileOfUrl(location) : Path(location);
}

void CheckCrc(const std::string& location, uint32_t found, uint32_t expected) {
  if (found != expected) throw Error("the CRC of {} is {}, not {}", location, found, expected);
}

// The checksum covers the file's raw bytes and is compared before the zip is opened; 0 skips it
// and the extra read.
ZipReader OpenFile(const Path& file, uint32_t crc) {
  if (crc != 0) CheckCrc(file, Crc32OfFile(file), crc);
  return ZipReader(file);
}

ZipReader OpenUrl(const std::string& url, uint32_t crc, std::stop_token stop) {
  std::string bytes;
  // The piece is appended before the size is compared, so `bytes` can pass the limit by one piece
  // before the answer turns false.
  const auto keep = [&](std::string_view piece) { return bytes.append(piece).size() <= WebRequest::kLargestReply; };
  const TransferResult result = Transfer({.url = url}, {.onBody = keep}, stop);
  if (result.outcome != TransferOutcome::kComplete) throw Error("{}: {}", url, result.error);
  if (result.response.status != 200) throw Error("{}: HTTP error {}", url, result.response.status);
  if (crc != 0) CheckCrc(url, Crc32(bytes), crc);
  return ZipReader(url, std::move(bytes));
}

void LogFailure(std::string_view why) { LogError("Cannot load a bundle: {}", why); }

}  // namespace

/// Holds the bundles that are loaded, and serves their requests.
class BundleKeeper {
 public:
  BundleKeeper() {
    AddFrameStep(Phase::kMessages, [this] {
      const double deadline = Time::Real() + kLoadingSecondsAFrame;
      while (!requests.empty()) {
        // Taken off the queue before it is served, so that the queue stays consistent if serving
        // adds requests or unloads a bundle.
        const std::shared_ptr<AssetRequest> request = std::move(requests.front());
        requests.pop_front();
        request->Serve();
        if (Time::Real() > deadline) break;
      }
    });
  }

  std::vector<std::shared_ptr<AssetBundle>> loaded;
  std::deque<std::shared_ptr<AssetRequest>> requests;
  std::function<void(const std::string& location)> whenDamaged;
};

AssetBundle::AssetBundle(std::string location, ZipReader archive)
    : location_(std::move(location)), archive_(std::move(archive)) {
  // Names that end in a slash are the zip's folder entries, which have no content to load.
  for (const std::string& name : archive_->Names()) {
    if (!name.ends_with('/')) AddFile(name);
  }
}

std::shared_ptr<AssetBundle> AssetBundle::Adopt(std::string location, ZipReader archive) {
  // The constructor is private, which rules out make_shared.
  const std::shared_ptr<AssetBundle> bundle(new AssetBundle(std::move(location), std::move(archive)));
  Mount(bundle);
  // Mounting keeps only a weak pointer; this is the one that keeps the bundle alive when no caller
  // holds it.
  Service<BundleKeeper>().loaded.push_back(bundle);
  return bundle;
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const Path& file, uint32_t crc) {
  try {
    return Adopt(file, OpenFile(file, crc));
  } catch (const Error& failure) {
    LogFailure(failure.what());
    return nullptr;
  }
}

std::shared_ptr<BundleRequest> AssetBundle::LoadAsync(std::string location, uint32_t crc) {
  const auto request = std::make_shared<BundleRequest>();
  // Fixed-step frames wait for nothing, so a run would differ with the speed of the disk.
  if (Service<EngineOptions>().isFixedStep && FileAt(location)) {
    // Reads the file before returning, yet the request is done only once the closure that Fetch
    // posts has run.
    BundleRequest::Fetch(request, std::move(location), crc, {});
  } else {
    // The worker gets a weak pointer, so it does not keep the request alive. When the last holder
    // lets go, the destructor asks the worker to stop.
    request->stop_ = StartWorker(std::bind_front(&BundleRequest::Fetch, std::weak_ptr(request), location, crc));
  }
  return request;
}

std::string AssetBundle::ReadFile(const std::string& pathAsWritten) {
  // The list of files outlives the archive, so a bundle that someone still holds can be asked for
  // a listed file after Unload.
  if (!archive_) throw Error("{} has been unloaded", location_);
  try {
    return archive_->Read(pathAsWritten);
  } catch (const Error&) {
    // The archive lists the entry, so failing to read it means the file is damaged, whatever its size says.
    if (const auto& handler = Service<BundleKeeper>().whenDamaged) handler(location_);
    throw;
  }
}

void AssetBundle::WhenDamaged(std::function<void(const std::string& location)> handler) {
  Service<BundleKeeper>().whenDamaged = std::move(handler);
}

std::vector<std::string> AssetBundle::AssetNames() const {
  std::vector<std::string> names;
  for (const std::string& path : Paths()) {
    std::string name = ToLower(path);
    if (!name.ends_with(".scene") && !name.ends_with(".meta")) names.push_back(std::move(name));
  }
  return names;
}

// A listed path, or any name with a slash, is tried as a path only. Other names are compared with
// each asset's file name and stem: "Hero" and "hero.png" both find "art/hero.png".
Value AssetBundle::LoadAsset(std::string_view name, const ClassInfo* wanted) {
  if (!archive_) return {};
  if (Contains(name) || kiln::Contains(name, "/")) return TryLoad(name, wanted);

  const Path shortName = ToLower(name);
  for (const Path path : AssetNames()) {
    if (path.filename() != shortName && path.stem() != shortName) continue;
    // A match that fails to load or has no `wanted` form does not end the search: asked for a
    // sprite, "hero" can pass over hero.json and still find hero.png.
    if (Value asset = TryLoad(path.string(), wanted); asset.HasValue()) return asset;
  }
  return {};
}

std::shared_ptr<AssetRequest> AssetBundle::LoadAssetAsync(std::string name, const ClassInfo* wanted) {
  const auto request = std::make_shared<AssetRequest>();
  // Marks the request as pending, since IsDone tests this pointer, and keeps the bundle alive
  // until the request is served.
  request->bundle_ = shared_from_this();
  request->name_ = std::move(name);
  request->wanted_ = wanted;
  Service<BundleKeeper>().requests.push_back(request);
  return request;
}

// The order matters: waiting requests need the archive, and the bundle has to leave the mounted
// sources before the archive goes, or references would still be looked up in it. A second call
// does nothing.
void AssetBundle::Unload(bool destroyLoaded) {
  BundleKeeper* keeper = FindService<BundleKeeper>();
  if (!archive_ || !keeper) return;
  // The keeper may hold the last other pointer to this bundle, and erasing it below would destroy
  // the object in the middle of this method.
  const auto self = shared_from_this();
  // A request of another bundle may be about to refer into this one.
  for (const auto& request : std::exchange(keeper->requests, {})) request->Serve();

  Unmount(*this);
  archive_.reset();
  std::erase(keeper->loaded, self);
  for (const std::shared_ptr<Asset>& asset : TakeLoaded()) {
    const auto loaded = std::dynamic_pointer_cast<Template>(asset);
    // Assets other than templates only lose the bundle's hold on them here and live on with
    // whoever else has them.
    if (!loaded || !loaded->Root()) continue;
    destroyLoaded ? loaded->Root()->DestroyNow() : RetireTemplate(loaded);
  }
}

// May run on a worker thread, so it leaves the request's fields alone until it is back on the main
// thread. Failures travel there as text, because an exception would not cross threads.
void BundleRequest::Fetch(std::weak_ptr<BundleRequest> request, std::string location, uint32_t crc,
                          std::stop_token stop) {
  // Shared, so that the closure below can capture it by copy.
  std::shared_ptr<ZipReader> archive;
  std::string error;
  try {
    const std::optional<Path> file = FileAt(location);
    archive = std::make_shared<ZipReader>(file ? OpenFile(*file, crc) : OpenUrl(location, crc, stop));
  } catch (const std::exception& failure) {
    error = failure.what();
  }
  PostToMainThread([=] {
    const auto waiting = request.lock();
    // An abandoned request ends here: nothing is mounted or logged, and the archive is freed with
    // the closure.
    if (!waiting) return;
    waiting->error_ = error;
    if (!archive) return LogFailure(error);
    waiting->bundle_ = AssetBundle::Adopt(location, std::move(*archive));
  });
}

// Taking the bundle pointer out marks the request as done and lets go of the bundle once the load
// is over. It works once per request.
void AssetRequest::Serve() { result_ = std::exchange(bundle_, nullptr)->LoadAsset(name_, wanted_); }

void AssetBundle::Describe(Class<AssetBundle>& c) {
  c.Summary("A pack's bundle: one zip of assets, which the bundle managers open and load from");
  // Gives the default the parameter's pointer type, which a bare nullptr does not have.
  constexpr const ClassInfo* kAnyClass = nullptr;
  c.Static("LoadFromFile", [](const std::string& file, uint32_t crc) { return LoadFromFile(file, crc); })
      .Names({"file", "crc"})
      .Defaults(0u)
      .Static("LoadAsync", &AssetBundle::LoadAsync)
      .Names({"location", "crc"})
      .Defaults(0u)
      .Property("location", &AssetBundle::Location)
      .Property("isLoaded", &AssetBundle::IsLoaded)
      .Method("Contains", &AssetBundle::Contains)
      .Names({"path"})
      .Method("AssetNames", &AssetBundle::AssetNames)
      .Method("LoadAsset", [](AssetBundle& self, std::string_view name,
                              const ClassInfo* wanted) { return self.LoadAsset(name, wanted); })
      .Names({"name", "wanted"})
      .Defaults(kAnyClass)
      .Method("LoadAssetAsync", &AssetBundle::LoadAssetAsync)
      .Names({"name", "wanted"})
      .Defaults(kAnyClass)
      .Method("Unload", &AssetBundle::Unload)
      .Names({"destroyLoaded"})
      .Defaults(false);
}

void BundleRequest::Describe(Class<BundleRequest>& c) {
  c.Base<Operation>().Property("bundle", &BundleRequest::Bundle).Property("errorText", &BundleRequest::ErrorText);
}

void AssetRequest::Describe(Class<AssetRequest>& c) { c.Base<Operation>().Property("asset", &AssetRequest::Result); }

KILN_CLASS(AssetBundle);
KILN_CLASS(BundleRequest);
KILN_CLASS(AssetRequest);

}  // namespace kiln
