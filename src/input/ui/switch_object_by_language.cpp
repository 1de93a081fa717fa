/*
 * Picks children by the ending of their names: the channel gives the language, the language gives
 * the ending, and creation switches each direct child on or off by it.
 */
#include "input/ui/switch_object_by_language.h"

#include "bridge/channel.h"
#include "core/settings/setting_reader.h"
#include "kiln/system/text.h"

namespace plumwick {
namespace {

constexpr std::string_view kChinese = "chinese";
constexpr std::string_view kChineseEnding = "@cn";
constexpr std::string_view kEnglishEnding = "@en";

std::string_view EndingFor(const std::string& language) {
  return language == kChinese ? kChineseEnding : kEnglishEnding;
}

}  // namespace

// Each call asks the channel again and overwrites the language in the settings, so a value set
// there by other means does not last.
std::string SwitchObjectByLanguage::GetLanguage() {
  SettingAsset& settings = Settings();
  settings.Language = ZNChannelUtils::GetLanguageByChannel();
  return kiln::ToLower(kiln::NameOf(settings.Language));
}

// For "title" in Chinese this looks for "title@cn". Only direct children are searched, hidden ones
// are not ruled out, and the first match wins.
kiln::Ref<kiln::SceneObject> SwitchObjectByLanguage::GetTargetLanguageObject(const std::string& name) const {
  const std::string wanted = name + std::string(EndingFor(GetLanguage()));
  for (kiln::Transform* child : GetTransform().ChildSpan()) {
    if (child->Object().Name() == wanted) return child->Object();
  }
  return nullptr;
}

void SwitchObjectByLanguage::OnCreate() {
  for (const kiln::Ref<kiln::Transform>& child : GetTransform().Children()) {
    if (child) child->Object().SetActive(child->Object().Name().ends_with(EndingFor(GetLanguage())));
  }
}

void SwitchObjectByLanguage::Describe(kiln::Class<SwitchObjectByLanguage>& c) {
  c.Static("GetLanguage", &SwitchObjectByLanguage::GetLanguage)
      .Method("GetTargetLanguageObject", &SwitchObjectByLanguage::GetTargetLanguageObject)
      .Names({"name"});
}

KILN_CLASS(SwitchObjectByLanguage);

}  // namespace plumwick
