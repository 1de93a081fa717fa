#pragma once

#include <memory>
#include <string>

#include "kiln/graphics/textures/texture.h"
#include "kiln/kiln.h"

// What the promotion manager hands to its UI. Never written anywhere.
namespace plumwick {

/// One promoted app, prepared for an icon, a banner or a table row.
struct DisplayModel {
  static void Describe(kiln::Class<DisplayModel>& c);

  std::string desc;
  std::shared_ptr<kiln::Texture> icon;
  std::string iconUrl;
  std::shared_ptr<kiln::Texture> banner;
  std::shared_ptr<kiln::Texture> interstitial;  ///< Nothing fills it.
  std::string textureId;                        ///< The last "/" segment of the picture's URL.
  std::string launchUrl;
  std::string link;
  std::string appName;
  std::string packageName;  ///< The promoted app's identifier.
  std::string buttonText;
  bool isNew = false;
  std::string markType;
  int roundAngle = 0;
};

/// One house interstitial, prepared for its panel. The fields of the other kind of material are "".
struct DisplayInterstitialModel {
  static void Describe(kiln::Class<DisplayInterstitialModel>& c);

  std::string videoUrl;
  float duration = 0;  ///< Nothing sets it.
  float videoSkipDelay = 0;
  std::string gameIconUrl;
  std::string gameName;
  std::string gameDesc;
  bool isShowSkip = false;
  std::string bgUrl;
  std::string appLink;
  std::string packageName;
  std::string pictureId;
  std::string pictureName;
  std::string videoName;
  std::string videoId;
};

}  // namespace plumwick
