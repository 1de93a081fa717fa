#pragma once

#include "core/settings/scriptable_object_reader.h"
#include "core/settings/setting_asset.h"

namespace plumwick {

class SettingReader : public IScriptableObjectReader<SettingReader, SettingAsset> {
 public:
  std::string ScriptableObjectAssetNameInResources() const override { return "SettingAsset"; }
  std::string SubGameScriptableObjectAssetNameInResources() const override { return "SubGameSettingAsset"; }

  static void Describe(kiln::Class<SettingReader>& c);
};

/// The settings of this run. Throws when the build has none.
SettingAsset& Settings();

}  // namespace plumwick
