/*
 * Keeps the list of finished downloads in memory and moves it to and from a JSON file. Load fills
 * Data in place and Save writes it out, so a change to Data is lost unless Save follows.
 */
#include "content/packs/download_cache.h"

#include "content/packs/record_json.h"

namespace plumwick {

using namespace kiln;

bool DownloadCache::Load(const std::string& file) {
  return RecordJsonReader<DownloadCacheData>::ReadFromFile(Data, file);
}

bool DownloadCache::Save(const std::string& file) const {
  return RecordJsonWriter<DownloadCacheData>::WriteToFile(Data, file);
}

std::optional<std::string> DownloadCache::GetHash(const std::string& name) const {
  const auto found = Data.AssetBundles.find(name);
  // An unknown bundle gives nothing, which differs from a known one whose Hash is empty. The hash
  // is copied, so later changes to the map do not touch it.
  return found == Data.AssetBundles.end() ? std::nullopt : std::optional(found->second.Hash);
}

void DownloadCacheData::AssetBundle::Describe(Class<AssetBundle>& c) {
  c.Field("AssetBundleName", &AssetBundle::AssetBundleName, kSaved | kScript)
      .Field("Hash", &AssetBundle::Hash, kSaved | kScript);
}

void DownloadCacheData::Describe(Class<DownloadCacheData>& c) {
  c.Field("AssetBundles", &DownloadCacheData::AssetBundles, kSaved | kScript);
}

void DownloadCache::Describe(Class<DownloadCache>& c) {
  // The file is written from Data alone, not from this class, so no kSaved mark is needed here.
  c.Field("Data", &DownloadCache::Data)
      .Method("Load", &DownloadCache::Load)
      .Names({"file"})
      .Method("Save", &DownloadCache::Save)
      .Names({"file"})
      .Method("HasData", &DownloadCache::HasData)
      .Method("IsExist", &DownloadCache::IsExist)
      .Names({"name"})
      .Method("GetHash", &DownloadCache::GetHash)
      .Names({"name"});
}

KILN_CLASS_AS("DownloadCacheAssetBundle", DownloadCacheData::AssetBundle);
KILN_CLASS(DownloadCacheData);
KILN_CLASS(DownloadCache);

}  // namespace plumwick
