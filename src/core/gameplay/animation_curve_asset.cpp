/*
 * Wraps a curve as an asset that can be saved, shared and used where a curve is asked for. The
 * curve goes by shared pointer, so a change to it reaches every holder.
 */
#include "core/gameplay/animation_curve_asset.h"

namespace plumwick {

std::shared_ptr<kiln::Curve> AnimationCurveAsset::ToCurve(const std::shared_ptr<AnimationCurveAsset>& asset) {
  // An asset whose curve is null gets the straight line too. Each such call makes a new one.
  return asset && asset->curve ? asset->curve : std::make_shared<kiln::Curve>(kiln::Curve::Linear(0, 0, 1, 1));
}

std::shared_ptr<AnimationCurveAsset> AnimationCurveAsset::FromCurve(std::shared_ptr<kiln::Curve> curve) {
  auto asset = std::make_shared<AnimationCurveAsset>();
  asset->curve = std::move(curve);
  return asset;
}

kiln::Value AnimationCurveAsset::As(const kiln::ClassInfo* wanted) {
  // Only a request for exactly Curve is answered here.
  return wanted == &kiln::ClassOf<kiln::Curve>() ? kiln::Value(curve) : Asset::As(wanted);
}

void AnimationCurveAsset::Describe(kiln::Class<AnimationCurveAsset>& c) {
  c.Field("curve", &AnimationCurveAsset::curve, kSaved | kScript)
      .Static("__tostring", [](const AnimationCurveAsset& asset) { return asset.ToString(); })
      .Names({"asset"});
}

KILN_CLASS(AnimationCurveAsset);

}  // namespace plumwick
