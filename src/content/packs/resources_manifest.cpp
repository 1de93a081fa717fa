/*
 * Turns the text of a pack's manifest into a checked object and answers lookups by bundle, asset
 * path or scene. Load and LoadContent both end in Parse, which fills RawData, goes over the same
 * text again for mistakes the reader lets through, and then has Build derive the tables in Data.
 * Asset and scene path lookups read Data, while bundle and scene name lookups read RawData. Build
 * runs only within Parse, so a later change to RawData does not reach the tables. Save writes
 * RawData alone.
 */
#include "content/packs/resources_manifest.h"

#include <nlohmann/json.hpp>

#include "content/packs/record_json.h"
#include "kiln/reflect/json.h"

namespace plumwick {

using namespace kiln;

namespace {

/// What the lenient reader lets through and no manifest may hold. Throws an Error that names the field.
void CheckBundleRecords(const Json& json) {
  // The lenient reader takes anything else for an empty manifest: a pack that names no bundle at all.
  if (!json.is_object()) throw Error("it is {}, not a manifest's record", json.dump());
  const auto bundles = json.find("AssetBundles");
  // A manifest without the map, or with null for it, passes as one that has no bundles;
  // CheckRawData reports that when it is asked.
  if (bundles == json.end() || bundles->is_null()) return;
  const auto check = [](const std::string& where, const Json& record) {
    if (!record.is_object()) throw Error("{} is {}, not a bundle's record", where, record.dump());
    // A missing field passes and keeps its default of 0, but one that is present must be a whole
    // number from 0 up: -1, 1.5, "12" and null are all refused. A number too large for int64_t
    // turns negative in the conversion and is refused as well.
    for (const char* field : {"Size", "CompressSize", "Crc"}) {
      const auto found = record.find(field);
      if (found != record.end() && !(found->is_number_integer() && found->get<int64_t>() >= 0)) {
        throw Error("{}.{} is {}, not a count", where, field, found->dump());
      }
    }
  };
  // The map may come in two forms, an object keyed by bundle name or an array of "Key" and "Value"
  // entries, and the records in either go through the same check.
  if (bundles->is_object()) {
    for (const auto& [name, record] : bundles->items()) check("AssetBundles." + name, record);
    return;
  }
  if (!bundles->is_array()) throw Error("AssetBundles is {}, not a map of bundles", bundles->dump());
  for (size_t i = 0; i < bundles->size(); ++i) {
    const Json& entry = (*bundles)[i];
    if (!entry.is_object()) continue;
    const auto key = entry.find("Key");
    // For example, [{"AssetBundleName": "ui", "Size": 5}] has no "Key", so it is refused as item
    // 1; items are counted from one in the message.
    if (key == entry.end() || !key->is_string() || !entry.contains("Value")) {
      throw Error("AssetBundles item {} is no entry of \"Key\" and \"Value\"; a list of bundles is no map of them",
                  i + 1);
    }
    check("AssetBundles." + key->get<std::string>(), entry["Value"]);
  }
}

}  // namespace

std::shared_ptr<ResourcesManifest> ResourcesManifest::Load(const std::string& file) {
  const std::optional<std::string> text = TryReadFile(file);
  return text ? Parse(*text, file) : nullptr;
}

std::shared_ptr<ResourcesManifest> ResourcesManifest::LoadContent(const std::string& text) {
  return Parse(text, "ResourcesManifest");
}

// Gives a manifest only when both passes succeed, so callers never get one that is half filled.
// Blank text gives null without a log line, since the reader turns it away before parsing.
std::shared_ptr<ResourcesManifest> ResourcesManifest::Parse(const std::string& text, const std::string& source) {
  auto manifest = std::make_shared<ResourcesManifest>();
  const std::string trimmed(Trim(text));
  if (!RecordJsonReader<ResourcesManifestRawData>::ReadFromString(manifest->RawData, trimmed, source)) {
    return nullptr;
  }
  try {
    // The typed record no longer shows how a field was written, so the check needs the plain JSON.
    // It throws, and the catch turns that into a logged null.
    CheckBundleRecords(ParseJson(trimmed));
  } catch (const std::exception& mistake) {
    LogError("{}: {}", source, mistake.what());
    return nullptr;
  }
  manifest->Build();
  return manifest;
}

void ResourcesManifest::Build() {
  // Starting from empty tables keeps a repeated call from listing each bundle twice.
  Data = {};
  for (const auto& [key, bundle] : RawData.AssetBundles) {
    // The tables hold the record's AssetBundleName, not its map key, while Find goes by the key; a
    // name from here leads back to its record only where the two agree. With "a.png" in bundles
    // "ui" and then "hud", the entry becomes ["ui", "hud"]; a scene in both stays with "ui".
    for (const std::string& asset : bundle.Assets) Data.AssetTable[asset].push_back(bundle.AssetBundleName);
    for (const std::string& scene : bundle.Scenes) {
      if (!Data.SceneTable.contains(scene)) Data.SceneTable[scene] = bundle.AssetBundleName;
    }
  }
}

bool ResourcesManifest::Save(const std::string& file) const {
  return RecordJsonWriter<ResourcesManifestRawData>::WriteToFile(RawData, file);
}

// The pointer leads into RawData and is good only as long as that entry stands. An unknown name is
// not logged, unlike in FindScene.
const ResourcesManifestRawData::AssetBundle* ResourcesManifest::Find(const std::string& name) const {
  const auto found = RawData.AssetBundles.find(name);
  return found == RawData.AssetBundles.end() ? nullptr : &found->second;
}

const ResourcesManifestRawData::Scene* ResourcesManifest::FindScene(const std::string& sceneName) const {
  if (RawData.Scenes.empty()) {
    LogError("RawData.Scenes.Count == 0");
    return nullptr;
  }
  const auto found = RawData.Scenes.find(sceneName);
  if (found == RawData.Scenes.end()) {
    LogError("RawData.Scenes.ContainsKey false:{}", sceneName);
    return nullptr;
  }
  return &found->second;
}

// The path is looked up as given, with no change of case, so callers must pass it in lower case as
// the manifest lists it. The list returned is a copy.
std::optional<std::vector<std::string>> ResourcesManifest::GetAllAssetBundleName(const std::string& asset) const {
  const auto found = Data.AssetTable.find(asset);
  if (found == Data.AssetTable.end()) return std::nullopt;
  return found->second;
}

std::optional<std::string> ResourcesManifest::GetAssetBundleNameByScene(const std::string& scenePath) const {
  const auto found = Data.SceneTable.find(scenePath);
  if (found == Data.SceneTable.end()) {
    LogError("Data.SceneTable.ContainsKey false:{}", scenePath);
    return std::nullopt;
  }
  return found->second;
}

// Takes two steps, from the level name to the scene's ScenePath through RawData, and from that
// path to the bundle through Data. Whichever step fails logs its own error.
std::optional<std::string> ResourcesManifest::GetAssetBundleNameBySceneLevelName(const std::string& sceneName) const {
  const ResourcesManifestRawData::Scene* scene = FindScene(sceneName);
  return scene ? GetAssetBundleNameByScene(scene->ScenePath) : std::nullopt;
}

// An empty name asks only whether the manifest has bundles at all.
bool ResourcesManifest::CheckRawData(const std::string& name) const {
  if (RawData.AssetBundles.empty()) {
    LogError("ResourcesManifest RawData is Empty");
    return false;
  }
  if (!name.empty() && !RawData.AssetBundles.contains(name)) {
    LogError("ResourcesManifest RawData not contains: {}", name);
    return false;
  }
  return true;
}

uint32_t ResourcesManifest::GetAssetBundleCrc(const std::string& name) const {
  // CheckRawData has to come first, as it proves the entry exists before Find's result is
  // dereferenced. It lets an empty name through unchecked, hence the second test.
  return CheckRawData(name) && !name.empty() ? Find(name)->Crc : 0;
}

// An unknown bundle gives 0 without a log line, so a caller cannot tell it from a recorded size of
// 0.
int64_t ResourcesManifest::GetAssetBundleSize(const std::string& name) const {
  const auto* bundle = Find(name);
  return bundle ? bundle->Size : 0;
}

int64_t ResourcesManifest::GetAssetBundleCompressSize(const std::string& name) const {
  const auto* bundle = Find(name);
  return bundle ? bundle->CompressSize : 0;
}

void ResourcesManifestRawData::AssetBundle::Describe(Class<AssetBundle>& c) {
  // These strings are the keys in the saved file. If one is renamed, existing files still load,
  // but the field silently keeps its default.
  c.Field("AssetBundleName", &AssetBundle::AssetBundleName, kSaved | kScript)
      .Field("Assets", &AssetBundle::Assets, kSaved | kScript)
      .Field("Scenes", &AssetBundle::Scenes, kSaved | kScript)
      .Field("Size", &AssetBundle::Size, kSaved | kScript)
      .Field("LoadOrder", &AssetBundle::LoadOrder, kSaved | kScript)
      .Field("IsGeneral", &AssetBundle::IsGeneral, kSaved | kScript)
      .Field("CompressSize", &AssetBundle::CompressSize, kSaved | kScript)
      .Field("IsCompress", &AssetBundle::IsCompress, kSaved | kScript)
      .Field("Crc", &AssetBundle::Crc, kSaved | kScript);
}

void ResourcesManifestRawData::Scene::Describe(Class<Scene>& c) {
  c.Field("SceneLevelName", &Scene::SceneLevelName, kSaved | kScript)
      .Field("ScenePath", &Scene::ScenePath, kSaved | kScript)
      .Field("SceneConfigPath", &Scene::SceneConfigPath, kSaved | kScript);
}

void ResourcesManifestRawData::Describe(Class<ResourcesManifestRawData>& c) {
  c.Field("Version", &ResourcesManifestRawData::Version, kSaved | kScript)
      .Field("AssetBundles", &ResourcesManifestRawData::AssetBundles, kSaved | kScript)
      .Field("Scenes", &ResourcesManifestRawData::Scenes, kSaved | kScript);
}

void ResourcesManifestData::Describe(Class<ResourcesManifestData>& c) {
  // Neither table is marked kSaved, because Build derives both from the raw data.
  c.Field("AssetTable", &ResourcesManifestData::AssetTable).Field("SceneTable", &ResourcesManifestData::SceneTable);
}

void ResourcesManifest::Describe(Class<ResourcesManifest>& c) {
  c.Summary("A pack's ResourcesManifest.cfg: each bundle's size and CRC, against which a download is checked");
  // Each Names call belongs to the function registered just before it, so the two must be moved
  // together.
  c.Field("Data", &ResourcesManifest::Data)
      .Field("RawData", &ResourcesManifest::RawData)
      .Static("Load", &ResourcesManifest::Load)
      .Names({"file"})
      .Static("LoadContent", &ResourcesManifest::LoadContent)
      .Names({"text"})
      .Method("Save", &ResourcesManifest::Save)
      .Names({"file"})
      .Method("GetAllAssetBundleName", &ResourcesManifest::GetAllAssetBundleName)
      .Names({"asset"})
      .Method("GetAssetBundleNameByScene", &ResourcesManifest::GetAssetBundleNameByScene)
      .Names({"scenePath"})
      .Method("GetAssetBundleNameBySceneLevelName", &ResourcesManifest::GetAssetBundleNameBySceneLevelName)
      .Names({"sceneName"})
      .Method("GetAssetBundleCrc", &ResourcesManifest::GetAssetBundleCrc)
      .Names({"name"})
      .Method("CheckRawData", &ResourcesManifest::CheckRawData)
      .Names({"name"})
      .Method("GetAssetBundleSize", &ResourcesManifest::GetAssetBundleSize)
      .Names({"name"})
      .Method("GetAssetBundleCompressSize", &ResourcesManifest::GetAssetBundleCompressSize)
      .Names({"name"})
      .Method("IsPermanent", &ResourcesManifest::IsPermanent)
      .Names({"name"});
}

KILN_CLASS_AS("ResourcesManifestAssetBundle", ResourcesManifestRawData::AssetBundle);
KILN_CLASS_AS("ResourcesManifestScene", ResourcesManifestRawData::Scene);
KILN_CLASS(ResourcesManifestRawData);
KILN_CLASS(ResourcesManifestData);
KILN_CLASS(ResourcesManifest);

}  // namespace plumwick
