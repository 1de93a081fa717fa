/*
 * Keeps named lists of assets, read from and written to a JSON file through the shared record
 * reader and writer. Load fills Data, which Find searches and Save writes back.
 */
#include "content/packs/resources_packages.h"

#include "content/packs/record_json.h"

namespace plumwick {

using namespace kiln;

bool ResourcesPackages::Load(const std::string& file) {
  // A failed load keeps the earlier packages. So does a file that parses but lacks the "Packages"
  // key, though it answers true.
  return RecordJsonReader<ResourcesPackagesData>::ReadFromFile(Data, file);
}

bool ResourcesPackages::Save(const std::string& file) const {
  return RecordJsonWriter<ResourcesPackagesData>::WriteToFile(Data, file);
}

// The pointer leads into Data, so it must not be kept across a Load, which replaces the contents.
const ResourcesPackagesData::Package* ResourcesPackages::Find(const std::string& name) const {
  const auto found = Data.Packages.find(name);
  return found == Data.Packages.end() ? nullptr : &found->second;
}

void ResourcesPackagesData::Package::Describe(Class<Package>& c) {
  c.Field("Name", &Package::Name, kSaved | kScript).Field("AssetList", &Package::AssetList, kSaved | kScript);
}

void ResourcesPackagesData::Describe(Class<ResourcesPackagesData>& c) {
  c.Field("Packages", &ResourcesPackagesData::Packages, kSaved | kScript);
}

void ResourcesPackages::Describe(Class<ResourcesPackages>& c) {
  c.Field("Data", &ResourcesPackages::Data)
      .Method("Load", &ResourcesPackages::Load)
      .Names({"file"})
      .Method("Save", &ResourcesPackages::Save)
      .Names({"file"});
}

KILN_CLASS_AS("ResourcesPackage", ResourcesPackagesData::Package);
KILN_CLASS(ResourcesPackagesData);
KILN_CLASS(ResourcesPackages);

}  // namespace plumwick
