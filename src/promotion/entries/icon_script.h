#pragma once

#include "kiln/graphics/materials/material.h"
#include "kiln/ui/image.h"
#include "kiln/ui/raw_image.h"
#include "promotion/wire/display_records.h"

namespace plumwick {

/// An icon that cross-fades to a new promo picture every INTERVAL seconds, with the shader "Promotion/IconCrossFade"
/// blending "_MainTex" into "_ToTex" by "_Progress", and shows its "new" badge for a new app.
class IconScript : public kiln::Component {
 public:
  static constexpr float INTERVAL = 3;
  static constexpr char kShaderName[] = "Promotion/IconCrossFade";

  kiln::Ref<kiln::Image> newIcon;

  /// Keeps the getter, and shows `defaultIcon` until the first change.
  void SetAction(kiln::Callback<std::shared_ptr<DisplayModel>()> getter, std::shared_ptr<kiln::Texture> defaultIcon);

  /// Asks the getter, and drops what it gives.
  void OnClicked();

  float t = 11;
  float p = 0;

  static void Describe(kiln::Class<IconScript>& c);

 private:
  void OnUpdate() override;
  void ChangeTexture();
  kiln::Ref<kiln::RawImage> RawImage();

  kiln::Ref<kiln::RawImage> _rawImage;
  std::shared_ptr<kiln::Texture> _defaultIcon;
  kiln::Callback<std::shared_ptr<DisplayModel>()> mGetTextureAction;
  std::shared_ptr<kiln::Material> mMat;
  std::shared_ptr<kiln::Texture> targetTex, mainTex;
};

}  // namespace plumwick
