#pragma once

#include <map>

#include "kiln/assets/asset.h"
#include "kiln/reflect/json.h"
#include "kiln/system/files.h"

namespace kiln {

/// A set of asset files under their project paths ("Assets/MainApp/Art/sun.png"): a folder or a bundle. Paths match
/// without regard to case. It keeps what it has loaded, so a path gives the same asset each time.
class AssetSource {
 public:
  virtual ~AssetSource() = default;

  bool Contains(std::string_view path) const;

  /// Every file's path as it was written, in a fixed order.
  std::vector<std::string> Paths() const;

  /// The files named `stem` plus one extension.
  std::vector<std::string> PathsWithStem(std::string_view stem) const;

  /// Throws when the file is missing or damaged.
  std::string Read(std::string_view path);

  /// The asset at `path`, or at "path#piece"; null when there is no such file. A file that cannot be imported throws an
  /// Error that names it.
  std::shared_ptr<Asset> Load(std::string_view path);

  /// The asset as a `wanted` (see Asset::As). A file that cannot be imported is logged, and gives nothing.
  Value TryLoad(std::string_view path, const ClassInfo* wanted);

  template <class T>
  Loaded<T> TryLoad(std::string_view path) {
    return TryLoad(path, &ClassOf<T>()).template As<Loaded<T>>();
  }

  /// The asset that a file of this source refers to: its own, a built-in resource, or one of a mounted source. Throws
  /// when there is none.
  virtual std::shared_ptr<Asset> Resolve(const std::string& path);

  /// What {"asset": path} names, as a `wanted`. Throws when it is missing or of another kind.
  Value Follow(const Json& reference, const Type& wanted);

  /// Lets go of the assets that nobody else holds. Templates stay, since only Refs lead to them.
  void ReleaseUnused();

  /// Lets go of every asset, and hands them to the caller.
  std::vector<std::shared_ptr<Asset>> TakeLoaded();

 protected:
  void AddFile(std::string path);
  virtual std::string ReadFile(const std::string& pathAsWritten) = 0;

 private:
  struct File {
    std::string path;
    std::shared_ptr<Asset> asset;
    bool isLoading = false;
  };

  std::shared_ptr<Asset> Import(File& file);

  std::map<std::string, File> files_;  ///< By lower-case path.
};

/// The files under some folders, each known as `prefix` plus its place there. A later folder hides an earlier one.
class FolderSource : public AssetSource {
 public:
  FolderSource(const std::vector<std::string>& folders, const std::string& prefix);

 private:
  std::string ReadFile(const std::string& pathAsWritten) override;

  std::map<std::string, Path> places_;
};

/// Lets other sources refer into `source`, and its scenes be loaded by name, for as long as it lives.
void Mount(const std::shared_ptr<AssetSource>& source);
void Unmount(const AssetSource& source);

/// The newest first, and the built-in resources last.
std::vector<std::shared_ptr<AssetSource>> MountedSources();

}  // namespace kiln
