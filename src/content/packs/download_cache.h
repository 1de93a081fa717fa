#pragma once

#include "kiln/reflect/class.h"
#include "kiln/system/ordered_map.h"

namespace plumwick {

/// What "DownloadCache.cfg" holds: the bundles that an interrupted update had already downloaded whole.
struct DownloadCacheData {
  struct AssetBundle {
    static void Describe(kiln::Class<AssetBundle>& c);

    std::string AssetBundleName;
    std::string Hash;  ///< As the new main manifest gives it.
  };

  static void Describe(kiln::Class<DownloadCacheData>& c);

  kiln::OrderedMap<std::string, AssetBundle> AssetBundles;
};

class DownloadCache {
 public:
  /// A missing file leaves it empty.
  bool Load(const std::string& file);
  bool Save(const std::string& file) const;
  bool HasData() const { return !Data.AssetBundles.empty(); }
  bool IsExist(const std::string& name) const { return Data.AssetBundles.contains(name); }
  std::optional<std::string> GetHash(const std::string& name) const;

  static void Describe(kiln::Class<DownloadCache>& c);

  DownloadCacheData Data;
};

}  // namespace plumwick
