#pragma once

#include <string>
#include <vector>

#include "kiln/kiln.h"

// What the promotion server says about the more-games entries.
namespace plumwick {

struct MoreGameEntryDataRequestModel {
  static void Describe(kiln::Class<MoreGameEntryDataRequestModel>& c);

  std::string channel;
  std::string appId;
  std::string language;  ///< "CN" or "EN".
};

/// One promoted app for the entry buttons.
struct MoreGameEntryData {
  static void Describe(kiln::Class<MoreGameEntryData>& c);

  std::string markType;  ///< "ad" asks for the ad corner mark.
  int roundAngle = 0;    ///< In UI units.
  std::string highIconUrl;
  std::string lowIconUrl;  ///< The one that the entry buttons show.
  std::string appLaunchUrl;
  std::string appName;
};

struct MoreGameEntryDataList {
  static void Describe(kiln::Class<MoreGameEntryDataList>& c);

  std::vector<MoreGameEntryData> appInfo;
};

struct MoreGameEntryDataResponseModel {
  static void Describe(kiln::Class<MoreGameEntryDataResponseModel>& c);

  /// 1: entries follow. 0: the server has switched more-games off. Anything else is no answer.
  int act = 0;
  std::string msg;
  MoreGameEntryDataList data;
};

}  // namespace plumwick
