/*
 * Builds the notice text and the base URL from the setting fields, checks the console limits, and
 * registers the fields by name. The two builders read the current values and store nothing.
 * Neither of them calls Check, so a bad console value is noticed only where Check itself is
 * called. The Describe functions and the macros at the end tie the C++ members to their registered
 * names.
 */
#include "core/settings/setting_asset.h"

namespace plumwick {

using namespace kiln;

std::string SettingAsset::GetCopyRightString() const {
  // The codes are not in numeric order: with A to F in code1 to code6, the first line is F C B and
  // the second A D E. An empty code still leaves its spaces.
  return fmt::format("{} {} {}\n{} {} {}", code6, code3, code2, code1, code4, code5);
}

// The parts base, root and 42 give base/root/42/, ready for a file name to follow. None is
// trimmed, so a BaseUrl that ends in a slash yields two in a row.
std::string SettingAsset::GetBaseUrl() const { return fmt::format("{}/{}/{}/", BaseUrl, RootFolder, BuildTime); }

// Throws at the first value out of range, so with both wrong only the port is reported.
void SettingAsset::Check() const {
  constexpr int kHighestPort = 65535;
  // 0 and 65535 pass; -1 and 65536 throw.
  if (ConsolePort < 0 || ConsolePort > kHighestPort) {
    throw Error("ConsolePort: {} is not a port, which is 1 to {} (or 0 for any free one)", ConsolePort, kHighestPort);
  }
  // There is no upper bound: 0 and any positive size pass, -1 throws.
  if (ConsoleUploadMegabytes < 0) {
    throw Error("ConsoleUploadMegabytes: {} is below 0 (0 leaves the free space as the only limit)",
                ConsoleUploadMegabytes);
  }
}

void keyValuePair::Describe(Class<keyValuePair>& c) {
  c.Field("key", &keyValuePair::key, kSetting).Field("value", &keyValuePair::value, kSetting);
}

// Overrides find a field by the string given here, so each must keep its spelling, CommandPostions
// included; a changed one would leave existing overrides without a target. A new field needs its
// own line to be found by name. AF_DEV_KEY is the only one registered with kSaved instead of
// kSetting, so its line is no pattern for an ordinary setting.
void SettingAsset::Describe(Class<SettingAsset>& c) {
  c.Summary("The settings asset: the app's switches and server addresses, which --settings overrides by field name");
  c.Method("GetCopyRightString", &SettingAsset::GetCopyRightString)
      .Method("GetBaseUrl", &SettingAsset::GetBaseUrl)
      .Field("Language", &SettingAsset::Language, kSetting)
      .Field("isSingleGameApp", &SettingAsset::isSingleGameApp, kSetting)
      .Field("isLoadFromAssetBundle", &SettingAsset::isLoadFromAssetBundle, kSetting)
      .Field("GameName", &SettingAsset::GameName, kSetting)
      .Field("MainAppName", &SettingAsset::MainAppName, kSetting)
      .Field("isUseProductionServerInDebug", &SettingAsset::isUseProductionServerInDebug, kSetting)
      .Field("nativeInstallGame", &SettingAsset::nativeInstallGame, kSetting)
      .Field("IsNeedHotFix", &SettingAsset::IsNeedHotFix, kSetting)
      .Field("IsRealtimeHotFix", &SettingAsset::IsRealtimeHotFix, kSetting)
      .Field("IsStaging", &SettingAsset::IsStaging, kSetting)
      .Field("IsEducationalApp", &SettingAsset::IsEducationalApp, kSetting)
      .Field("IsUsingServer", &SettingAsset::IsUsingServer, kSetting)
      .Field("IsClearCache", &SettingAsset::IsClearCache, kSetting)
      .Field("PromoteGames", &SettingAsset::PromoteGames, kSetting)
      .Field("IsLogEnabled", &SettingAsset::IsLogEnabled, kSetting)
      .Field("CommandPostions", &SettingAsset::CommandPostions, kSetting)
      .Field("IsParentControlEnable", &SettingAsset::IsParentControlEnable, kSetting)
      .Field("showHealthNotice", &SettingAsset::showHealthNotice, kSetting)
      .Field("showPemraGameCode", &SettingAsset::showPemraGameCode, kSetting)
      .Field("code1", &SettingAsset::code1, kSetting)
      .Field("code2", &SettingAsset::code2, kSetting)
      .Field("code3", &SettingAsset::code3, kSetting)
      .Field("code4", &SettingAsset::code4, kSetting)
      .Field("code5", &SettingAsset::code5, kSetting)
      .Field("code6", &SettingAsset::code6, kSetting)
      .Field("BaseUrl", &SettingAsset::BaseUrl, kSetting)
      .Field("RootFolder", &SettingAsset::RootFolder, kSetting)
      .Field("BuildTime", &SettingAsset::BuildTime, kSetting)
      .Field("IsLoadFromWeb", &SettingAsset::IsLoadFromWeb, kSetting)
      .Field("SummaryServer", &SettingAsset::SummaryServer, kSetting)
      .Field("TestSummaryServer", &SettingAsset::TestSummaryServer, kSetting)
      .Field("TrackingServer", &SettingAsset::TrackingServer, kSetting)
      .Field("PromotionServer", &SettingAsset::PromotionServer, kSetting)
      .Field("PromotionTrackingServer", &SettingAsset::PromotionTrackingServer, kSetting)
      .Field("MoreGamesServer", &SettingAsset::MoreGamesServer, kSetting)
      .Field("AwardServer", &SettingAsset::AwardServer, kSetting)
      .Field("TimeServer1", &SettingAsset::TimeServer1, kSetting)
      .Field("TimeServer2", &SettingAsset::TimeServer2, kSetting)
      .Field("DeveloperPageAndroid", &SettingAsset::DeveloperPageAndroid, kSetting)
      .Field("DeveloperPageIos", &SettingAsset::DeveloperPageIos, kSetting)
      .Field("DeveloperPageIosEducational", &SettingAsset::DeveloperPageIosEducational, kSetting)
      .Field("AllowPlainHttpContent", &SettingAsset::AllowPlainHttpContent, kSetting)
      .Field("TransferRateFloor", &SettingAsset::TransferRateFloor, kSetting)
      .Field("TransferRateWindow", &SettingAsset::TransferRateWindow, kSetting)
      .Field("ConsoleTapSequence", &SettingAsset::ConsoleTapSequence, kSetting)
      .Field("ConsolePort", &SettingAsset::ConsolePort, kSetting)
      .Field("ConsoleUploadMegabytes", &SettingAsset::ConsoleUploadMegabytes, kSetting)
      .Field("AF_DEV_KEY", &SettingAsset::AF_DEV_KEY, kSaved)
      .Field("AndroidPackageName", &SettingAsset::AndroidPackageName, kSetting)
      .Field("PromoteLogTapSequence", &SettingAsset::PromoteLogTapSequence, kSetting);
}

// Registered under a name that differs from the C++ type's, with the positions listed clockwise
// from the left top corner.
KILN_ENUM_AS("RuntimeDebug.CommandPosEnum", CommandPosEnum, kLeftTop, kTop, kRightTop, kRight, kRightBottom, kBottom,
             kLeftBottom, kLeft);
KILN_CLASS(keyValuePair);
KILN_CLASS(SettingAsset);

}  // namespace plumwick
