#pragma once

#include "kiln/reflect/class.h"
#include "kiln/system/ordered_map.h"

namespace plumwick {

/// What "ResourcesPackage.cfg" holds: named lists of a pack's assets.
struct ResourcesPackagesData {
  struct Package {
    static void Describe(kiln::Class<Package>& c);

    std::string Name;
    std::vector<std::string> AssetList;
  };

  static void Describe(kiln::Class<ResourcesPackagesData>& c);

  kiln::OrderedMap<std::string, Package> Packages;
};

class ResourcesPackages {
 public:
  bool Load(const std::string& file);
  bool Save(const std::string& file) const;

  /// Null when there is none.
  const ResourcesPackagesData::Package* Find(const std::string& name) const;

  static void Describe(kiln::Class<ResourcesPackages>& c);

  ResourcesPackagesData Data;
};

}  // namespace plumwick
