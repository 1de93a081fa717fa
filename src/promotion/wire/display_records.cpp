#include "promotion/wire/display_records.h"

namespace plumwick {

using namespace kiln;

void DisplayModel::Describe(Class<DisplayModel>& c) {
  using M = DisplayModel;
  c.Constructor<>()
      .Field("desc", &M::desc)
      .Field("icon", &M::icon)
      .Field("iconUrl", &M::iconUrl)
      .Field("banner", &M::banner)
      .Field("interstitial", &M::interstitial)
      .Field("textureId", &M::textureId)
      .Field("launchUrl", &M::launchUrl)
      .Field("link", &M::link)
      .Field("appName", &M::appName)
      .Field("packageName", &M::packageName)
      .Field("buttonText", &M::buttonText)
      .Field("isNew", &M::isNew)
      .Field("markType", &M::markType)
      .Field("roundAngle", &M::roundAngle);
}

void DisplayInterstitialModel::Describe(Class<DisplayInterstitialModel>& c) {
  using M = DisplayInterstitialModel;
  c.Constructor<>()
      .Field("videoUrl", &M::videoUrl)
      .Field("duration", &M::duration)
      .Field("videoSkipDelay", &M::videoSkipDelay)
      .Field("gameIconUrl", &M::gameIconUrl)
      .Field("gameName", &M::gameName)
      .Field("gameDesc", &M::gameDesc)
      .Field("isShowSkip", &M::isShowSkip)
      .Field("bgUrl", &M::bgUrl)
      .Field("appLink", &M::appLink)
      .Field("packageName", &M::packageName)
      .Field("pictureId", &M::pictureId)
      .Field("pictureName", &M::pictureName)
      .Field("videoName", &M::videoName)
      .Field("videoId", &M::videoId);
}

KILN_CLASS(DisplayModel);
KILN_CLASS(DisplayInterstitialModel);

}  // namespace plumwick
