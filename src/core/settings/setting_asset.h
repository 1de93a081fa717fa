#pragma once

#include <string>
#include <vector>

#include "kiln/assets/asset.h"
#include "kiln/system/system_info.h"

namespace plumwick {

/// A region of the screen, as one step of a hidden tap sequence.
enum class CommandPosEnum { kLeftTop, kTop, kRightTop, kRight, kRightBottom, kBottom, kLeftBottom, kLeft };

struct keyValuePair {
  static void Describe(kiln::Class<keyValuePair>& c);

  std::string key;
  std::string value;
};

/// The app's configuration, as its authors wrote it into the built-in resources. What is changed at run time is seen by
/// every reader, and never written back.
class SettingAsset : public kiln::Asset {
 public:
  /// The publishing notice: two lines of three parts each.
  std::string GetCopyRightString() const;
  std::string GetBaseUrl() const;

  /// Throws an Error that names the first setting whose value cannot be used.
  void Check() const;

  static void Describe(kiln::Class<SettingAsset>& c);

  kiln::SystemLanguage Language = kiln::SystemLanguage::kEnglish;
  bool isSingleGameApp = false;
  bool isLoadFromAssetBundle = false;
  std::string GameName = "GameTemplate";
  std::string MainAppName = "plumwick";
  bool isUseProductionServerInDebug = false;
  std::vector<std::string> nativeInstallGame;
  bool IsNeedHotFix = true;
  bool IsRealtimeHotFix = false;
  bool IsStaging = true;
  bool IsEducationalApp = false;
  bool IsUsingServer = false;
  bool IsClearCache = false;
  std::vector<keyValuePair> PromoteGames;
  bool IsLogEnabled = false;
  std::vector<CommandPosEnum> CommandPostions;
  bool IsParentControlEnable = false;
  bool showHealthNotice = false;
  bool showPemraGameCode = false;
  std::string code1, code2, code3, code4, code5, code6;
  std::string BaseUrl;
  std::string RootFolder;
  std::string BuildTime;
  bool IsLoadFromWeb = false;

  // Base addresses, without a final slash. Nothing is sent to an empty one.
  std::string SummaryServer;
  std::string TestSummaryServer;
  std::string TrackingServer;
  std::string PromotionServer;
  std::string PromotionTrackingServer;
  std::string MoreGamesServer;
  std::string AwardServer;

  // Whole URLs.
  std::string TimeServer1;
  std::string TimeServer2;
  std::string DeveloperPageAndroid;
  std::string DeveloperPageIos;
  std::string DeveloperPageIosEducational;

  /// Whether packs and hot fixes, which hold code, may come over a connection that proves nothing about the server.
  bool AllowPlainHttpContent = false;

  /// The slowest that any transfer to a server may go for long: fewer bytes a second than the floor over the whole
  /// window, in seconds, and it fails as timed out. Taken at start-up; either at 0 turns it off.
  int TransferRateFloor = 1024;
  int TransferRateWindow = 30;

  /// The taps that switch the debug console on, and the port it listens on: 0 takes any free one, which the log names.
  std::vector<CommandPosEnum> ConsoleTapSequence;
  int ConsolePort = 55055;
  /// The largest upload that the console takes, in megabytes; 0 leaves the free space as the only limit.
  int ConsoleUploadMegabytes = 0;

  /// The key that AppsFlyer issued for the app, and the app's package name on Android (the Android side's answer when
  /// empty). Neither is ever logged.
  std::string AF_DEV_KEY;
  std::string AndroidPackageName;

  /// The taps that switch the promotion's log on and off; empty takes the build's own code.
  std::vector<CommandPosEnum> PromoteLogTapSequence;
};

}  // namespace plumwick
