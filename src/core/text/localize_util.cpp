#include "core/text/localize_util.h"

#include "bridge/channel.h"
#include "core/settings/setting_reader.h"
#include "kiln/system/text.h"

namespace plumwick {
namespace {

struct Language {
  std::string currentLanguage;
};

}  // namespace

void LocalizeUtil::SetLanuage() {
  SettingAsset& settings = Settings();
  settings.Language = ZNChannelUtils::GetLanguageByChannel();
  kiln::Service<Language>().currentLanguage = kiln::ToLower(kiln::NameOf(settings.Language));
}

const std::string& LocalizeUtil::GetLanguage() {
  const std::string& language = kiln::Service<Language>().currentLanguage;
  if (language.empty()) SetLanuage();
  return language;
}

bool LocalizeUtil::IsChinese() { return GetLanguage() == "chinese"; }

}  // namespace plumwick
