#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/downloads/extend_res_info.h"
#include "kiln/kiln.h"
#include "kiln/system/ordered_map.h"

namespace plumwick {

/// A hot fix that the summary offers: the archive's whole address and the Lua text to run once it is in place.
struct HotfixInfo {
  static void Describe(kiln::Class<HotfixInfo>& c);

  std::string url;
  std::string luaCmd;
};

struct MainAppResInfo {
  static void Describe(kiln::Class<MainAppResInfo>& c);

  std::string minVersion;
  int64_t version = 0;  ///< The pack version of a sub-game that has no record of its own.
  std::string md5_AssetBundle;
  std::string md5_ResourcesManifest_cfg;
  std::string url_prefix;
  std::string ab_urlprefix;
};

/// A picture file and its version; the catalogue keeps one for each picture that it has cached.
struct IconInfo {
  static void Describe(kiln::Class<IconInfo>& c);

  std::string filename;
  int64_t version = 0;
};

struct AdPicInfo {
  static void Describe(kiln::Class<AdPicInfo>& c);

  std::string type = "image";  ///< "video" for an entry that is not a picture.
  std::string filename;
  int64_t version = 0;
  std::string subtype;  ///< The placement that the picture belongs to.
};

struct BannerInfo {
  static void Describe(kiln::Class<BannerInfo>& c);

  std::string app;  ///< The sub-game it belongs to.
  std::string url_prefix;
  std::string filename;
  int32_t version = 0;
};

/// One sub-game as the server describes it.
struct AppResInfo {
  static void Describe(kiln::Class<AppResInfo>& c);

  int64_t version = 0;  ///< The version folder of the game's pack on the resource server.
  std::string minMainVersion;
  std::string md5_AssetBundle;
  std::string md5_ResourcesManifest_cfg;
  std::shared_ptr<IconInfo> icon;
  std::vector<AdPicInfo> adPic;
  std::string url_prefix;  ///< Of the icon and the advertising pictures.
  std::string ab_urlprefix;
  std::string showName;
};

/// The server's description of the main app and of every sub-game it offers. The main app's scripts load it with
/// Load; the summary accepted last is Instance. It comes from the server when the settings allow and the network is
/// there, and otherwise from the copy kept after the last good answer, a copy for both languages, and the shipped
/// files, in that order. Main thread only.
class SummaryModel {
 public:
  /// A routine for a component of the caller's. Its end shows in isLoadFinish and Instance.
  static kiln::Routine Load(std::string mainAppName);

  /// Accepts a summary text: it becomes Instance, its hot fix is handed on and the background run starts.
  static bool HandleJson(const std::string& text);

  static std::shared_ptr<SummaryModel> Instance();
  static bool isLoadFinish();

  /// Whether `featureName` stands anywhere in disableInReview, in the same case.
  bool DisabledThisInReview(const std::string& featureName) const;

  static void Describe(kiln::Class<SummaryModel>& c);

  std::vector<BannerInfo> banner;
  std::vector<std::string> gamelist;
  std::string appver;
  int32_t forceUpdate = 0;
  std::string disableInReview;
  std::string upurl;
  std::string img_prefix;
  std::shared_ptr<MainAppResInfo> mainapp;
  kiln::OrderedMap<std::string, AppResInfo> gameconfig;
  std::shared_ptr<HotfixInfo> hotfixInfo;
  std::shared_ptr<ExtendResInfo> extendResInfo;
  std::string otherinfo;
  int64_t infoVersion = 0;
};

/// What the summary keeps for the whole run.
struct SummaryState {
  std::shared_ptr<SummaryModel> Instance;
  bool isLoadFinish = false;
};

}  // namespace plumwick
