#pragma once

#include <string>
#include <vector>

#include "kiln/kiln.h"

// The records of the older more-games page. No request sends or receives them; a script or a test may fill the
// manager's MoreGameDataModel, and the page then shows it.
namespace plumwick {

struct MoreGameRequestModel {
  static void Describe(kiln::Class<MoreGameRequestModel>& c);

  std::string channel;
  std::string appId;
  std::string language;
  std::string deviceType;
  std::string udid;
  std::vector<std::string> installList;
};

struct MoreGameBaseItem {
  static void Describe(kiln::Class<MoreGameBaseItem>& c);

  std::string desc;
  std::string appName;
  std::string icon;    ///< A picture's URL.
  std::string banPic;  ///< A picture's URL.
  std::string launchUrl;
  std::string link;
  std::string appId;
  std::string isNew;  ///< A text, as the server sends it.
  std::string linkType;
};

struct BannerItem : MoreGameBaseItem {
  static void Describe(kiln::Class<BannerItem>& c);
};

struct TableItem : MoreGameBaseItem {
  static void Describe(kiln::Class<TableItem>& c);
};

struct MoreGameDataModel {
  static void Describe(kiln::Class<MoreGameDataModel>& c);

  bool ifMoreGameOpen = false;
  int bannerRolliInterval = 0;
  int jumpOutTime = 0;
  std::vector<BannerItem> appBannerData;
  std::vector<TableItem> appTableData;
};

struct MoreGameResponseModel {
  static void Describe(kiln::Class<MoreGameResponseModel>& c);

  int act = 0;
  std::string msg;
  MoreGameDataModel data;
};

}  // namespace plumwick
