#include "core/settings/setting_reader.h"

namespace plumwick {

using namespace kiln;

SettingAsset& Settings() {
  const std::shared_ptr<SettingAsset> settings = SettingReader::ScriptableObject();
  if (!settings) throw Error("the built-in resources hold no settings");
  return *settings;
}

void SettingReader::Describe(Class<SettingReader>& c) {
  c.Summary("The app's settings: SettingReader.ScriptableObject, with the fields of the settings asset");
  c.StaticProperty("ScriptableObject", &ScriptableObject);
}

KILN_CLASS(SettingReader);

}  // namespace plumwick
