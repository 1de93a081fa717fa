#pragma once

#include <functional>
#include <stop_token>

#include "kiln/assets/asset_source.h"
#include "kiln/assets/zip_archive.h"
#include "kiln/routine/routine.h"

namespace kiln {

class AssetRequest;
class BundleRequest;

/// A file of assets, as plumwick-pack writes it. While it is loaded, other bundles can refer into it and its scenes can
/// be loaded by name; so load its dependencies before its assets. It stays loaded until Unload, held or not.
class AssetBundle : public AssetSource, public std::enable_shared_from_this<AssetBundle> {
 public:
  /// Null, with a logged error that names the file, when it is missing or damaged. A `crc` other than 0 is checked.
  static std::shared_ptr<AssetBundle> LoadFromFile(const Path& file, uint32_t crc = 0);

  /// The same beside the frames, from a path or a URL.
  static std::shared_ptr<BundleRequest> LoadAsync(std::string location, uint32_t crc = 0);

  /// The path or URL that it came from.
  const std::string& Location() const { return location_; }

  /// The paths of its assets in lower case, without scenes and sidecars.
  std::vector<std::string> AssetNames() const;

  /// By path, or by file name with or without its extension, as a `wanted` (see Asset::As). Nothing when there is no
  /// such asset, when it is damaged (which is logged), and after Unload.
  Value LoadAsset(std::string_view name, const ClassInfo* wanted);

  template <class T>
  Loaded<T> LoadAsset(std::string_view name) {
    return LoadAsset(name, &ClassOf<T>()).template As<Loaded<T>>();
  }

  /// The same in a later frame. Requests are served in order, a few milliseconds' worth a frame.
  std::shared_ptr<AssetRequest> LoadAssetAsync(std::string name, const ClassInfo* wanted);

  /// Closes the file, after serving the requests that wait. Assets live on with those who hold them. The templates
  /// that were loaded are destroyed at once with `destroyLoaded`, and otherwise retired: see RetireTemplate.
  void Unload(bool destroyLoaded);

  bool IsLoaded() const { return archive_.has_value(); }

  /// Called on the main thread with a bundle's location when an asset that it lists cannot be read from it: the file
  /// opened, but its content is damaged. One handler; a later call replaces it.
  static void WhenDamaged(std::function<void(const std::string& location)> handler);

  static void Describe(Class<AssetBundle>& c);

 private:
  friend class BundleRequest;

  AssetBundle(std::string location, ZipReader archive);
  static std::shared_ptr<AssetBundle> Adopt(std::string location, ZipReader archive);
  std::string ReadFile(const std::string& pathAsWritten) override;

  std::string location_;
  std::optional<ZipReader> archive_;
};

/// A bundle on its way in. Letting go of it before it is done abandons the load.
class BundleRequest : public Operation {
 public:
  BundleRequest() = default;
  BundleRequest(const BundleRequest&) = delete;
  ~BundleRequest() override { stop_.request_stop(); }

  bool IsDone() const override { return bundle_ || !error_.empty(); }

  /// Null until it is done, and after a failure, which is also logged.
  const std::shared_ptr<AssetBundle>& Bundle() const { return bundle_; }
  const std::string& ErrorText() const { return error_; }

  static void Describe(Class<BundleRequest>& c);

 private:
  friend class AssetBundle;

  static void Fetch(std::weak_ptr<BundleRequest> request, std::string location, uint32_t crc, std::stop_token stop);

  std::shared_ptr<AssetBundle> bundle_;
  std::string error_;
  std::stop_source stop_{std::nostopstate};
};

/// An asset on its way in.
class AssetRequest : public Operation {
 public:
  bool IsDone() const override { return !bundle_; }

  /// What AssetBundle::LoadAsset gives; nothing until it is done.
  const Value& Result() const { return result_; }

  static void Describe(Class<AssetRequest>& c);

 private:
  friend class AssetBundle;
  friend class BundleKeeper;

  void Serve();

  std::shared_ptr<AssetBundle> bundle_;
  std::string name_;
  const ClassInfo* wanted_ = nullptr;
  Value result_;
};

}  // namespace kiln
