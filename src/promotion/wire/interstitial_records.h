#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kiln/kiln.h"

// What the promotion server says about house interstitials.
namespace plumwick {

struct InterstitialRequestModel {
  static void Describe(kiln::Class<InterstitialRequestModel>& c);

  std::string appId;
  std::string channel;
  std::string deviceType = "IOS";  ///< So on Android too: the server knows no other word.
  std::string landOrPort;          ///< "LAND" when the screen is wider than high, else "PORT".
  std::string language;
  std::string udid;
  std::string launchTime;  ///< Milliseconds of the local clock from 1970 to this app's start.
  std::vector<std::string> installList;
};

struct PicMaterialModel {
  static void Describe(kiln::Class<PicMaterialModel>& c);

  std::string pic;
};

struct VidMaterialModel {
  static void Describe(kiln::Class<VidMaterialModel>& c);

  std::string vid;
  std::string name;
  std::string pic;  ///< The end card's background.
  std::string desc;
};

/// One queued house interstitial. The fields that only this app keeps are never written.
struct InterstitialDataModel {
  static void Describe(kiln::Class<InterstitialDataModel>& c);

  std::string appLink;
  std::string appName;
  std::string appId;
  std::shared_ptr<PicMaterialModel> materialsPic;  ///< Of a picture interstitial.
  std::shared_ptr<VidMaterialModel> materialsVid;  ///< Of a video interstitial.
  bool isRecycled = false;                         ///< Put back behind the others while its video is missing.
  int triedCount = 0;                              ///< Calls to cache its video so far.
  bool willDrop = false;                           ///< To be thrown away the next time it is taken.
  std::string materialType;                        ///< "pic" or "vid".
  std::string icon;
  std::string linkType;
  std::string appLaunchUrl;
  float videoJumpDelay = 0;
  bool isVideoSkip = false;
};

/// The declared form of the answer, which is read key by key instead.
struct InterstitialResponseModel {
  static void Describe(kiln::Class<InterstitialResponseModel>& c);

  int act = 0;
  std::string msg;
  InterstitialDataModel data;
};

/// Part of the protocol's vocabulary; nothing fills it.
struct InterstitialImageModel {
  static void Describe(kiln::Class<InterstitialImageModel>& c);

  std::string portraitUrl;
  std::string landscapeUrl;
};

}  // namespace plumwick
