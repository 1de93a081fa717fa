#include "promotion/wire/interstitial_records.h"

namespace plumwick {

using namespace kiln;

constexpr unsigned kWire = kSaved | kScript;

void InterstitialRequestModel::Describe(Class<InterstitialRequestModel>& c) {
  using M = InterstitialRequestModel;
  c.Constructor<>()
      .Field("appId", &M::appId, kWire)
      .Field("channel", &M::channel, kWire)
      .Field("deviceType", &M::deviceType, kWire)
      .Field("landOrPort", &M::landOrPort, kWire)
      .Field("language", &M::language, kWire)
      .Field("udid", &M::udid, kWire)
      .Field("launchTime", &M::launchTime, kWire)
      .Field("installList", &M::installList, kWire);
}

void PicMaterialModel::Describe(Class<PicMaterialModel>& c) {
  c.Constructor<>().Field("pic", &PicMaterialModel::pic, kWire);
}

void VidMaterialModel::Describe(Class<VidMaterialModel>& c) {
  c.Constructor<>()
      .Field("vid", &VidMaterialModel::vid, kWire)
      .Field("name", &VidMaterialModel::name, kWire)
      .Field("pic", &VidMaterialModel::pic, kWire)
      .Field("desc", &VidMaterialModel::desc, kWire);
}

void InterstitialDataModel::Describe(Class<InterstitialDataModel>& c) {
  using M = InterstitialDataModel;
  c.Constructor<>()
      .Field("appLink", &M::appLink, kWire)
      .Field("appName", &M::appName, kWire)
      .Field("appId", &M::appId, kWire)
      .Field("materialsPic", &M::materialsPic, kScript)
      .Field("materialsVid", &M::materialsVid, kScript)
      .Field("isRecycled", &M::isRecycled, kScript)
      .Field("triedCount", &M::triedCount, kScript)
      .Field("willDrop", &M::willDrop, kScript)
      .Field("materialType", &M::materialType, kWire)
      .Field("icon", &M::icon, kWire)
      .Field("linkType", &M::linkType, kWire)
      .Field("appLaunchUrl", &M::appLaunchUrl, kWire)
      .Field("videoJumpDelay", &M::videoJumpDelay, kWire)
      .Field("isVideoSkip", &M::isVideoSkip, kWire);
}

void InterstitialResponseModel::Describe(Class<InterstitialResponseModel>& c) {
  c.Constructor<>()
      .Field("act", &InterstitialResponseModel::act, kWire)
      .Field("msg", &InterstitialResponseModel::msg, kWire)
      .Field("data", &InterstitialResponseModel::data, kWire);
}

void InterstitialImageModel::Describe(Class<InterstitialImageModel>& c) {
  c.Constructor<>()
      .Field("portraitUrl", &InterstitialImageModel::portraitUrl, kWire)
      .Field("landscapeUrl", &InterstitialImageModel::landscapeUrl, kWire);
}

KILN_CLASS(InterstitialRequestModel);
KILN_CLASS(PicMaterialModel);
KILN_CLASS(VidMaterialModel);
KILN_CLASS(InterstitialDataModel);
KILN_CLASS(InterstitialResponseModel);
KILN_CLASS(InterstitialImageModel);

}  // namespace plumwick
