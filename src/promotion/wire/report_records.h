#pragma once

#include <string>

#include "kiln/kiln.h"

// One report event for the promotion tracking server. Every key is always written.
namespace plumwick {

struct ReportRequestModel {
  static void Describe(kiln::Class<ReportRequestModel>& c);

  std::string udid;
  std::string appId;
  std::string promoteAppId;
  std::string deviceType = "IOS";
  std::string channel;
  std::string version;
  std::string actionType;  ///< "show" or "click".
  std::string adSource;
  std::string adShowType;
  std::string entranceSource;
  std::string pictureId;  ///< The picture's URL; "" for a video.
  std::string videoName;
  std::string videoId;      ///< The video's URL; "" for a picture.
  std::string pictureName;  ///< The same URL as pictureId.
  std::string adLocation;
  std::string localTime;      ///< "yyyy-MM-dd HH:mm:ss".
  std::string localTimeZone;  ///< Whole hours of the UTC offset: "+08:00".
};

/// Parsed and never looked at.
struct ReportResponseModel {
  static void Describe(kiln::Class<ReportResponseModel>& c);

  int act = 0;
  std::string msg;
};

}  // namespace plumwick
