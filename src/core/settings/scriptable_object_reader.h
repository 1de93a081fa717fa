#pragma once

#include "kiln/assets/resources.h"
#include "kiln/system/log.h"

namespace plumwick {

/// Loads one configuration asset from the built-in resources on first use, and hands the same object to everybody.
template <class Reader, class AssetType>
class IScriptableObjectReader {
 public:
  virtual ~IScriptableObjectReader() = default;

  virtual std::string ScriptableObjectAssetNameInResources() const = 0;

  /// Takes the place of the other where a build has both.
  virtual std::string SubGameScriptableObjectAssetNameInResources() const = 0;

  /// Null, with a logged error, for as long as there is neither.
  static std::shared_ptr<AssetType> ScriptableObject() {
    auto& [reader, asset] = kiln::Service<State>();
    if (!asset) asset = kiln::Resources::Load<AssetType>(reader.SubGameScriptableObjectAssetNameInResources());
    if (!asset) asset = kiln::Resources::Load<AssetType>(reader.ScriptableObjectAssetNameInResources());
    if (!asset)
      kiln::LogError("Resources 资源目录中无法找到 配置文件 -> {}", reader.ScriptableObjectAssetNameInResources());
    return asset;
  }

 private:
  struct State {
    Reader s_reader;
    std::shared_ptr<AssetType> s_asset;
  };
};

}  // namespace plumwick
