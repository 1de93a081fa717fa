#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kiln/reflect/class.h"
#include "kiln/system/ordered_map.h"

namespace plumwick {

/// What "ResourcesManifest.cfg" holds: every bundle and scene of a pack, as plumwick-pack wrote them.
struct ResourcesManifestRawData {
  struct AssetBundle {
    static void Describe(kiln::Class<AssetBundle>& c);

    std::string AssetBundleName;
    std::vector<std::string> Assets;  ///< In lower case.
    std::vector<std::string> Scenes;
    int64_t Size = 0;
    int32_t LoadOrder = 0;
    bool IsGeneral = false;
    int64_t CompressSize = 0;
    bool IsCompress = false;
    uint32_t Crc = 0;
  };

  struct Scene {
    static void Describe(kiln::Class<Scene>& c);

    std::string SceneLevelName;
    std::string ScenePath;
    std::string SceneConfigPath;
  };

  static void Describe(kiln::Class<ResourcesManifestRawData>& c);

  uint32_t Version = 0;
  kiln::OrderedMap<std::string, AssetBundle> AssetBundles;
  kiln::OrderedMap<std::string, Scene> Scenes;
};

/// The tables that lookups use, built from the raw data.
struct ResourcesManifestData {
  static void Describe(kiln::Class<ResourcesManifestData>& c);

  /// Each path lists its bundles in the order in which the file names them.
  kiln::OrderedMap<std::string, std::vector<std::string>> AssetTable;

  /// The first bundle that lists a scene keeps it.
  kiln::OrderedMap<std::string, std::string> SceneTable;
};

class ResourcesManifest {
 public:
  /// Null when the file is missing, empty, not JSON, or holds what no manifest may: a bundle map that is a list of
  /// records rather than of "Key" and "Value" entries, or a size or CRC that is no count. The error logged names the
  /// file and the field.
  static std::shared_ptr<ResourcesManifest> Load(const std::string& file);
  static std::shared_ptr<ResourcesManifest> LoadContent(const std::string& text);

  bool Save(const std::string& file) const;

  /// Null when there is none.
  const ResourcesManifestRawData::AssetBundle* Find(const std::string& name) const;
  const ResourcesManifestRawData::Scene* FindScene(const std::string& sceneName) const;

  /// Null when the path is unknown.
  std::optional<std::vector<std::string>> GetAllAssetBundleName(const std::string& asset) const;
  std::optional<std::string> GetAssetBundleNameByScene(const std::string& scenePath) const;
  std::optional<std::string> GetAssetBundleNameBySceneLevelName(const std::string& sceneName) const;

  /// 0, which checks nothing, for a bundle that the manifest lacks.
  uint32_t GetAssetBundleCrc(const std::string& name) const;
  bool CheckRawData(const std::string& name) const;
  int64_t GetAssetBundleSize(const std::string& name) const;
  int64_t GetAssetBundleCompressSize(const std::string& name) const;
  bool IsPermanent(const std::string&) const { return false; }

  static void Describe(kiln::Class<ResourcesManifest>& c);

  ResourcesManifestData Data;
  ResourcesManifestRawData RawData;

 private:
  /// `source` names the text in the error logged.
  static std::shared_ptr<ResourcesManifest> Parse(const std::string& text, const std::string& source);
  void Build();
};

}  // namespace plumwick
