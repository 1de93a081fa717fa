#pragma once

#include <map>
#include <vector>

#include "kiln/assets/asset.h"
#include "kiln/system/files.h"

namespace kiln {

/// The list of a pack's bundles: the one asset of the pack's main manifest file, which is itself a bundle.
class BundleManifest : public Asset {
 public:
  static constexpr std::string_view kAssetName = "AssetBundleManifest";

  struct Entry {
    static void Describe(Class<Entry>& c);

    std::string hash;

    /// Direct or not, of this pack or another, each after those that it needs itself.
    std::vector<std::string> dependencies;
  };

  /// Null, with a logged error, for a file that is missing or damaged, or whose bundles depend on each other in a ring.
  static std::shared_ptr<BundleManifest> LoadFromFile(const Path& file);

  /// Writes the main manifest file.
  void Save(const Path& file) const;

  /// Sorted.
  std::vector<std::string> BundleNames() const;

  /// 32 hexadecimal digits that change with the bundle's content; empty for an unknown bundle.
  std::string HashOf(const std::string& bundle) const;

  /// Every bundle to load before this one; none for an unknown bundle.
  std::vector<std::string> DependenciesOf(const std::string& bundle) const;

  /// Throws an Error that names the bundles of a ring.
  void CheckForCycles() const;

  static void Describe(Class<BundleManifest>& c);

  std::map<std::string, Entry> bundles;
};

}  // namespace kiln
